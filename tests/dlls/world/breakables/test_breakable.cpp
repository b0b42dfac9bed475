// The breakable brush: the keys it reads, damage scaled by kind through its
// multipliers, the health inputs, the break itself with its sound and debris
// pieces, who last handled it, the debris sound of each material, and the
// pushable.
#include "dlls/world/worldsoundscripts.h"
#include "dlls/world/worldtestfixture.h"
#include "dlls/ai/scopeddeveloper.h"
#include "support/testsupport.h"

#include "dlls/entities/tempentcapture.h"
#include "dlls/world/breakables/pushable.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "engine/services/gameeventmanager.h"
#include "interfaces/igameevents.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "dlls/world/breakables/breakable.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/convar/convar.h"
#include "dlls/entities/list/entitylist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Adds nothing to CBasePlayer; it gives the entity factory a class to register, so a player can be
// created by name.
class CBreakableTestPlayer : public CBasePlayer
{
};
ENTITY_FACTORY(test_breakable_player, CBreakableTestPlayer);

// Breakable() spawns the brush, Broke() tells from the queued output whether it broke, and
// SentPieces() counts its debris. A test that looks for a second break clears the input queue
// first, as the old event would still be found.
class BreakableTest : public WorldTest
{
protected:
	// A player in the first client slot.
	static CBasePlayer *Player()
	{
		// The client slot is opened and connected before the entity is made at index 1, the index
		// of the first client.
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("player1", false);
		return static_cast<CBasePlayer *>(CreateEntityByName("test_breakable_player", 1));
	}
	// OnBreak queues the input Broken for the target watcher, without delay or a limit on firings.
	// A key in extra wins over the same key here: a health of 1 passed in replaces the 100.
	CBreakable *Breakable(Keys extra = {})
	{
		return Spawn<CBreakable>("func_breakable", {{"model", "*1"}, {"health", "100"}, {"targetname", "pane"},
													{"OnBreak", "watcher,Broken,,0,-1"}},
								 extra);
	}
	// The name must be that of a registered console variable. The reference is to the live
	// variable, so a test that sets it has to put it back.
	static ConVar &Variable(const char *pszName)
	{
		return *static_cast<ConVar *>(ConCommandBase::FindCommand(pszName));
	}
	static int SentPieces(const CTempEntCapture &capture)
	{
		int count = 0;
		for (const TempEntRecord_t &record : capture.Records())
			count += record.m_Table == "DT_TEBreakModel" ? 1 : 0;
		return count;
	}
	// Reads the pending events and not the brush. The event stays queued after it is found, so
	// later calls see it again until the queue is cleared.
	static bool Broke()
	{
		for (const std::string &event : PendingInputEvents())
		{
			if (event == "watcher.Broken")
				return true;
		}
		return false;
	}
};
} // namespace

TEST_F(BreakableTest, DamageIsScaledByKindWithTheConsoleMultipliers)
{
	struct Case
	{
		int damageType;
		float damage;
		int health;
	};
	// The health column is 100 less the scaled damage. Bullets count half (20 becomes 10), 0x80
	// one and a half times (30), blasts one and a quarter (25), and a crush with a melee cut ten
	// times (2 becomes 20). The bit 0x20000000 beside DMG_BULLET brings back the full 20, and
	// 0x8000 costs no health.
	constexpr Case cases[] = {
		{DMG_GENERIC, 20.0f, 80},
		{DMG_BULLET, 20.0f, 90},
		{DMG_BULLET | 0x20000000, 20.0f, 80},
		{0x80, 20.0f, 70},
		{DMG_BLAST, 20.0f, 75},
		{DMG_CRUSH | DMG_MELEE_CUT, 2.0f, 80},
		{0x8000, 20.0f, 100},
	};
	for (const Case &c : cases)
	{
		CBreakable *pBreakable = Breakable();
		ASSERT_NE(pBreakable, nullptr);
		pBreakable->TakeDamage(CTakeDamageInfo(pBreakable, pBreakable, c.damage, c.damageType));
		EXPECT_EQ(pBreakable->GetHealth(), c.health) << "damage type " << c.damageType;
	}
}

