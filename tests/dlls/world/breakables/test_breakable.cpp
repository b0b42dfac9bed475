// The breakable brush: the keys it reads, damage scaled by kind through its
// multipliers, the health inputs, the break itself, who last handled it, and
// the debris sound of each material.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"
#include "dlls/world/breakables/breakable.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class CBreakableTestPlayer : public CBasePlayer
{
};
ENTITY_FACTORY(test_breakable_player, CBreakableTestPlayer);

class BreakableTest : public WorldTest
{
protected:
	// A player in the first client slot.
	static CBasePlayer *Player()
	{
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("player1", false);
		return static_cast<CBasePlayer *>(CreateEntityByName("test_breakable_player", 1));
	}
	CBreakable *Breakable(Keys extra = {})
	{
		return Spawn<CBreakable>("func_breakable", {{"model", "*1"}, {"health", "100"}, {"targetname", "pane"},
													{"OnBreak", "watcher,Broken,,0,-1"}},
								 extra);
	}
	static ConVar &Variable(const char *pszName)
	{
		return *static_cast<ConVar *>(ConCommandBase::FindCommand(pszName));
	}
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
	constexpr Case cases[] = {
		{"3", "2", "Wooden.Medium", BREAKMAT_METAL},
		{"24", "10", "Glass.Window", BREAKMAT_NONE},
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
	CBreakable *pSturdy = Breakable({{"minhealthdmg", "10"}});
	CBreakable *pTriggered = Breakable({{"spawnflags", "1"}});
	ASSERT_TRUE(pSturdy && pTriggered);
	EXPECT_EQ(pSturdy->m_takedamage, TAKEDAMAGE_FULL);
	EXPECT_EQ(pSturdy->OnTakeDamage(CTakeDamageInfo(pSturdy, pSturdy, 9.0f, DMG_GENERIC)), 0);
	EXPECT_EQ(pSturdy->GetHealth(), 100);
	EXPECT_EQ(pTriggered->m_takedamage, TAKEDAMAGE_NONE);
	EXPECT_EQ(pTriggered->OnTakeDamage(CTakeDamageInfo(pTriggered, pTriggered, 50.0f, DMG_GENERIC)), 0);
	EXPECT_EQ(pTriggered->m_pfnTouch, nullptr);
}

TEST_F(BreakableTest, GlassWithoutHealthGetsOneAndStillBreaksByInput)
{
	CBreakable *pGlass = Spawn<CBreakable>("func_breakable", {{"model", "*1"}, {"material", "0"},
															  {"OnBreak", "watcher,Broken,,0,-1"}});
	ASSERT_NE(pGlass, nullptr);
	EXPECT_EQ(pGlass->GetHealth(), 1);
	EXPECT_EQ(pGlass->m_takedamage, TAKEDAMAGE_NONE);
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
	constexpr Case cases[] = {
		{"SetHealth", "40", 40, false},		{"SetHealth", "abc", 100, false}, {"SetHealth", "2.5", 100, false},
		{"AddHealth", "5", 105, false},		{"AddHealth", "x", 100, false},	  {"RemoveHealth", "30", 70, false},
		{"RemoveHealth", "", 100, false},	{"SetHealth", "0", 0, true},	  {"RemoveHealth", "100", 0, true},
	};
	for (const Case &c : cases)
	{
		g_InputEventQueue.Clear();
		CBreakable *pBreakable = Breakable();
		ASSERT_NE(pBreakable, nullptr);
		Fire(pBreakable, c.pszInput, c.pszValue);
		EXPECT_EQ(pBreakable->GetHealth(), c.health) << c.pszInput << " " << c.pszValue;
		EXPECT_EQ(Broke(), c.broken) << c.pszInput << " " << c.pszValue;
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
	EXPECT_EQ(pBreakable->m_takedamage, TAKEDAMAGE_NONE);

	g_InputEventQueue.Clear();
	pBreakable->Break(nullptr);
	EXPECT_FALSE(Broke()) << "a broken breakable does not break again";
}

TEST_F(BreakableTest, UnbreakableGlassTakesNoDamageAndIgnoresBreak)
{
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
	pBreakable->OnDropped(nullptr, PICKUP_REASON_HAND);
	EXPECT_FLOAT_EQ(pBreakable->m_flLastPhysicsInfluenceTime, TicksToTime(Tick()));
	pBreakable->m_hPhysicsAttacker = pBreakable;
	EXPECT_EQ(pBreakable->HasPhysicsAttacker(2.0f), pBreakable);
	SetTick(Tick() + 200);
	EXPECT_EQ(pBreakable->HasPhysicsAttacker(2.0f), nullptr) << "3 s later";
}

TEST_F(BreakableTest, APlayerStandingOnAPressureBreakableBreaksItAfterTheDelay)
{
	CBreakable *pFloor = Breakable({{"spawnflags", "4"}, {"PressureDelay", "0.5"}});
	CBasePlayer *pPlayer = Player();
	CBaseEntity *pOther = Spawn<CBaseEntity>("info_landmark", {});
	ASSERT_TRUE(pFloor && pPlayer && pOther);
	pOther->SetGroundEntity(pFloor);
	pFloor->BreakTouch(pOther);
	pFloor->BreakTouch(pPlayer);
	EXPECT_NE(pFloor->m_pfnTouch, nullptr) << "only a player standing on it counts";

	pPlayer->SetGroundEntity(pFloor);
	pFloor->BreakTouch(pPlayer);
	EXPECT_EQ(pFloor->m_pfnTouch, nullptr);
	EXPECT_EQ(pFloor->m_hBreaker.Get(), pPlayer);
	const int start = Tick();
	RunTo(start + 30);
	EXPECT_FALSE(Broke()) << "0.45 s on";
	RunTo(start + 36);
	EXPECT_TRUE(Broke());
}

TEST(BreakableMaterial, EachMaterialHasItsDebrisSound)
{
	struct Case
	{
		int material;
		const char *pszSound;
	};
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
		{BREAKMAT_NONE, nullptr},
		{11, nullptr},
		{-1, nullptr},
	};
	for (const Case &c : cases)
	{
		const char *pszSound = BreakableDebrisSoundName(c.material);
		EXPECT_STREQ(pszSound ? pszSound : "(none)", c.pszSound ? c.pszSound : "(none)") << c.material;
	}
	PlayBreakableDebrisSound(0, BREAKMAT_NONE, 1.0f);
	PlayBreakableDebrisSound(9999, BREAKMAT_WOOD, 1.0f);
}
