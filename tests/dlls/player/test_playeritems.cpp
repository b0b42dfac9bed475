// A player's items on the server: picking up weapons and second copies of
// them, being given them by name, losing them all; and riding vehicles.
#include "playerentitytestfixture.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/gamerules/rulesregistry.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/gameinterface/weapons/weaponlist/weaponlist.h"
#include "dlls/physics/vehicles/drivabletestvehicle.h"
#include "game_shared/weaponinfodatabase.h"
#include "support/testsupport.h"

#include <cstdio>
#include <utility>

namespace
{
// A weapon that is picked up when touched, as a weapon on the floor is, and
// counts the frames it runs in hand.
class CItemsTestWeapon : public CBaseCombatWeapon
{
public:
	CLASS_ALIASES(CItemsTestWeapon, CBaseCombatWeapon);
	// Goes through the same BumpWeapon that the tests call directly. Anything that is not a player
	// is ignored.
	void Touch(CBaseEntity *pOther) override
	{
		if (CBasePlayer *pPlayer = ToBasePlayer(pOther))
			pPlayer->BumpWeapon(this);
	}
	// Replaces the normal weapon frame without calling it, so the count is the sole effect and no
	// firing or reloading disturbs the ammunition.
	void ItemPostFrame() override { ++m_nPostFrames; }

	int m_nPostFrames = 0;
};

// Gives every test a floor, a made-up weapon type and one player standing above the floor. The
// weapon's data is written straight into the info database, and this has to happen before the
// first weapon is created. Tests then lay weapons on the floor, give them by name or seat the
// player in a test vehicle, and read the owner, the active weapon and the ammunition.
class PlayerItemsTest : public PlayerEntityTest
{
protected:
	void SetUp() override
	{
		PlayerEntityTest::SetUp();
		// A single floor slab with its top at z 0, so that nothing stands between the player and a
		// weapon lying near him.
		LoadLevel("items", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) } }\n");
		m_Globals.m_flCurTime = 10.0f;
		FileWeaponInfo_t *pInfo = GetFileWeaponInfoFromHandle(FindWeaponInfoSlot("weapon_itemstest"));
		// Marks the data as already read, so the values set here are used and no script is needed
		// for this weapon.
		pInfo->bParsedScript = true;
		pInfo->iMaxClip1 = 10;
		pInfo->iDefaultClip1 = 10;
		// -1 means that the weapon has no second clip.
		pInfo->iMaxClip2 = -1;
		pInfo->iDefaultClip2 = 0;
		std::snprintf(pInfo->szAmmo1, sizeof(pInfo->szAmmo1), "%s", "Mana");
		m_pPlayer = AddPlayers(1)[0];
		m_pPlayer->SetAbsOrigin(Vector(0.0f, 0.0f, 10.0f));
		m_pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
	}

	// A weapon lying at the point, its clip holding the rounds.
	CBaseCombatWeapon *FloorWeapon(const Vector &origin, int clip)
	{
		auto *pWeapon = static_cast<CBaseCombatWeapon *>(Create("weapon_itemstest"));
		pWeapon->Spawn();
		pWeapon->SetAbsOrigin(origin);
		// Set after Spawn, so the count given by the test is the one that stays in the clip.
		pWeapon->m_iClip1 = clip;
		return pWeapon;
	}

	int Mana() const { return m_pPlayer->GetAmmoCount("Mana"); }

	// Two weapons of the test class (subtypes 0 and 2), the first in hand past its draw.
	std::pair<CItemsTestWeapon *, CItemsTestWeapon *> TwoWeaponsFirstInHand()
	{
		auto *pFirst = static_cast<CItemsTestWeapon *>(m_pPlayer->GiveNamedItem("weapon_itemstest"));
		auto *pSecond = static_cast<CItemsTestWeapon *>(m_pPlayer->GiveNamedItem("weapon_itemstest", 2));
		// Giving a weapon can also select it, so the first one is put in hand explicitly. A
		// failure returns two null pointers, which the callers assert on.
		if (!pFirst || !pSecond || !m_pPlayer->Weapon_Switch(pFirst))
			return {nullptr, nullptr};
		// Lets 5 s pass so that the draw is over and its delay no longer holds back the weapon's
		// frames.
		m_Globals.m_flCurTime += 5.0f;
		return {pFirst, pSecond};
	}

	CBasePlayer *m_pPlayer = nullptr;
};
} // namespace

