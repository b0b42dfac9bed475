// The template NPC "npc_newnpc": spawned by class it is a human-hulled step
// mover in its placeholder model with its own health, blood and no
// capabilities, whatever the map's keys say, runs the NPC base's default
// schedules and registers its private ids by name; placed in a level of the
// host it spawns in its model.
#include "npcmodelfixture.h"

#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/ai_schedulelibrary.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/game/npcs/newnpc.h"
#include "game_shared/animation/activityregistry.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A copy of the sample game with a level that holds one template NPC whose
// map gives it other health and capabilities.
class NewNpcTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		std::filesystem::copy(std::string(VANTIRA_SOURCE_DIR) + "/game", m_GameDir.Path(),
							  std::filesystem::copy_options::recursive);
		std::ofstream(m_GameDir.Path() / "maps" / "newnpc_test.map")
			<< "{\n\"classname\" \"worldspawn\"\n\t{\n\t\tbox ( -256 -256 -16 ) ( 256 256 0 )\n\t}\n}\n"
			   "{\n\"classname\" \"info_player_start\"\n\"origin\" \"0 0 0\"\n}\n"
			   "{\n\"classname\" \"npc_newnpc\"\n\"targetname\" \"fresh\"\n\"health\" \"500\"\n"
			   "\"capabilities\" \"1\"\n\"origin\" \"128 0 1\"\n}\n";
	}

	testsupport::ProcessResult Run(const std::vector<std::string> &words) const
	{
		std::vector<std::string> argv = {testsupport::BinDir() + "/vantira", "-game", m_GameDir.Path().string()};
		argv.insert(argv.end(), words.begin(), words.end());
		return testsupport::RunProcess(argv);
	}

	// The edict index of the first entity of the class in an "entities" listing; empty without one.
	static std::string ListedIndexOf(const std::string &listing, const std::string &className)
	{
		std::istringstream lines(listing);
		std::string line;
		while (std::getline(lines, line))
		{
			std::istringstream words(line);
			std::string index, serial, listedClass;
			if (words >> index >> serial >> listedClass && listedClass == className)
				return index;
		}
		return "";
	}

	testsupport::CTempDir m_GameDir;
};
} // namespace

TEST_F(NewNpcTest, ThePlacedNPCSpawnsInItsModelAsANotStandableStepMover)
{
	const testsupport::ProcessResult listed = Run({"+map", "newnpc_test", "+entities"});
	ASSERT_EQ(listed.m_nExitCode, 0) << listed.m_Output;
	EXPECT_EQ(listed.m_Output.find("Rejecting spawn"), std::string::npos) << listed.m_Output;
	const std::string index = ListedIndexOf(listed.m_Output, "npc_newnpc");
	ASSERT_FALSE(index.empty()) << listed.m_Output;

	const testsupport::ProcessResult dumped = Run({"+map", "newnpc_test", "-ticks", "10", "+dump_entity", index});
	ASSERT_EQ(dumped.m_nExitCode, 0) << dumped.m_Output;
	const std::string &out = dumped.m_Output;
	ASSERT_NE(out.find("Entity " + index + " npc_newnpc"), std::string::npos) << out;
	for (const char *pszValue : {".m_Collision.solid = 2\n", ".m_Collision.solidflags = 16\n", ".movetype = 3\n",
								 ".m_Collision.m_vecMins = (-13 -13 0)\n", ".m_Collision.m_vecMaxs = (13 13 72)\n"})
		EXPECT_NE(out.find(pszValue), std::string::npos) << pszValue << "\n" << out;
	EXPECT_EQ(out.find(".m_nModelIndex = 0\n"), std::string::npos) << "the NPC shows its model\n" << out;
}

namespace
{
using namespace npcmodeltest;

constexpr const char *NEWNPC_MODEL = "models/mymodel.mdl";

class NewNpcSpawnTest : public NpcModelTest
{
protected:
	void SetUp() override
	{
		NpcModelTest::SetUp();
		// What the world's precache does at a level's start: the level's
		// game systems have just emptied the schedule library.
		CAI_BaseNPC::EnsureDefaultSchedules();
		std::filesystem::copy_file(std::filesystem::path(VANTIRA_GAME_DIR) / "models" / "mymodel.mdl",
								   m_FileSystem.GameDir() / "models" / "mymodel.mdl");
	}
	// Keys beside these standing origin.
	CNewNPC *SpawnNewNPC(const char *pszHealth = "", const char *pszCapabilities = "", const char *pszModel = "")
	{
		return Spawn<CNewNPC>("npc_newnpc", {{"origin", ON_THE_FLOOR},
											 {"health", pszHealth},
											 {"capabilities", pszCapabilities},
											 {"model", pszModel}});
	}
	void Think(CAI_BaseNPC *pNPC, int thinks)
	{
		for (int i = 0; i < thinks; ++i)
		{
			m_Globals.m_flCurTime += 0.1f;
			pNPC->CallNPCThink();
		}
	}
};
} // namespace