TEST_F(BreakableTest, TheMultipliersAreTakenFromTheConsoleAtSpawn)
{
	ConVar &bullet = Variable("func_breakdmg_bullet");
	const std::string saved = bullet.GetString();
	bullet.SetValue(2.0f);
	CBreakable *pBreakable = Breakable();
	// The variable is put back before the damage is dealt. The brush still takes 20 * 2.0 = 40 and
	// ends at 60, so it uses the multiplier it kept at spawn.
	bullet.SetValue(saved.c_str());
	ASSERT_NE(pBreakable, nullptr);
	EXPECT_FLOAT_EQ(pBreakable->GetBulletDamageScale(), 2.0f);
	EXPECT_FLOAT_EQ(pBreakable->GetClubDamageScale(), 1.5f);
	EXPECT_FLOAT_EQ(pBreakable->GetExplosiveDamageScale(), 1.25f);
	pBreakable->TakeDamage(CTakeDamageInfo(pBreakable, pBreakable, 20.0f, DMG_BULLET));
	EXPECT_EQ(pBreakable->GetHealth(), 60);
}

TEST_F(BreakableTest, ImpactEnergyScaleComesFromItsKeyOrInputAndZeroBecomesOne)
{
	CBreakable *pDefault = Breakable();
	CBreakable *pScaled = Breakable({{"physdamagescale", "2.5"}});
	ASSERT_TRUE(pDefault && pScaled);
	EXPECT_FLOAT_EQ(pDefault->m_impactEnergyScale, 1.0f);
	EXPECT_FLOAT_EQ(pScaled->m_impactEnergyScale, 2.5f);
	Fire(pScaled, "physdamagescale", "0.5");
	EXPECT_FLOAT_EQ(pScaled->m_impactEnergyScale, 0.5f);
}

TEST_F(BreakableTest, TheKeysPickAPropDataNameAndAMaterialWithinRange)
{
	struct Case
	{
		const char *pszPropData;
		const char *pszMaterial;
		const char *pszName;
		int material;
	};
	// Prop data 3 and 24 map to names, while 0 and 25 leave the name empty. Material 10 is
	// accepted as it stands, but 11 and -1 are out of range and fall back to wood.
	constexpr Case cases[] = {
		{"3", "2", "Wooden.Medium", BREAKMAT_METAL},
		{"24", "10", "Glass.Window", BREAKMAT_NO_MATERIAL},
		{"0", "11", "", BREAKMAT_WOOD},
		{"25", "-1", "", BREAKMAT_WOOD},
	};
	for (const Case &c : cases)
	{
		CBreakable *pBreakable = Breakable({{"propdata", c.pszPropData}, {"material", c.pszMaterial}});
		ASSERT_NE(pBreakable, nullptr);
		EXPECT_STREQ(STRING(pBreakable->m_iszPropData), c.pszName) << c.pszPropData;
		EXPECT_EQ(pBreakable->m_Material, c.material) << c.pszMaterial;
	}
}

TEST_F(BreakableTest, DamageBelowTheMinimumIsIgnoredAndTriggerOnlyTakesNone)
{
	// A minimum of 10 turns away a hit of 9 whole. Spawn flag 1 goes further: the brush is immune
	// from the start and has no touch function.
	CBreakable *pSturdy = Breakable({{"minhealthdmg", "10"}});
	CBreakable *pTriggered = Breakable({{"spawnflags", "1"}});
	ASSERT_TRUE(pSturdy && pTriggered);
	EXPECT_EQ(pSturdy->m_takedamage, DAMAGEMODE_FULL);
	EXPECT_EQ(pSturdy->OnTakeDamage(CTakeDamageInfo(pSturdy, pSturdy, 9.0f, DMG_GENERIC)), 0);
	EXPECT_EQ(pSturdy->GetHealth(), 100);
	EXPECT_EQ(pTriggered->m_takedamage, DAMAGEMODE_IMMUNE);
	EXPECT_EQ(pTriggered->OnTakeDamage(CTakeDamageInfo(pTriggered, pTriggered, 50.0f, DMG_GENERIC)), 0);
	EXPECT_EQ(pTriggered->m_pfnTouch, nullptr);
}