ENTITY_FACTORY(weapon_itemstest, CItemsTestWeapon);
ENTITY_FACTORY(test_vehicle, CDrivableTestVehicle);

TEST_F(PlayerItemsTest, BumpingAWeaponEquipsAndSelectsIt)
{
	CBaseCombatWeapon *pWeapon = FloorWeapon(Vector(20.0f, 0.0f, 10.0f), 3);
	EXPECT_TRUE(m_pPlayer->BumpWeapon(pWeapon));
	EXPECT_EQ(pWeapon->GetOwner(), m_pPlayer);
	EXPECT_EQ(m_pPlayer->GetActiveWeapon(), pWeapon);
	// The weapon lay there with 3 rounds. A first pickup fills the clip to the default of 10
	// instead of keeping what was in it.
	EXPECT_EQ(pWeapon->m_iClip1, 10);
	EXPECT_TRUE(pWeapon->m_Collision.GetSolidFlags() & SOLIDFLAG_NOT_SOLID);

	// Owned now: nobody else picks it up.
	EXPECT_FALSE(m_pPlayer->BumpWeapon(pWeapon));
	// Neither a null pointer nor an entity that is not a weapon can be picked up, and both are
	// refused without harm.
	EXPECT_FALSE(m_pPlayer->BumpWeapon(nullptr));
	EXPECT_FALSE(m_pPlayer->BumpWeapon(Create("info_player_start")));
}

TEST_F(PlayerItemsTest, APlayerBarredFromPickupsLeavesTheWeaponLying)
{
	CBaseCombatWeapon *pWeapon = FloorWeapon(Vector(20.0f, 0.0f, 10.0f), 3);
	// This flag lives in a different set from the entity flags that bar pickups. The two share a
	// bit value, so testing the wrong set would refuse the weapon here.
	m_pPlayer->AddFlag(FL_HANDED_TO_CLIENT_RAGDOLL);
	EXPECT_TRUE(m_pPlayer->BumpWeapon(pWeapon)) << "the state flag of the same bit is no bar";
	CBaseCombatWeapon *pOther = FloorWeapon(Vector(-20.0f, 0.0f, 10.0f), 3);
	m_pPlayer->RemoveFlag(FL_HANDED_TO_CLIENT_RAGDOLL);
	m_pPlayer->AddEFlags(ENTFLAG_NO_PICKUPS);
	EXPECT_FALSE(m_pPlayer->BumpWeapon(pOther));
	EXPECT_EQ(pOther->GetOwner(), nullptr);
	m_pPlayer->RemoveEFlags(ENTFLAG_NO_PICKUPS);
}

TEST_F(PlayerItemsTest, ASecondCopyIsTakenForItsAmmunitionAndRemovedOnlyWhenEmptied)
{
	// The player has to own one weapon first. From then on, further ones of the same kind are
	// treated as copies and give up their rounds.
	ASSERT_TRUE(m_pPlayer->BumpWeapon(FloorWeapon(Vector(20.0f, 0.0f, 10.0f), 10)));
	struct Case
	{
		int reserve;
		int copyClip;
		bool picked;
		int reserveAfter;
		int clipAfter;
	};
	// The reserve holds at most 100. From 0 it takes all 10 rounds, and the emptied copy is
	// removed. From 95 it takes 5 and leaves 5 in the clip, and at 100 it takes none. In the last
	// two cases the copy stays and the call returns false, even though the middle one did move
	// rounds.
	for (const Case &c : {Case{0, 10, true, 10, 0}, Case{95, 10, false, 100, 5}, Case{100, 10, false, 100, 10}})
	{
		m_pPlayer->SetAmmoCount(c.reserve, GetGameAmmoDef()->Index("Mana"));
		CBaseCombatWeapon *pCopy = FloorWeapon(Vector(20.0f, 0.0f, 10.0f), c.copyClip);
		EXPECT_EQ(m_pPlayer->BumpWeapon(pCopy), c.picked) << "reserve " << c.reserve;
		EXPECT_EQ(Mana(), c.reserveAfter) << "reserve " << c.reserve;
		EXPECT_EQ(pCopy->m_iClip1, c.clipAfter) << "reserve " << c.reserve;
		EXPECT_EQ(pCopy->IsMarkedForDeletion(), c.picked) << "reserve " << c.reserve;
		EXPECT_EQ(pCopy->GetOwner(), nullptr);
	}
}

