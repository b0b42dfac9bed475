// The node graph file's text: what the writer puts down, what the reader takes
// back, and how the reader copes with old, damaged and hostile files.
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_graphfile.h"
#include "dlls/ai/nodes/ai_network.h"
#include "scopeddeveloper.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Three nodes (ground, air, climb) linked 0-1 and 2-0, with editor ids.
void MakeGraph(CAI_Network &network, CAI_GraphEditState &editState)
{
	// The values have more digits than the file keeps, so rounding shows: 12.345 is written as
	// 12.35, 3.999 as 4.00 and the yaw as 90.123459.
	CAI_Node *pGround = network.AddNode(Vector(12.345f, -7.5f, 3.999f), 90.1234567f);
	pGround->SetHullZOffset(HULL_HUMAN, -2.25f);
	pGround->SetHullZOffset(HULL_LARGE_CENTERED, 38.0f);
	pGround->SetZone(4);
	// The shift binds tighter than the or, so the fits-hull bit is moved up by the hull's index
	// before the fallen flag is joined to it.
	pGround->SetInfo(NODE_INFO_FALLEN | NODE_INFO_FITS_HULL << HULL_TINY);
	CAI_Node *pAir = network.AddNode(Vector(-100, 200, 300), -45.5f);
	pAir->SetType(NODE_AIR);
	pAir->SetZone(4);
	CAI_Node *pClimb = network.AddNode(Vector(1, 2, 3), 0.0f);
	pClimb->SetType(NODE_CLIMB);
	pClimb->SetInfo(NODE_INFO_CLIMB_EXIT_LEFT);
	pClimb->SetZone(4);
	CAI_Link *pFirst = network.CreateLink(0, 1);
	CAI_Link *pSecond = network.CreateLink(2, 0);
	for (int hull = 0; hull < NUM_HULLS; ++hull)
	{
		// The first link alternates by hull, written as 3 for even and 4 for odd indices. The
		// second is 8 for each hull but HULL_LARGE, which gets 0, so a shifted column would be
		// noticed.
		pFirst->m_MoveTypes[hull] = hull % 2 ? LINK_MOVE_FLY : LINK_MOVE_GROUND | LINK_MOVE_JUMP;
		pSecond->m_MoveTypes[hull] = hull == HULL_LARGE ? 0 : LINK_MOVE_CLIMB;
	}
	editState.SetEditorId(0, 17);
	// -1 stands for a node without an editor id; it must survive the round trip like a real id.
	editState.SetEditorId(1, -1);
	editState.SetEditorId(2, 4);
}

struct GraphFileTest : ::testing::Test
{
	GraphFileResult_t Read(const std::string &text)
	{
		// The capture lasts for one read and m_Spew is overwritten each time, so a test must check
		// the messages before it reads again.
		testsupport::CSpewCapture spew;
		const GraphFileResult_t result = AI_ReadGraphText(text.c_str(), "maps/graphs/test.ain", m_Network, &m_EditState);
		m_Spew = spew.Text();
		return result;
	}

	CScopedDeveloper m_Developer;
	CAI_Network m_Network;
	// Built from the address of m_Network, so it has to be declared after the network; it is then
	// also destroyed before it.
	CAI_GraphEditState m_EditState{&m_Network};
	std::string m_Spew;
};
} // namespace

TEST(GraphFileWriteTest, AnEmptyGraphWritesTheHeaderAndZeroCounts)
{
	CAI_Network network;
	EXPECT_EQ(AI_WriteGraphText(network, nullptr), "Version\t27\nNumNodes:         0\nTotalNumLinks      0\n");
}

TEST(GraphFileWriteTest, RecordsAreWrittenValueBySpaceWithTheLinksFromEachNodeOnce)
{
	CAI_Network network;
	CAI_GraphEditState editState(&network);
	MakeGraph(network, editState);
	const std::string text = AI_WriteGraphText(network, &editState);
	// A node record holds the position, yaw, nine hull offsets, type, info, zone and link count.
	// The count is 2 because node 0 is an end of both links, 0-1 and 2-0.
	const std::string firstNode = "12.35,-7.50,4.00 90.123459 -2.25 0.00 0.00 0.00 0.00 0.00 0.00 0.00 38.00 2 " +
								  std::to_string(static_cast<int>(NODE_INFO_FALLEN | NODE_INFO_FITS_HULL << HULL_TINY)) +
								  " 4 2 ";
	EXPECT_EQ(text.rfind("Version\t27\nNumNodes:         3\n" + firstNode, 0), 0u) << text;
	// The last node's zone and link count run straight into the link total. Each link is one
	// record of from, to and nine move types, listed under its from node only, so the total is 2
	// although the nodes' counts add up to 4. The editor ids 17, -1 and 4 follow in node order.
	EXPECT_NE(text.find(" 4 1 TotalNumLinks      2\n0 1 3 4 3 4 3 4 3 4 3 2 0 8 8 8 8 8 8 8 0 8 17 -1 4 "),
			  std::string::npos)
		<< text;
	EXPECT_NE(text.back(), '\n');
}

