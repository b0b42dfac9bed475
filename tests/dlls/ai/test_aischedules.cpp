// The NPC's schedule machinery: the schedule text grammar read into the
// schedule library under a class name with its id spaces, the base NPC's
// built-in schedules and their translation, the task runner and the schedule
// changes, and the navigator's routes along chains of path tracks.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/ai/ai_activityspace.h"
#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_defaultschedules.h"
#include "dlls/ai/ai_disable.h"
#include "dlls/ai/ai_idspace.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/ai_schedulelibrary.h"
#include "dlls/ai/ai_systemhook.h"
#include "dlls/entities/mapload/mapentities.h"
#include "dlls/world/paths/pathtrack.h"
#include "scopeddeveloper.h"
#include "support/pendinginputevents.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A class with one schedule and one task of its own, after the base NPC's.
enum
{
	// Local ids of the class continue where the base NPC's shared ones end, so one switch or
	// comparison can hold both kinds without a clash. An id defined below LAST_SHARED_SCHEDULE
	// would be read as a base schedule.
	SCHED_TESTNPC_PATROL = LAST_SHARED_SCHEDULE,
};
enum
{
	// The same numbering as for the schedules: the first task id free after the shared ones.
	TASK_TESTNPC_LOOK = LAST_SHARED_TASK,
};

// One object serves the loader, the NPC class and the tests, and being a function static it
// outlives every test. What a test changes in it therefore stays until InitTestNPCIdSpaces fills
// it again.
CAI_ClassIdSpaces &TestNPCIdSpaces()
{
	static CAI_ClassIdSpaces spaces;
	return spaces;
}

// Sets the class's ids up for the level, as a class does when it first needs them.
void InitTestNPCIdSpaces()
{
	CAI_ClassIdSpaces &spaces = TestNPCIdSpaces();
	// Ties the class's local ids to the global schedule, task and condition tables, with the base
	// NPC's spaces as the parent, so that shared names such as TASK_WAIT resolve for this class
	// too. It has to come before the two AddSymbol calls, which number names within the spaces set
	// up here.
	spaces.Init("CScheduleTestNPC", &AI_ScheduleIdTable(), &AI_TaskIdTable(), &AI_ConditionIdTable(),
				&CAI_BaseNPC::BaseClassIdSpaces());
	// The names must be known before the schedule text is loaded: the loader turns names into ids
	// as it reads, and refuses a definition whose schedule or task name is in no table.
	spaces.m_ScheduleIds.AddSymbol("SCHED_TESTNPC_PATROL", SCHED_TESTNPC_PATROL, "schedule", "CScheduleTestNPC");
	spaces.m_TaskIds.AddSymbol("TASK_TESTNPC_LOOK", TASK_TESTNPC_LOOK, "task", "CScheduleTestNPC");
}

// An NPC that runs the schedule the test names and records the tasks it starts.
class CScheduleTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CScheduleTestNPC, CAI_BaseNPC);

	// Selection answers with whatever the test last put in m_iWanted, so a test steers the NPC by
	// setting the field and then giving it a reason to choose again.
	int SelectSchedule() override { return m_iWanted; }
	CAI_ClassIdSpaces *GetClassIdSpaces() override { return &TestNPCIdSpaces(); }
	const char *GetSchedulingClassName() override { return "CScheduleTestNPC"; }
	// Records the task before it is handled, so the list shows the start order even for tasks that
	// fail at once. The class's own task completes immediately, which lets the runner go on to the
	// next task within the same think; the others get the base NPC's behaviour.
	void StartTask(const Task_t *pTask) override
	{
		m_Started.push_back(pTask->m_iTask);
		if (pTask->m_iTask == TASK_TESTNPC_LOOK)
			CompleteTask();
		else
			BaseClass::StartTask(pTask);
	}

	// The default matches the schedule an NPC stands in after InitNPC, so a test that leaves it
	// alone sees no change of schedule through selection.
	int m_iWanted = SCHED_IDLE_STAND;
	std::vector<int> m_Started;
};

// The three tasks cover the ways a task can end: the first completes as it starts, the second
// after one second, and the third does not end by itself, so the schedule is left through
// COND_PROVOKED.
constexpr const char *TEST_NPC_SCHEDULE_TEXT = R"(
Schedule SCHED_TESTNPC_PATROL
	Tasks
		TASK_TESTNPC_LOOK 0
		TASK_WAIT 1
		TASK_WAIT_INDEFINITE 0
	Interrupts
		COND_PROVOKED
)";

// Gives each test a level with the base NPC's schedules in the shared library and the test class's
// schedule added to them. Tests that look at the loader itself use a library of their own through
// LoadCaptured, so their definitions do not mix with the shared ones.
class AIScheduleTest : public EntityTest
{
protected:
	void SetUp() override
	{
		// The base fixture goes first, since the id tables and the library used below belong to
		// the level. The class's ids follow, and the text that names them comes last.
		EntityTest::SetUp();
		// The flags are a global that outlasts the test; the value kept here is put back in
		// TearDown so that a change made by one test does not reach the next.
		m_nDebugFlags = g_AIDebugFlags;
		InitTestNPCIdSpaces();
		ASSERT_TRUE(AI_ScheduleLibrary().LoadSchd("CScheduleTestNPC", TEST_NPC_SCHEDULE_TEXT, &TestNPCIdSpaces()));
	}
	void TearDown() override
	{
		g_AIDebugFlags = m_nDebugFlags;
		EntityTest::TearDown();
	}
	// Returns an NPC that has been through InitNPC and stands idle. Tests that need one still
	// without a schedule call Create themselves and leave InitNPC out.
	CScheduleTestNPC *MakeNPC()
	{
		// The cast is unchecked and relies on the factory registered below giving this class for
		// the name "test_schedule_npc".
		auto *pNPC = static_cast<CScheduleTestNPC *>(Create("test_schedule_npc", "npc"));
		pNPC->InitNPC();
		return pNPC;
	}
	// Moves the clock first and thinks afterwards, so the think sees the new time. Advances add up
	// over calls: 0.5 and then 0.6 puts the second think 1.1 seconds after the starting point.
	void Think(CScheduleTestNPC *pNPC, float advance)
	{
		m_Globals.m_flCurTime += advance;
		pNPC->CallNPCThink();
	}
	// Makes one corner of a chain; a null target leaves it as the chain's last. The key values go
	// in before Spawn. Activate is left to the caller, because a track may name one that is not
	// created yet, as "a" names "b".
	CPathTrack *MakeTrack(const char *pszName, const Vector &origin, const char *pszTarget)
	{
		auto *pTrack = static_cast<CPathTrack *>(Create("path_track", pszName));
		pTrack->SetAbsOrigin(origin);
		if (pszTarget)
			pTrack->KeyValue("target", pszTarget);
		// Each pass queues the input Passed for "watcher" without delay, which the test reads back
		// from the event queue. The -1 keeps the output from being used up, as a looping route
		// passes the same track more than once.
		pTrack->KeyValue("OnPass", "watcher,Passed,,0,-1");
		pTrack->Spawn();
		return pTrack;
	}
	// Loads a text into a library of its own with the developer messages
	// captured; the load's answer.
	bool LoadCaptured(CAI_ScheduleLibrary &library, const char *pszText, std::string &messages,
					  CAI_ClassIdSpaces *pSpaces = &TestNPCIdSpaces())
	{
		// Developer messages are turned on and captured for this call alone. The text has to be
		// copied out before the return, when the capture ends.
		CScopedDeveloper developer;
		testsupport::CSpewCapture spew;
		const bool bLoaded = library.LoadSchd("CScheduleTestNPC", pszText, pSpaces);
		messages = spew.Text();
		return bLoaded;
	}

