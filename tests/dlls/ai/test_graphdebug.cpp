// The node graph's debug display: the display bits, the window of nodes drawn a
// frame, link colours, the edit summary and the partial rebuild that the first
// link display starts after edits, and the node editor's picks.
#include "nodeeditorfixture.h"

#include "dlls/ai/nodes/ai_graphdebug.h"
#include "dlls/ai/nodes/ai_hint.h"

namespace
{
int OverlaysOfKind(DebugOverlayKind_t kind)
{
	int count = 0;
	for (const DebugOverlay_t &overlay : DebugOverlay().Overlays())
		count += overlay.m_nKind == kind ? 1 : 0;
	return count;
}

// Gives the earliest overlay of the kind, or null. The pointer leads into the display's own list,
// so the tests fetch it anew after each drawing.
const DebugOverlay_t *FirstOfKind(DebugOverlayKind_t kind)
{
	for (const DebugOverlay_t &overlay : DebugOverlay().Overlays())
	{
		if (overlay.m_nKind == kind)
			return &overlay;
	}
	return nullptr;
}

class GraphDebugTest : public NodeEditorTest
{
protected:
	// Draws one frame of the display and returns what it drew.
	const std::deque<DebugOverlay_t> &DrawFrame()
	{
		DebugOverlay().ClearAllOverlays();
		DrawGraphDebug();
		return DebugOverlay().Overlays();
	}
	// Moves the clock on, its ticks with it.
	void Advance(float flSeconds)
	{
		m_Globals.m_flCurTime += flSeconds;
		// Half a tick is added before the cast cuts the fraction off; a quotient of 2.9999 would
		// otherwise give tick 2 in place of 3.
		m_Globals.m_nTickCount = static_cast<int>(m_Globals.m_flCurTime / m_Globals.m_flIntervalPerTick + 0.5f);
	}
	void AddNodes(int count)
	{
		// Nodes stand 10 apart along x. The second argument restarts at 0 with each call, while
		// the network index runs on.
		for (int i = 0; i < count; ++i)
			AddNode(Vector(static_cast<float>(10 * i), 0, 24), i);
	}
};
} // namespace

TEST_F(GraphDebugTest, TheNodeDisplayStepsThroughBoxesTextAndOff)
{
	SetDebugBits("BigNet", GRAPH_DEBUG_NODES);
	EXPECT_EQ(m_pEditState->GetDebugFlags(), GRAPH_DEBUG_NODES);
	SetDebugBits("BigNet", GRAPH_DEBUG_NODES);
	EXPECT_EQ(m_pEditState->GetDebugFlags(), GRAPH_DEBUG_NODES | GRAPH_DEBUG_NODE_TEXT);
	SetDebugBits("BigNet", GRAPH_DEBUG_NODES);
	EXPECT_EQ(m_pEditState->GetDebugFlags(), 0);

	SetDebugBits("BigNet", GRAPH_DEBUG_CONNECT);
	EXPECT_EQ(m_pEditState->GetDebugFlags(), GRAPH_DEBUG_CONNECT);
	SetDebugBits("BigNet", GRAPH_DEBUG_CONNECT);
	EXPECT_EQ(m_pEditState->GetDebugFlags(), 0);
}

