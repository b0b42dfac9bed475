// env_entity_maker: copies of a point template at the maker, the room test
// that sweeps again once the last blocker has moved, automatic mode waiting for
// the last copy to go, and the player-facing refusal.
#include "makertestfixture.h"
#include "../worldsave.h"

#include "dlls/entities/mapload/mapentities.h"
#include "dlls/player/baseplayer.h"
#include "dlls/world/makers/entitymaker.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class EntityMakerTest : public MakerTest
{
protected:
	// A template holding a slab button "btn" and a maker "maker" with the spawn
	// flags, 100 units above the floor.
	CEnvEntityMaker *Load(int spawnFlags)
	{
		const std::string text =
			"{ \"classname\" \"point_template\" \"targetname\" \"tpl\" \"Template01\" \"btn\" }\n"
			"{ \"classname\" \"func_button\" \"targetname\" \"btn\" \"model\" \"*1\" \"origin\" \"0 0 0\" }\n"
			"{ \"classname\" \"env_entity_maker\" \"targetname\" \"maker\" \"EntityTemplate\" \"tpl\" "
			"\"origin\" \"0 0 100\" \"spawnflags\" \"" +
			std::to_string(spawnFlags) + "\" }\n";
		MapEntity_ParseAllEntities(text.c_str(), true);
		return dynamic_cast<CEnvEntityMaker *>(gEntList.FindEntityByName(nullptr, "maker"));
	}

	// How many copies of the button exist.
	static int Copies() { return CountNamed("btn"); }

	CBasePlayer *Player()
	{
		m_Globals.m_nMaxClients = 1;
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("looker", false);
		return CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(1));
	}
};

TEST_F(EntityMakerTest, ForceSpawnPlacesACopyAtTheMakerAndReportsIt)
{
	CEnvEntityMaker *pMaker = Load(0);
	ASSERT_NE(pMaker, nullptr);
	pMaker->KeyValue("OnEntitySpawned", "log,Spawned,,0,-1");
	Fire(pMaker, "ForceSpawn");
	CBaseEntity *pCopy = Find("btn");
	ASSERT_NE(pCopy, nullptr);
	EXPECT_NEAR(pCopy->GetAbsOrigin().z, 100.0f, 1e-3f);
	EXPECT_EQ(pMaker->m_hCurrentInstance.Get(), pCopy);
	EXPECT_EQ(pMaker->m_vecEntityMins, Vector(-32, -32, -4));
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"log.Spawned"});
}

TEST_F(EntityMakerTest, CheckForSpaceSweepsAgainAfterTheBlockerMoves)
{
	CEnvEntityMaker *pMaker = Load(kEntityMakerFlagNeedsRoom);
	ASSERT_NE(pMaker, nullptr);
	Fire(pMaker, "ForceSpawn");
	CBaseEntity *pFirst = pMaker->m_hCurrentInstance.Get();
	ASSERT_NE(pFirst, nullptr);

	struct Step
	{
		Vector blockerOrigin;
		int copies;
	};
	// Still where it was made; moved but still over the spot (the sweep finds
	// it); moved clear.
	for (const Step &step : {Step{Vector(0, 0, 100), 1}, Step{Vector(10, 0, 100), 1}, Step{Vector(300, 0, 100), 2}})
	{
		pFirst->SetAbsOrigin(step.blockerOrigin);
		Fire(pMaker, "ForceSpawn");
		EXPECT_EQ(Copies(), step.copies) << step.blockerOrigin.x;
	}
}

TEST_F(EntityMakerTest, AutomaticModeWaitsForTheLastCopyToGo)
{
	CEnvEntityMaker *pMaker = Load(kEntityMakerFlagAutomatic | kEntityMakerFlagWaitForLastCopy);
	ASSERT_NE(pMaker, nullptr);
	CBaseEntity *pFirst = pMaker->m_hCurrentInstance.Get();
	ASSERT_NE(pFirst, nullptr) << "made at activation";
	RunTo(Tick() + 100);
	EXPECT_EQ(Copies(), 1);
	UTIL_Remove(pFirst);
	gEntList.CleanupDeleteList();
	RunTo(Tick() + 40);
	EXPECT_EQ(Copies(), 1) << "a new one in the old one's place";
	EXPECT_NE(pMaker->m_hCurrentInstance.Get(), nullptr);
}

