// Global entity states: the table by name and level, its dump, its save record
// and the spawn and removal steps of entities with a global name.
#include "entitytestfixture.h"
#include "saverestore/saverestoretestfixture.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/globals/globalstate.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/gamesystem.h"
#include "ostrum1/convar/convar.h"

#include <string>

namespace
{
// It adds nothing of its own, so whatever the tests see of the global name comes from
// CLogicalEntity and its bases.
class CTestGlobalEntity : public CLogicalEntity
{
};
ENTITY_FACTORY(test_global_entity, CTestGlobalEntity);

// Entries carrying this name belong to the level the tests run in; an entry with another level's
// name makes the spawning entity dormant.
constexpr const char *THIS_MAP = "test_map";

class GlobalStateTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		// A new entry made while spawning takes its level from here, so the name has to be set
		// before a test spawns anything.
		m_Globals.m_pszMapName = THIS_MAP;
		// The table outlives a single test. Entries left by an earlier one would shift the indices
		// that the tests below spell out as 0 and 1.
		GlobalEntity_Clear();
	}
	void TearDown() override
	{
		GlobalEntity_Clear();
		EntityTest::TearDown();
	}

	// Runs the console command and returns what was printed meanwhile. The capture has to exist
	// before the dispatch, or the text goes by unseen.
	static std::string Dump()
	{
		testsupport::CSpewCapture capture;
		static_cast<ConCommand *>(ConCommandBase::FindCommand("dump_globals"))->Dispatch();
		return capture.Text();
	}
};

// The same clearing as above, but on the save fixture, which supplies the buffer m_pData and the
// Rewind that switches from writing to reading.
class GlobalStateSaveTest : public SaveRestoreTest
{
protected:
	void SetUp() override
	{
		SaveRestoreTest::SetUp();
		GlobalEntity_Clear();
	}
	void TearDown() override
	{
		GlobalEntity_Clear();
		SaveRestoreTest::TearDown();
	}
};
} // namespace

TEST_F(GlobalStateTest, EntriesAreFoundByNameWithCaseAndKeepTheirFirstState)
{
	EXPECT_EQ(GlobalEntity_Add("gate", "level_a", GLOBAL_ON), 0);
	EXPECT_EQ(GlobalEntity_Add("bridge", "level_b", GLOBAL_DEAD), 1);
	// Adding a known name only answers its index: "gate" is still entry 0, and neither level_c nor
	// GLOBAL_OFF replaces what the first call stored, as the checks further down show.
	EXPECT_EQ(GlobalEntity_Add("gate", "level_c", GLOBAL_OFF), 0);
	EXPECT_EQ(GlobalEntity_GetCount(), 2);

	EXPECT_EQ(GlobalEntity_GetIndex("bridge"), 1);
	EXPECT_EQ(GlobalEntity_GetIndex("GATE"), -1);
	EXPECT_EQ(GlobalEntity_GetIndex("level_a"), -1);
	EXPECT_EQ(GlobalEntity_GetIndex(nullptr), -1);
	EXPECT_EQ(GlobalEntity_Add(nullptr, "level_a", GLOBAL_ON), -1);

	EXPECT_EQ(GlobalEntity_GetState(0), GLOBAL_ON);
	EXPECT_STREQ(GlobalEntity_GetMap(0), "level_a");
	EXPECT_STREQ(GlobalEntity_GetName(1), "bridge");
	EXPECT_EQ(GlobalEntity_GetState(1), GLOBAL_DEAD);

	GlobalEntity_SetState(0, GLOBAL_OFF);
	GlobalEntity_SetMap(1, "level_d");
	EXPECT_EQ(GlobalEntity_GetState(0), GLOBAL_OFF);
	EXPECT_STREQ(GlobalEntity_GetMap(1), "level_d");
	// A null level is stored as an empty string, which keeps a null answer from
	// GlobalEntity_GetMap for indices outside the table.
	GlobalEntity_SetMap(1, nullptr);
	EXPECT_STREQ(GlobalEntity_GetMap(1), "");
}

TEST_F(GlobalStateTest, IndicesOutsideTheTableAnswerNothingAndChangeNothing)
{
	GlobalEntity_Add("gate", "level_a", GLOBAL_ON);
	// With one entry only index 0 is valid. 1 is the first index past the end, and -1 is what
	// GlobalEntity_GetIndex answers for an unknown name, so that answer can be passed on without a
	// check.
	for (int index : {-1, 1, 1000})
	{
		// GLOBAL_OFF is also a real state, so this answer alone does not tell a missing entry from
		// one that is off.
		EXPECT_EQ(GlobalEntity_GetState(index), GLOBAL_OFF);
		EXPECT_EQ(GlobalEntity_GetMap(index), nullptr);
		EXPECT_EQ(GlobalEntity_GetName(index), nullptr);
		GlobalEntity_SetState(index, GLOBAL_DEAD);
		GlobalEntity_SetMap(index, "elsewhere");
	}
	EXPECT_EQ(GlobalEntity_GetCount(), 1);
	EXPECT_EQ(GlobalEntity_GetState(0), GLOBAL_ON);
	EXPECT_STREQ(GlobalEntity_GetMap(0), "level_a");
}