	int m_nDebugFlags = 0;
};
} // namespace

// Makes the class available to Create under this name, which is also the class name that shows up
// in the NPC's developer messages.
ENTITY_FACTORY(test_schedule_npc, CScheduleTestNPC);

// Covers the grammar one text at a time. Text without a leading Schedule keyword, empty or not,
// loads as nothing and without complaint. A missing keyword, an unknown name or a missing colon
// refuses the definition, while an unknown interrupt condition is reported but still lets it load.
TEST_F(AIScheduleTest, ScheduleTextIsReadOrRefusedWithAMessage)
{
	const struct
	{
		const char *pszText;
		// Kept apart from the message because the two do not go together: the row with
		// COND_MADE_UP prints an error and still answers true.
		bool bLoads;
		// Compared as a whole, so wording, spacing and line ends all have to match, and an empty
		// string means that nothing at all may be printed.
		const char *pszMessage;
	} rows[] = {
		{"", true, ""},
		{"Tasks TASK_WAIT 1", true, ""},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT 2.5 Interrupts COND_SEE_ENEMY", true, ""},
		{"Schedule SCHED_TESTNPC_PATROL TASK_WAIT 1", false,
		 "ERROR: LoadSchd (CScheduleTestNPC): (SCHED_TESTNPC_PATROL) Malformed AI Schedule.  Expecting 'Tasks' "
		 "keyword.\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_NOPE 0", false,
		 "ERROR: LoadSchd (CScheduleTestNPC): (SCHED_TESTNPC_PATROL) Unknown task TASK_NOPE!\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT TASK_WAIT", false,
		 "ERROR: LoadSchd (CScheduleTestNPC): (SCHED_TESTNPC_PATROL) Bad syntax at task #0 (wasn't expecting "
		 "TASK_WAIT)\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT 1 TASK_WAIT Interrupts", false,
		 "ERROR: LoadSchd (CScheduleTestNPC): (SCHED_TESTNPC_PATROL) Bad syntax at task #1 (wasn't expecting "
		 "Interrupts)\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT five", true, ""},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_SET_ACTIVITY ACTIVITY ACT_IDLE", false,
		 "ERROR: LoadSchd (CScheduleTestNPC): (SCHED_TESTNPC_PATROL) Malformed AI Schedule.  Expecting ':' after "
		 "type 'ACTIVITY.\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_SUGGEST_STATE State IDLE", false,
		 "ERROR: LoadSchd (CScheduleTestNPC): (SCHED_TESTNPC_PATROL) Malformed AI Schedule.  Expecting ':' after "
		 "type 'STATE.\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT HintFlags 3", false,
		 "ERROR: LoadSchd (CScheduleTestNPC): (SCHED_TESTNPC_PATROL) Malformed AI Schedule.  Expecting ':' after "
		 "type 'HINTFLAG'\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_SET_ACTIVITY ACTIVITY:ACT_DEPLOY", false,
		 "ERROR: LoadSchd (CScheduleTestNPC): (SCHED_TESTNPC_PATROL) Unknown activity ACT_DEPLOY!\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_SET_SCHEDULE SCHEDULE:SCHED_NOPE", false,
		 "ERROR: LoadSchd 327 (CScheduleTestNPC): (SCHED_TESTNPC_PATROL) Unknown shedule SCHED_NOPE!\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_SUGGEST_STATE STATE:SLEEPY", false,
		 "ERROR: LoadSchd 348 (CScheduleTestNPC): (SCHED_TESTNPC_PATROL) Unknown shedule SLEEPY!\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_REMEMBER MEMORY:NOTHING", false,
		 "ERROR: LoadSchd 370 (CScheduleTestNPC): (SCHED_TESTNPC_PATROL) Unknown shedule NOTHING!\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT PATH:FAST", false,
		 "ERROR: LoadSchd (CScheduleTestNPC): (SCHED_TESTNPC_PATROL) Unknown path type FAST!\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT GOAL:HOME", false,
		 "ERROR: LoadSchd (CScheduleTestNPC): (SCHED_TESTNPC_PATROL) Unknown goal type  HOME!\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT 1 : 2", false,
		 "ERROR: LoadSchd (CScheduleTestNPC): Schedule (SCHED_TESTNPC_PATROL),\n        Task (TASK_WAIT), has a "
		 "malformed AI Task Argument = (1)\n"},
		{"Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT 1 Interrupts COND_MADE_UP COND_PROVOKED", true,
		 "ERROR: LoadSchd (CScheduleTestNPC): Schedule (SCHED_TESTNPC_PATROL), Unknown condition COND_MADE_UP!\n"},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszText);
		// A fresh library for each row: nearly all of them define the same schedule, and a name
		// defined twice would abort the load for a reason the row does not mean to test.
		CAI_ScheduleLibrary library;
		std::string messages;
		EXPECT_EQ(LoadCaptured(library, row.pszText, messages), row.bLoads);
		EXPECT_EQ(messages, row.pszMessage);
	}
}