TEST_F(BreakableTest, GlassWithoutHealthGetsOneAndStillBreaksByInput)
{
	// Spawned directly, since Breakable() would supply 100 health. The brush gets 1 health yet is
	// immune to damage, which leaves the Break input to break it.
	CBreakable *pGlass = Spawn<CBreakable>("func_breakable", {{"model", "*1"}, {"material", "0"},
															  {"OnBreak", "watcher,Broken,,0,-1"}});
	ASSERT_NE(pGlass, nullptr);
	EXPECT_EQ(pGlass->GetHealth(), 1);
	EXPECT_EQ(pGlass->m_takedamage, DAMAGEMODE_IMMUNE);
	Fire(pGlass, "Break");
	EXPECT_TRUE(Broke());
}

TEST_F(BreakableTest, TheHealthInputsTakeIntegersOnlyAndHealthBelowOneBreaks)
{
	struct Case
	{
		const char *pszInput;
		const char *pszValue;
		int health;
		bool broken;
	};
	// Each row starts from 100. Text that is no integer, such as abc or 2.5, leaves the health as
	// it was. Reaching 0 breaks the brush, whether by setting 0 or by removing 100.
	constexpr Case cases[] = {
		{"SetHealth", "40", 40, false},		{"SetHealth", "abc", 100, false}, {"SetHealth", "2.5", 100, false},
		{"AddHealth", "5", 105, false},		{"AddHealth", "x", 100, false},	  {"RemoveHealth", "30", 70, false},
		{"RemoveHealth", "", 100, false},	{"SetHealth", "0", 0, true},	  {"RemoveHealth", "100", 0, true},
	};
	for (const Case &c : cases)
	{
		// A break in an earlier row leaves its event queued, and Broke() would report it for this
		// one.
		g_InputEventQueue.Clear();
		CBreakable *pBreakable = Breakable();
		ASSERT_NE(pBreakable, nullptr);
		Fire(pBreakable, c.pszInput, c.pszValue);
		EXPECT_EQ(pBreakable->GetHealth(), c.health) << c.pszInput << " " << c.pszValue;
		EXPECT_EQ(Broke(), c.broken) << c.pszInput << " " << c.pszValue;
	}

	// The numbers outputs send: whole ones apply, fractions are ignored as in text.
	struct NumberCase
	{
		const char *pszInput;
		variant_t value;
		int health;
	};
	// Here the value arrives as a number and not as text. 25.0 is whole and applies, 2.5 is
	// dropped, and 3e9 is whole but beyond the largest int, 2147483647, so it is dropped too.
	const NumberCase numbers[] = {
		{"SetHealth", IntValue(40), 40},
		{"SetHealth", FloatValue(25.0f), 25},
		{"AddHealth", FloatValue(2.5f), 100},
		{"RemoveHealth", IntValue(30), 70},
		{"SetHealth", FloatValue(3e9f), 100},
	};
	for (const NumberCase &c : numbers)
	{
		CBreakable *pBreakable = Breakable();
		ASSERT_NE(pBreakable, nullptr);
		Fire(pBreakable, c.pszInput, c.value);
		EXPECT_EQ(pBreakable->GetHealth(), c.health) << c.pszInput << " " << c.value.String();
	}
}