TEST_F(GlobalStateTest, StatesHoldStillWhileALevelShutsDown)
{
	GlobalEntity_Add("gate", THIS_MAP, GLOBAL_ON);
	CBaseEntity *pEntity = Create("test_global_entity");
	pEntity->KeyValue("globalname", "gate");

	// From this broadcast on the states are frozen: the explicit change to off is dropped, and so
	// is the dead state that removing the entity would otherwise set. Entities deleted along with
	// their level therefore do not count as destroyed.
	GameSystems_LevelShutdownPreEntity();
	GlobalEntity_SetState(0, GLOBAL_OFF);
	UTIL_Remove(pEntity);
	EXPECT_EQ(GlobalEntity_GetState(0), GLOBAL_ON);
	// This second broadcast lifts the freeze. Without it the state would stay locked for whatever
	// runs next.
	GameSystems_LevelShutdownPostEntity();

	GlobalEntity_SetState(0, GLOBAL_OFF);
	EXPECT_EQ(GlobalEntity_GetState(0), GLOBAL_OFF);
}

TEST_F(GlobalStateTest, RemovingAGlobalEntityMakesItsStateDead)
{
	GlobalEntity_Add("gate", THIS_MAP, GLOBAL_ON);
	CBaseEntity *pEntity = Create("test_global_entity");
	pEntity->KeyValue("globalname", "gate");
	// No level shutdown is under way here, so the removal counts, in contrast to the test above.
	// The global name alone is enough; the entity is never passed to DispatchSpawn.
	UTIL_Remove(pEntity);
	EXPECT_EQ(GlobalEntity_GetState(0), GLOBAL_DEAD);
}

TEST_F(GlobalStateTest, DumpListsEveryEntryWithItsLevelAndState)
{
	EXPECT_EQ(Dump(), "-- Globals --\n");
	GlobalEntity_Add("gate", "level_a", GLOBAL_OFF);
	GlobalEntity_Add("bridge", "level_b", GLOBAL_ON);
	GlobalEntity_Add("tower", "level_c", GLOBAL_DEAD);
	// 7 matches none of the named states. The table keeps it as given, and the dump falls back to
	// "Unknown".
	GlobalEntity_Add("odd", "level_d", 7);
	EXPECT_EQ(Dump(), "-- Globals --\n"
					  "gate: level_a (Off)\n"
					  "bridge: level_b (On)\n"
					  "tower: level_c (Dead)\n"
					  "odd: level_d (Unknown)\n");
	EXPECT_STREQ(ConCommandBase::FindCommand("dump_globals")->GetHelpText(), "Dump all global entities/states");
}

// The spawn step of an entity with a global name, by what the table held before.
struct SpawnCase_t
{
	const char *m_pszCase;
	const char *m_pszGlobalName;
	// No entry when null.
	const char *m_pszTableMap;
	// Read only when m_pszTableMap is set.
	int m_nTableState;
	// A negative result also means that the entity must be marked for deletion.
	int m_nSpawnResult;
	bool m_bDormant;
	int m_nStateAfter;
	// Null when the table must still be empty after the spawn; m_nStateAfter is then not looked
	// at.
	const char *m_pszMapAfter;
};

class GlobalSpawnTest : public GlobalStateTest, public ::testing::WithParamInterface<SpawnCase_t>
{
};

TEST_P(GlobalSpawnTest, SpawnStepFollowsTheTable)
{
	const SpawnCase_t &spawnCase = GetParam();
	// The entry must be there before DispatchSpawn, which looks the name up and decides from it.
	if (spawnCase.m_pszTableMap)
		GlobalEntity_Add("gate", spawnCase.m_pszTableMap, spawnCase.m_nTableState);
	CBaseEntity *pEntity = Create("test_global_entity");
	ASSERT_NE(pEntity, nullptr);
	if (spawnCase.m_pszGlobalName)
		pEntity->KeyValue("globalname", spawnCase.m_pszGlobalName);

	EXPECT_EQ(DispatchSpawn(pEntity), spawnCase.m_nSpawnResult);
	// A refused entity is only marked at this point, not yet freed, so it can still be asked for
	// its dormant state below.
	EXPECT_EQ(pEntity->IsMarkedForDeletion(), spawnCase.m_nSpawnResult < 0);
	EXPECT_EQ(pEntity->IsDormant(), spawnCase.m_bDormant);
	if (!spawnCase.m_pszMapAfter)
	{
		EXPECT_EQ(GlobalEntity_GetCount(), 0);
		return;
	}
	ASSERT_EQ(GlobalEntity_GetCount(), 1);
	EXPECT_EQ(GlobalEntity_GetState(0), spawnCase.m_nStateAfter);
	EXPECT_STREQ(GlobalEntity_GetMap(0), spawnCase.m_pszMapAfter);
}