TEST_F(GraphDebugTest, TurningTheNodesOnMarksTheNodesTheEditHullCannotFitAt)
{
	AddNode(Vector(64, 0, 24), 0);
	AddNode(Vector(100, 0, 24), 1);
	// Same spot as node 1, but with the fits mark. That mark is one bit per hull, shifted by the
	// hull number, and overrides the test of the space.
	AddNode(Vector(100, 0, 24), 2)->AddInfo(NODE_INFO_FITS_HULL << HULL_HUMAN);
	// A leftover mark from before: turning the display on must take it off again, as node 0 stands
	// in the open.
	m_pNetwork->GetNode(0)->AddInfo(NODE_INFO_HULL_BLOCKED);
	SetDebugBits("BigNet", GRAPH_DEBUG_NODES);
	EXPECT_FALSE(m_pNetwork->GetNode(0)->GetInfo() & NODE_INFO_HULL_BLOCKED) << "open floor";
	EXPECT_TRUE(m_pNetwork->GetNode(1)->GetInfo() & NODE_INFO_HULL_BLOCKED) << "in the wall";
	EXPECT_FALSE(m_pNetwork->GetNode(2)->GetInfo() & NODE_INFO_HULL_BLOCKED) << "marked as fitting";
	DrawFrame();
	// Two boxes lie at this spot. Nodes are drawn in id order, so the search stops at the first,
	// that of the blocked node 1.
	const DebugOverlay_t *pBox = nullptr;
	for (const DebugOverlay_t &overlay : DebugOverlay().Overlays())
	{
		if (overlay.m_nKind == OVERLAY_BOX && overlay.m_vecPoints[0] == Vector(100, 0, 24))
		{
			pBox = &overlay;
			break;
		}
	}
	ASSERT_NE(pBox, nullptr);
	EXPECT_EQ(pBox->m_Color[0], 100);
	EXPECT_EQ(pBox->m_Color[1], 25);
}

TEST_F(GraphDebugTest, OverlaysLastLongEnoughForTheWindowToGoRoundTheGraph)
{
	AddNodes(1);
	SetDebugBits("BigNet", GRAPH_DEBUG_NODES);
	DrawFrame();
	const DebugOverlay_t *pBox = FirstOfKind(OVERLAY_BOX);
	ASSERT_NE(pBox, nullptr);
	EXPECT_FLOAT_EQ(pBox->m_flTimeLeft, 0.1f);

	// These join the first node, making 101. At twenty a frame the window needs six frames to come
	// round, hence 0.5 seconds in place of 0.1.
	AddNodes(100);
	DrawFrame();
	pBox = FirstOfKind(OVERLAY_BOX);
	ASSERT_NE(pBox, nullptr);
	EXPECT_FLOAT_EQ(pBox->m_flTimeLeft, 0.5f);
}

TEST_F(GraphDebugTest, EachFrameDrawsTheNextTwentyNodesAndWrapsAtTheEnd)
{
	AddNodes(25);
	m_pNetwork->GetNode(3)->SetType(NODE_DELETED);
	SetDebugBits("BigNet", GRAPH_DEBUG_NODES);
	SetDebugBits("BigNet", GRAPH_DEBUG_NODES);
	// Of 25 nodes the first frame covers 0 to 19, less the deleted node 3, which gives 19 boxes.
	// The next covers 20 to 24 and stops at the end without filling up from the start; the third
	// begins at 0 again.
	DrawFrame();
	EXPECT_EQ(OverlaysOfKind(OVERLAY_BOX), 19) << "deleted nodes are not drawn";
	EXPECT_EQ(OverlaysOfKind(OVERLAY_TEXT), 19);
	EXPECT_EQ(FirstOfKind(OVERLAY_TEXT)->m_Text, "0 (bz:0; z:0)");
	DrawFrame();
	EXPECT_EQ(OverlaysOfKind(OVERLAY_BOX), 5);
	DrawFrame();
	EXPECT_EQ(OverlaysOfKind(OVERLAY_BOX), 19);
	EXPECT_EQ(OverlaysOfKind(OVERLAY_SCREEN_TEXT), 1);
}