// An argument of the form TYPE:NAME is looked up in the table for its type and stored as a float
// in m_flData, like a plain number. The type words are read without regard to case, and spaces
// around the colon make no difference.
TEST_F(AIScheduleTest, TypedArgumentsResolveAndAColonNeedsNoSpaces)
{
	CAI_ScheduleLibrary library;
	std::string messages;
	ASSERT_TRUE(LoadCaptured(library, R"(
Schedule SCHED_TESTNPC_PATROL
Tasks
	TASK_SET_ACTIVITY ACTIVITY:ACT_IDLE
	TASK_SET_ACTIVITY activity : ACT_RUN
	TASK_SET_SCHEDULE SCHEDULE:SCHED_TESTNPC_PATROL
	TASK_SET_FAIL_SCHEDULE Schedule:SCHED_FAIL
	TASK_WAIT TASK:TASK_TESTNPC_LOOK
	TASK_SUGGEST_STATE STATE:combat
	TASK_REMEMBER MEMORY:CUSTOM1
	TASK_WAIT PATH:COVER
	TASK_WAIT GOAL:SAVED_POSITION
	TASK_FIND_HINTNODE HINTFLAGS:0x30
	TASK_WAIT -2.5
Interrupts
	COND_PROVOKED
	COND_TALKER_RESPOND_TO_QUESTION
)",
							 messages));
	EXPECT_EQ(messages, "");
	// Asked for in lower case on purpose: schedule names are found whatever their case.
	const CAI_Schedule *pSchedule = library.GetScheduleByName("sched_testnpc_patrol");
	ASSERT_NE(pSchedule, nullptr);
	// One value per task, in the order of the text. STATE:combat becomes 3, PATH:COVER 2 and
	// GOAL:SAVED_POSITION 3. MEMORY:CUSTOM1 is the top bit of a 32-bit word, which passes through
	// a signed int and so arrives as -2147483648, a power of two that a float holds exactly.
	// HINTFLAGS:0x30 is read as hexadecimal, giving 48.
	const float expected[] = {ACT_IDLE, ACT_RUN, SCHED_TESTNPC_PATROL, SCHED_FAIL, TASK_TESTNPC_LOOK, 3,
							  static_cast<float>(static_cast<int>(0x80000000u)),
							  2, 3, 0x30, -2.5f};
	ASSERT_EQ(pSchedule->NumTasks(), static_cast<int>(std::size(expected)));
	for (int i = 0; i < pSchedule->NumTasks(); ++i)
		EXPECT_FLOAT_EQ(pSchedule->GetTask(i)->m_flData, expected[i]) << i;
	EXPECT_EQ(pSchedule->GetTask(4)->m_iTask, TASK_WAIT);
	// Schedules keep their global id, while the argument checked above for the same schedule is
	// the local one.
	EXPECT_EQ(pSchedule->GetId(), TestNPCIdSpaces().m_ScheduleIds.LocalToGlobal(SCHED_TESTNPC_PATROL));
	// HasInterrupt takes a global condition id, but the mask is indexed by the id less the base of
	// 1000000000. COND_TALKER_RESPOND_TO_QUESTION has the global id 1000000065 and therefore sets
	// bit 65.
	EXPECT_TRUE(pSchedule->HasInterrupt(1000000000 + COND_PROVOKED));
	EXPECT_TRUE(pSchedule->GetInterruptMask().Has(65));
	EXPECT_EQ(pSchedule->GetInterruptMask().Count(), 2);
}

TEST_F(AIScheduleTest, TasksAreStoredInTheNumberingOfTheSpacesGiven)
{
	CAI_ScheduleLibrary library;
	std::string messages;
	// The null passed for the spaces leaves the loader no class numbering to translate task ids
	// into, so it falls back to subtracting the base: 1000000002 is stored as 2.
	ASSERT_TRUE(LoadCaptured(library, "Schedule SCHED_TESTNPC_PATROL Tasks TASK_WAIT 1 Interrupts", messages, nullptr));
	const CAI_Schedule *pSchedule = library.GetScheduleByName("SCHED_TESTNPC_PATROL");
	ASSERT_NE(pSchedule, nullptr);
	ASSERT_EQ(pSchedule->NumTasks(), 1);
	EXPECT_EQ(pSchedule->GetTask(0)->m_iTask, 2) << "without class spaces, the global id less the base";
	// Tasks followed directly by Interrupts is a valid definition with no tasks. It goes into the
	// same library, next to the first one, and is then found by its global id, 1000000000 + 79.
	ASSERT_TRUE(LoadCaptured(library, "Schedule SCHED_FAIL Tasks Interrupts COND_PROVOKED", messages));
	const CAI_Schedule *pEmpty = library.GetScheduleByGlobalId(1000000079);
	ASSERT_NE(pEmpty, nullptr);
	EXPECT_EQ(pEmpty->NumTasks(), 0);
	EXPECT_NE(pEmpty->GetTaskList(), nullptr) << "an empty task list is still a list";
	// Asking for a task past the end gives null, which for an empty schedule already holds at
	// index 0.
	EXPECT_EQ(pEmpty->GetTask(0), nullptr);
}

// The third definition repeats the first in lower case, and names match without regard to case.
// Unlike a definition that is merely refused, this ends the whole load: SCHED_DIE after it is not
// read, so two schedules remain, and SCHED_FAIL keeps its first wait of 1, not 2.
TEST_F(AIScheduleTest, ASecondDefinitionOfANameAbortsTheLoadAndKeepsTheEarlierOnes)
{
	CAI_ScheduleLibrary library;
	std::string messages;
	EXPECT_FALSE(LoadCaptured(library, R"(
Schedule SCHED_FAIL Tasks TASK_WAIT 1 Interrupts
Schedule SCHED_RELOAD Tasks TASK_RELOAD 0 Interrupts
Schedule sched_fail Tasks TASK_WAIT 2 Interrupts
Schedule SCHED_DIE Tasks TASK_DIE 0 Interrupts
)",
							  messages));
	EXPECT_EQ(messages, "ERROR: file contains a schedule (sched_fail) that has already been defined!\n"
						"       Aborting schedule load.\n");
	EXPECT_EQ(library.NumSchedules(), 2);
	ASSERT_NE(library.GetScheduleByName("SCHED_FAIL"), nullptr);
	EXPECT_FLOAT_EQ(library.GetScheduleByName("SCHED_FAIL")->GetTask(0)->m_flData, 1.0f);
	EXPECT_NE(library.GetScheduleByName("SCHED_RELOAD"), nullptr);
	EXPECT_EQ(library.GetScheduleByName("SCHED_DIE"), nullptr);
}

