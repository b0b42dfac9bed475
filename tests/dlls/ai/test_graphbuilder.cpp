// The node graph builder over levels of real brushes: floor drop per hull,
// duplicates, the 22.5-degree thinning of neighbours, fallen nodes, walking
// and jumping links per hull, zones and the partial build around edits.
#include "graphbuildfixture.h"
#include "scopeddeveloper.h"
#include "support/testsupport.h"

#include "dlls/ai/nodes/ai_testhull.h"

#include <gtest/gtest.h>

namespace
{
// A wall across the level at x 100..132, 512 high.
constexpr const char *WALL_BRUSH = "{ box ( 100 -1024 0 ) ( 132 1024 512 ) }\n";
} // namespace

TEST_F(GraphBuildTest, EachHullStandsATenthOfAUnitAboveTheFloorItFirstTouches)
{
	LoadWorld(FLOOR_BRUSH);
	SpawnEntities(NodeText(Vector(0, 0, 10)));
	ASSERT_EQ(m_pNetwork->NumNodes(), 1);
	Build();
	const CAI_Node *pNode = m_pNetwork->GetNode(0);
	// The engine's sweeps stop a thirty-second of a unit short of a surface.
	EXPECT_NEAR(pNode->GetPosition(HULL_HUMAN).z, 0.1f, 0.04f);
	// This hull's origin is 20 above the bottom of its box, so 0.1 becomes 20.1; the large one's
	// is 38 above, hence 38.1.
	EXPECT_NEAR(pNode->GetPosition(HULL_SMALL_CENTERED).z, 20.1f, 0.04f) << "a centred hull stands on its box's bottom";
	EXPECT_NEAR(pNode->GetPosition(HULL_LARGE_CENTERED).z, 38.1f, 0.04f);
	EXPECT_FALSE(pNode->GetInfo() & NODE_INFO_FALLEN);
}

TEST_F(GraphBuildTest, OfTwoNodesOnOneSpotTheHigherIdIsDeletedWithItsPosition)
{
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	LoadWorld(FLOOR_BRUSH);
	SpawnEntities(NodeText(Vector(8, 4, 10)) + NodeText(Vector(8, 4, 10)) + NodeText(Vector(60, 4, 10)));
	Build();
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetType(), NODE_GROUND);
	// The deleted node keeps its place in the network, so ids do not move up: the third node is
	// still 2 below.
	EXPECT_EQ(m_pNetwork->GetNode(1)->GetType(), NODE_DELETED);
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "Probable duplicate node placed at (8.000000, 4.000000, 10.000000)\n"),
			  1);
	EXPECT_NE(LinkBetween(0, 2), nullptr);
	EXPECT_EQ(m_pNetwork->GetNode(1)->NumLinks(), 0) << "a deleted node takes no links";
}

TEST_F(GraphBuildTest, OfNodesInOneDirectionOnlyTheNearestStaysANeighbour)
{
	LoadWorld(FLOOR_BRUSH);
	// Three in a line; then two at one distance 11 degrees apart.
	SpawnEntities(NodeText(Vector(0, 0, 10)) + NodeText(Vector(100, 0, 10)) + NodeText(Vector(200, 0, 10)) +
				  NodeText(Vector(0, 300, 10)) + NodeText(Vector(100, 310, 10)) + NodeText(Vector(100, 290, 10)));
	// Seen from node 0, nodes 1 and 2 lie in the same direction at 100 and 200, so node 2 drops
	// out. Seen from node 3, nodes 4 and 5 are about 5.7 degrees to either side, 11.4 apart and so
	// under 22.5, both 100.5 away; node 4 comes first and stays.
	Build();
	EXPECT_NE(LinkBetween(0, 1), nullptr);
	EXPECT_NE(LinkBetween(1, 2), nullptr);
	EXPECT_EQ(LinkBetween(0, 2), nullptr) << "the far end lies behind the middle node";
	ASSERT_NE(LinkBetween(0, 1), nullptr);
	EXPECT_EQ(LinkBetween(0, 1)->m_MoveTypes[HULL_HUMAN], LINK_MOVE_GROUND);

	EXPECT_NE(LinkBetween(3, 4), nullptr) << "of two as near, the one met first is kept";
	EXPECT_EQ(LinkBetween(3, 5), nullptr);
	// From node 4, node 5 lies straight along y and node 3 almost along x, so neither hides the
	// other.
	EXPECT_NE(LinkBetween(4, 5), nullptr);
}