TEST_F(BreakableTest, ABreakLeavesItNamelessNotSolidAndOnItsWayOut)
{
	CBreakable *pBreakable = Breakable();
	ASSERT_NE(pBreakable, nullptr);
	pBreakable->TakeDamage(CTakeDamageInfo(pBreakable, pBreakable, 150.0f, DMG_GENERIC));
	EXPECT_TRUE(Broke());
	EXPECT_STREQ(STRING(pBreakable->GetEntityName()), "");
	EXPECT_TRUE(pBreakable->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	EXPECT_EQ(pBreakable->m_takedamage, DAMAGEMODE_IMMUNE);

	g_InputEventQueue.Clear();
	pBreakable->Break(nullptr);
	EXPECT_FALSE(Broke()) << "a broken breakable does not break again";
}

TEST_F(BreakableTest, UnbreakableGlassTakesNoDamageAndIgnoresBreak)
{
	// Material 7 refuses both ways to break: 500 damage returns 0, and the Break input queues no
	// output.
	CBreakable *pGlass = Breakable({{"material", "7"}});
	ASSERT_NE(pGlass, nullptr);
	EXPECT_EQ(pGlass->OnTakeDamage(CTakeDamageInfo(pGlass, pGlass, 500.0f, DMG_GENERIC)), 0);
	Fire(pGlass, "Break");
	EXPECT_EQ(pGlass->GetHealth(), 100);
	EXPECT_FALSE(Broke());
}

TEST_F(BreakableTest, ThePlayerWhoDroppedItIsTheAttackerForAWhile)
{
	CBreakable *pBreakable = Breakable();
	ASSERT_NE(pBreakable, nullptr);
	EXPECT_EQ(pBreakable->HasPhysicsAttacker(2.0f), nullptr);
	// The drop comes with a null player, and the time stamp it leaves is what is checked. The
	// attacker handle is then filled by hand, with the brush itself as a handy entity.
	pBreakable->OnDropped(nullptr, PICKUP_REASON_HAND);
	EXPECT_FLOAT_EQ(pBreakable->m_flLastPhysicsInfluenceTime, TicksToTime(Tick()));
	pBreakable->m_hPhysicsAttacker = pBreakable;
	EXPECT_EQ(pBreakable->HasPhysicsAttacker(2.0f), pBreakable);
	// 200 ticks of 0.015 s are 3 s, past the 2 s asked for, so the same handle no longer counts.
	SetTick(Tick() + 200);
	EXPECT_EQ(pBreakable->HasPhysicsAttacker(2.0f), nullptr) << "3 s later";
}

TEST_F(BreakableTest, APlayerStandingOnAPressureBreakableBreaksItAfterTheDelay)
{
	WorldSoundScripts sounds;
	ASSERT_NO_FATAL_FAILURE(
		sounds.Start("\"Breakable.MatWood\" { \"channel\" \"CHAN_VOICE\" \"wave\" \"debris/wood1.wav\" }\n"));
	// Spawn flag 4 makes it break under pressure. The delay of 0.5 s is about 33.3 ticks of 0.015
	// s, so the checks at 30 ticks (0.45 s) and 36 ticks (0.54 s) lie on either side of the break.
	CBreakable *pFloor = Breakable({{"spawnflags", "4"}, {"PressureDelay", "0.5"}, {"material", "1"}});
	CBasePlayer *pPlayer = Player();
	CBaseEntity *pOther = Spawn<CBaseEntity>("info_landmark", {});
	ASSERT_TRUE(pFloor && pPlayer && pOther);
	// Two touches that must not start it: a body that stands on the brush but is no player, and a
	// player who is not standing on it.
	pOther->SetGroundEntity(pFloor);
	pFloor->BreakTouch(pOther);
	pFloor->BreakTouch(pPlayer);
	EXPECT_NE(pFloor->m_pfnTouch, nullptr) << "only a player standing on it counts";

	pPlayer->SetGroundEntity(pFloor);
	const size_t mark = WorldSoundScripts::Mark();
	pFloor->BreakTouch(pPlayer);
	// With the touch function cleared, further touches cannot start the delay again while the
	// break is pending.
	EXPECT_EQ(pFloor->m_pfnTouch, nullptr);
	EXPECT_EQ(pFloor->m_hBreaker.Get(), pPlayer);
	ASSERT_EQ(WorldSoundScripts::Since(mark).size(), 1u) << "the step on it is heard";
	EXPECT_EQ(WorldSoundScripts::Since(mark)[0].m_Entry, "Breakable.MatWood");
	const int start = Tick();
	RunTo(start + 30);
	EXPECT_FALSE(Broke()) << "0.45 s on";
	RunTo(start + 36);
	EXPECT_TRUE(Broke());
	sounds.Stop();
}

TEST_F(BreakableTest, ASpeedHitTheBreakableIgnoresStillLetsThePressureBreakStart)
{
	// Fast enough to break it by touch, but the hit is below the minimum it takes.
	CBreakable *pFloor = Breakable({{"spawnflags", "6"}, {"health", "1"}, {"minhealthdmg", "10"}});
	CBasePlayer *pPlayer = Player();
	ASSERT_TRUE(pFloor && pPlayer);
	// Spawn flags 6 combine the speed break with the pressure break of flag 4. The speed hit falls
	// short of the 10 damage needed, so health stays at 1 and the touch goes on to the pressure
	// break.
	pPlayer->m_vecSmoothedVelocity = Vector(300, 0, 0);
	pPlayer->SetGroundEntity(pFloor);
	pFloor->BreakTouch(pPlayer);
	EXPECT_EQ(pFloor->GetHealth(), 1);
	EXPECT_EQ(pFloor->m_hBreaker.Get(), pPlayer) << "the pressure break is on its way";
	RunTo(Tick() + 20);
	EXPECT_TRUE(Broke());
}

TEST_F(BreakableTest, ANotSolidBreakableKilledByDamageBreaksOnceAndGoes)
{
	CBreakable *pBreakable = Breakable();
	ASSERT_NE(pBreakable, nullptr);
	// The flag that a break sets is already there before the hit. Being not solid must not be
	// taken for being broken: the damage still counts, the output fires and pieces are sent.
	pBreakable->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	CTempEntCapture capture;
	EXPECT_EQ(pBreakable->OnTakeDamage(CTakeDamageInfo(pBreakable, pBreakable, 150.0f, DMG_GENERIC)), 1);
	EXPECT_TRUE(Broke());
	EXPECT_GT(SentPieces(capture), 0);
	EXPECT_TRUE(pBreakable->IsBroken());
	g_InputEventQueue.Clear();
	Fire(pBreakable, "Break");
	EXPECT_FALSE(Broke()) << "broken once";
}

TEST(BreakableMaterial, EachMaterialHasItsDebrisSound)
{
	struct Case
	{
		int material;
		const char *pszSound;
	};
	// Some materials share a sound: unbreakable glass uses that of glass, rock that of concrete.
	// Ceiling tile and no-material have none, and the values 11 and -1 give null as well.
	constexpr Case cases[] = {
		{BREAKMAT_GLASS, "Breakable.MatGlass"},
		{BREAKMAT_WOOD, "Breakable.MatWood"},
		{BREAKMAT_METAL, "Breakable.MatMetal"},
		{BREAKMAT_FLESH, "Breakable.MatFlesh"},
		{BREAKMAT_CONCRETE, "Breakable.MatConcrete"},
		{BREAKMAT_CEILING_TILE, nullptr},
		{BREAKMAT_COMPUTER, "Breakable.Computer"},
		{BREAKMAT_UNBREAKABLE_GLASS, "Breakable.MatGlass"},
		{BREAKMAT_ROCK, "Breakable.MatConcrete"},
		{BREAKMAT_FLESH_ALT, "Breakable.MatFlesh"},
		{BREAKMAT_NO_MATERIAL, nullptr},
		{11, nullptr},
		{-1, nullptr},
	};
	for (const Case &c : cases)
	{
		const char *pszSound = BreakableDebrisSoundName(c.material);
		EXPECT_STREQ(pszSound ? pszSound : "(none)", c.pszSound ? c.pszSound : "(none)") << c.material;
	}
	// Nothing is compared here; the calls just have to return, one with a material that has no
	// sound, the other with 9999 as its first argument.
	PlayBreakableDebrisSound(0, BREAKMAT_NO_MATERIAL, 1.0f);
	PlayBreakableDebrisSound(9999, BREAKMAT_WOOD, 1.0f);
}

TEST(BreakableDebris, OnePiecePer432SquareUnitsOfTheBox)
{
	struct Case
	{
		Vector size;
		int pieces;
	};
	// The area is that of three faces, xy + yz + zx, and the result is cut to whole pieces. 64 x
	// 64 x 8 gives 4096 + 512 + 512 = 5120, and 5120 / 432 = 11.85 makes 11. A cube of 10 has an
	// area of 300, less than one piece needs, and gets 0.
	const Case cases[] = {
		{Vector(64.0f, 64.0f, 64.0f), 28},
		{Vector(32.0f, 32.0f, 32.0f), 7},
		{Vector(64.0f, 64.0f, 8.0f), 11},
		{Vector(256.0f, 16.0f, 32.0f), 29},
		{Vector(10.0f, 10.0f, 10.0f), 0},
		{Vector(0.0f, 0.0f, 0.0f), 0},
	};
	for (const Case &c : cases)
		EXPECT_EQ(CBreakable::DebrisPieceCount(c.size), c.pieces) << c.size.x << " " << c.size.y << " " << c.size.z;
}

TEST_F(BreakableTest, ABreakSendsItsPiecesUpToTheLimit)
{
	struct Case
	{
		const char *pszModel;
		const char *pszLimit;
		int pieces;
	};
	// The smaller of the limit and the brush's own count is sent. *2 has 29 pieces of its own, so
	// a limit of 15 holds it back and 40 does not; *1 has 11, below 15.
	constexpr Case cases[] = {
		{"*2", "15", 15},
		{"*2", "40", 29},
		{"*1", "15", 11},
		{"*1", "0", 0},
	};
	ConVar &limit = Variable("func_break_max_pieces");
	ASSERT_STREQ(limit.GetDefault(), "15");
	for (const Case &c : cases)
	{
		limit.SetValue(c.pszLimit);
		CTempEntCapture capture;
		CBreakable *pBreakable = Breakable({{"model", c.pszModel}, {"material", "1"}});
		ASSERT_NE(pBreakable, nullptr);
		Fire(pBreakable, "Break");
		EXPECT_EQ(SentPieces(capture), c.pieces) << c.pszModel << " limit " << c.pszLimit;
	}
	// The variable outlives the test, so it goes back to its default for the tests that follow.
	limit.Revert();
}

TEST_F(BreakableTest, AnUnknownDebrisDirectionIsReportedEvenWhenNoPieceIsSent)
{
	ConVar &limit = Variable("func_break_max_pieces");
	// With a limit of 0 there are no pieces, so the message cannot depend on one being sent.
	limit.SetValue("0");
	CBreakable *pBreakable = Breakable({{"explosion", "3"}});
	ASSERT_NE(pBreakable, nullptr);
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	Fire(pBreakable, "Break");
	EXPECT_NE(spew.Text().find("**ERROR - Unspecified gib dir method in func_breakable!\n"), std::string::npos)
		<< spew.Text();
	limit.Revert();
}

TEST_F(BreakableTest, EachMaterialBreaksWithItsSoundAndSendsPieces)
{
	struct Case
	{
		const char *pszMaterial;
		const char *pszSound;
	};
	// The break sound is not the debris sound of the same material: wood, 1, breaks as
	// Breakable.Crate but is hit as Breakable.MatWood. Material 7 is left out since it ignores
	// Break. Material 10 expects silence yet still sends pieces.
	constexpr Case cases[] = {
		{"0", "Breakable.Glass"},	  {"1", "Breakable.Crate"},		{"2", "Breakable.Metal"},
		{"3", "Breakable.Flesh"},	  {"4", "Breakable.Concrete"},	{"5", "Breakable.Ceiling"},
		{"6", "Breakable.Computer"}, {"8", "Breakable.Concrete"}, {"10", ""},
	};
	WorldSoundScripts sounds;
	std::string script;
	for (const Case &c : cases)
	{
		if (*c.pszSound)
			script += std::string("\"") + c.pszSound + "\" { \"channel\" \"CHAN_STATIC\" \"wave\" \"debris/break.wav\" }\n";
	}
	ASSERT_NO_FATAL_FAILURE(sounds.Start(script));
	for (const Case &c : cases)
	{
		CTempEntCapture capture;
		CBreakable *pBreakable = Breakable({{"material", c.pszMaterial}});
		ASSERT_NE(pBreakable, nullptr);
		const size_t mark = WorldSoundScripts::Mark();
		Fire(pBreakable, "Break");
		// The names heard are joined, so a second or wrong sound fails the comparison just as a
		// missing one does.
		std::string played;
		for (const SoundLogEntry_t &entry : WorldSoundScripts::Since(mark))
			played += entry.m_Entry;
		EXPECT_EQ(played, c.pszSound) << "material " << c.pszMaterial;
		ASSERT_FALSE(capture.Records().empty()) << "material " << c.pszMaterial;
		EXPECT_EQ(capture.Records().front().m_Table, "DT_TEBreakModel");
	}
	sounds.Stop();
}

TEST_F(BreakableTest, DamageBelowTheMinimumMakesNoSoundAndFiresNothing)
{
	WorldSoundScripts sounds;
	ASSERT_NO_FATAL_FAILURE(
		sounds.Start("\"Breakable.MatWood\" { \"channel\" \"CHAN_VOICE\" \"wave\" \"debris/wood1.wav\" }\n"));
	// The OnHealthChanged output is added so that a hit that is turned away can be seen to fire
	// nothing.
	CBreakable *pBreakable = Breakable({{"material", "1"}, {"minhealthdmg", "10"},
										{"OnHealthChanged", "watcher,Hurt,,0,-1"}});
	ASSERT_NE(pBreakable, nullptr);
	size_t mark = WorldSoundScripts::Mark();
	EXPECT_EQ(pBreakable->OnTakeDamage(CTakeDamageInfo(pBreakable, pBreakable, 9.0f, DMG_GENERIC)), 0);
	EXPECT_EQ(pBreakable->GetHealth(), 100);
	EXPECT_TRUE(WorldSoundScripts::Since(mark).empty());
	EXPECT_TRUE(PendingEvents().empty());

	// A hit equal to the minimum counts. It shows what the hit of 9 lacked: lost health, one
	// debris sound and one queued output.
	mark = WorldSoundScripts::Mark();
	EXPECT_EQ(pBreakable->OnTakeDamage(CTakeDamageInfo(pBreakable, pBreakable, 10.0f, DMG_GENERIC)), 1);
	EXPECT_EQ(pBreakable->GetHealth(), 90);
	ASSERT_EQ(WorldSoundScripts::Since(mark).size(), 1u);
	EXPECT_EQ(WorldSoundScripts::Since(mark)[0].m_Entry, "Breakable.MatWood");
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"watcher.Hurt"});
	sounds.Stop();
}