TEST_F(GraphDebugTest, LinksAreColouredByTheMovesTheEditHullMayMake)
{
	struct LinkCase
	{
		const char *m_pszName;
		int m_nMoveTypes;
		int m_nFlags;
		int m_nDisplayBits;
		bool m_bDrawn;
		int m_Colour[3];
	};
	const LinkCase cases[] = {
		{"walk", LINK_MOVE_GROUND, 0, 0, true, {0, 255, 50}},
		{"climb", LINK_MOVE_CLIMB, 0, 0, true, {255, 0, 255}},
		{"stale", LINK_MOVE_GROUND, LINK_STALE, 0, true, {255, 0, 0}},
		{"off", LINK_MOVE_GROUND, LINK_OFF, 0, true, {100, 100, 100}},
		{"jump hidden", LINK_MOVE_JUMP, 0, 0, false, {}},
		{"jump shown", LINK_MOVE_JUMP, 0, GRAPH_DEBUG_JUMP_LINKS, true, {0, 0, 255}},
		{"unusable", 0, 0, 0, true, {100, 25, 25}},
	};
	// The loop points the members and the globals at graphs that die with each pass, so the
	// level's own are put aside here and restored after the loop.
	CAI_Network *pLevelNetwork = m_pNetwork;
	CAI_GraphEditState *pLevelEditState = m_pEditState;
	for (const LinkCase &link : cases)
	{
		// A graph of its own for each case.
		auto pNetwork = std::make_unique<CAI_Network>();
		// Made after the network it works on, and so destroyed before it.
		auto pEditState = std::make_unique<CAI_GraphEditState>(pNetwork.get());
		m_pNetwork = g_pBigNet = pNetwork.get();
		m_pEditState = g_pGraphEditState = pEditState.get();
		AddNodes(2);
		CAI_Link *pLink = m_pNetwork->CreateLink(0, 1);
		pLink->m_MoveTypes[HULL_HUMAN] = link.m_nMoveTypes;
		// The unusable row needs a link that another hull can walk and the edit hull cannot; the
		// tiny hull gets the ground move there, and the same moves as the human one in the other
		// rows.
		pLink->m_MoveTypes[HULL_TINY] = link.m_nMoveTypes == 0 ? LINK_MOVE_GROUND : link.m_nMoveTypes;
		pLink->m_nFlags = link.m_nFlags;
		m_pEditState->AddDebugFlags(GRAPH_DEBUG_CONNECT | link.m_nDisplayBits);
		DrawFrame();
		const DebugOverlay_t *pLine = FirstOfKind(OVERLAY_LINE);
		EXPECT_EQ(pLine != nullptr, link.m_bDrawn) << link.m_pszName;
		if (!pLine)
			continue;
		EXPECT_EQ(pLine->m_vecPoints[0], Vector(10, 0, 25)) << "ground ends are raised by 1";
		for (int i = 0; i < 3; ++i)
			EXPECT_EQ(pLine->m_Color[i], link.m_Colour[i]) << link.m_pszName;
	}
	m_pNetwork = g_pBigNet = pLevelNetwork;
	m_pEditState = g_pGraphEditState = pLevelEditState;
}