// A definition the library cannot take is dropped with an "ERROR:" line and
// the load answers false, but the definitions after it are still read.
TEST_F(AIScheduleTest, ARefusedDefinitionIsSkippedAndTheNextOneStillLoads)
{
	std::string manyTasks = "Schedule SCHED_RELOAD Tasks";
	// 51 tasks, one more than a schedule may have.
	for (int i = 0; i < 51; ++i)
		manyTasks += " TASK_WAIT 1";
	// 1024 characters, one more than the longest token the loader takes.
	const std::string longToken(1024, 'T');
	// The first row's refused definition holds the word SCHEDULE as an argument type. Skipping to
	// the next definition must not take that word for the start of one; a further message or a
	// second schedule in the library would show it.
	const struct
	{
		const char *pszCase;
		std::string definition;
		const char *pszMessage;
	} rows[] = {
		{"an unknown schedule", "Schedule SCHED_NOBODY_KNOWS Tasks TASK_SET_SCHEDULE SCHEDULE:SCHED_FAIL Interrupts",
		 "ERROR: LoadSchd (CScheduleTestNPC): Unknown schedule type (SCHED_NOBODY_KNOWS)\n"},
		{"more than 50 tasks", manyTasks,
		 "ERROR: LoadSchd (CScheduleTestNPC): (SCHED_RELOAD) more than 50 tasks; the schedule is not loaded.\n"},
		{"a token over 1023 characters", "Schedule SCHED_RELOAD Tasks TASK_WAIT " + longToken,
		 "ERROR: LoadSchd (CScheduleTestNPC): (SCHED_RELOAD) a token of more than 1023 characters; the schedule is "
		 "not loaded.\n"},
		{"an interrupt the mask cannot hold", "Schedule SCHED_RELOAD Tasks TASK_WAIT 1 Interrupts COND_FAR_OUT",
		 "ERROR: LoadSchd (CScheduleTestNPC): (SCHED_RELOAD) an interrupt condition outside the 256 an interrupt "
		 "mask holds; the schedule is not loaded.\n"},
	};
	// Less the base this is condition 256, the first one past a mask whose bits run from 0 to 255.
	// The name has to be in the table, or the loader would report an unknown condition and load
	// the schedule anyway.
	AI_ConditionIdTable().AddSymbol("COND_FAR_OUT", 1000000256);
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszCase);
		CAI_ScheduleLibrary library;
		std::string messages;
		// A good definition follows the refused one in the same text; finding it afterwards shows
		// that reading went on.
		const std::string text = row.definition + "\nSchedule SCHED_DIE Tasks TASK_DIE 0 Interrupts COND_PROVOKED";
		EXPECT_FALSE(LoadCaptured(library, text.c_str(), messages));
		EXPECT_EQ(messages, row.pszMessage);
		EXPECT_EQ(library.GetScheduleByName("SCHED_RELOAD"), nullptr);
		EXPECT_EQ(library.GetScheduleByName("SCHED_NOBODY_KNOWS"), nullptr);
		const CAI_Schedule *pDie = library.GetScheduleByName("SCHED_DIE");
		ASSERT_NE(pDie, nullptr);
		EXPECT_EQ(pDie->NumTasks(), 1);
		// Exactly one, so nothing of the refused definition was left behind under any name.
		EXPECT_EQ(library.NumSchedules(), 1);
	}
}

// Checks the count and then samples a few definitions by task, argument and interrupt, picked so
// that plain numbers, activities, schedules and memory bits each appear as an argument.
TEST_F(AIScheduleTest, TheLevelStartBuildsTheBuiltInSchedules)
{
	CAI_ScheduleLibrary &library = AI_ScheduleLibrary();
	EXPECT_EQ(library.NumSchedules(), AI_DEFAULT_SCHEDULE_COUNT + 1) << "the 78 and the test class's one";
	EXPECT_EQ(AI_DEFAULT_SCHEDULE_COUNT, 78);
	// SCHED_NONE and SCHED_AISCRIPT are ids without a definition: the first stands for having no
	// schedule, the second is replaced during translation.
	EXPECT_EQ(library.GetScheduleByName("SCHED_NONE"), nullptr);
	EXPECT_EQ(library.GetScheduleByName("SCHED_AISCRIPT"), nullptr);
	EXPECT_FALSE(AI_IsDisabled());

	// For the base NPC's own ids the global id is the local one plus 1000000000, so the sum can be
	// used without going through the id spaces.
	const CAI_Schedule *pIdle = library.GetScheduleByGlobalId(1000000000 + SCHED_IDLE_STAND);
	ASSERT_NE(pIdle, nullptr);
	const int idleTasks[] = {TASK_STOP_MOVING, TASK_SET_ACTIVITY, TASK_WAIT, TASK_WAIT_PVS};
	const float idleData[] = {0, ACT_IDLE, 5, 0};
	ASSERT_EQ(pIdle->NumTasks(), 4);
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(pIdle->GetTask(i)->m_iTask, idleTasks[i]);
		EXPECT_FLOAT_EQ(pIdle->GetTask(i)->m_flData, idleData[i]);
	}
	EXPECT_EQ(pIdle->GetInterruptMask().Count(), 12);
	EXPECT_TRUE(pIdle->GetInterruptMask().Has(COND_IDLE_INTERRUPT));

	const CAI_Schedule *pHide = library.GetScheduleByName("SCHED_HIDE_AND_RELOAD");
	ASSERT_NE(pHide, nullptr);
	ASSERT_EQ(pHide->NumTasks(), 8);
	EXPECT_EQ(pHide->GetTask(1)->m_iTask, TASK_SET_FAIL_SCHEDULE);
	// A schedule given as an argument is stored as the local id, so it compares directly with the
	// enum value.
	EXPECT_FLOAT_EQ(pHide->GetTask(1)->m_flData, SCHED_RELOAD);
	EXPECT_EQ(pHide->GetTask(5)->m_iTask, TASK_REMEMBER);
	EXPECT_FLOAT_EQ(pHide->GetTask(5)->m_flData, 0x2);
	EXPECT_EQ(pHide->GetInterruptMask().Count(), 1);
	EXPECT_TRUE(pHide->GetInterruptMask().Has(COND_HEAR_DANGER));

	const CAI_Schedule *pGiveWay = library.GetScheduleByName("SCHED_GIVE_WAY");
	ASSERT_NE(pGiveWay, nullptr);
	EXPECT_FLOAT_EQ(pGiveWay->GetTask(0)->m_flData, 0.5f);
	EXPECT_EQ(pGiveWay->GetTask(3)->m_iTask, TASK_RUN_PATH_TIMED);

	const CAI_Schedule *pFreeze = library.GetScheduleByName("SCHED_NPC_FREEZE");
	ASSERT_NE(pFreeze, nullptr);
	EXPECT_EQ(pFreeze->GetId(), 1000000071);
	EXPECT_TRUE(pFreeze->HasInterrupt(1000000064));
	EXPECT_EQ(pFreeze->GetInterruptMask().Count(), 1);
}