TEST_F(NewNpcSpawnTest, SpawnSetsItsOwnHealthHullAndBloodOverTheMapsKeys)
{
	CNewNPC *pNPC = SpawnNewNPC("500", "2049", NPC_BIPED);
	ASSERT_NE(pNPC, nullptr);
	ASSERT_FALSE(pNPC->IsMarkedForDeletion());
	EXPECT_EQ(pNPC->GetHealth(), 20);
	EXPECT_EQ(pNPC->CapabilitiesGet(), 0);
	EXPECT_STREQ(STRING(pNPC->GetModelName()), NEWNPC_MODEL);
	EXPECT_EQ(pNPC->GetHullType(), HULL_HUMAN);
	EXPECT_EQ(pNPC->CollisionProp()->OBBMins(), AI_HullMins(HULL_HUMAN));
	EXPECT_EQ(pNPC->CollisionProp()->OBBMaxs(), AI_HullMaxs(HULL_HUMAN));
	EXPECT_EQ(pNPC->CollisionProp()->GetSolid(), SOLIDTYPE_BOX);
	EXPECT_TRUE(pNPC->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_STANDABLE));
	EXPECT_EQ(pNPC->GetMoveType(), MOVETYPE_STEP);
	EXPECT_EQ(pNPC->BloodColor(), 247);
	EXPECT_EQ(pNPC->Classify(), 0);
	EXPECT_STREQ(pNPC->GetSchedulingClassName(), "CNewNPC");
}

TEST_F(NewNpcSpawnTest, ItRunsOnlyTheDefaultSchedules)
{
	CNewNPC *pNPC = SpawnNewNPC();
	ASSERT_NE(pNPC, nullptr);
	Think(pNPC, 20);
	const CAI_Schedule *pSchedule = pNPC->GetCurScheduleRecord();
	ASSERT_NE(pSchedule, nullptr);
	EXPECT_NE(AI_ScheduleLibrary().GetScheduleByName(pSchedule->GetName()), nullptr) << pSchedule->GetName();
	EXPECT_STRNE(pSchedule->GetName(), "SCHED_MYCUSTOMSCHEDULE");
	EXPECT_EQ(pNPC->CapabilitiesGet(), 0);
}

TEST_F(NewNpcSpawnTest, ThePrivateIdsAreKnownByNameAtTheirLocalIds)
{
	CNewNPC *pNPC = SpawnNewNPC();
	ASSERT_NE(pNPC, nullptr);
	const CAI_ClassIdSpaces *pSpaces = pNPC->GetClassIdSpaces();
	ASSERT_NE(pSpaces, nullptr);
	EXPECT_STREQ(pSpaces->GetClassName(), "CNewNPC");
	EXPECT_EQ(pSpaces->m_TaskIds.GlobalToLocal(TaskIdForName("TASK_MYCUSTOMTASK")), 138);
	EXPECT_EQ(pSpaces->m_ScheduleIds.GlobalToLocal(ScheduleIdForName("SCHED_MYCUSTOMSCHEDULE")), 80);
	EXPECT_EQ(pSpaces->m_ConditionIds.GlobalToLocal(ConditionIdForName("COND_MYCUSTOMCONDITION")), 66);
	// The base NPC's ids stay what they are for the class.
	EXPECT_EQ(pSpaces->m_ScheduleIds.LocalToGlobal(SCHED_IDLE_STAND), ScheduleIdForName("SCHED_IDLE_STAND"));
	// The schedule has a name and no definition.
	EXPECT_EQ(AI_ScheduleLibrary().GetScheduleByName("SCHED_MYCUSTOMSCHEDULE"), nullptr);
	const int activity = ActivityRegistry_IndexForName("ACT_MYCUSTOMACTIVITY");
	EXPECT_NE(activity, -1);
	EXPECT_EQ(CNewNPC::MyCustomActivity(), activity);
	EXPECT_EQ(CAI_BaseNPC::GetActivityID("ACT_MYCUSTOMACTIVITY"), activity);
}