TEST_F(GraphDebugTest, AnEditHidesTheLinksUntilALinkDisplayStartsTheRebuild)
{
	AddNode(Vector(-40, 0, 24), 0);
	// Links go on first: the edit below has to take their bit away, leaving the nodes and the
	// pending mark.
	SetDebugBits("BigNet", GRAPH_DEBUG_CONNECT);
	SetDebugBits("BigNet", GRAPH_DEBUG_NODES);
	LookAt(Vector(-10, 0, 0));
	Run("bz_create");
	ASSERT_EQ(m_pNetwork->NumNodes(), 2);
	EXPECT_EQ(m_pEditState->GetDebugFlags(), GRAPH_DEBUG_NODES | GRAPH_REBUILD_PENDING);
	DrawFrame();
	const DebugOverlay_t *pInfo = FirstOfKind(OVERLAY_SCREEN_TEXT);
	ASSERT_NE(pInfo, nullptr);
	EXPECT_EQ(pInfo->m_Text, "Displaying:\n  HUMAN_HULL\n\nEditing:\n  Ground (m)\n  Nodes (l)");
	EXPECT_EQ(pInfo->m_Color[1], 0) << "red while the rebuild is pending";
	EXPECT_EQ(m_pManager->m_pfnThink, nullptr) << "the node display alone starts no rebuild";

	// The edit cleared the link bit, so this call turns it on again and does not toggle it off.
	SetDebugBits("BigNet", GRAPH_DEBUG_CONNECT);
	DrawFrame();
	EXPECT_EQ(OverlaysOfKind(OVERLAY_LINE), 0) << "no links while the rebuild is pending";
	ASSERT_EQ(m_pManager->m_pfnThink, static_cast<BASEPTR>(&CAI_NetworkManager::RebuildThink));
	const float flRebuildTime = m_pManager->GetNextThink();
	EXPECT_FLOAT_EQ(flRebuildTime, m_Globals.m_flCurTime + 0.1f);
	// A second drawing halfway must not ask again, or the rebuild would slip to 0.15 seconds and
	// be put off with each frame.
	Advance(0.05f);
	DrawFrame();
	EXPECT_EQ(m_pManager->GetNextThink(), flRebuildTime) << "the rebuild is asked for once";
	m_pManager->PhysicsRunThink();
	EXPECT_TRUE(m_pEditState->IsRebuildPending()) << "not yet due";

	Advance(0.06f);
	m_pManager->PhysicsRunThink();
	EXPECT_FALSE(m_pEditState->IsRebuildPending());
	EXPECT_EQ(m_pManager->m_pfnThink, nullptr);
	// The rebuild takes the edited mark off; the zone is what remains to show that it ran.
	EXPECT_FALSE(m_pNetwork->GetNode(1)->GetInfo() & NODE_INFO_EDITED);
	EXPECT_EQ(m_pNetwork->GetNode(1)->GetZone(), CAI_Network::ZONE_EDITED) << "the partial build ran around it";
	EXPECT_EQ(m_pNetwork->GetNode(0)->GetZone(), CAI_Network::ZONE_EDITED) << "and around its neighbour";
	EXPECT_TRUE(m_pEditState->HasDebugFlags(GRAPH_DEBUG_CONNECT));
	DrawFrame();
	EXPECT_EQ(FirstOfKind(OVERLAY_SCREEN_TEXT)->m_Color[1], 255);
	Run("bz_link_edit");
	EXPECT_TRUE(NodeEditor().IsLinkEditMode()) << "link editing is open again";
}

TEST_F(GraphDebugTest, TheGraphConnectDisplayShowsWhatTheSelectedNodeReaches)
{
	AddNodes(3);
	// Zones are set by hand in place of a build. Equal zones count as connected, so node 1 reaches
	// node 0 and itself but not node 2.
	m_pNetwork->GetNode(0)->SetZone(4);
	m_pNetwork->GetNode(1)->SetZone(4);
	m_pNetwork->GetNode(2)->SetZone(5);
	m_pEditState->SetGraphConnectNode(1);
	SetDebugBits("BigNet", GRAPH_DEBUG_GRAPH_CONNECT);
	SetDebugBits("BigNet", GRAPH_DEBUG_NODES);
	DrawFrame();
	std::vector<Vector> ends;
	for (const DebugOverlay_t &overlay : DebugOverlay().Overlays())
	{
		if (overlay.m_nKind != OVERLAY_LINE)
			continue;
		EXPECT_EQ(overlay.m_Color[0], 255);
		EXPECT_EQ(overlay.m_Color[1], 0);
		EXPECT_EQ(overlay.m_flTimeLeft, 0.0f) << "a single frame";
		EXPECT_EQ(overlay.m_vecPoints[0], Vector(10, 0, 24));
		ends.push_back(overlay.m_vecPoints[1]);
	}
	// Order matters in this comparison: lines are drawn by node id, the one to node 1 itself
	// having no length.
	EXPECT_EQ(ends, (std::vector<Vector>{Vector(0, 0, 24), Vector(10, 0, 24)})) << "the selected node included";
	std::vector<int> blues;
	for (const DebugOverlay_t &overlay : DebugOverlay().Overlays())
	{
		if (overlay.m_nKind == OVERLAY_BOX)
			blues.push_back(overlay.m_Color[2]);
	}
	EXPECT_EQ(blues, (std::vector<int>{255, 255, 0})) << "blue when connected, red when not";

	// While edits wait for the rebuild, the display starts it and shows no links.
	m_pEditState->AddDebugFlags(GRAPH_REBUILD_PENDING);
	DrawFrame();
	EXPECT_EQ(OverlaysOfKind(OVERLAY_LINE), 0);
	for (const DebugOverlay_t &overlay : DebugOverlay().Overlays())
	{
		if (overlay.m_nKind == OVERLAY_BOX)
		{
			EXPECT_EQ(overlay.m_Color[0], 255);
		}
	}
}