TEST_F(GraphBuildTest, ANodeFarAboveItsFloorFallsAndGetsNoLinks)
{
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	LoadWorld(FLOOR_BRUSH);
	// The first node hangs 150 over the floor, beyond the 100 the builder allows, and halfway
	// between the other two. The nodeid key gives it the number 12 that the error names, which is
	// not its index 0.
	SpawnEntities(NodeText(Vector(0, 0, 150), "info_node", "\"nodeid\" \"12\"") + NodeText(Vector(60, 0, 10)) +
				  NodeText(Vector(-60, 0, 10)));
	Build();
	const CAI_Node *pHigh = m_pNetwork->GetNode(0);
	EXPECT_TRUE(pHigh->GetInfo() & NODE_INFO_FALLEN);
	EXPECT_LT(pHigh->GetHullZOffset(HULL_SMALL_CENTERED), -100.0f);
	EXPECT_EQ(pHigh->NumLinks(), 0);
	EXPECT_EQ(pHigh->GetZone(), CAI_Network::ZONE_ISOLATED);
	EXPECT_NE(spew.Text().find("ERROR: Node 0 0 150, BZ ID# 12, is either too low (fell through floor) or too high "
							   "(>100 units above floor)\n"),
			  std::string::npos);
	EXPECT_NE(LinkBetween(1, 2), nullptr) << "the nodes on the floor see each other under it";
}

TEST_F(GraphBuildTest, APitOnlyAJumpCrossesGivesJumpLinksToTheHullsThatFitThere)
{
	// Two ledges with a bottomless gap of 80 between them, under a ceiling
	// that leaves 92 units of room.
	LoadWorld("{ box ( -1024 -1024 -16 ) ( -40 1024 0 ) }\n{ box ( 40 -1024 -16 ) ( 1024 1024 0 ) }\n"
			  "{ box ( -1024 -1024 92 ) ( 1024 1024 108 ) }\n");
	SpawnEntities(NodeText(Vector(-80, 0, 10)) + NodeText(Vector(80, 0, 10)));
	Build();
	const CAI_Link *pLink = LinkBetween(0, 1);
	ASSERT_NE(pLink, nullptr);
	EXPECT_EQ(pLink->m_MoveTypes[HULL_HUMAN], LINK_MOVE_JUMP);
	EXPECT_EQ(pLink->m_MoveTypes[HULL_TINY], LINK_MOVE_JUMP);
	EXPECT_EQ(pLink->m_MoveTypes[HULL_LARGE], 0) << "100 high does not fit under the ceiling";
	for (int hull = 0; hull < NUM_HULLS; ++hull)
		EXPECT_FALSE(pLink->m_MoveTypes[hull] & LINK_MOVE_GROUND) << AI_HullName(hull);
}

TEST_F(GraphBuildTest, NodesThatSeeNoOtherAreEachInTheIsolatedZone)
{
	LoadWorld(std::string(FLOOR_BRUSH) + WALL_BRUSH);
	SpawnEntities(NodeText(Vector(0, 0, 10)) + NodeText(Vector(300, 0, 10)));
	Build();
	for (int id = 0; id < 2; ++id)
	{
		EXPECT_EQ(m_pNetwork->GetNode(id)->NumLinks(), 0);
		EXPECT_EQ(m_pNetwork->GetNode(id)->GetZone(), CAI_Network::ZONE_ISOLATED);
	}
	// Two nodes in the isolated zone have the same zone number and are still not connected; a node
	// is connected to itself even there.
	EXPECT_FALSE(m_pNetwork->IsConnected(0, 1));
	EXPECT_TRUE(m_pNetwork->IsConnected(1, 1));
}

TEST_F(GraphBuildTest, EachConnectedGroupGetsItsOwnZoneCountedFromFour)
{
	LoadWorld(std::string(FLOOR_BRUSH) + WALL_BRUSH);
	SpawnEntities(NodeText(Vector(0, 0, 10)) + NodeText(Vector(50, 40, 10)) + NodeText(Vector(300, 0, 10)) +
				  NodeText(Vector(350, 40, 10)) + NodeText(Vector(0, -80, 10)));
	Build();
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetZone(), 4);
	EXPECT_EQ(m_pNetwork->GetNode(1)->GetZone(), 4);
	EXPECT_EQ(m_pNetwork->GetNode(4)->GetZone(), 4);
	// Zones are numbered as the groups are met in id order: node 0 opens 4 and its group takes
	// node 4 along, so node 2 opens 5.
	EXPECT_EQ(m_pNetwork->GetNode(2)->GetZone(), 5);
	EXPECT_EQ(m_pNetwork->GetNode(3)->GetZone(), 5);
	EXPECT_TRUE(m_pNetwork->IsConnected(0, 4));
	EXPECT_FALSE(m_pNetwork->IsConnected(0, 3));
}