// A level's world starts the AI's level (its game system) and then builds the
// base NPC's schedules afresh: what a class loaded before is gone.
TEST_F(AIScheduleTest, TheWorldsPrecacheStartsTheAIsLevelAndBuildsTheBuiltInSchedules)
{
	// Taken before the world is parsed. The check below asks for a different number rather than
	// the next one, since starting a level may change it more than once.
	const int nGeneration = AI_ScheduleLibrary().GetGeneration();
	MapEntity_ParseAllEntities("{ \"classname\" \"worldspawn\" }");
	EXPECT_EQ(AI_ScheduleLibrary().NumSchedules(), AI_DEFAULT_SCHEDULE_COUNT);
	EXPECT_EQ(AI_ScheduleLibrary().GetScheduleByName("SCHED_TESTNPC_PATROL"), nullptr);
	EXPECT_NE(AI_ScheduleLibrary().GetGeneration(), nGeneration);
	// The id tables are filled again along with the schedules, so names resolve to the same global
	// ids as in the level before.
	EXPECT_EQ(ScheduleIdForName("SCHED_FAIL"), 1000000079);
	EXPECT_EQ(CAI_BaseNPC::GetActivityID("ACT_IDLE"), ACT_IDLE);
}

// Calling it again must be harmless, as it may be asked for more than once in a level. The same
// pointer and generation show that the schedules were not rebuilt, so pointers taken earlier stay
// good, and the test class's own ids are still there.
TEST_F(AIScheduleTest, ASecondEnsureChangesNothing)
{
	const CAI_Schedule *pIdle = AI_ScheduleLibrary().GetScheduleByName("SCHED_IDLE_STAND");
	const int nCount = AI_ScheduleLibrary().NumSchedules();
	const int nGeneration = AI_ScheduleLibrary().GetGeneration();
	EXPECT_TRUE(CAI_BaseNPC::EnsureDefaultSchedules());
	EXPECT_EQ(AI_ScheduleLibrary().NumSchedules(), nCount);
	EXPECT_EQ(AI_ScheduleLibrary().GetScheduleByName("SCHED_IDLE_STAND"), pIdle);
	EXPECT_EQ(AI_ScheduleLibrary().GetGeneration(), nGeneration);
	EXPECT_EQ(TaskIdForName("TASK_TESTNPC_LOOK"), TestNPCIdSpaces().m_TaskIds.LocalToGlobal(TASK_TESTNPC_LOOK));
}

// Built-in definitions that do not parse (here: the activity names are
// missing) leave the AI disabled with one developer message.
TEST_F(AIScheduleTest, ABrokenBuiltInDefinitionDisablesTheAI)
{
	// Dropping the schedules makes the next call build them again, and releasing the id tables
	// takes the activity names away, so the first definition that names an activity fails.
	AI_ScheduleLibrary().DeleteAllSchedules();
	AI_ReleaseIdTables();
	ASSERT_FALSE(AI_IsDisabled());
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	// The answer is true even though the definitions failed; that the AI is off is learned from
	// AI_IsDisabled.
	EXPECT_TRUE(CAI_BaseNPC::EnsureDefaultSchedules());
	EXPECT_TRUE(AI_IsDisabled());
	EXPECT_EQ(spew.Text(), "ERROR: LoadSchd (CAI_BaseNPC): (SCHED_IDLE_STAND) Unknown activity ACT_IDLE!\n"
						   "ERROR:  Mistake in default schedule definitions, AI Disabled.\n");
	EXPECT_EQ(AI_ScheduleLibrary().NumSchedules(), 1) << "the definition under construction stays";
}

// Activities 0 to 400 and ACT_INVALID at -1 make the 402 entries. Later shared activities such as
// ACT_DEPLOY are unknown until added by name, which is why the schedule text above cannot use it.
TEST_F(AIScheduleTest, TheNPCActivitySpaceHoldsTheFirst401SharedActivities)
{
	const struct
	{
		const char *pszName;
		int nActivity;
	} rows[] = {
		{"ACT_INVALID", -1}, {"ACT_RESET", 0},	  {"ACT_IDLE", 1},
		{"ACT_OBJ_DETERIORATING", 400}, {"ACT_DEPLOY", -1}, {"ACT_QD2MP_JUMP_CROSSBOW", -1},
	};
	for (const auto &row : rows)
		EXPECT_EQ(CAI_BaseNPC::GetActivityID(row.pszName), row.nActivity) << row.pszName;
	EXPECT_STREQ(CAI_BaseNPC::GetActivityName(1), "ACT_IDLE");
	// With the table in place an unknown number has no name and gives null; once the table is
	// released, as below, the name is the text "!!INVALID!!" instead.
	EXPECT_EQ(CAI_BaseNPC::GetActivityName(401), nullptr);
	EXPECT_EQ(AI_ActivitySpaceCount(), 402);
	CAI_BaseNPC::AddActivityName("ACT_DEPLOY", 401);
	EXPECT_EQ(CAI_BaseNPC::GetActivityID("ACT_DEPLOY"), 401);
	EXPECT_EQ(AI_ActivitySpaceCount(), 403);

	AI_ScheduleLibrary().DeleteAllSchedules();
	AI_ReleaseIdTables();
	EXPECT_EQ(AI_ActivitySpaceCount(), 0);
	EXPECT_EQ(CAI_BaseNPC::GetActivityID("ACT_IDLE"), -1);
	EXPECT_STREQ(CAI_BaseNPC::GetActivityName(1), "!!INVALID!!");
	// Neither adding a name nor asking for the defaults brings a released table back, so the count
	// stays at 0.
	CAI_BaseNPC::AddActivityName("ACT_IDLE", 1);
	CAI_BaseNPC::InitDefaultActivityNames();
	EXPECT_EQ(AI_ActivitySpaceCount(), 0);
}