TEST_F(GraphFileTest, AWrittenGraphReadsBackWithItsValuesIdsAndEditorIds)
{
	CAI_Network source;
	CAI_GraphEditState sourceState(&source);
	MakeGraph(source, sourceState);
	ASSERT_EQ(Read(AI_WriteGraphText(source, &sourceState)), GRAPHFILE_OK) << m_Spew;
	ASSERT_EQ(m_Network.NumNodes(), 3);
	const CAI_Node *pGround = m_Network.GetNode(0);
	EXPECT_EQ(pGround->GetOrigin(), Vector(12.35f, -7.5f, 4.0f)) << "two decimals";
	EXPECT_FLOAT_EQ(pGround->GetYaw(), 90.123459f) << "six decimals";
	EXPECT_FLOAT_EQ(pGround->GetHullZOffset(HULL_HUMAN), -2.25f);
	EXPECT_FLOAT_EQ(pGround->GetHullZOffset(HULL_LARGE_CENTERED), 38.0f);
	EXPECT_EQ(pGround->GetInfo(), source.GetNode(0)->GetInfo()) << "the high bit survives as a signed number";
	for (int id = 0; id < 3; ++id)
	{
		EXPECT_EQ(m_Network.GetNode(id)->GetId(), id);
		EXPECT_EQ(m_Network.GetNode(id)->GetType(), source.GetNode(id)->GetType()) << id;
		EXPECT_EQ(m_Network.GetNode(id)->GetZone(), 4) << id;
		EXPECT_EQ(m_Network.GetNode(id)->NumLinks(), source.GetNode(id)->NumLinks()) << id;
		EXPECT_EQ(m_EditState.GetEditorIdFromNodeId(id), sourceState.GetEditorIdFromNodeId(id)) << id;
	}
	for (const auto &[from, to] : {std::pair{0, 1}, std::pair{2, 0}})
	{
		const CAI_Link *pRead = m_Network.GetNode(from)->GetLink(to);
		const CAI_Link *pWritten = source.GetNode(from)->GetLink(to);
		ASSERT_NE(pRead, nullptr);
		EXPECT_EQ(pRead->m_nFromNode, from);
		for (int hull = 0; hull < NUM_HULLS; ++hull)
			EXPECT_EQ(pRead->m_MoveTypes[hull], pWritten->m_MoveTypes[hull]) << from << " " << hull;
	}
	// The next free id is one above the highest id read: 17 gives 18, and neither -1 nor 4 changes
	// that.
	EXPECT_EQ(m_EditState.GetNextEditorId(), 18);
	// Rounding happens only on the first write; the values read back are already rounded, so a
	// second write gives the same text.
	EXPECT_EQ(AI_WriteGraphText(m_Network, &m_EditState), AI_WriteGraphText(source, &sourceState));
}

TEST_F(GraphFileTest, OnlyVersion27IsReadAndTheFirstWordIsNotChecked)
{
	EXPECT_EQ(Read("Version\t26\nNumNodes:         0\nTotalNumLinks      0\n"), GRAPHFILE_OUT_OF_DATE);
	EXPECT_NE(m_Spew.find("AI node graph maps/graphs/test.ain is out of date\n"), std::string::npos);
	// The labels are skipped as words whatever they say; only the 27, the counts and the records
	// matter. This is one node with no links and the editor id -1.
	EXPECT_EQ(Read("Anything 27 Nodes 1 0,0,0 0 0 0 0 0 0 0 0 0 0 2 0 0 0 Links 0 -1"), GRAPHFILE_OK) << m_Spew;
	EXPECT_EQ(m_Network.NumNodes(), 1);
	// With no readable version number the file counts as out of date, just like an older version,
	// and not as damaged.
	EXPECT_EQ(Read(""), GRAPHFILE_OUT_OF_DATE);
	EXPECT_EQ(Read("Version\tX\n"), GRAPHFILE_OUT_OF_DATE);
}

// A node count the graph cannot hold stops nothing: the file is out of date.
TEST_F(GraphFileTest, ANodeCountOutsideTheLimitIsReportedAsCorrupt)
{
	// One count above the limit, one negative, one too large for a 32-bit int, one that is no
	// number and one missing: each must be refused before a node is added.
	for (const char *pszCount : {"1501", "-1", "99999999999", "many", ""})
	{
		const std::string text = std::string("Version\t27\nNumNodes:         ") + pszCount + "\n";
		EXPECT_EQ(Read(text), GRAPHFILE_BAD_NODE_COUNT) << pszCount;
		EXPECT_NE(m_Spew.find("AI node graph maps/graphs/test.ain is corrupt\n"), std::string::npos) << pszCount;
		EXPECT_EQ(m_Network.NumNodes(), 0) << pszCount;
	}
}