TEST_F(GraphBuildTest, ThePartialBuildRelinksAroundTheEditAndLeavesTheFarNodesAlone)
{
	LoadWorld(FLOOR_BRUSH);
	SpawnEntities(NodeText(Vector(0, 0, 10)) + NodeText(Vector(100, 40, 10)) + NodeText(Vector(900, 0, 10)) +
				  NodeText(Vector(1000, 40, 10)));
	Build();
	// Kept to compare by address: the partial build must leave this very link in place, not make
	// an equal one.
	CAI_Link *pFarLink = LinkBetween(2, 3);
	ASSERT_NE(pFarLink, nullptr);
	const int farZone = m_pNetwork->GetNode(2)->GetZone();
	ASSERT_EQ(farZone, 5);

	// The new node gets id 4. It is added after the full build and not dropped to the floor yet;
	// the edited mark tells the partial build where to work.
	CAI_Node *pEdited = m_pNetwork->AddNode(Vector(-100, 40, 10), 0.0f);
	pEdited->AddInfo(NODE_INFO_EDITED);
	g_AIGraphBuilder.PartialBuild(m_pNetwork.get());

	EXPECT_NE(LinkBetween(4, 0), nullptr);
	EXPECT_NE(LinkBetween(0, 4), nullptr);
	EXPECT_NE(LinkBetween(0, 1), nullptr) << "the rebuilt node keeps its unchanged neighbour";
	EXPECT_NEAR(pEdited->GetPosition(HULL_HUMAN).z, 0.1f, 0.04f);
	// Nodes 0 and 1, about 108 and 200 units from the edit, are rebuilt with it; nodes 2 and 3,
	// 1000 and more away, are not.
	for (const int id : {0, 1, 4})
	{
		EXPECT_EQ(m_pNetwork->GetNode(id)->GetZone(), CAI_Network::ZONE_EDITED) << id;
		EXPECT_TRUE(m_pNetwork->GetNode(id)->GetInfo() & NODE_INFO_IN_REBUILD) << id;
	}
	EXPECT_EQ(LinkBetween(2, 3), pFarLink);
	EXPECT_EQ(m_pNetwork->GetNode(2)->GetZone(), farZone);
	EXPECT_FALSE(m_pNetwork->GetNode(3)->GetInfo() & NODE_INFO_IN_REBUILD);
	EXPECT_TRUE(m_pNetwork->IsConnected(4, 2)) << "an edited node is connected to everything until the next build";
}

TEST_F(GraphBuildTest, TheDebugPairTracesItsConnectionTestAndNoOtherPair)
{
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	LoadWorld(std::string(FLOOR_BRUSH) + WALL_BRUSH);
	SpawnEntities(NodeText(Vector(0, 0, 10)) + NodeText(Vector(60, 0, 10)) + NodeText(Vector(300, 0, 10)));
	// The pair is given as 1, 0 and still matches the test from 0 to 1: the order does not matter.
	CAI_GraphBuilder::SetDebugPair(1, 0);
	Build();
	const std::string text = spew.Text();
	EXPECT_NE(text.find("Testing connection between 0 and 1:\n"), std::string::npos);
	EXPECT_NE(text.find("      Nodes connect for ground movement\n"), std::string::npos);
	EXPECT_NE(text.find("   Added link\n"), std::string::npos);
	// One link serves both directions, so the test from 1 to 0 ends at once. Both lines are
	// searched as one string, so nothing may come between them.
	EXPECT_NE(text.find("Testing connection between 1 and 0:\n   Nodes already connected\n"), std::string::npos);
	EXPECT_EQ(text.find("Testing connection between 0 and 2"), std::string::npos);
}