// The same type gives a different schedule by state: SCHED_IDLE_WALK stays itself when idle and
// becomes the alert or combat walk in those states. Local and global ids are both accepted, and
// the class's own schedule is found as well.
TEST_F(AIScheduleTest, AScheduleTypeBecomesTheScheduleTheStateTranslatesItTo)
{
	CScheduleTestNPC *pNPC = MakeNPC();
	const struct
	{
		NPC_STATE state;
		int type;
		const char *pszSchedule;
	} rows[] = {
		{NPC_STATE_IDLE, SCHED_IDLE_WALK, "SCHED_IDLE_WALK"},
		{NPC_STATE_ALERT, SCHED_IDLE_WALK, "SCHED_ALERT_WALK"},
		{NPC_STATE_COMBAT, SCHED_IDLE_WALK, "SCHED_COMBAT_WALK"},
		{NPC_STATE_COMBAT, 1000000000 + SCHED_RELOAD, "SCHED_RELOAD"},
		{NPC_STATE_IDLE, SCHED_TESTNPC_PATROL, "SCHED_TESTNPC_PATROL"},
	};
	for (const auto &row : rows)
	{
		pNPC->SetNPCState(row.state);
		const CAI_Schedule *pSchedule = pNPC->GetScheduleOfType(row.type);
		ASSERT_NE(pSchedule, nullptr);
		EXPECT_STREQ(pSchedule->GetName(), row.pszSchedule);
	}
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	// SCHED_NONE has no definition to find, so the lookup reports it and hands back the idle
	// schedule rather than null.
	const CAI_Schedule *pFallback = pNPC->GetScheduleOfType(SCHED_NONE);
	ASSERT_NE(pFallback, nullptr);
	EXPECT_STREQ(pFallback->GetName(), "SCHED_IDLE_STAND");
	EXPECT_NE(spew.Text().find("GetScheduleOfType(): No CASE for Schedule Type 0!\n"), std::string::npos);
}

TEST_F(AIScheduleTest, AScriptScheduleWithoutAScriptFallsBackToStandingIdle)
{
	CScheduleTestNPC *pNPC = MakeNPC();
	// A path track is an entity but not a script, so the handle is valid while the script the
	// schedule needs is missing.
	CBaseEntity *pCine = Create("path_track", "cine");
	pNPC->m_hCine = pCine;
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	EXPECT_EQ(pNPC->TranslateSchedule(SCHED_AISCRIPT), SCHED_IDLE_STAND);
	EXPECT_NE(spew.Text().find("Script failed for test_schedule_npc\n"), std::string::npos);
	// The failed translation also clears the handle, so the NPC does not go on pointing at an
	// entity that cannot drive it.
	EXPECT_EQ(pNPC->m_hCine.Get(), nullptr);
	EXPECT_EQ(pNPC->TranslateSchedule(SCHED_RELOAD), SCHED_RELOAD);
}

TEST_F(AIScheduleTest, IsCurScheduleComparesLocalOrGlobalIds)
{
	// Created without InitNPC, so it has no schedule yet. That counts as SCHED_NONE, by the local
	// id 0 as well as by the global id 1000000000, while -1 matches nothing.
	auto *pNPC = static_cast<CScheduleTestNPC *>(Create("test_schedule_npc", "npc"));
	EXPECT_TRUE(pNPC->IsCurSchedule(SCHED_NONE));
	EXPECT_TRUE(pNPC->IsCurSchedule(1000000000, false));
	EXPECT_FALSE(pNPC->IsCurSchedule(SCHED_IDLE_STAND));
	EXPECT_FALSE(pNPC->IsCurSchedule(-1));
	pNPC->InitNPC();
	EXPECT_TRUE(pNPC->IsCurSchedule(SCHED_IDLE_STAND, false));
	EXPECT_TRUE(pNPC->IsCurSchedule(1000000000 + SCHED_IDLE_STAND));
	EXPECT_FALSE(pNPC->IsCurSchedule(SCHED_NONE));
	ASSERT_TRUE(pNPC->SetScheduleType(SCHED_TESTNPC_PATROL));
	EXPECT_TRUE(pNPC->IsCurSchedule(SCHED_TESTNPC_PATROL));
	// The ideal schedule is held as a global id, so it has to be translated before it is compared
	// with the enum value.
	EXPECT_EQ(pNPC->m_IdealSchedule, TestNPCIdSpaces().m_ScheduleIds.LocalToGlobal(SCHED_TESTNPC_PATROL));
	// From here the ideal schedule differs from the current one. The second argument decides
	// whether a match with the ideal one counts.
	pNPC->m_IdealSchedule = 1000000000 + SCHED_FAIL;
	EXPECT_TRUE(pNPC->IsCurSchedule(SCHED_FAIL, true));
	EXPECT_FALSE(pNPC->IsCurSchedule(SCHED_FAIL, false));
}

TEST_F(AIScheduleTest, AClassWithoutIdsOfItsOwnReportsAMissingSchedule)
{
	CScheduleTestNPC *pNPC = MakeNPC();
	CAI_ClassIdSpaces &spaces = TestNPCIdSpaces();
	// An empty set of spaces has no tables to translate the id with, so even a built-in schedule
	// cannot be found and the message has no name to print. The NPC is made first because InitNPC
	// needs the ids.
	spaces = CAI_ClassIdSpaces();
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	EXPECT_EQ(pNPC->GetSchedule(SCHED_IDLE_STAND), nullptr);
	EXPECT_NE(spew.Text().find("ERROR: CScheduleTestNPC missing schedule!\n"), std::string::npos);
	EXPECT_NE(spew.Text().find("Couldn't find schedule ((null))\n"), std::string::npos);
	// The object is shared and static, so it is filled again before the test ends. The checks
	// above are EXPECTs, which do not leave the test on failure, so this line is reached either
	// way.
	InitTestNPCIdSpaces();
}

TEST_F(AIScheduleTest, FailureCodesHaveTheirTextsAndACustomFailureCarriesItsOwn)
{
	EXPECT_STREQ(TaskFailureText(NO_TASK_FAILURE), "No failure");
	EXPECT_STREQ(TaskFailureText(FAIL_NO_ENEMY), "Don't have an enemy");
	EXPECT_STREQ(TaskFailureText(27), "Item has been taken");
	EXPECT_EQ(FAIL_CUSTOM_TEXT, 28);
	const char *pszOwn = "Nobody to greet";
	// Compares the pointers, not the characters: the caller's own text is handed back, so it has
	// to live as long as the answer is used.
	EXPECT_EQ(TaskFailureText(FAIL_CUSTOM_TEXT, pszOwn), pszOwn);
	// Codes outside the known range, above or below, get a general text instead of reading past
	// the table.
	EXPECT_STREQ(TaskFailureText(1000), "Custom failure");
	EXPECT_STREQ(TaskFailureText(-3), "Custom failure");
}