TEST_F(PlayerItemsTest, APickedUpWeaponRespawnsWhereTheRulesSay)
{
	for (const char *pszRules : {"CSingleplayRules", "CMultiplayRules"})
	{
		SCOPED_TRACE(pszRules);
		InitGameRules(pszRules);
		ASSERT_NE(g_pGameRules, nullptr);
		CBaseCombatWeapon *pWeapon = FloorWeapon(Vector(20.0f, 0.0f, 10.0f), 3);
		// Counted while the weapon still lies on the floor. It stays in the list when picked up,
		// so one more entry means that a replacement was made.
		const int before = WeaponList().Count();
		ASSERT_TRUE(m_pPlayer->BumpWeapon(pWeapon));
		EXPECT_EQ(WeaponList().Count(), before + (g_pGameRules->IsMultiplayer() ? 1 : 0));
		// Empties the player's hands, so that the next round's weapon is again a first pickup and
		// not a copy.
		m_pPlayer->RemoveAllItems(false);
		delete g_pGameRules;
		// Cleared after the delete, so the next round and the tear-down do not meet a dangling
		// pointer.
		g_pGameRules = nullptr;
	}
}

TEST_F(PlayerItemsTest, AWeaponBehindAWallIsNotPickedUpUnlessTheFlagAllows)
{
	// Replaces the level from the set-up. The wall fills x 30 to 40 between the player at x 0 and
	// the weapon at x 100.
	LoadLevel("wall", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) }\n"
					  "  { box ( 30 -512 0 ) ( 40 512 256 ) } }\n");
	CBaseCombatWeapon *pWeapon = FloorWeapon(Vector(100.0f, 0.0f, 10.0f), 1);
	EXPECT_FALSE(m_pPlayer->BumpWeapon(pWeapon));
	// With this flag the player skips the line-of-sight check, and the same weapon behind the same
	// wall is taken.
	m_pPlayer->AddFlag(FL_IGNORED_BY_SIGHT);
	EXPECT_TRUE(m_pPlayer->BumpWeapon(pWeapon));
}

TEST_F(PlayerItemsTest, GiveNamedItemGivesOnlyWhatThePlayerLacks)
{
	CBaseEntity *pGiven = m_pPlayer->GiveNamedItem("weapon_itemstest");
	ASSERT_NE(pGiven, nullptr);
	EXPECT_EQ(m_pPlayer->GetActiveWeapon(), pGiven);
	EXPECT_TRUE(pGiven->HasSpawnFlags(0x40000000));

	// A weapon of the same class and subtype is already held, so nothing is given. Subtype 2 below
	// counts as a different weapon.
	EXPECT_EQ(m_pPlayer->GiveNamedItem("weapon_itemstest"), nullptr);
	EXPECT_NE(m_pPlayer->GiveNamedItem("weapon_itemstest", 2), nullptr);

	testsupport::CSpewCapture capture;
	EXPECT_EQ(m_pPlayer->GiveNamedItem("weapon_nosuchthing"), nullptr);
	EXPECT_NE(capture.Text().find("NULL Ent in GiveNamedItem!\n"), std::string::npos);
}

TEST_F(PlayerItemsTest, RemovingAllItemsEmptiesHandsAmmunitionAndOptionallyTheSuit)
{
	CBaseEntity *pGiven = m_pPlayer->GiveNamedItem("weapon_itemstest");
	ASSERT_NE(pGiven, nullptr);
	m_pPlayer->EquipSuit();
	EXPECT_TRUE(m_pPlayer->m_Local.m_bWearingSuit);
	// The weapon has just been given, so there is ammunition to find. The index -1 names no type
	// and must answer false.
	EXPECT_TRUE(m_pPlayer->HasCarriedAmmo(GetGameAmmoDef()->Index("Mana")));
	EXPECT_FALSE(m_pPlayer->HasCarriedAmmo(-1));

	// The argument decides about the suit, and false leaves it on. Weapons and ammunition go
	// either way.
	m_pPlayer->RemoveAllItems(false);
	EXPECT_EQ(m_pPlayer->GetActiveWeapon(), nullptr);
	EXPECT_EQ(m_pPlayer->FindWeaponByClassname("weapon_itemstest"), nullptr);
	EXPECT_EQ(Mana(), 0);
	EXPECT_TRUE(m_pPlayer->m_Local.m_bWearingSuit);
	EXPECT_FALSE(m_pPlayer->HasCarriedAmmo(GetGameAmmoDef()->Index("Mana")));

	// Gives a weapon again, so that the drop on death has something to take. That drop takes the
	// suit as well.
	m_pPlayer->GiveNamedItem("weapon_itemstest");
	m_pPlayer->DropItemsOnDeath();
	EXPECT_EQ(m_pPlayer->GetActiveWeapon(), nullptr);
	EXPECT_FALSE(m_pPlayer->m_Local.m_bWearingSuit);
}

