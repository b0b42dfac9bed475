// The node graph's first form: the hull table, node positions, the node and
// link limits, connectivity and the editor ids of the edit state.
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/ai/nodes/ai_network.h"
#include "scopeddeveloper.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>

// An unknown or null name gives HULL_HUMAN and no error value, so a caller cannot tell a misspelt
// name from the human hull.
TEST(AIHullTest, NamesAreFoundWithoutRegardToCaseAndUnknownNamesGiveTheFirstHull)
{
	EXPECT_EQ(AI_HullFromName("large_hull"), HULL_LARGE);
	EXPECT_EQ(AI_HullFromName("TINY_CENTERED_HULL"), HULL_TINY_CENTERED);
	EXPECT_EQ(AI_HullFromName("no_such_hull"), HULL_HUMAN);
	EXPECT_EQ(AI_HullFromName(nullptr), HULL_HUMAN);
	EXPECT_STREQ(AI_HullName(HULL_LARGE_CENTERED), "LARGE_CENTERED_HULL");
	EXPECT_EQ(AI_HullBit(HULL_LARGE_CENTERED), 0x100);
	EXPECT_EQ(AI_HullWidth(HULL_HUMAN), 26.0f);
	EXPECT_EQ(AI_HullLength(HULL_WIDE_SHORT), 70.0f);
	EXPECT_EQ(AI_HullHeight(HULL_LARGE), 100.0f);
	EXPECT_EQ(AI_HullSmallMins(HULL_SMALL_CENTERED), Vector(-12, -12, -12));
}

TEST(AIHullTest, AHullIndexOutsideTheTableReadsAsTheHumanHull)
{
	for (const int hull : {-1, static_cast<int>(NUM_HULLS), 100000000})
	{
		EXPECT_EQ(AI_HullWidth(hull), AI_HullWidth(HULL_HUMAN)) << hull;
		EXPECT_STREQ(AI_HullName(hull), "HUMAN_HULL") << hull;
	}
}

TEST(AINodeTest, MoveTypeBitsHaveAnIndexOnlyOneAtATime)
{
	EXPECT_EQ(MoveTypeBitToIndex(LINK_MOVE_GROUND), 0);
	EXPECT_EQ(MoveTypeBitToIndex(LINK_MOVE_JUMP), 1);
	EXPECT_EQ(MoveTypeBitToIndex(LINK_MOVE_FLY), 2);
	EXPECT_EQ(MoveTypeBitToIndex(LINK_MOVE_CLIMB), 3);
	// The index is the position of a single bit, so two bits together have none, and neither has
	// an empty mask.
	EXPECT_EQ(MoveTypeBitToIndex(LINK_MOVE_GROUND | LINK_MOVE_JUMP), -1);
	EXPECT_EQ(MoveTypeBitToIndex(0), -1);
}