TEST_F(BreakableTest, TheSpawnObjectAndTheExplosionNeedTheirKeys)
{
	// Object 99 leaves the name unset, while 2 below maps to item_healthkit. This brush has to
	// break first: the search covers the whole entity list and would find the explosion of the
	// second one.
	CBreakable *pPlain = Breakable({{"spawnobject", "99"}, {"explodemagnitude", "100"}});
	ASSERT_NE(pPlain, nullptr);
	EXPECT_EQ(pPlain->m_iszSpawnObject, STRING_NONE);
	Fire(pPlain, "Break");
	EXPECT_EQ(gEntList.FindEntityByClassname(nullptr, "env_explosion"), nullptr)
		<< "a magnitude without a prop-data radius makes no explosion";

	CBreakable *pLoaded = Breakable({{"spawnobject", "2"}, {"explodemagnitude", "50"}});
	ASSERT_NE(pLoaded, nullptr);
	EXPECT_STREQ(STRING(pLoaded->m_iszSpawnObject), "item_healthkit");
	pLoaded->SetExplosionRadius(128.0f);
	Fire(pLoaded, "Break");
	EXPECT_NE(gEntList.FindEntityByClassname(nullptr, "env_explosion"), nullptr);
}

TEST_F(BreakableTest, APushableTakesDamageOnlyWithItsBreakableFlag)
{
	// Spawn flag 128 is the pushable's own gate. Without it a hit of 500 on 50 health still
	// returns 1, yet costs no health and removes nothing.
	CPushable *pPlain = Spawn<CPushable>("func_pushable", {{"model", "*1"}, {"health", "50"}});
	CPushable *pBreakable = Spawn<CPushable>("func_pushable", {{"model", "*1"}, {"health", "50"}, {"spawnflags", "128"}});
	ASSERT_TRUE(pPlain && pBreakable);
	EXPECT_EQ(pPlain->OnTakeDamage(CTakeDamageInfo(pPlain, pPlain, 500.0f, DMG_GENERIC)), 1);
	EXPECT_EQ(pPlain->GetHealth(), 50);
	EXPECT_FALSE(pPlain->IsMarkedForDeletion());
	EXPECT_NE(pPlain->ObjectCaps() & FCAP_USE_SWITCH, 0);
	EXPECT_EQ(pPlain->PhysicsSolidMaskForEntity(), 0x0201400Bu);

	pBreakable->OnTakeDamage(CTakeDamageInfo(pBreakable, pBreakable, 20.0f, DMG_GENERIC));
	EXPECT_EQ(pBreakable->GetHealth(), 30);
}