TEST_F(AIScheduleTest, TheLevelEndFreesTheSchedulesAndChangesTheGeneration)
{
	const int nGeneration = AI_ScheduleLibrary().GetGeneration();
	CAI_SystemHook hook;
	hook.LevelShutdownPostEntity();
	EXPECT_EQ(AI_ScheduleLibrary().NumSchedules(), 0);
	// Freeing the schedules raises the generation by exactly one, which lets a holder of an old
	// schedule pointer notice that it is stale.
	EXPECT_EQ(AI_ScheduleLibrary().GetGeneration(), nGeneration + 1);
	EXPECT_EQ(ScheduleIdForName("SCHED_IDLE_STAND"), -1);
	// The level start comes before the schedules are built, as their names need the id tables. The
	// count is the built-in 78 alone, since the test class's text is not loaded again.
	hook.LevelInitPreEntity();
	EXPECT_TRUE(CAI_BaseNPC::EnsureDefaultSchedules());
	EXPECT_EQ(AI_ScheduleLibrary().NumSchedules(), AI_DEFAULT_SCHEDULE_COUNT);
	EXPECT_EQ(ScheduleIdForName("SCHED_FAIL"), 1000000079);
	EXPECT_EQ(ConditionIdForName("COND_TALKER_RESPOND_TO_QUESTION"), 1000000065);
}

// Each row starts a task, moves the clock and runs the task once. A wait of 0.5 seconds is still
// open after 0.4 and done after 0.6. An attack without an enemy is not complete but failed, with
// the reason in the fail code.
TEST_F(AIScheduleTest, TasksCompleteWaitOrFailAsTheyShould)
{
	const struct
	{
		const char *pszCase;
		Task_t task;
		float advance;
		bool bComplete;
		int failCode;
	} rows[] = {
		{"a wait before its time", {TASK_WAIT, 0.5f}, 0.4f, false, NO_TASK_FAILURE},
		{"a wait after its time", {TASK_WAIT, 0.5f}, 0.6f, true, NO_TASK_FAILURE},
		{"an endless wait", {TASK_WAIT_INDEFINITE, 0.0f}, 100.0f, false, NO_TASK_FAILURE},
		{"a walk", {TASK_WALK_PATH, 9999.0f}, 0.0f, true, NO_TASK_FAILURE},
		{"waiting for no movement", {TASK_WAIT_FOR_MOVEMENT, 0.0f}, 0.0f, true, NO_TASK_FAILURE},
		{"an attack without an enemy", {TASK_RANGE_ATTACK1, 0.0f}, 0.0f, false, FAIL_NO_ENEMY},
		{"a second attack without an enemy", {TASK_RANGE_ATTACK2, 0.0f}, 0.0f, false, FAIL_NO_ENEMY},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszCase);
		CScheduleTestNPC *pNPC = MakeNPC();
		pNPC->StartTask(&row.task);
		m_Globals.m_flCurTime += row.advance;
		pNPC->RunTask(&row.task);
		EXPECT_EQ(pNPC->TaskIsComplete(), row.bComplete);
		EXPECT_EQ(pNPC->GetTaskFailCode(), row.failCode);
		// Removes the row's NPC, so the next row starts with a new one and no state carries over.
		// The pointer must not be used after this.
		gEntList.Clear();
	}
}

TEST_F(AIScheduleTest, ASelectedScheduleRunsItsTasksInOrderUntilInterrupted)
{
	CScheduleTestNPC *pNPC = MakeNPC();
	pNPC->m_iWanted = SCHED_TESTNPC_PATROL;
	// The NPC already stands in its idle schedule and would stay there; the condition interrupts
	// it, and that makes it ask SelectSchedule.
	pNPC->SetCondition(COND_PROVOKED);
	Think(pNPC, 0.1f);
	const int patrol = TestNPCIdSpaces().m_ScheduleIds.LocalToGlobal(SCHED_TESTNPC_PATROL);
	EXPECT_EQ(pNPC->GetCurSchedule(), patrol);
	// Taking the new schedule clears the condition that led to it. Left set, it would interrupt
	// the patrol too, which lists it.
	EXPECT_FALSE(pNPC->HasCondition(COND_PROVOKED));
	// Both start in one think, because the first task completes as it starts and the wait then
	// holds the runner up.
	EXPECT_EQ(pNPC->m_Started, (std::vector<int>{TASK_TESTNPC_LOOK, TASK_WAIT}));
	// The wait of one second began at the think before: 0.5 seconds later it is still running, and
	// at 1.1 seconds the runner has moved on.
	Think(pNPC, 0.5f);
	EXPECT_EQ(pNPC->GetCurTask()->m_iTask, TASK_WAIT);
	Think(pNPC, 0.6f);
	EXPECT_EQ(pNPC->GetCurTask()->m_iTask, TASK_WAIT_INDEFINITE);
	pNPC->m_iWanted = SCHED_IDLE_STAND;
	pNPC->SetCondition(COND_PROVOKED);
	Think(pNPC, 0.1f);
	EXPECT_TRUE(pNPC->IsCurSchedule(SCHED_IDLE_STAND, false));
}

// A restored NPC comes back without its schedule (it is not saved) and
// chooses one at its next think, as selection asks, instead of standing idle
// until something provokes it; a saved state that is no state is dropped.
TEST_F(AIScheduleTest, ARestoredNPCChoosesItsScheduleAfreshAndDropsAStateThatIsNone)
{
	// InitNPC is left out so that the NPC has no schedule, just as it would after a restore.
	auto *pNPC = static_cast<CScheduleTestNPC *>(Create("test_schedule_npc", "npc"));
	pNPC->m_iWanted = SCHED_TESTNPC_PATROL;
	pNPC->SetNPCState(NPC_STATE_ALERT);
	pNPC->OnRestore();
	EXPECT_EQ(pNPC->GetState(), NPC_STATE_ALERT);
	Think(pNPC, 0.1f);
	EXPECT_EQ(pNPC->GetCurSchedule(), TestNPCIdSpaces().m_ScheduleIds.LocalToGlobal(SCHED_TESTNPC_PATROL));
	EXPECT_EQ(pNPC->m_Started.front(), TASK_TESTNPC_LOOK);

	// Below the range, just past its last state, and far beyond it. Raw numbers are cast to the
	// enum to stand for what a damaged save could hold.
	for (int state : {-2, NPC_STATE_DEAD + 1, 1 << 30})
	{
		pNPC->SetNPCState(static_cast<NPC_STATE>(state));
		pNPC->OnRestore();
		EXPECT_EQ(pNPC->GetState(), NPC_STATE_NONE) << state;
	}
}