TEST_F(GraphDebugTest, TheHintDisplayBoxesEveryHintForTheOverlayDuration)
{
	HintNodeData data;
	data.nHintType = 2;
	data.position = Vector(30, 0, 24);
	// No node is added to the graph, so what is drawn comes from the hint alone; its type 2 is the
	// text checked at the end.
	ASSERT_NE(CAI_Hint::CreateFromNodeData(data, nullptr), nullptr);
	DrawFrame();
	EXPECT_EQ(OverlaysOfKind(OVERLAY_BOX), 0) << "hints show only with their bit";
	SetDebugBits("BigNet", GRAPH_DEBUG_HINTS);
	DrawFrame();
	const DebugOverlay_t *pBox = FirstOfKind(OVERLAY_BOX);
	ASSERT_NE(pBox, nullptr);
	EXPECT_EQ(pBox->m_vecPoints[0], Vector(30, 0, 24));
	EXPECT_EQ(pBox->m_Color[2], 255) << "blue: free";
	EXPECT_FLOAT_EQ(pBox->m_flTimeLeft, 0.1f);
	const DebugOverlay_t *pText = FirstOfKind(OVERLAY_TEXT);
	ASSERT_NE(pText, nullptr);
	EXPECT_EQ(pText->m_Text, "(2)");
}

TEST_F(GraphDebugTest, NothingIsDrawnBeforeTheGraphIsReady)
{
	AddNodes(2);
	// The display bit is on, so the empty frames come from the graph not being ready and not from
	// a display that is off.
	SetDebugBits("BigNet", GRAPH_DEBUG_NODES);
	g_bGraphReady = false;
	EXPECT_TRUE(DrawFrame().empty());
	g_pBigNet = nullptr;
	EXPECT_TRUE(DrawFrame().empty());
}

TEST_F(GraphDebugTest, TheEditorShowsThePickedNodeOrLinkAndWhereTheNextNodeGoes)
{
	AddNode(Vector(64, -32, 24), 1);
	AddNode(Vector(64, 32, 24), 2);
	m_pNetwork->CreateLink(0, 1);
	// The look goes to y -20, 12 from node 0 and 52 from node 1, so node 0 is picked.
	LookAt(Vector(64, -20, 24));
	DrawNodeEditorOverlays(m_pPlayer);
	const DebugOverlay_t *pPick = FirstOfKind(OVERLAY_BOX);
	ASSERT_NE(pPick, nullptr);
	EXPECT_EQ(pPick->m_vecPoints[0], Vector(64, -32, 24));
	EXPECT_EQ(pPick->m_Color[3], 40);
	EXPECT_EQ(OverlaysOfKind(OVERLAY_LINE), 3) << "the placement cross";

	DebugOverlay().ClearAllOverlays();
	Run("bz_link_edit");
	DrawNodeEditorOverlays(m_pPlayer);
	pPick = FirstOfKind(OVERLAY_BOX);
	ASSERT_NE(pPick, nullptr);
	EXPECT_EQ(pPick->m_Color[0], 255);
	// The 64 is a length, not a place: the link runs from y -32 to 32, and the box reaches that
	// far along its own x axis.
	EXPECT_EQ(pPick->m_vecPoints[2].x, 64.0f) << "along the whole link";

	DebugOverlay().ClearAllOverlays();
	// Out of edit mode neither pick nor cross is drawn, though link editing is still on.
	EngineServer().SetEditMode(false);
	DrawNodeEditorOverlays(m_pPlayer);
	EXPECT_TRUE(DebugOverlay().Overlays().empty());
}
