// The node entities: the node each class adds, the keys and spawn flags it
// hands the node, the editor ids, a graph loaded from its file, and the
// entity's removal at spawn.
#include "graphbuildfixture.h"
#include "scopeddeveloper.h"
#include "support/testsupport.h"

#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/entities/list/entitylist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Spawns node and hint entities from map text and checks what they leave behind. NodeText writes
// the keys of one entity and SpawnEntities runs them through spawning; a node entity is gone
// afterwards, so the checks read the network, the edit state table and the surviving ai_hint
// entities. CNodeEnt::m_nNodeCount is a running number shared by the node entities. While
// g_bGraphReady is false an entity adds its own node, and once it is true the running number picks
// a node that is already there, so such tests add their nodes and set the flag before spawning.
TEST_F(GraphBuildTest, EachNodeClassAddsItsKindOfNodeAndLeavesNoEntity)
{
	struct Case
	{
		const char *m_pszClass;
		int m_nNodeType; // NODE_ANY: no node
	};
	const Case cases[] = {
		{"info_node", NODE_GROUND},		   {"info_node_hint", NODE_GROUND}, {"info_node_air", NODE_AIR},
		{"info_node_air_hint", NODE_AIR}, {"info_node_climb", NODE_CLIMB}, {"info_hint", NODE_ANY},
	};
	LoadWorld(FLOOR_BRUSH);
	for (const Case &c : cases)
	{
		// The count before the spawn is also the index of the node about to be added, and spaces
		// the entities: the five node classes land at x 0, 16, 32, 48 and 64.
		const int before = m_pNetwork->NumNodes();
		const int counterBefore = CNodeEnt::m_nNodeCount;
		SpawnEntities(NodeText(Vector(16.0f * before, 0, 40), c.m_pszClass, "\"angles\" \"0 90 0\""));
		EXPECT_EQ(gEntList.FindEntityByClassname(nullptr, c.m_pszClass), nullptr) << c.m_pszClass;
		if (c.m_nNodeType == NODE_ANY)
		{
			EXPECT_EQ(m_pNetwork->NumNodes(), before) << c.m_pszClass;
			EXPECT_EQ(CNodeEnt::m_nNodeCount, counterBefore) << "a hint without a node owns no node number";
			continue;
		}
		ASSERT_EQ(m_pNetwork->NumNodes(), before + 1) << c.m_pszClass;
		const CAI_Node *pNode = m_pNetwork->GetNode(before);
		EXPECT_EQ(pNode->GetType(), c.m_nNodeType) << c.m_pszClass;
		EXPECT_EQ(pNode->GetOrigin(), Vector(16.0f * before, 0, 40)) << c.m_pszClass;
		EXPECT_EQ(pNode->GetYaw(), 90.0f) << c.m_pszClass;
		EXPECT_EQ(pNode->GetHint(), nullptr) << c.m_pszClass << ": no hint type, group or name";
		EXPECT_EQ(CNodeEnt::m_nNodeCount, counterBefore + 1);
	}
}

TEST_F(GraphBuildTest, AHintOnlyEntityWithoutHintTypeIsReportedWithItsEditorId)
{
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	SpawnEntities(NodeText(Vector(0, 0, 0), "info_hint", "\"nodeid\" \"41\""));
	EXPECT_NE(spew.Text().find("WARNING: Hint node (VarnokID: 41) with no hint type!\n"), std::string::npos);
	EXPECT_EQ(m_pNetwork->NumNodes(), 0);
}