TEST_F(EntityMakerTest, ALoadedAutomaticMakerGoesOnWithTheCopyItHad)
{
	struct Case
	{
		int spawnFlags;
		int copiesAfterLoad;
	};
	// Made at the first activation only; without automatic mode, never.
	for (const Case &c : {Case{kEntityMakerFlagAutomatic | kEntityMakerFlagWaitForLastCopy, 1}, Case{0, 0}})
	{
		SCOPED_TRACE(c.spawnFlags);
		gEntList.Clear();
		ASSERT_NE(Load(c.spawnFlags), nullptr);
		CWorldSave save;
		save.SaveLoadAndActivate();
		EXPECT_EQ(Copies(), c.copiesAfterLoad);
		RunTo(Tick() + 100);
		EXPECT_EQ(Copies(), c.copiesAfterLoad) << "the copy still there holds the next one back";
	}
}

TEST_F(EntityMakerTest, WithoutAutomaticModeNothingIsMadeByItself)
{
	ASSERT_NE(Load(0), nullptr);
	RunTo(Tick() + 100);
	EXPECT_EQ(Copies(), 0);
}

TEST_F(EntityMakerTest, APlayerFacingTheMakerRefusesForceSpawnWithFlag0x10)
{
	CEnvEntityMaker *pMaker = Load(kEntityMakerFlagUnseenOnly);
	ASSERT_NE(pMaker, nullptr);
	CBasePlayer *pPlayer = Player();
	pPlayer->SetAbsOrigin(Vector(-200, 0, 100));
	pPlayer->ForceEyeAngles(QAngle(0, 0, 0));
	Fire(pMaker, "ForceSpawn");
	EXPECT_EQ(Copies(), 0);
	pPlayer->ForceEyeAngles(QAngle(0, 180, 0));
	Fire(pMaker, "ForceSpawn");
	EXPECT_EQ(Copies(), 1);
}

// A template holding an automatic maker of that same template: each copy of
// the maker would make the next copy while it is being activated, inside the
// making of its own, until the entity list is full.
TEST_F(EntityMakerTest, ATemplateHoldingAnAutomaticMakerOfItselfMakesOneCopy)
{
	struct Case
	{
		const char *pszMakerFlags;
		bool bForceSpawn;
	};
	for (const Case &c : {Case{"1", false}, Case{"0", true}})
	{
		SCOPED_TRACE(c.pszMakerFlags);
		gEntList.Clear();
		const std::string text =
			"{ \"classname\" \"point_template\" \"targetname\" \"tpl\" \"Template01\" \"inner\" }\n"
			"{ \"classname\" \"env_entity_maker\" \"targetname\" \"inner\" \"EntityTemplate\" \"tpl\" "
			"\"spawnflags\" \"1\" \"origin\" \"0 0 100\" }\n"
			"{ \"classname\" \"env_entity_maker\" \"targetname\" \"maker\" \"EntityTemplate\" \"tpl\" "
			"\"origin\" \"0 0 100\" \"spawnflags\" \"" +
			std::string(c.pszMakerFlags) + "\" }\n";
		testsupport::CSpewCapture spew;
		MapEntity_ParseAllEntities(text.c_str(), true);
		if (c.bForceSpawn)
			Fire(Find("maker"), "ForceSpawn");
		EXPECT_EQ(CountNamed("inner"), 1);
		EXPECT_NE(spew.Text().find("already making"), std::string::npos);
	}
}

TEST_F(EntityMakerTest, AMakerWithoutATemplateNameRemovesItself)
{
	MapEntity_ParseAllEntities("{ \"classname\" \"env_entity_maker\" \"targetname\" \"maker\" }\n", true);
	gEntList.CleanupDeleteList();
	EXPECT_EQ(Find("maker"), nullptr);
}
} // namespace
