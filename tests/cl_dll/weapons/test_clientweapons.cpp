// The client's weapon steps on the local player's weapon: the empty click that
// leads to a reload or nothing, the shots a fast weapon owes, clips from the
// wire, ammunition counts, switching to the weapon in hand, the model a carried
// weapon shows, the game's base weapon, and the grenade.
#include "clientweaponfixture.h"

#include "../input/inputfixture.h"
#include "cl_dll/animation/c_basegrenade.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/clientmode/clientmodeinput.h"
#include "cl_dll/clientframework/movehelper/movehelperclient.h"
#include "cl_dll/clientframework/prediction/prediction.h"
#include "cl_dll/clientframework/util/effectutil.h"
#include "cl_dll/game/weapons/c_baseqdcombatweapon.h"
#include "cl_dll/view/vieweffects.h"
#include "cl_dll/recvtables/recvproplookup.h"
#include "game_shared/effectdispatch.h"
#include "game_shared/weaponparse.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "interfaces/usercmdcoding.h"

#include <string>
#include <vector>

namespace
{
using namespace clientweapontest;

// Eleven commands at this step cover the time from 10.0 to 11.0 seconds, enough for a click and
// what follows it half a second later.
constexpr float COMMAND_STEP = 0.1f;

struct EmptyTriggerCase
{
	const char *name;
	int reserve;
	// Whether the second pull of the trigger starts a reload.
	bool reloads;
};

class EmptyTriggerTest : public ClientWeaponTest, public ::testing::WithParamInterface<EmptyTriggerCase>
{
};

// The clip is empty and the trigger stays down from the first command on. With a reserve of 30 the
// first click is followed by a reload; without one there is nothing to load, and the weapon clicks
// again after at least half a second.
TEST_P(EmptyTriggerTest, ClicksAtMostEveryHalfSecondThenReloadsOrSwitches)
{
	const EmptyTriggerCase &c = GetParam();
	m_pWeapon->m_iClip1 = 0;
	m_pPlayer->SetAmmoCount(c.reserve, ManaIndex());
	std::vector<float> clicks;
	// The loop ends with the command that starts the reload, so the last sound recorded is then
	// the reload's and not a later one.
	for (int i = 0; i <= 10 && !m_pWeapon->m_bInReload; ++i)
	{
		const float now = 10.0f + COMMAND_STEP * static_cast<float>(i);
		// The number of sounds before the command tells a new click from an old one that is still
		// last in the list.
		const size_t heard = m_pWeapon->m_Sounds.size();
		// Just the first command reports the button as newly pressed; the later ones report it as
		// held.
		Command(now, BUTTON_ATTACK, i == 0 ? BUTTON_ATTACK : 0);
		if (m_pWeapon->m_Sounds.size() > heard && m_pWeapon->m_Sounds.back() == EMPTY)
			clicks.push_back(now);
	}
	// The next line reads the first click, which would be undefined on an empty list, so the test
	// has to stop here.
	ASSERT_FALSE(clicks.empty());
	EXPECT_FLOAT_EQ(clicks.front(), 10.0f);
	for (size_t i = 1; i < clicks.size(); ++i)
		EXPECT_GE(clicks[i] - clicks[i - 1], 0.5f - 1e-4f) << c.name;
	EXPECT_EQ(m_pWeapon->m_bInReload, c.reloads) << c.name;
	if (c.reloads)
	{
		EXPECT_EQ(m_pWeapon->m_Sounds.back(), RELOAD) << "the local player hears its predicted reload";
		EXPECT_EQ(clicks.size(), 1u);
	}
	else
		EXPECT_EQ(clicks.size(), 2u) << "the client's rules never switch, so the trigger clicks on";
}

// Test names may hold only letters, digits and underscores and must differ within the suite. The
// case names contain spaces, so the names are made from the reload flag instead.
INSTANTIATE_TEST_SUITE_P(Reserves, EmptyTriggerTest,
						 ::testing::Values(EmptyTriggerCase{"with a reserve", 30, true},
										   EmptyTriggerCase{"without one", 0, false}),
						 [](const auto &info) { return std::string(info.param.reloads ? "Reloads" : "Clicks"); });

// The clip before the attack, the shots expected in the one volley, and what the clip holds
// afterwards.
struct CatchUpCase
{
	int clip;
	int shots;
	int clipLeft;
};

class ClientCatchUpTest : public ClientWeaponTest, public ::testing::WithParamInterface<CatchUpCase>
{
};

// The next attack was due 0.35 seconds ago at one shot per 0.1 seconds, so shots are owed for
// 0.35, 0.25, 0.15 and 0.05 seconds ago: four in all, and the next falls 0.05 seconds from now. A
// clip of 30 goes down to 26. A clip of 2 gives just two shots.
TEST_P(ClientCatchUpTest, AFrameLateFiresTheShotsOwedUpToTheClip)
{
	const CatchUpCase &c = GetParam();
	m_pWeapon->m_flFireRate = 0.1f;
	m_pWeapon->m_iMaxClip1 = 30;
	m_pWeapon->m_iClip1 = c.clip;
	m_pWeapon->m_flNextPrimaryAttack = m_Globals.m_flCurTime - 0.35f;
	m_pWeapon->PrimaryAttack();
	// The shots owed leave in a single FireBullets call that carries their number, not in one call
	// each.
	EXPECT_EQ(m_pPlayer->m_Volleys, std::vector<int>{c.shots});
	EXPECT_EQ(m_pWeapon->m_iClip1, c.clipLeft);
	// The time moves on by all four steps even when the clip paid for two shots, so the missing
	// ones are not owed later.
	EXPECT_NEAR(m_pWeapon->m_flNextPrimaryAttack, m_Globals.m_flCurTime + 0.05f, 1e-4f);
	EXPECT_EQ(m_pWeapon->m_Activity, ACT_VM_PRIMARYATTACK);
}

INSTANTIATE_TEST_SUITE_P(Clips, ClientCatchUpTest, ::testing::Values(CatchUpCase{30, 4, 26}, CatchUpCase{2, 2, 0}));

// Clips travel one higher than they are stored, so -1, the value for no clip, is sent as 0 and an
// empty clip as 1.
TEST_F(ClientWeaponTest, AClipArrivesAsTheWireValueLessOne)
{
	// The clips are not in the weapon's own table but in a nested one, which has to be looked up
	// first.
	const RecvPropTable *pLocal = RecvPropNamed(*C_BaseCombatWeapon::GetRecvTable(), "LocalWeaponData").m_pChildTable;
	ASSERT_NE(pLocal, nullptr);
	struct WireCase
	{
		int wire;
		int stored;
	};
	for (const WireCase &c : {WireCase{0, -1}, WireCase{1, 0}, WireCase{13, 12}})
	{
		for (const char *pszClip : {"m_iClip1", "m_iClip2"})
		{
			const RecvPropDesc &prop = RecvPropNamed(*pLocal, pszClip);
			RecvValue value;
			value.m_pProp = &prop;
			value.m_nInt = c.wire;
			// The clip is addressed by the property's offset from the start of the weapon. The
			// nested table's own offset is not added, so this holds while that offset is 0.
			int *pClip = reinterpret_cast<int *>(reinterpret_cast<char *>(m_pWeapon) + prop.m_nOffset);
			// The property's proxy is called directly with a hand-made value, so the conversion is
			// tested without decoding a message.
			prop.m_ValueProxy(&value, m_pWeapon, pClip);
			EXPECT_EQ(*pClip, c.stored) << pszClip << " sent as " << c.wire;
		}
	}
}

// The field has two entries in the prediction map. All matches are collected in table order,
// because both their number and which of them comes first are part of what is checked.
TEST_F(ClientWeaponTest, TheIdleTimeIsPredictedTwiceOnlyTheFirstWithATolerance)
{
	const datadescmap_t *pMap = m_pWeapon->GetPredictionDescMap();
	std::vector<float> tolerances;
	for (int i = 0; i < pMap->m_nEntries; ++i)
	{
		if (std::string(pMap->m_pEntries[i].m_pszFieldName) == "m_flTimeWeaponIdle")
			tolerances.push_back(pMap->m_pEntries[i].m_flTolerance);
	}
	EXPECT_EQ(tolerances, (std::vector<float>{0.001f, 0.0f}));
}

struct AmmoIndexCase
{
	int index;
	int count;
};

TEST_F(ClientWeaponTest, AnIndexOutsideTheTableIsNoAmmunition)
{
	for (const AmmoIndexCase &c : {AmmoIndexCase{-1, 0}, AmmoIndexCase{32, 0}, AmmoIndexCase{255, 0},
								   AmmoIndexCase{-1000, 0}, AmmoIndexCase{ManaIndex(), 7}})
	{
		// For Mana the count goes 7, 4 and 7 again. For an index outside the table each of the
		// three calls must leave the stored counts alone, and the count read back is 0.
		m_pPlayer->SetAmmoCount(7, c.index);
		m_pPlayer->RemoveAmmo(3, c.index);
		m_pPlayer->SetAmmoCount(7, c.index);
		EXPECT_EQ(m_pPlayer->GetAmmoCount(c.index), c.count) << c.index;
	}
	// No slot may be left with some other number, such as the 4 or -3 of a removal that went
	// astray.
	for (int count : m_pPlayer->m_iAmmo)
		EXPECT_TRUE(count == 0 || count == 7);
}

TEST_F(ClientWeaponTest, RemovingMoreThanTheCountLeavesNothing)
{
	m_pPlayer->SetAmmoCount(4, ManaIndex());
	// Taking 10 from 4 stops at 0 instead of storing -6.
	m_pPlayer->RemoveAmmo(10, ManaIndex());
	EXPECT_EQ(m_pPlayer->GetAmmoCount(ManaIndex()), 0);
}

TEST_F(ClientWeaponTest, AnUnlimitedTypeCounts999AndIsNeverLowered)
{
	const int pistol = GetGameAmmoDef()->Index("Pistol");
	AmmoType *pPistol = GetGameAmmoDef()->GetAmmoType(pistol);
	ASSERT_NE(pPistol, nullptr);
	// The ammunition definition is shared with other tests, so the type is copied before it is
	// changed and put back at the end. The checks in between do not leave the test when they fail,
	// so the restoring line is reached.
	const AmmoType saved = *pPistol;
	// The carry limit must come from iMaxCarry, where -2 marks the type as unlimited, so the
	// variable that could supply it is removed.
	pPistol->pMaxCarryVar = nullptr;
	pPistol->iMaxCarry = -2;
	m_pPlayer->SetAmmoCount(5, pistol);
	m_pPlayer->RemoveAmmo(3, pistol);
	EXPECT_EQ(m_pPlayer->GetAmmoCount(pistol), 999);
	// The stored count is apart from the reported one: it keeps the 5 that was set, and the
	// removal of 3 did not touch it.
	EXPECT_EQ(m_pPlayer->m_iAmmo[pistol], 5);
	*pPistol = saved;
}

TEST_F(ClientWeaponTest, SwitchingToTheWeaponInHandRedeploysItOnlyWhenHidden)
{
	struct SwitchCase
	{
		bool hidden;
		bool switched;
	};
	for (const SwitchCase &c : {SwitchCase{false, false}, SwitchCase{true, true}})
	{
		// The activity is set back to idle for each row, so a redeploy can be told by the draw
		// activity.
		m_pWeapon->m_Activity = ACT_VM_IDLE;
		if (c.hidden)
			m_pViewModel->AddEffects(EF_HIDDEN);
		EXPECT_EQ(m_pPlayer->Weapon_Switch(m_pWeapon), c.switched) << c.hidden;
		EXPECT_EQ(m_pWeapon->m_Activity, c.switched ? ACT_VM_DRAW : ACT_VM_IDLE);
		// In the second row the redeploy has to clear the flag that was added above; in the first
		// it was not set.
		EXPECT_FALSE(m_pViewModel->IsEffectActive(EF_HIDDEN));
	}
}

TEST_F(ClientWeaponTest, SwitchingToAnotherWeaponNeedsItsAmmunitionItsDeployAndTheHeldOnesHolster)
{
	struct SwitchCase
	{
		const char *m_pszCase;
		int m_iClip;
		bool m_bCanDeploy;
		bool m_bCanHolster;
		bool m_bSwitched;
	};
	// The first row meets all the conditions, and each later row breaks exactly one of them, so a
	// refusal has a single cause.
	const SwitchCase cases[] = {
		{"a loaded weapon is taken", 6, true, true, true},
		{"an empty one without ammunition is not", 0, true, true, false},
		{"nor one that cannot deploy", 6, false, true, false},
		{"nor while the held one cannot holster", 6, true, false, false},
	};
	auto *pOther = OnModel<CFakeClientWeapon>(WEAPON_INDEX + 2);
	pOther->m_hOwner = m_pPlayer;
	pOther->m_iPrimaryAmmoType = ManaIndex();
	for (const SwitchCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		// The first row ends with the other weapon in hand, so the held one is made active again
		// before each switch.
		m_pPlayer->SetActiveWeapon(m_pWeapon);
		// No reserve of Mana is set in this test, so a clip of 0 leaves the weapon with no
		// ammunition at all.
		pOther->m_iClip1 = c.m_iClip;
		pOther->m_bCanDeploy = c.m_bCanDeploy;
		// The question of holstering goes to the weapon being put away, while the clip and the
		// deploy belong to the one being taken.
		m_pWeapon->m_bCanHolster = c.m_bCanHolster;
		EXPECT_EQ(m_pPlayer->Weapon_Switch(pOther), c.m_bSwitched);
		EXPECT_EQ(m_pPlayer->GetActiveWeapon(), c.m_bSwitched ? pOther : m_pWeapon);
	}
}

TEST_F(ClientWeaponTest, AHeldWeaponsTracerLeavesItsOwnerInASinglePlayerGame)
{
	traceresult_t trace{};
	trace.m_vecEndPos = Vector(4, 5, 6);
	// The list of dispatched effects is global; it is emptied before the test counts and again
	// afterwards.
	ClearDispatchedEffects();
	m_pWeapon->MakeTracer(Vector(1, 2, 3), trace, TRACER_LINE_AND_WHIZ);
	// A tracer of another kind must add no effect, so the list still holds one after both calls.
	m_pWeapon->MakeTracer(Vector(1, 2, 3), trace, 2);
	ASSERT_EQ(DispatchedEffects().size(), 1u) << "only line tracers are drawn";
	const dispatchedeffect_t &tracer = DispatchedEffects()[0];
	EXPECT_EQ(tracer.m_strName, "Tracer");
	// The effect names the player, entity 1, and not the weapon, which is entity 5.
	EXPECT_EQ(tracer.m_data.m_nEntIndex, PLAYER_INDEX);
	EXPECT_EQ(tracer.m_data.m_vStart, Vector(1, 2, 3));
	EXPECT_EQ(tracer.m_data.m_fFlags, TRACER_FLAG_WHIZ) << "no attachment in a single-player game";
	ClearDispatchedEffects();
}

// The grenade is created through the class map by its map name, and the cast then checks which
// class that name gave. Detonating it must leave its damage at the 40 that was set and must not
// hide it.
TEST_F(ClientWeaponTest, AGrenadeMadeByNameStartsDisarmedAndDetonatesInertly)
{
	C_BaseEntity *pEntity = GetClassMap().CreateEntity("grenade");
	auto *pGrenade = dynamic_cast<C_BaseGrenade *>(pEntity);
	ASSERT_NE(pGrenade, nullptr);
	EXPECT_FLOAT_EQ(pGrenade->GetDamageRadius(), 100.0f);
	EXPECT_FALSE(pGrenade->m_bIsLive);
	EXPECT_EQ(pGrenade->m_hThrower.Get(), nullptr);
	pGrenade->SetDamage(40.0f);
	pGrenade->Detonate();
	EXPECT_FLOAT_EQ(pGrenade->GetDamage(), 40.0f);
	EXPECT_FLOAT_EQ(pGrenade->GetShakeAmplitude(), 25.0f);
	EXPECT_FLOAT_EQ(pGrenade->GetShakeRadius(), 750.0f);
	EXPECT_EQ(pGrenade->GetBlastForce(), Vector(0.0f, 0.0f, 0.0f));
	EXPECT_FALSE(pGrenade->IsEffectActive(EF_HIDDEN)) << "the server, not the client, removes an exploded grenade";
	// This grenade came straight from the class map and was given no entity index, so the test
	// deletes it.
	delete pGrenade;
}

// A grenade that keeps what its detonation asks and does.
class CWatchedGrenade : public C_BaseGrenade
{
public:
	CLASS_ALIASES(CWatchedGrenade, C_BaseGrenade);
	// The explosion is recorded and goes no further, so the base class's own effects stay out of
	// the test.
	void Explode(traceresult_t *pTrace, int bitsDamageType) override
	{
		m_Starts.push_back(pTrace->m_vecStartPos);
		m_Ends.push_back(pTrace->m_vecEndPos);
		m_DamageBits.push_back(bitsDamageType);
	}
	// The call is counted and then passed on, because the base class's detonation is what leads to
	// the explosion and the questions about the shake.
	void Detonate() override
	{
		++m_nDetonations;
		BaseClass::Detonate();
	}
	// The test's amplitude replaces the base class's; at 0 the grenade does not shake, and its
	// radius should not be asked for.
	float GetShakeAmplitude() override
	{
		++m_nAmplitudeAsks;
		return m_flAmplitude;
	}
	float GetShakeRadius() override
	{
		++m_nRadiusAsks;
		return BaseClass::GetShakeRadius();
	}
	float m_flAmplitude = 25.0f;
	std::vector<Vector> m_Starts;
	std::vector<Vector> m_Ends;
	std::vector<int> m_DamageBits;
	int m_nDetonations = 0;
	int m_nAmplitudeAsks = 0;
	int m_nRadiusAsks = 0;
};

// With the origin at a height of 30, the trace starts 8 above it, at 38, and ends 32 below that
// start, at 6. A grenade with an amplitude of 25 is asked for its shake radius once, one with 0
// not at all.
TEST_F(ClientWeaponTest, DetonatingNowExplodesAtTheGroundBelowAndAsksTheShakeOnlyOfAShakingGrenade)
{
	struct Case
	{
		int m_nIndex;
		float m_flAmplitude;
		int m_nRadiusAsks;
	};
	for (const Case &c : {Case{9, 25.0f, 1}, Case{13, 0.0f, 0}})
	{
		SCOPED_TRACE(c.m_flAmplitude);
		auto *pGrenade = Networked<CWatchedGrenade>(c.m_nIndex);
		pGrenade->m_flAmplitude = c.m_flAmplitude;
		pGrenade->SetLocalOrigin(Vector(10.0f, 20.0f, 30.0f));
		pGrenade->DetonateNow();
		EXPECT_EQ(pGrenade->m_nDetonations, 1);
		ASSERT_EQ(pGrenade->m_DamageBits.size(), 1u);
		EXPECT_EQ(pGrenade->m_DamageBits[0], 64) << "a blast";
		EXPECT_EQ(pGrenade->m_Starts[0], Vector(10.0f, 20.0f, 38.0f));
		EXPECT_EQ(pGrenade->m_Ends[0], Vector(10.0f, 20.0f, 6.0f));
		// The amplitude may be asked for more than once, so just a lower bound is checked; the
		// radius is held to an exact number.
		EXPECT_GE(pGrenade->m_nAmplitudeAsks, 1);
		EXPECT_EQ(pGrenade->m_nRadiusAsks, c.m_nRadiusAsks);
		EXPECT_EQ(ViewEffects().ShakeCount(), 0) << "the client's own screen does not shake";
		EXPECT_FALSE(pGrenade->IsEffectActive(EF_HIDDEN)) << "nor is the grenade removed";
	}
}

TEST_F(ClientWeaponTest, TheWeaponManagersNameResolvesToAnEntityOfItsOwn)
{
	C_BaseEntity *pManager = GetClassMap().CreateEntity("game_weapon_manager");
	ASSERT_NE(pManager, nullptr);
	// The plain entity is made after the manager, so a map name that had been given to the shared
	// base class would show up in its class name.
	C_BaseEntity *pPlain = Networked(7);
	EXPECT_STREQ(pPlain->GetClassname(), "C_BaseEntity") << "a plain entity keeps its own class name";
	delete pManager;
}

TEST_F(ClientWeaponTest, TheLocalPlayersWeaponShowsItsWorldModelAfterAnUpdate)
{
	// The server's weapon in a player's hands carries the view model; the
	// client's shows the world model (drawn only in third person), so the view
	// model's sequences and muzzle-flash events are never the weapon's own.
	inputtest::CFakeEngineClient engine;
	// The fake engine is a local object, so the global pointer is cleared again right after the
	// update that needs it and before the object goes out of scope.
	g_pEngineClient = &engine;
	m_pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
	g_pEngineClient = nullptr;
	ASSERT_TRUE(m_pWeapon->IsCarriedByLocalPlayer());
	const int worldModel = m_pWeapon->GetModelIndex();
	ASSERT_GT(worldModel, 0);
	m_pWeapon->m_iWorldModelIndex = worldModel;
	// With the model index at 0 first, the world model can come back only through the update that
	// follows.
	m_pWeapon->SetModelIndex(0);
	m_pWeapon->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(m_pWeapon->GetModelIndex(), worldModel);
}

TEST_F(ClientWeaponTest, TheClientModeNamesAChosenWeaponAndGivesPredictionTheSampledView)
{
	CClientModeInputSide &side = ClientModeInputSide();
	m_pWeapon->SetSubType(3);
	int entindex = 0;
	int subtype = 0;
	// The weapon goes out as an integer handle and comes back as its entity index, 5, and its
	// subtype, 3.
	ASSERT_TRUE(side.ResolveWeapon(side.WeaponHandle(m_pWeapon), entindex, subtype));
	EXPECT_EQ(entindex, WEAPON_INDEX);
	EXPECT_EQ(subtype, 3);
	// The handle is valid but names the player, so resolving it has to check that the entity is a
	// weapon. The -1 further down names no entity at all.
	EXPECT_FALSE(side.ResolveWeapon(static_cast<int>(m_pPlayer->GetRefEHandle().ToInt()), entindex, subtype))
		<< "a handle of something other than a weapon";
	EXPECT_FALSE(side.ResolveWeapon(-1, entindex, subtype));

	inputtest::CFakeEngineClient engine;
	g_pEngineClient = &engine;
	// The created update makes this player the local one, and the view angles below are stored on
	// the local player.
	m_pPlayer->PostDataUpdate(DATA_UPDATE_CREATED);
	const float angles[3] = {10.0f, 20.0f, 0.0f};
	side.SetLocalViewAngles(angles);
	g_pEngineClient = nullptr;
	EXPECT_EQ(m_pPlayer->GetLocalViewAngles(), QAngle(10.0f, 20.0f, 0.0f));
}

TEST_F(ClientWeaponTest, APredictedCommandSelectsTheWeaponItNames)
{
	// Three commands run: one that selects nothing, one that names the player's own entity, and
	// one that names the weapon. Just the last may reach SelectItem.
	for (int selected : {0, PLAYER_INDEX, WEAPON_INDEX})
	{
		CUserCmd command;
		command.m_iWeaponSelect = selected;
		command.m_iWeaponSubtype = 2;
		prediction->RunCommand(m_pPlayer, &command, &MoveHelperClient());
	}
	ASSERT_EQ(m_pPlayer->m_Selections.size(), 1u) << "only a weapon is selected";
	// The command carries an entity index, but the player is asked by name, so the weapon's name
	// arrives together with the command's subtype of 2.
	EXPECT_EQ(m_pPlayer->m_Selections[0], std::make_pair(std::string(m_pWeapon->GetName()), 2));
}

TEST_F(ClientWeaponTest, TheGamesBaseWeaponIsPredictedUnderItsMapName)
{
	C_BaseEntity *pEntity = GetClassMap().CreateEntity("baseqdcombatweapon");
	// The cast checks that the map name leads to the game's own weapon class and not merely to
	// some entity.
	auto *pWeapon = dynamic_cast<C_BaseQDCombatWeapon *>(pEntity);
	ASSERT_NE(pWeapon, nullptr);
	EXPECT_TRUE(pWeapon->IsPredicted());
	EXPECT_STREQ(pWeapon->GetClassname(), "baseqdcombatweapon") << "the name its weapon script is read by";
	EXPECT_FALSE(C_BaseCombatWeapon().IsPredicted()) << "the base weapon is not predicted";
	delete pEntity;
}

TEST_F(ClientWeaponTest, TheGrenadesRadiusIsPredictedAsAFloat)
{
	C_BaseGrenade grenade;
	const datadescmap_t *pMap = grenade.GetPredictionDescMap();
	// The flag makes the test fail when the map has no such entry; otherwise the loop would pass
	// without having checked anything.
	bool bFound = false;
	for (int i = 0; i < pMap->m_nEntries; ++i)
	{
		if (std::string(pMap->m_pEntries[i].m_pszFieldName) != "m_DmgRadius")
			continue;
		bFound = true;
		// Type and size are checked together, so the entry describes the whole radius as one float
		// and not as an integer of the same width.
		EXPECT_EQ(pMap->m_pEntries[i].m_nFieldType, FIELD_FLOAT);
		EXPECT_EQ(pMap->m_pEntries[i].m_nSizeInBytes, static_cast<int>(sizeof(float)));
	}
	EXPECT_TRUE(bFound);
}
} // namespace