namespace
{
// Keeps the three fields of each break_breakable event it is sent and passes over other names, so
// the size of m_Heard is the number of breaks announced to it.
class CBreakableEventListener : public IGameEventListener
{
public:
	void FireGameEvent(IGameEvent *pEvent) override
	{
		if (std::string(pEvent->GetName()) == "break_breakable")
			m_Heard.push_back({pEvent->GetInt("userid"), pEvent->GetInt("entindex"), pEvent->GetInt("material")});
	}
	struct heard_t
	{
		int m_nUserId;
		int m_nEntIndex;
		int m_nMaterial;
	};
	std::vector<heard_t> m_Heard;
};
} // namespace

TEST_F(BreakableTest, APlayerBreakingItIsAnnouncedWithTheMaterialsPieceFlags)
{
	KeyValues *pDefinitions = new KeyValues("events");
	KeyValues *pEvent = pDefinitions->FindKey("break_breakable", true);
	pEvent->SetString("userid", "short");
	pEvent->SetString("entindex", "long");
	pEvent->SetString("material", "byte");
	GameEventManager().AddDefinitions(pDefinitions, "test");
	pDefinitions->Destroy();
	CBreakableEventListener listener;
	GameEventManager().AddListener(&listener, true);
	// Breaks are announced through this global pointer, so it is aimed at the test's manager and
	// the old value is kept for the end.
	IGameEventManager *pPrevious = g_pGameEventManager;
	g_pGameEventManager = &GameEventManager();

	CBasePlayer *pPlayer = Player();
	CBreakable *pMetal = Breakable({{"material", "2"}});
	// This one differs from pMetal just in having no breaker. The third has the player as breaker
	// but a material that announces nothing.
	CBreakable *pUnseen = Breakable({{"material", "2"}});
	CBreakable *pSilent = Breakable({{"material", "10"}});
	ASSERT_TRUE(pPlayer && pMetal && pUnseen && pSilent);
	pMetal->Break(pPlayer);
	pUnseen->Break(nullptr);
	pSilent->Break(pPlayer);
	ASSERT_EQ(listener.m_Heard.size(), 1u) << "only a player's break, and not of a material without a break";
	EXPECT_EQ(listener.m_Heard[0].m_nUserId, pPlayer->GetUserID());
	EXPECT_EQ(listener.m_Heard[0].m_nEntIndex, pMetal->entindex());
	EXPECT_EQ(listener.m_Heard[0].m_nMaterial, 0x02);

	// The listener lives on the stack and must be taken off the manager before it goes out of
	// scope.
	GameEventManager().RemoveListener(&listener);
	GameEventManager().TakeClientQueue();
	g_pGameEventManager = pPrevious;
}