TEST_F(GraphBuildTest, SpawnFlagsBecomeNodeInfoAndTheNoDropFlagKeepsThePlacedHeight)
{
	// The flags add up to 0x800601, of which only 0x201 may reach the node.
	LoadWorld(FLOOR_BRUSH);
	// Hull 0 fits untested (0x1), no floor drop (0x200); 0x400 and above are not node bits.
	SpawnEntities(NodeText(Vector(0, 0, 50), "info_node", "\"spawnflags\" \"" + std::to_string(0x1 | 0x200 | 0x800400) +
															  "\"") +
				  NodeText(Vector(60, 0, 50)));
	// Nodes are dropped by the build, not by the spawn, so the heights mean something only after
	// this call.
	Build();
	const CAI_Node *pKept = m_pNetwork->GetNode(0);
	// NODE_INFO_FALLEN is masked out because it is no spawn flag. Comparing the whole remaining
	// word, not single bits, also proves that 0x800400 left nothing behind.
	EXPECT_EQ(pKept->GetInfo() & ~NODE_INFO_FALLEN,
			  static_cast<unsigned int>((NODE_INFO_FITS_HULL << HULL_HUMAN) | NODE_INFO_NO_FLOOR_DROP));
	for (int hull = 0; hull < NUM_HULLS; ++hull)
	{
		// A zero offset for every hull means the position is the placed origin: 50 + 0 = 50.
		EXPECT_EQ(pKept->GetHullZOffset(hull), 0.0f) << AI_HullName(hull);
		EXPECT_EQ(pKept->GetPosition(hull).z, 50.0f) << AI_HullName(hull);
	}
	EXPECT_NEAR(m_pNetwork->GetNode(1)->GetPosition(HULL_HUMAN).z, 0.1f, 0.04f) << "without the flag it drops";
}

TEST_F(GraphBuildTest, TheEditorIdOfANodeEntityGoesToTheEditStateTable)
{
	SpawnEntities(NodeText(Vector(0, 0, 10), "info_node", "\"nodeid\" \"7\"") +
				  NodeText(Vector(50, 0, 10), "info_node", "\"nodeid\" \"3\""));
	// Node ids follow the spawn order and editor ids follow the key, so editor id 7 belongs to
	// node 0 and 3 to node 1.
	EXPECT_EQ(m_pEditState->GetEditorIdFromNodeId(0), 7);
	EXPECT_EQ(m_pEditState->GetEditorIdFromNodeId(1), 3);
	EXPECT_EQ(m_pEditState->GetNodeIdFromEditorId(3), 1);
	// The next id is one past the largest seen, 7 + 1, not one past the last one given, which
	// would be 4.
	EXPECT_EQ(m_pEditState->GetNextEditorId(), 8);
}

TEST_F(GraphBuildTest, WithALoadedGraphNodeEntitiesAddNoNodesButCountOn)
{
	// These two nodes stand for the loaded graph. Their origins match no entity below, so a node
	// moved by a spawning entity would show.
	m_pNetwork->AddNode(Vector(1, 2, 3), 0.0f);
	m_pNetwork->AddNode(Vector(4, 5, 6), 0.0f);
	// Must come after the nodes are in and before the entities spawn, as it decides whether a
	// spawning entity adds a node.
	g_bGraphReady = true;
	SpawnEntities(NodeText(Vector(0, 0, 10)) + NodeText(Vector(0, 0, 0), "info_hint") +
				  NodeText(Vector(50, 0, 10), "info_node_air"));
	EXPECT_EQ(m_pNetwork->NumNodes(), 2);
	EXPECT_EQ(m_pNetwork->GetNode(1)->GetOrigin(), Vector(4, 5, 6));
	EXPECT_EQ(m_pNetwork->GetNode(1)->GetType(), NODE_GROUND) << "the loaded node keeps its type";
	// The info_node and the info_node_air count, the info_hint between them does not.
	EXPECT_EQ(CNodeEnt::m_nNodeCount, 2);
	EXPECT_EQ(gEntList.FindEntityByClassname(nullptr, "info_node"), nullptr);
}