// The level is compared without regard to case: "TEST_MAP" counts as test_map, so the entity is
// not dormant, and the entry keeps its own spelling. An entry of level_b leaves the entity dormant
// and stays with level_b. Only a dead entry makes the spawn fail, even in its own level.
INSTANTIATE_TEST_SUITE_P(
	Cases, GlobalSpawnTest,
	::testing::Values(SpawnCase_t{"NoGlobalName", nullptr, nullptr, 0, 0, false, 0, nullptr},
					  SpawnCase_t{"NewNameIsAddedAsOnForThisLevel", "gate", nullptr, 0, 0, false, GLOBAL_ON, THIS_MAP},
					  SpawnCase_t{"OnInThisLevel", "gate", THIS_MAP, GLOBAL_ON, 0, false, GLOBAL_ON, THIS_MAP},
					  SpawnCase_t{"OffInThisLevelNamedInOtherCase", "gate", "TEST_MAP", GLOBAL_OFF, 0, false,
								  GLOBAL_OFF, "TEST_MAP"},
					  SpawnCase_t{"OfAnotherLevelWaitsDormant", "gate", "level_b", GLOBAL_ON, 0, true, GLOBAL_ON,
								  "level_b"},
					  SpawnCase_t{"DeadIsRemoved", "gate", THIS_MAP, GLOBAL_DEAD, -1, false, GLOBAL_DEAD, THIS_MAP}),
	[](const ::testing::TestParamInfo<SpawnCase_t> &info) { return std::string(info.param.m_pszCase); });

TEST_F(GlobalStateSaveTest, TheTableRoundTripsThroughTheSaveRecord)
{
	GlobalEntity_Add("gate", "level_a", GLOBAL_OFF);
	GlobalEntity_Add("bridge", "level_b", GLOBAL_ON);
	GlobalEntity_Add("tower", "level_a", GLOBAL_DEAD);
	SaveGlobalState(m_pData);
	Rewind();

	GlobalEntity_Clear();
	// An entry added after saving shows that restoring replaces the table instead of merging into
	// it.
	GlobalEntity_Add("stale", "level_z", GLOBAL_ON);
	RestoreGlobalState(m_pData);

	ASSERT_EQ(GlobalEntity_GetCount(), 3);
	const char *names[] = {"gate", "bridge", "tower"};
	const char *maps[] = {"level_a", "level_b", "level_a"};
	const int states[] = {GLOBAL_OFF, GLOBAL_ON, GLOBAL_DEAD};
	for (int i = 0; i < 3; ++i)
	{
		// The index must match too, so the record keeps the order of the entries as well as their
		// contents.
		EXPECT_EQ(GlobalEntity_GetIndex(names[i]), i);
		EXPECT_STREQ(GlobalEntity_GetMap(i), maps[i]);
		EXPECT_EQ(GlobalEntity_GetState(i), states[i]);
	}
	EXPECT_EQ(GlobalEntity_GetIndex("stale"), -1);
	// Restoring has to consume as many bytes as were written, or data following the table in a
	// save would be read from the wrong place.
	EXPECT_EQ(m_pData->m_nUsedBytes, m_nWritten);
}

TEST_F(GlobalStateSaveTest, AnOffStateTakesNoRecord)
{
	GlobalEntity_Add("gate", "level_a", GLOBAL_OFF);
	SaveGlobalState(m_pData);
	// The first size covers the name and level with the state off. The second save writes the same
	// name and level from the start again, so the difference is the state's record alone.
	const int offSize = m_pData->m_nUsedBytes;
	Rewind();

	GlobalEntity_SetState(0, GLOBAL_ON);
	SaveGlobalState(m_pData);
	// One record: a 16-bit size, a 16-bit token and the 32-bit state.
	EXPECT_EQ(m_pData->m_nUsedBytes - offSize, 8);
}

TEST_F(GlobalStateSaveTest, AnEmptyTableRestoresEmpty)
{
	SaveGlobalState(m_pData);
	Rewind();
	GlobalEntity_Add("stale", "level_z", GLOBAL_ON);
	RestoreGlobalState(m_pData);
	EXPECT_EQ(GlobalEntity_GetCount(), 0);
}

TEST_F(GlobalStateSaveTest, ASaveWithoutTheRecordLeavesTheTableEmpty)
{
	CSave save(m_pData);
	const int value = 5;
	// A record named OTHER with a count of zero fields now stands where the table's own record is
	// expected.
	save.WriteFields("OTHER", &value, nullptr, nullptr, 0);
	Rewind();
	GlobalEntity_Add("stale", "level_z", GLOBAL_ON);
	testsupport::CSpewCapture capture;
	RestoreGlobalState(m_pData);
	// The mismatch is reported, and the entry from before the restore is lost all the same.
	EXPECT_EQ(GlobalEntity_GetCount(), 0);
	EXPECT_NE(capture.Text().find("Expected GLOBAL found OTHER"), std::string::npos);
}