TEST(AINodeTest, PositionsStandOnTheHullsFloorAndClimbNodesStandOffTheirWall)
{
	CAI_Network network;
	CAI_Node *pGround = network.AddNode(Vector(10, 20, 30), 0.0f);
	// The offset is kept per hull and added to z: 30 - 6 = 24 for the human hull, while the tiny
	// hull has none set and stays at 30.
	pGround->SetHullZOffset(HULL_HUMAN, -6.0f);
	EXPECT_EQ(pGround->GetPosition(HULL_HUMAN), Vector(10, 20, 24));
	EXPECT_EQ(pGround->GetPosition(HULL_TINY), Vector(10, 20, 30));

	CAI_Node *pAir = network.AddNode(Vector(1, 2, 3), 0.0f);
	pAir->SetType(NODE_AIR);
	// An air node ignores the offset; were it added, z would be 53.
	pAir->SetHullZOffset(HULL_HUMAN, 50.0f);
	EXPECT_EQ(pAir->GetPosition(HULL_HUMAN), Vector(1, 2, 3));

	// Hull 0 is 26 wide: the climber stands 21 units off the climb node.
	struct ClimbCase
	{
		unsigned int m_nInfo;
		Vector m_vecExpected;
	};
	// At yaw 0 the climber stands at -21 along x, or at +21 when leaving forward. Leaving left or
	// right keeps the -21 and moves 42 units along y. The last case sets two bits to show that
	// forward wins.
	const ClimbCase cases[] = {
		{0, Vector(-21, 0, 0)},
		{NODE_INFO_CLIMB_EXIT_FORWARD, Vector(21, 0, 0)},
		{NODE_INFO_CLIMB_EXIT_LEFT, Vector(-21, 42, 0)},
		{NODE_INFO_CLIMB_EXIT_RIGHT, Vector(-21, -42, 0)},
		{NODE_INFO_CLIMB_EXIT_FORWARD | NODE_INFO_CLIMB_EXIT_LEFT, Vector(21, 0, 0)},
	};
	for (const ClimbCase &climb : cases)
	{
		CAI_Node *pClimb = network.AddNode(Vector(0, 0, 0), 0.0f);
		pClimb->SetType(NODE_CLIMB);
		pClimb->SetInfo(climb.m_nInfo);
		const Vector position = pClimb->GetPosition(HULL_HUMAN);
		EXPECT_NEAR(position.x, climb.m_vecExpected.x, 1e-3f) << climb.m_nInfo;
		EXPECT_NEAR(position.y, climb.m_vecExpected.y, 1e-3f) << climb.m_nInfo;
	}
	// An id outside the graph gives zeros, -1 included, so the result alone cannot be told from a
	// node at the origin.
	EXPECT_EQ(network.GetNodePosition(HULL_HUMAN, 99), Vector(0, 0, 0));
	EXPECT_EQ(network.GetNodePosition(HULL_HUMAN, -1), Vector(0, 0, 0));
	EXPECT_EQ(network.GetNodeYaw(-1), 0.0f);
}

// Replacing the last node would leave its neighbours holding links to a node
// that is gone: the node past the limit is refused and the graph stays whole.
TEST(AINetworkTest, TheNodePastTheLimitIsRefusedAndTheLastNodeKeepsItsLinks)
{
	CAI_Network network;
	for (int i = 0; i < CAI_Network::MAX_NODES; ++i)
		network.AddNode(Vector(static_cast<float>(i), 0, 0), 0.0f);
	CAI_Node *pLast = network.GetNode(CAI_Network::MAX_NODES - 1);
	CAI_Link *pLink = network.CreateLink(0, CAI_Network::MAX_NODES - 1);
	ASSERT_NE(pLink, nullptr);
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	// Height and yaw differ from those of the last node, so an overwrite would show in the origin
	// check below.
	EXPECT_EQ(network.AddNode(Vector(0, 0, 99), 45.0f), nullptr);
	EXPECT_EQ(network.NumNodes(), CAI_Network::MAX_NODES);
	EXPECT_EQ(network.GetNode(CAI_Network::MAX_NODES - 1), pLast);
	EXPECT_EQ(pLast->GetOrigin(), Vector(CAI_Network::MAX_NODES - 1, 0, 0));
	EXPECT_EQ(pLast->GetLink(0), pLink);
	EXPECT_NE(spew.Text().find("ERROR: too many nodes in map"), std::string::npos);
}