TEST_F(GraphBuildTest, TheTestHullIsReturnedNonSolidAndWithoutSizeAfterABuild)
{
	testsupport::CSpewCapture spew;
	LoadWorld(FLOOR_BRUSH);
	SpawnEntities(NodeText(Vector(0, 0, 10)) + NodeText(Vector(60, 0, 10)));
	Build();
	// The second build takes the hull again and would complain if the first had kept it.
	Build();
	EXPECT_EQ(spew.Text().find("TestHull used and never returned"), std::string::npos);
	CAI_TestHull *pHull = CAI_TestHull::GetTestHull();
	ASSERT_NE(pHull, nullptr);
	// The hull is taken and given back here, then read through the old pointer: returning it must
	// not destroy it, just make it non-solid and empty its box.
	CAI_TestHull::ReturnTestHull();
	EXPECT_TRUE(pHull->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	EXPECT_EQ(pHull->CollisionProp()->OBBMaxs(), Vector(0, 0, 0));
}

TEST_F(GraphBuildTest, AClimbWithALedgeAheadGetsAForwardExitAndClimbLinksUpAndOver)
{
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	// A block 200 high whose top is the ledge; the climb faces it along +x.
	LoadWorld(std::string(FLOOR_BRUSH) + "{ box ( 0 -1024 0 ) ( 500 1024 200 ) }\n");
	// The bottom stands high enough for the centred hull's box to clear the floor.
	SpawnEntities(NodeText(Vector(0, 0, 30), "info_node_climb") + NodeText(Vector(0, 0, 210), "info_node_climb") +
				  NodeText(Vector(100, 0, 210)) + NodeText(Vector(-100, 200, 90), "info_node_climb"));
	// Nodes 0 and 1 are the foot and top of one climb at the block's face, 2 stands on the ledge
	// and 3 hangs clear of the block at x -100. The build adds node 4, the exit.
	Build();
	ASSERT_EQ(m_pNetwork->NumNodes(), 5) << "one exit node for the climb's top";
	const CAI_Node *pBottom = m_pNetwork->GetNode(0);
	const CAI_Node *pTop = m_pNetwork->GetNode(1);
	const CAI_Node *pExit = m_pNetwork->GetNode(4);
	EXPECT_EQ(pBottom->GetInfo(), static_cast<unsigned int>(NODE_INFO_CLIMB_BOTTOM));
	EXPECT_EQ(pTop->GetInfo(), static_cast<unsigned int>(NODE_INFO_CLIMB_ON));
	EXPECT_EQ(pExit->GetType(), NODE_CLIMB);
	EXPECT_EQ(pExit->GetInfo(), static_cast<unsigned int>(NODE_INFO_CLIMB_EXIT_FORWARD));
	EXPECT_EQ(pExit->GetOrigin(), pTop->GetOrigin());
	EXPECT_NEAR(pExit->GetPosition(HULL_HUMAN).z, 200.1f, 0.04f);
	// The top node at 210 has nothing of its own to stand on, so it takes the heights of the exit:
	// 200.1 - 210, or about -9.9.
	EXPECT_EQ(pTop->GetHullZOffset(HULL_HUMAN), pExit->GetHullZOffset(HULL_HUMAN)) << "the exit's heights";

	// The way up goes 0 to 1 and 1 to 4 as climbs, then 4 to 2 on foot. The exit has the same
	// origin as the top and is the node that stands on the ledge.
	ASSERT_NE(LinkBetween(0, 1), nullptr);
	EXPECT_EQ(LinkBetween(0, 1)->m_MoveTypes[HULL_HUMAN], LINK_MOVE_CLIMB);
	ASSERT_NE(LinkBetween(1, 4), nullptr);
	EXPECT_EQ(LinkBetween(1, 4)->m_MoveTypes[HULL_HUMAN], LINK_MOVE_CLIMB);
	ASSERT_NE(LinkBetween(4, 2), nullptr);
	EXPECT_EQ(LinkBetween(4, 2)->m_MoveTypes[HULL_HUMAN], LINK_MOVE_GROUND);
	EXPECT_EQ(LinkBetween(1, 2), nullptr) << "the climb's top stands on nothing";

	EXPECT_EQ(m_pNetwork->GetNode(3)->GetInfo(), static_cast<unsigned int>(NODE_INFO_CLIMB_ON));
	// A climb without a way off is reported but stays in the network, with no exit node made for
	// it.
	EXPECT_NE(spew.Text().find("ERROR: Climb Node 3 has no way off\n"), std::string::npos);
}