TEST_F(PlayerItemsTest, GettingInAndOutOfAVehicle)
{
	auto *pVehicle = static_cast<CDrivableTestVehicle *>(Create("test_vehicle"));
	pVehicle->SetAbsOrigin(Vector(50.0f, 0.0f, 20.0f));
	IServerVehicle *pServerVehicle = pVehicle->GetServerVehicle();
	// Ducking is recorded both as a flag and in the local data. Both are set here because getting
	// in has to clear both.
	m_pPlayer->AddFlag(PLAYER_FL_DUCKING);
	m_pPlayer->m_Local.m_bDucked = true;
	// Taking the seat links both sides: the vehicle knows its driver, and the player knows his
	// vehicle, is parented to it and stops colliding with the world.
	ASSERT_TRUE(m_pPlayer->GetInVehicle(pServerVehicle, VEHICLE_ROLE_DRIVER));
	EXPECT_EQ(pVehicle->m_pDriver, m_pPlayer);
	EXPECT_EQ(pServerVehicle->GetPassenger(VEHICLE_ROLE_DRIVER), m_pPlayer);
	EXPECT_TRUE(m_pPlayer->IsInAVehicle());
	EXPECT_EQ(m_pPlayer->GetVehicle(), pServerVehicle);
	EXPECT_EQ(m_pPlayer->GetMoveParent(), pVehicle);
	EXPECT_EQ(m_pPlayer->GetMoveType(), MOVETYPE_NOCLIP);
	// A vehicle without a seat attachment seats the player at its origin.
	EXPECT_EQ(m_pPlayer->GetAbsOrigin(), Vector(50.0f, 0.0f, 20.0f));
	EXPECT_EQ(m_pPlayer->m_vecViewOffset, Vector(0.0f, 0.0f, 0.0f));
	EXPECT_FALSE(m_pPlayer->GetFlags() & PLAYER_FL_DUCKING);
	EXPECT_FALSE(m_pPlayer->m_Local.m_bDucked);

	// The seat is taken.
	EXPECT_FALSE(m_pPlayer->GetInVehicle(pServerVehicle, VEHICLE_ROLE_DRIVER));

	// A zero origin takes the vehicle's exit point: the first free fallback,
	// 90 units to the vehicle's left, 12 above its origin.
	m_pPlayer->LeaveVehicle(Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(pVehicle->m_pDriver, nullptr);
	EXPECT_FALSE(m_pPlayer->IsInAVehicle());
	EXPECT_EQ(m_pPlayer->GetMoveParent(), nullptr);
	EXPECT_EQ(m_pPlayer->GetMoveType(), MOVETYPE_WALKING);
	// The vehicle stands at (50, 0, 20). 90 to its left gives x -40, and 12 above gives z 32.
	EXPECT_NEAR(m_pPlayer->GetAbsOrigin().x, -40.0f, 0.01f);
	EXPECT_NEAR(m_pPlayer->GetAbsOrigin().y, 0.0f, 0.01f);
	EXPECT_NEAR(m_pPlayer->GetAbsOrigin().z, 32.0f, 0.01f);
	// The seat had set the view offset to zero. Leaving must restore a standing one, or the player
	// would see from his feet.
	EXPECT_NE(m_pPlayer->m_vecViewOffset, Vector(0.0f, 0.0f, 0.0f));

	// Any other origin is used as given.
	pVehicle->m_ServerVehicle.m_bVisible = false;
	// The second ride has a seat that hides the player and takes his weapons away. Both effects,
	// the hidden model and the HUD bit, must be undone on leaving.
	pVehicle->m_ServerVehicle.m_bKeepWeapons = false;
	ASSERT_TRUE(m_pPlayer->GetInVehicle(pServerVehicle, VEHICLE_ROLE_DRIVER));
	EXPECT_TRUE(m_pPlayer->GetEffects() & EF_HIDDEN);
	EXPECT_TRUE(m_pPlayer->m_Local.m_iHideHUD & 0x400);
	m_pPlayer->LeaveVehicle(Vector(10.0f, 20.0f, 30.0f), QAngle(0.0f, 45.0f, 0.0f));
	EXPECT_EQ(m_pPlayer->GetAbsOrigin(), Vector(10.0f, 20.0f, 30.0f));
	EXPECT_FALSE(m_pPlayer->GetEffects() & EF_HIDDEN);
	EXPECT_FALSE(m_pPlayer->m_Local.m_iHideHUD & 0x400);

	// Leaving without a vehicle does nothing.
	m_pPlayer->LeaveVehicle(Vector(1.0f, 1.0f, 1.0f), QAngle(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(m_pPlayer->GetAbsOrigin(), Vector(10.0f, 20.0f, 30.0f));
}

TEST_F(PlayerItemsTest, ChoosingAnotherWeaponResetsTheAutoaim)
{
	const auto [pFirst, pSecond] = TwoWeaponsFirstInHand();
	ASSERT_TRUE(pFirst && pSecond);
	// Left over from aiming with the first weapon. Both values must be reset by the switch, or the
	// new weapon would inherit the old one's correction.
	m_pPlayer->m_angAutoaimDeflection = QAngle(2.0f, 3.0f, 0.0f);
	m_pPlayer->m_fOnTarget = 1;
	// Both weapons share a class name, so the subtype 2 is what picks the second one.
	m_pPlayer->SelectItem("weapon_itemstest", 2);
	ASSERT_EQ(m_pPlayer->GetActiveWeapon(), pSecond);
	EXPECT_EQ(m_pPlayer->GetAutoaimDeflection(), QAngle(0.0f, 0.0f, 0.0f));
	EXPECT_EQ(m_pPlayer->m_fOnTarget, 0);
}

TEST_F(PlayerItemsTest, ASeatWithoutThePlayersWeaponsStopsTheirFramesAndSwitches)
{
	const auto [pFirst, pSecond] = TwoWeaponsFirstInHand();
	ASSERT_TRUE(pFirst && pSecond);
	auto *pVehicle = static_cast<CDrivableTestVehicle *>(Create("test_vehicle"));
	pVehicle->SetAbsOrigin(Vector(50.0f, 0.0f, 20.0f));

	// Whichever seat it is, the seat's own frame runs in the player's item
	// frame; the weapon in hand follows only where the seat keeps it.
	for (bool bKeepWeapons : {true, false})
	{
		pVehicle->m_ServerVehicle.m_bKeepWeapons = bKeepWeapons;
		// Both counters start from zero in every round, so that one ItemPostFrame gives exactly 1
		// or 0.
		pVehicle->m_nPostCommandFrames = 0;
		pFirst->m_nPostFrames = 0;
		ASSERT_TRUE(m_pPlayer->GetInVehicle(pVehicle->GetServerVehicle(), VEHICLE_ROLE_DRIVER)) << bKeepWeapons;
		EXPECT_EQ(m_pPlayer->UsingStandardWeaponsInVehicle(), bKeepWeapons);
		m_pPlayer->ItemPostFrame();
		EXPECT_EQ(pVehicle->m_nPostCommandFrames, 1) << bKeepWeapons;
		EXPECT_EQ(pFirst->m_nPostFrames, bKeepWeapons ? 1 : 0) << bKeepWeapons;
		// Where the seat takes the weapons away, switching is barred too. Otherwise the player
		// could draw a weapon in a seat that does not allow one.
		EXPECT_EQ(m_pPlayer->Weapon_CanSwitchTo(pSecond), bKeepWeapons) << bKeepWeapons;
		// Frees the seat, without which the next round could not get in.
		m_pPlayer->LeaveVehicle(Vector(10.0f, 20.0f, 30.0f), QAngle(0.0f, 0.0f, 0.0f));
	}

	// On foot, once drawn again, the weapon runs and switches, and no seat is asked.
	m_Globals.m_flCurTime += 5.0f;
	m_pPlayer->ItemPostFrame();
	// Still the 1 from the last round, so the frame on foot did not reach the vehicle.
	EXPECT_EQ(pVehicle->m_nPostCommandFrames, 1);
	// The last round kept no weapons and left this at 0, so the single frame comes from the call
	// on foot.
	EXPECT_EQ(pFirst->m_nPostFrames, 1);
	EXPECT_TRUE(m_pPlayer->UsingStandardWeaponsInVehicle());
	EXPECT_TRUE(m_pPlayer->Weapon_CanSwitchTo(pSecond));
}