TEST(AINetworkTest, LinksAreRefusedForBadNodesSelfLinksAndFullNodesWithoutBeingHalfAttached)
{
	CAI_Network network;
	// One node to be filled, MAX_NODE_LINKS partners and two to spare. Id 99 below is outside the
	// graph only while MAX_NODE_LINKS stays under 97.
	for (int i = 0; i < CAI_Node::MAX_NODE_LINKS + 3; ++i)
		network.AddNode(Vector(static_cast<float>(i), 0, 0), 0.0f);
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	EXPECT_EQ(network.CreateLink(0, 99), nullptr);
	EXPECT_EQ(network.CreateLink(-1, 0), nullptr);
	EXPECT_NE(spew.Text().find("Attempted to create link to node that doesn't exist\n"), std::string::npos);
	EXPECT_EQ(network.CreateLink(2, 2), nullptr);
	EXPECT_NE(spew.Text().find("Attempted to link a node to itself\n"), std::string::npos);

	for (int i = 1; i <= CAI_Node::MAX_NODE_LINKS; ++i)
		ASSERT_NE(network.CreateLink(0, i), nullptr) << i;
	const int spare = CAI_Node::MAX_NODE_LINKS + 1;
	EXPECT_EQ(network.CreateLink(0, spare), nullptr);
	// Here the node with room comes first and the full one second. If the first end were attached
	// before the second was checked, spare would keep a link that node 0 does not have; its count
	// of 0 rules that out.
	EXPECT_EQ(network.CreateLink(spare, 0), nullptr);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "Node 0 has too many links\n"), 2);
	EXPECT_EQ(network.GetNode(spare)->NumLinks(), 0);
	EXPECT_EQ(network.GetNode(0)->NumLinks(), CAI_Node::MAX_NODE_LINKS);

	// GetLink takes the id of the node at the other end, not a position: by position, entry 5
	// would lead to node 6. Both nodes hold the same link object, and DestNodeID gives the end
	// opposite to the id passed in.
	CAI_Link *pLink = network.GetNode(0)->GetLink(5);
	ASSERT_NE(pLink, nullptr);
	EXPECT_EQ(network.GetNode(5)->GetLink(0), pLink);
	EXPECT_EQ(pLink->DestNodeID(5), 0);
	EXPECT_EQ(pLink->DestNodeID(0), 5);
	EXPECT_EQ(network.GetNode(0)->GetLink(spare), nullptr);
}

TEST(AINetworkTest, ConnectivityFollowsTheZones)
{
	CAI_Network network;
	// Nodes 0 and 1 are isolated, 2 is edited, 3 and 4 share zone 4, and 5 is alone in zone 5.
	// They all stand at one point, as distance plays no part.
	const int zones[] = {CAI_Network::ZONE_ISOLATED, CAI_Network::ZONE_ISOLATED, CAI_Network::ZONE_EDITED, 4, 4, 5};
	for (int zone : zones)
		network.AddNode(Vector(0, 0, 0), 0.0f)->SetZone(zone);
	// The rules apply in this order: same id, isolated, edited, equal zones. Comparing zones
	// sooner would join the two isolated nodes, whose zone values are the same.
	EXPECT_TRUE(network.IsConnected(0, 0)) << "a node reaches itself, even alone";
	EXPECT_FALSE(network.IsConnected(0, 1)) << "isolated nodes";
	EXPECT_FALSE(network.IsConnected(0, 2)) << "isolation beats an edit";
	EXPECT_TRUE(network.IsConnected(2, 5)) << "an edited node reaches everything";
	EXPECT_TRUE(network.IsConnected(3, 4));
	EXPECT_FALSE(network.IsConnected(3, 5));
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	EXPECT_FALSE(network.IsConnected(0, 6));
	EXPECT_NE(spew.Text().find("IsConnected called with invalid node IDs!\n"), std::string::npos);
}

TEST(AIGraphEditStateTest, EditorIdsMapBothWaysAndTheNextIdStaysAboveThemAll)
{
	CAI_Network network;
	CAI_GraphEditState state(&network);
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	// This has to come before the nodes are added, since the message is for an empty graph.
	EXPECT_EQ(state.GetNodeIdFromEditorId(7), -1);
	EXPECT_NE(spew.Text().find("ERROR: Trying to get BZ ID with no network!\n"), std::string::npos);
	network.AddNode(Vector(0, 0, 0), 0.0f);
	network.AddNode(Vector(0, 0, 0), 0.0f);
	state.SetEditorId(0, 7);
	state.SetEditorId(1, 3);
	// One above the highest id in use, 7 + 1, and not one above the last id set, which would give
	// 4.
	EXPECT_EQ(state.GetNextEditorId(), 8);
	EXPECT_EQ(state.GetNodeIdFromEditorId(3), 1);
	EXPECT_EQ(state.GetNodeIdFromEditorId(-1), -1);
	EXPECT_EQ(state.GetNodeIdFromEditorId(99), -1);
	EXPECT_EQ(state.GetEditorIdFromNodeId(0), 7);
	EXPECT_EQ(state.GetEditorIdFromNodeId(2), -1);
	EXPECT_EQ(state.GetEditorIdFromNodeId(-1), -1);
}