TEST_F(GraphBuildTest, ANodeMadeInEditModeIsMarkedEditedAndPlacedAtOnce)
{
	LoadWorld(FLOOR_BRUSH);
	CBaseEntity *pEntity = CreateEntityByName("info_node");
	ASSERT_NE(pEntity, nullptr);
	pEntity->KeyValue("origin", "0 0 30");
	// The mark has to be set before DispatchSpawn, because the spawn hands it to the node and
	// leaves no entity to mark later.
	pEntity->m_debugOverlays |= OVERLAY_NODE_CREATED_IN_EDIT;
	DispatchSpawn(pEntity);
	ASSERT_EQ(m_pNetwork->NumNodes(), 1);
	const CAI_Node *pNode = m_pNetwork->GetNode(0);
	EXPECT_TRUE(pNode->GetInfo() & NODE_INFO_EDITED);
	EXPECT_TRUE(m_pEditState->IsRebuildPending());
	EXPECT_NEAR(pNode->GetPosition(HULL_HUMAN).z, 0.1f, 0.04f);

	// The same class spawned from map text carries no edit mark, so its offset stays 0 until a
	// build drops it.
	SpawnEntities(NodeText(Vector(50, 0, 30)));
	EXPECT_FALSE(m_pNetwork->GetNode(1)->GetInfo() & NODE_INFO_EDITED);
	EXPECT_EQ(m_pNetwork->GetNode(1)->GetHullZOffset(HULL_HUMAN), 0.0f) << "a map node waits for the build";
}

TEST_F(GraphBuildTest, ANodeEntityKeepsNoOwner)
{
	CBaseEntity *pEntity = CreateEntityByName("info_node");
	ASSERT_NE(pEntity, nullptr);
	CBaseEntity *pOwner = CreateEntityByName("info_target");
	ASSERT_NE(pOwner, nullptr);
	pEntity->SetOwnerEntity(pOwner);
	// The owner given above is discarded, so the entity reads back none.
	EXPECT_EQ(pEntity->GetOwnerEntity(), nullptr);
	// This entity was never spawned, so it has not removed itself as spawned node entities do.
	UTIL_RemoveImmediate(pEntity);
}

namespace
{
// The hints of the level, by their editor ids.
std::vector<CAI_Hint *> LevelHints()
{
	std::vector<CAI_Hint *> hints;
	// Null starts the search at the front of the entity list; after that each search resumes
	// behind the hint found last.
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "ai_hint"); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, "ai_hint"))
		hints.push_back(static_cast<CAI_Hint *>(pEntity));
	// Sorting makes the tests independent of the list's order. Hints with equal ids come out in no
	// fixed order, so a test that indexes the result needs distinct ids.
	std::sort(hints.begin(), hints.end(),
			  [](const CAI_Hint *a, const CAI_Hint *b) { return a->GetBZNodeId() < b->GetBZNodeId(); });
	return hints;
}
} // namespace

TEST_F(GraphBuildTest, AHintNodeCarriesAHintWhenItHasAHintTypeAGroupOrAName)
{
	SpawnEntities(NodeText(Vector(0, 0, 10), "info_node_hint") +
				  NodeText(Vector(40, 0, 10), "info_node_hint", "\"hinttype\" \"100\"") +
				  NodeText(Vector(80, 0, 10), "info_node_hint", "\"Group\" \"squad\"") +
				  NodeText(Vector(120, 0, 10), "info_node_air_hint", "\"targetname\" \"perch\""));
	ASSERT_EQ(m_pNetwork->NumNodes(), 4);
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetHint(), nullptr) << "an unmarked hint node is a plain node";
	// Nodes 1 to 3 have a hint type, a group and a name in turn; any one of them is enough for a
	// hint.
	for (int id = 1; id < 4; ++id)
	{
		const CAI_Hint *pHint = m_pNetwork->GetNode(id)->GetHint();
		ASSERT_NE(pHint, nullptr) << id;
		EXPECT_EQ(pHint->GetNodeId(), id);
		EXPECT_EQ(pHint->GetAbsOrigin(), m_pNetwork->GetNode(id)->GetOrigin());
	}
	EXPECT_EQ(m_pNetwork->GetNode(1)->GetHint()->HintType(), 100);
	EXPECT_STREQ(STRING(m_pNetwork->GetNode(2)->GetHint()->GetGroup()), "squad");
	EXPECT_STREQ(STRING(m_pNetwork->GetNode(3)->GetHint()->GetEntityName()), "perch");
	EXPECT_EQ(LevelHints().size(), 3u);
}