TEST_F(GraphFileTest, AFileCutShortOrHoldingWrongValuesIsDamaged)
{
	// The header and first node are valid, and so is the tail added after the second record, so
	// the result can only come from that second record.
	const std::string header = "Version 27\nNumNodes: 2\n";
	const std::string node = "0,0,0 0 0 0 0 0 0 0 0 0 0 2 0 4 1 ";
	const char *const damaged[] = {
		"0,0,0 0 0 0",							// a node record cut short
		"0 0 0 0 0 0 0 0 0 0 0 0 2 0 4 1 ",		// no commas in the position
		"nan,0,0 0 0 0 0 0 0 0 0 0 0 2 0 4 1 ", // not a finite number
		"0,0,0 0 0 0 0 0 0 0 0 0 0 9 0 4 1 ",	// no such node type
	};
	for (const char *pszSecond : damaged)
	{
		// A fresh network for each case keeps nodes taken in before the damage from reaching the
		// next case.
		CAI_Network network;
		testsupport::CSpewCapture spew;
		const std::string text = header + node + pszSecond + " TotalNumLinks 0\n-1 -1 ";
		EXPECT_EQ(AI_ReadGraphText(text.c_str(), "g.ain", network, nullptr), GRAPHFILE_TRUNCATED) << pszSecond;
		EXPECT_NE(spew.Text().find("AI node graph g.ain is corrupt"), std::string::npos);
	}
	// One whole link of two ends and nine move types is present, so the reader runs out of text at
	// the second of the five.
	EXPECT_EQ(Read(header + node + node + "TotalNumLinks 5\n0 1 1 1 1 1 1 1 1 1 1 "), GRAPHFILE_TRUNCATED)
		<< "fewer links than counted";
	CAI_Network network;
	// Two nodes need two editor ids and only the 7 is there. The ids are required even when no
	// edit state is passed to keep them.
	EXPECT_EQ(AI_ReadGraphText((header + node + node + "TotalNumLinks 0\n7 ").c_str(), "g.ain", network, nullptr),
			  GRAPHFILE_TRUNCATED)
		<< "an editor id missing";
}

TEST_F(GraphFileTest, RefusedLinksSkipTheirMoveTypesAndTheRestIsRead)
{
	const std::string node = "0,0,0 0 0 0 0 0 0 0 0 0 0 2 0 4 1 ";
	// The links are 0 to 7 (no such node), 1 to itself, -5 to 0 (no such node) and 1 to 0, the
	// only good one. Each refused link must still use up its nine move types, or the next link
	// would be read from the wrong place.
	const std::string text = "Version 27\nNumNodes: 2\n" + node + node + "TotalNumLinks 4\n" +
							 "0 7 1 1 1 1 1 1 1 1 1 " + "1 1 2 2 2 2 2 2 2 2 2 " + "-5 0 3 3 3 3 3 3 3 3 3 " +
							 "1 0 1 2 3 4 5 6 7 8 9 " + "10 11 ";
	ASSERT_EQ(Read(text), GRAPHFILE_OK) << m_Spew;
	EXPECT_EQ(testsupport::CountOf(m_Spew, "Attempted to create link to node that doesn't exist\n"), 2);
	EXPECT_EQ(testsupport::CountOf(m_Spew, "Attempted to link a node to itself\n"), 1);
	const CAI_Link *pLink = m_Network.GetNode(0)->GetLink(1);
	ASSERT_NE(pLink, nullptr);
	// The link is found from node 0 but keeps the direction of the file, where it starts at node
	// 1.
	EXPECT_EQ(pLink->m_nFromNode, 1);
	EXPECT_EQ(pLink->m_MoveTypes[0], 1);
	EXPECT_EQ(pLink->m_MoveTypes[8], 9);
	EXPECT_EQ(m_Network.GetNode(0)->NumLinks(), 1);
	// The second id comes out as 11 only if the reader was still in step after all four links.
	EXPECT_EQ(m_EditState.GetEditorIdFromNodeId(1), 11);
}

TEST_F(GraphFileTest, EachDuplicateEditorIdIsListedOnceHoweverOftenItRepeats)
{
	const std::string node = "0,0,0 0 0 0 0 0 0 0 0 0 0 2 0 4 0 ";
	std::string text = "Version 27\nNumNodes: 6\n";
	for (int i = 0; i < 6; ++i)
		text += node;
	// Id 5 is used three times but named once in the report, while the repeated -1 is left out.
	ASSERT_EQ(Read(text + "TotalNumLinks 0\n5 -1 5 9 5 -1 "), GRAPHFILE_OK) << m_Spew;
	EXPECT_NE(m_Spew.find("** Duplicate Varnok Node IDs: 5, \n** Should run \"Check For Problems\" on the QMF "
						  "then verify dynamic links\n"),
			  std::string::npos)
		<< m_Spew;
	EXPECT_EQ(testsupport::CountOf(m_Spew, "Duplicate"), 1);
	EXPECT_EQ(testsupport::CountOf(m_Spew, "-1, "), 0) << "no editor id is not a duplicate";

	CAI_Network network;
	CAI_GraphEditState state(&network);
	testsupport::CSpewCapture spew;
	// Two nodes without an id among unique ids must not bring up the report at all.
	ASSERT_EQ(AI_ReadGraphText((text + "TotalNumLinks 0\n1 2 3 -1 -1 4 ").c_str(), "g.ain", network, &state),
			  GRAPHFILE_OK);
	EXPECT_EQ(spew.Text().find("Duplicate"), std::string::npos);
}
