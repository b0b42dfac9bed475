// The AI's id spaces: global tables of names, a root space (the base NPC's)
// numbering from 0, derived spaces after their parent, the three id-space
// errors, and the base NPC's ids once a level of the AI has set them up.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_idspace.h"
#include "scopeddeveloper.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace
{
using AIIdSpaceTest = EntityTest;

// A base NPC's global id is 1000000000 plus its local id. The last task is local 137, so it
// becomes 1000000137 and the next free id is 1000000138.
TEST_F(AIIdSpaceTest, TheBaseNPCsLocalIdsAreTheFirstGlobalIds)
{
	EXPECT_EQ(TaskIdForName("TASK_ADD_HEALTH"), 1000000137);
	EXPECT_EQ(AI_TaskIdTable().GetNextId(), 1000000138);
	EXPECT_EQ(ScheduleIdForName("SCHED_FAIL"), 1000000079);
	EXPECT_EQ(ConditionIdForName("COND_TALKER_RESPOND_TO_QUESTION"), 1000000065);
	EXPECT_EQ(ScheduleIdForName("sched_idle_stand"), 1000000001) << "names compare without regard to case";
	EXPECT_STREQ(TaskNameForId(1000000002), "TASK_WAIT");
	EXPECT_EQ(AI_SquadSlotIdTable().NameToId("SQUAD_SLOT_INVESTIGATE_SOUND"), 1000000002);
	// The slot constant is compared with the table's id directly, without adding the base, so the
	// constant must already hold a global id.
	EXPECT_EQ(AI_SquadSlotIdTable().NameToId("SQUAD_SLOT_ATTACK1"), SQUAD_SLOT_ATTACK1);
}

// The derived space starts at local 138, right after the parent's last task, 137. Lower ids are
// passed to the parent both ways, so 5 and 1000000005 convert into each other although this space
// holds neither. 140 is past the last id added and gives -1, as does -1 itself.
TEST_F(AIIdSpaceTest, ADerivedSpaceContinuesAfterItsParentAndAsksItForTheBaseIds)
{
	CAI_ClassIdSpaces derived;
	derived.Init("CDerivedNPC", &AI_ScheduleIdTable(), &AI_TaskIdTable(), &AI_ConditionIdTable(),
				 &CAI_BaseNPC::BaseClassIdSpaces());
	CAI_LocalIdSpace &tasks = derived.m_TaskIds;
	ASSERT_TRUE(tasks.AddSymbol("TASK_DERIVED_LOOK", 138, "task", "CDerivedNPC"));
	ASSERT_TRUE(tasks.AddSymbol("TASK_DERIVED_BOW", 139, "task", "CDerivedNPC"));
	EXPECT_EQ(tasks.LocalToGlobal(138), 1000000138);
	EXPECT_EQ(TaskIdForName("TASK_DERIVED_BOW"), 1000000139);
	EXPECT_EQ(tasks.LocalToGlobal(5), 1000000005) << "through the parent";
	EXPECT_EQ(tasks.GlobalToLocal(1000000005), 5);
	EXPECT_EQ(tasks.GlobalToLocal(1000000139), 139);
	EXPECT_EQ(tasks.LocalToGlobal(140), -1);
	EXPECT_EQ(tasks.LocalToGlobal(-1), -1);
	EXPECT_EQ(tasks.GlobalToLocal(-1), -1);
	EXPECT_STREQ(derived.GetClassName(), "CDerivedNPC");
}

TEST_F(AIIdSpaceTest, IdsOutOfOrderOrWithoutATableAreRefusedWithAMessage)
{
	CScopedDeveloper developer;
	CAI_GlobalIdTable table;
	CAI_LocalIdSpace root(true);
	CAI_LocalIdSpace parent;
	CAI_LocalIdSpace derived;
	CAI_LocalIdSpace uninitialised;
	root.Init(&table);
	parent.Init(&table);
	// This makes 5 the parent's first id, which two rows below depend on: the derived space may
	// not start at 0, and the parent may not go back to 3.
	ASSERT_TRUE(parent.AddSymbol("PARENT_FIRST", 5, "task", "CParent"));
	derived.Init(&table, &parent);
	const struct
	{
		const char *pszCase;
		CAI_LocalIdSpace *pSpace;
		int localId;
		const char *pszMessage;
	} rows[] = {
		{"no table", &uninitialised, 0, "ERROR: Adding symbol to uninitialized table CTest\n"},
		{"a first id not above the parent's base", &derived, 0, "ERROR: Bad task LOCALID for CTest\n"},
		{"an id below the base", &parent, 3, "ERROR: task First added CTest must be first LOCALID!\n"},
	};
	for (const auto &row : rows)
	{
		SCOPED_TRACE(row.pszCase);
		// The capture is made anew for each row, so the text compared holds that row's message
		// only. The kind and class in the messages are the third and fourth arguments of
		// AddSymbol.
		testsupport::CSpewCapture spew;
		EXPECT_FALSE(row.pSpace->AddSymbol("REFUSED", row.localId, "task", "CTest"));
		EXPECT_EQ(spew.Text(), row.pszMessage);
	}
	// A refused symbol must leave no trace: none of the rows may have put the name into the shared
	// table.
	EXPECT_EQ(table.NameToId("REFUSED"), -1);

	// A root space whose first id is 2 covers 0 only: the name is not
	// registered until a later id extends the range to it.
	ASSERT_TRUE(root.AddSymbol("ROOT_TWO", 2, "task", "CTest"));
	EXPECT_EQ(root.GetLocalTop(), 0);
	EXPECT_EQ(table.NameToId("ROOT_TWO"), -1);
	ASSERT_TRUE(root.AddSymbol("ROOT_THREE", 3, "task", "CTest"));
	EXPECT_EQ(root.GetLocalTop(), 3);
	// The global id is asked from the space instead of being written out, because the parent has
	// already registered a name in the same table.
	EXPECT_EQ(table.NameToId("ROOT_THREE"), root.LocalToGlobal(3));
}

// Adding FIRST at ...004 moves the next id to ...005. Adding it again at ...002 moves the name
// there and frees the old id, which then has no name. An unknown id gives a null pointer, while -1
// gives the text "<<null>>", so callers that print a name must tell the two apart.
TEST_F(AIIdSpaceTest, AGlobalTableNamesIdsAndTakesANewIdForANameAddedAgain)
{
	CAI_GlobalIdTable table;
	EXPECT_EQ(table.GetNextId(), 1000000000);
	table.AddSymbol("FIRST", 1000000004);
	EXPECT_EQ(table.GetNextId(), 1000000005);
	table.AddSymbol("FIRST", 1000000002);
	EXPECT_EQ(table.NameToId("first"), 1000000002);
	EXPECT_EQ(table.GetNextId(), 1000000005) << "the next id is never lowered";
	table.AddSymbol("IGNORED", -1);
	EXPECT_EQ(table.NameToId("IGNORED"), -1);
	EXPECT_STREQ(table.IdToName(-1), "<<null>>");
	EXPECT_STREQ(table.IdToName(1000000002), "FIRST");
	EXPECT_EQ(table.IdToName(1000000004), nullptr);
	table.Clear();
	EXPECT_EQ(table.NameToId("FIRST"), -1);
	EXPECT_EQ(table.GetNextId(), 1000000000);
}

// An NPC names its local or global task and condition ids through its class's spaces.
TEST_F(AIIdSpaceTest, TheNPCNamesItsIdsLocalOrGlobal)
{
	auto *pNPC = static_cast<CAI_BaseNPC *>(Create("test_idspace_npc"));
	ASSERT_NE(pNPC, nullptr);
	EXPECT_STREQ(pNPC->TaskName(TASK_WAIT), "TASK_WAIT");
	EXPECT_STREQ(pNPC->TaskName(1000000002), "TASK_WAIT");
	EXPECT_STREQ(pNPC->TaskName(-1), "<<null>>");
	EXPECT_STREQ(pNPC->ConditionName(COND_NEW_ENEMY), "COND_NEW_ENEMY");
	EXPECT_EQ(pNPC->GetGlobalScheduleId(SCHED_FAIL), 1000000079);
	EXPECT_EQ(pNPC->GetLocalScheduleId(1000000079), SCHED_FAIL);
	EXPECT_EQ(pNPC->GetLocalTaskId(1000000137), TASK_ADD_HEALTH);
	// The test class has no id spaces of its own, so the class named here is the base that owns
	// them.
	EXPECT_STREQ(pNPC->GetSchedulingClassName(), "CAI_BaseNPC");
}
} // namespace

// It adds no tasks, schedules or conditions, so what it answers about ids is the base NPC's
// answer. The factory below lets the test create it by name.
class CIdSpaceTestNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CIdSpaceTestNPC, CAI_BaseNPC);
};
ENTITY_FACTORY(test_idspace_npc, CIdSpaceTestNPC);