TEST_F(GraphBuildTest, AHintsStatesDefaultToTheWholeRangeOnlyWhereTheKeysGiveZero)
{
	// The first hint gives a minimum of 0 and no maximum and ends up with 1 to 3. The second gives
	// 2 and 2, which must stay.
	SpawnEntities(NodeText(Vector(0, 0, 0), "info_hint", "\"hinttype\" \"5\" \"MinimumState\" \"0\"") +
				  NodeText(Vector(8, 0, 0), "info_hint",
						   "\"hinttype\" \"5\" \"MinimumState\" \"2\" \"MaximumState\" \"2\" \"nodeid\" \"9\""));
	const std::vector<CAI_Hint *> hints = LevelHints();
	ASSERT_EQ(hints.size(), 2u);
	// The hint without a nodeid key sorts ahead of the one with 9, so it is hints[0].
	EXPECT_EQ(hints[0]->MinState(), 1);
	EXPECT_EQ(hints[0]->MaxState(), 3);
	EXPECT_EQ(hints[1]->MinState(), 2);
	EXPECT_EQ(hints[1]->MaxState(), 2);
	EXPECT_EQ(hints[1]->GetBZNodeId(), 9);
	EXPECT_EQ(hints[1]->GetNodeId(), -1) << "a hint without a node";
	EXPECT_EQ(m_pNetwork->NumNodes(), 0);
}

TEST_F(GraphBuildTest, WithALoadedGraphHintsGoToTheLoadedNodesInSpawnOrder)
{
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	for (int i = 0; i < 3; ++i)
		m_pNetwork->AddNode(Vector(100.0f * i, 0, 0), 0.0f);
	g_bGraphReady = true;
	// The entities take the running numbers 0, none, 1, 2 and 3. Hint type 3 therefore lands on
	// node 1, while hint type 4 asks for node 3, and only nodes 0 to 2 are loaded.
	SpawnEntities(NodeText(Vector(0, 0, 10)) + NodeText(Vector(5, 5, 5), "info_hint", "\"hinttype\" \"7\"") +
				  NodeText(Vector(100, 0, 10), "info_node_hint", "\"hinttype\" \"3\"") + NodeText(Vector(200, 0, 10)) +
				  NodeText(Vector(300, 0, 10), "info_node_hint", "\"hinttype\" \"4\""));
	EXPECT_EQ(m_pNetwork->NumNodes(), 3);
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetHint(), nullptr);
	ASSERT_NE(m_pNetwork->GetNode(1)->GetHint(), nullptr) << "the hint-only entity owns no node number";
	EXPECT_EQ(m_pNetwork->GetNode(1)->GetHint()->HintType(), 3);
	EXPECT_EQ(m_pNetwork->GetNode(2)->GetHint(), nullptr);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "AI node graph corrupt\n"), 1) << "the fifth node has no loaded node";
	// The entity that found no node still used up a number.
	EXPECT_EQ(CNodeEnt::m_nNodeCount, 4);
}

TEST_F(GraphBuildTest, TheLargestEditorIdIsKeptWithoutRunningTheNextIdPastIt)
{
	// This is the largest 32-bit signed value, and adding one would overflow. The next id
	// therefore stays equal to it, where 7 gives 8.
	SpawnEntities(NodeText(Vector(0, 0, 10), "info_node", "\"nodeid\" \"2147483647\""));
	EXPECT_EQ(m_pEditState->GetEditorIdFromNodeId(0), 2147483647);
	EXPECT_EQ(m_pEditState->GetNextEditorId(), 2147483647);
}

TEST_F(GraphBuildTest, ANodeEntityPastTheGraphsLimitAddsNothing)
{
	LoadWorld(FLOOR_BRUSH);
	// Filling the network directly is enough, since only the number of nodes matters here and not
	// where they stand.
	while (m_pNetwork->NumNodes() < CAI_Network::MAX_NODES)
		m_pNetwork->AddNode(Vector(0, 0, 40), 0.0f);
	SpawnEntities(NodeText(Vector(32, 0, 40), "info_node", "\"nodeid\" \"7\""));
	EXPECT_EQ(m_pNetwork->NumNodes(), CAI_Network::MAX_NODES);
	// The entity is removed at spawn even though no node could be added for it.
	EXPECT_EQ(gEntList.FindEntityByClassname(nullptr, "info_node"), nullptr);
}