TEST_F(AIScheduleTest, AFailedTaskLeadsToTheFailSchedule)
{
	CScheduleTestNPC *pNPC = MakeNPC();
	// The schedule attacks an enemy the NPC does not have, so its task is bound to fail with
	// FAIL_NO_ENEMY.
	pNPC->m_iWanted = SCHED_RANGE_ATTACK1;
	pNPC->SetCondition(COND_PROVOKED);
	Think(pNPC, 0.1f);
	// The step ends with the failed task; the next one takes the fail schedule.
	EXPECT_TRUE(pNPC->IsCurSchedule(SCHED_RANGE_ATTACK1, false));
	EXPECT_EQ(pNPC->GetTaskFailCode(), FAIL_NO_ENEMY);
	Think(pNPC, 0.1f);
	EXPECT_TRUE(pNPC->IsCurSchedule(SCHED_FAIL, false));
	// The fail code is reset with the change of schedule, so it has to be read before the next
	// think.
	EXPECT_EQ(pNPC->GetTaskFailCode(), NO_TASK_FAILURE);
}

// Tracks a, b and c form a loop, d and e a chain that ends. For both routes the test walks the
// waypoints with AdvancePath and compares the current corner, the next one and the goal state
// before each advance.
TEST_F(AIScheduleTest, PathCornerRoutesFollowTheTracksRoundAndFirePassOutputs)
{
	CPathTrack *pA = MakeTrack("a", Vector(0, 0, 0), "b");
	CPathTrack *pB = MakeTrack("b", Vector(100, 0, 0), "c");
	CPathTrack *pC = MakeTrack("c", Vector(100, 100, 0), "a");
	CPathTrack *pD = MakeTrack("d", Vector(0, 100, 0), "e");
	CPathTrack *pE = MakeTrack("e", Vector(-100, 100, 0), nullptr);
	// All five exist by now, so each target name can be resolved to its track, including c's link
	// back to a.
	for (CPathTrack *pTrack : {pA, pB, pC, pD, pE})
		pTrack->Activate();
	CScheduleTestNPC *pNPC = MakeNPC();
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	// What the navigator should report before an advance: the corner it heads for, the one after
	// it or null at the end of a chain, and whether the current one is the goal.
	struct Step
	{
		CPathTrack *pCurrent;
		CPathTrack *pNext;
		bool bGoal;
	};
	// Each corner passed becomes the goal entity; a chain that loops back goes
	// round again, and one that ends keeps its last corner as the goal.
	const struct
	{
		CPathTrack *pStart;
		std::vector<Step> steps;
	} routes[] = {
		{pA, {{pA, pB, false}, {pB, pC, false}, {pC, pA, false}, {pA, pB, false}, {pB, pC, false}}},
		{pD, {{pD, pE, false}, {pE, nullptr, true}, {pE, nullptr, true}}},
	};
	for (const auto &route : routes)
	{
		SCOPED_TRACE(STRING(route.pStart->GetEntityName()));
		// Corner to corner, without route search: the NPC's goal entity starts the chain.
		pNPC->SetGoalEnt(route.pStart);
		AI_NavGoal goal;
		goal.Init(GOALTYPE_PATHCORNER, route.pStart->GetAbsOrigin(), ACT_WALK, 48.0f, GOALFLAG_NO_PATHCORNER_ROUTING);
		ASSERT_TRUE(pNavigator->SetGoal(goal));
		EXPECT_EQ(pNavigator->GetGoalType(), GOALTYPE_PATHCORNER);
		for (size_t i = 0; i < route.steps.size(); ++i)
		{
			const Step &step = route.steps[i];
			SCOPED_TRACE(i);
			const AI_Waypoint_t *pCurrent = pNavigator->GetCurWaypoint();
			ASSERT_NE(pCurrent, nullptr);
			EXPECT_EQ(pCurrent->hPathCorner.Get(), step.pCurrent);
			EXPECT_TRUE(pCurrent->m_fWaypointFlags & WPFLAG_PATH_CORNER);
			EXPECT_EQ(pNavigator->GetCurWaypointPos(), step.pCurrent->GetAbsOrigin());
			const AI_Waypoint_t *pNext = pNavigator->GetNextWaypoint();
			EXPECT_EQ(pNext ? pNext->hPathCorner.Get() : nullptr, step.pNext);
			EXPECT_EQ(pNavigator->CurWaypointIsGoal(), step.bGoal);
			// Before the first advance the goal entity is the one the test set itself, so there is
			// nothing to learn from it; from the second step on it has to have followed the route.
			if (i > 0)
			{
				EXPECT_EQ(pNPC->GetGoalEnt(), step.pCurrent);
			}
			pNavigator->AdvancePath();
		}
		// One event for each advance: five round the loop and three on the open chain, where e is
		// passed again on every further advance because it stays the goal.
		EXPECT_EQ(PendingInputEvents(), std::vector<std::string>(route.steps.size(), "watcher.Passed"));
		EXPECT_TRUE(pNavigator->IsGoalActive());
		// Stopping completes the route, which passes the corner it stands at.
		pNavigator->StopMoving();
		// Stopping has queued one more pass, which would otherwise be counted with the next
		// route's events.
		g_InputEventQueue.Clear();
		EXPECT_EQ(pNavigator->GetGoalType(), GOALTYPE_NONE);
		EXPECT_EQ(pNavigator->GetCurWaypoint(), nullptr);
	}
}

TEST_F(AIScheduleTest, APathCornerGoalWithoutACornerIsRefused)
{
	CScheduleTestNPC *pNPC = MakeNPC();
	AI_NavGoal goal;
	// The corner is passed as null and the new NPC has no goal entity either, so there is nothing
	// to start a chain from. The refusal has to leave the navigator without a goal, not with a
	// half-set one.
	goal.Init(GOALTYPE_PATHCORNER, Vector(0, 0, 0), ACT_WALK, 48.0f, 0, nullptr);
	EXPECT_FALSE(pNPC->GetNavigator()->SetGoal(goal));
	EXPECT_EQ(pNPC->GetNavigator()->GetGoalType(), GOALTYPE_NONE);
}
