// Dynamic links: switching graph links on and off, forced walking links and
// the zones numbered again, the controller's links across its box, links whose
// nodes do not exist, and a switched-off link through a save.
#include "dlls/entities/entitytestfixture.h"
#include "dlls/entities/scopedsavedata.h"

#include "dlls/ai/nodes/ai_dynamiclink.h"
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_network.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "scopeddeveloper.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each test builds a small graph in its own CAI_Network, places link entities through their map
// keys and calls InitDynamicLinks to tie the two together. That set-up finds nodes by editor id,
// and g_bDynamicLinksReady marks it as done for the graph, so a test that wants a second set-up
// clears the flag first. From then on the inputs go to the entity, and the result is read from
// LINK_OFF on the graph link. The fixture replaces the global network, editor id table and flag
// for the length of a test.
constexpr int EDITOR_ID_BASE = 100;

class AIDynamicLinkTest : public EntityTest
{
protected:
	// The globals are saved before they are replaced, and the flag is cleared so that a test's
	// first InitDynamicLinks does its work whatever ran before.
	void SetUp() override
	{
		EntityTest::SetUp();
		m_pSavedNet = g_pBigNet;
		m_pSavedEditState = g_pGraphEditState;
		m_bSavedLinksReady = g_bDynamicLinksReady;
		g_pBigNet = &m_Network;
		g_pGraphEditState = &m_EditState;
		g_bDynamicLinksReady = false;
	}
	// The entities go first, while g_pBigNet still points at m_Network: a removed link clears the
	// pointer its graph link holds to it.
	void TearDown() override
	{
		EntityTest::TearDown();
		g_pBigNet = m_pSavedNet;
		g_pGraphEditState = m_pSavedEditState;
		g_bDynamicLinksReady = m_bSavedLinksReady;
	}

	// A node whose editor id is EDITOR_ID_BASE + its node id.
	int AddNode(const Vector &origin)
	{
		CAI_Node *pNode = m_Network.AddNode(origin, 0.0f);
		// Without this entry InitDynamicLinks could not find the node. The first node of a test
		// has id 0 and so editor id 100.
		m_EditState.SetEditorId(pNode->GetId(), EDITOR_ID_BASE + pNode->GetId());
		return pNode->GetId();
	}
	// The keys are set before the spawn. The entity then knows only editor ids; m_nSrcID and
	// m_nDestID are filled in by InitDynamicLinks. The defaults give a link that starts on and
	// forces no hull's movement.
	CAI_DynamicLink *MakeLink(int srcEditId, int destEditId, const char *pszState = "1", const char *pszFlags = "0")
	{
		auto *pLink = static_cast<CAI_DynamicLink *>(Create("info_node_link"));
		pLink->KeyValue("startnode", std::to_string(srcEditId).c_str());
		pLink->KeyValue("endnode", std::to_string(destEditId).c_str());
		pLink->KeyValue("initialstate", pszState);
		pLink->KeyValue("spawnflags", pszFlags);
		DispatchSpawn(pLink);
		return pLink;
	}
	static void Input(CBaseEntity *pEntity, const char *pszInput)
	{
		pEntity->AcceptInput(pszInput, nullptr, nullptr, variant_t(), 0);
	}
	// Both nodes and the graph link between them must exist, as neither lookup is checked here.
	bool IsOff(int a, int b) const { return (m_Network.GetNode(a)->GetLink(b)->m_nFlags & LINK_OFF) != 0; }
	// Walks the class's own list, so links made by a controller count as well as placed ones.
	static int CountLinkEntities()
	{
		int count = 0;
		for (CAI_DynamicLink *pLink = CAI_DynamicLink::GetFirstLink(); pLink; pLink = pLink->GetNextLink())
			++count;
		return count;
	}

	CAI_Network m_Network;
	// Declared after m_Network because it is built with its address; members are destroyed in
	// reverse order, so the table goes before the network it refers to.
	CAI_GraphEditState m_EditState{&m_Network};
	CAI_Network *m_pSavedNet = nullptr;
	CAI_GraphEditState *m_pSavedEditState = nullptr;
	bool m_bSavedLinksReady = false;
};
} // namespace

TEST_F(AIDynamicLinkTest, TurnOffSwitchesTheGraphLinkOffOnceAndTurnOnBack)
{
	const int a = AddNode(Vector(0, 0, 0));
	const int b = AddNode(Vector(100, 0, 0));
	CAI_Link *pGraphLink = m_Network.CreateLink(a, b);
	// The ends are given the other way round from the graph link: editor ids 101 and 100 become
	// source 1 and destination 0, and the one graph link is still found.
	CAI_DynamicLink *pLink = MakeLink(EDITOR_ID_BASE + b, EDITOR_ID_BASE + a);
	InitDynamicLinks();
	EXPECT_EQ(pLink->m_nSrcID, b);
	EXPECT_EQ(pLink->m_nDestID, a);
	EXPECT_EQ(pGraphLink->m_pDynLink, pLink);
	EXPECT_FALSE(IsOff(a, b));
	EXPECT_EQ(FindDynamicLink(a, b), pLink);
	EXPECT_EQ(FindDynamicLink(b, a), pLink);

	Input(pLink, "TurnOff");
	EXPECT_TRUE(IsOff(a, b));
	EXPECT_EQ(pLink->m_nLinkState, 0);
	// Something else switched it on meanwhile: a second "TurnOff" does nothing.
	pGraphLink->m_nFlags &= ~LINK_OFF;
	Input(pLink, "TurnOff");
	EXPECT_FALSE(IsOff(a, b));
	// The graph link is already on here, so only m_nLinkState shows that the input was taken,
	// going from 0 to 1.
	Input(pLink, "TurnOn");
	EXPECT_FALSE(IsOff(a, b));
	EXPECT_EQ(pLink->m_nLinkState, 1);
	// The state is 1 again, so this "TurnOff" is a real change and reaches the graph link, unlike
	// the repeated one above.
	Input(pLink, "TurnOff");
	EXPECT_TRUE(IsOff(a, b));

	UTIL_RemoveImmediate(pLink);
	EXPECT_EQ(pGraphLink->m_pDynLink, nullptr) << "the graph link keeps no removed entity";
}

TEST_F(AIDynamicLinkTest, AHullSpawnFlagMakesAWalkingLinkForThatHullAndNumbersTheZonesAgain)
{
	const int a = AddNode(Vector(0, 0, 0));
	const int b = AddNode(Vector(100, 0, 0));
	const int c = AddNode(Vector(200, 0, 0));
	// The nodes are put in the isolated zone by hand, so any zone they have later comes from the
	// set-up.
	for (int id : {a, b, c})
		m_Network.GetNode(id)->SetZone(CAI_Network::ZONE_ISOLATED);
	EXPECT_FALSE(m_Network.IsConnected(a, b));
	// No graph link joins a and b yet. Spawn flag 1 selects HULL_HUMAN, and the set-up has to
	// create the graph link itself.
	MakeLink(EDITOR_ID_BASE + a, EDITOR_ID_BASE + b, "1", "1");
	InitDynamicLinks();
	CAI_Link *pGraphLink = m_Network.GetNode(a)->GetLink(b);
	ASSERT_NE(pGraphLink, nullptr);
	for (int hull = 0; hull < NUM_HULLS; ++hull)
		EXPECT_EQ(pGraphLink->m_MoveTypes[hull], hull == HULL_HUMAN ? LINK_MOVE_GROUND : 0) << hull;
	EXPECT_TRUE(m_Network.IsConnected(a, b));
	// The new link puts a and b into one numbered zone, while c has no links and stays isolated.
	EXPECT_EQ(m_Network.GetNode(a)->GetZone(), 4);
	EXPECT_EQ(m_Network.GetNode(c)->GetZone(), CAI_Network::ZONE_ISOLATED);

	// An existing link has its flagged hulls' moves replaced by walking.
	CAI_Link *pJump = m_Network.CreateLink(b, c);
	pJump->m_MoveTypes[HULL_HUMAN] = LINK_MOVE_JUMP;
	pJump->m_MoveTypes[HULL_TINY] = LINK_MOVE_JUMP;
	MakeLink(EDITOR_ID_BASE + c, EDITOR_ID_BASE + b, "1", "1");
	// Set-up now runs over both link entities. The first finds the graph link it made earlier and
	// uses it again, which is why node a still has one link at the end.
	g_bDynamicLinksReady = false;
	InitDynamicLinks();
	EXPECT_EQ(pJump->m_MoveTypes[HULL_HUMAN], LINK_MOVE_GROUND);
	EXPECT_EQ(pJump->m_MoveTypes[HULL_TINY], LINK_MOVE_JUMP);
	EXPECT_EQ(m_Network.GetNode(a)->NumLinks(), 1) << "no second link between the same nodes";
}

TEST_F(AIDynamicLinkTest, LinksWhoseEditorIdsNameNoNodeAreRemovedWithAMessage)
{
	const int a = AddNode(Vector(0, 0, 0));
	const int b = AddNode(Vector(100, 0, 0));
	m_Network.CreateLink(a, b);
	// One link has an unknown destination and the next an unknown source, so each of the two
	// messages has its own cause.
	MakeLink(EDITOR_ID_BASE + a, 555);
	MakeLink(777, EDITOR_ID_BASE + b);
	CAI_DynamicLink *pGood = MakeLink(EDITOR_ID_BASE + a, EDITOR_ID_BASE + b, "0");
	CScopedDeveloper developer;
	{
		testsupport::CSpewCapture spew;
		InitDynamicLinks();
		EXPECT_NE(spew.Text().find("ERROR: Dynamic link dest BZ node 555 not found\n"), std::string::npos);
		EXPECT_NE(spew.Text().find("ERROR: Dynamic link source BZ node 777 not found\n"), std::string::npos);
	}
	// Both bad links are gone, and the good one was still set up after them: its initial state 0
	// has reached the graph link.
	EXPECT_EQ(CountLinkEntities(), 1);
	EXPECT_EQ(CAI_DynamicLink::GetFirstLink(), pGood);
	EXPECT_TRUE(IsOff(a, b));

	testsupport::CSpewCapture again;
	InitDynamicLinks();
	EXPECT_EQ(again.Text(), "") << "once per graph";
}

TEST_F(AIDynamicLinkTest, SetUpWithoutAnEditorIdTableDoesNothing)
{
	const int a = AddNode(Vector(0, 0, 0));
	const int b = AddNode(Vector(100, 0, 0));
	m_Network.CreateLink(a, b);
	// The link starts off, so a set-up that went ahead would have switched the graph link off.
	// That it stays on shows nothing was applied.
	MakeLink(EDITOR_ID_BASE + a, EDITOR_ID_BASE + b, "0");
	g_pGraphEditState = nullptr;
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	InitDynamicLinks();
	EXPECT_NE(spew.Text().find("ERROR: Trying initialize links with no BZ ID table!\n"), std::string::npos);
	// The flag stays false, so a later call that does have a table can still do the set-up.
	EXPECT_FALSE(g_bDynamicLinksReady);
	EXPECT_FALSE(IsOff(a, b));
}

TEST_F(AIDynamicLinkTest, AControllerMakesALinkOfEveryGraphLinkCrossingItsBoxAndSwitchesThemTogether)
{
	// Three links cross the plane x = 0 inside the box; one stays left of it and
	// one crosses the plane outside the box.
	std::vector<std::pair<int, int>> crossing;
	for (float y : {0.0f, 50.0f, 100.0f})
	{
		const int left = AddNode(Vector(-60, y, 0));
		const int right = AddNode(Vector(60, y, 0));
		m_Network.CreateLink(left, right);
		crossing.emplace_back(left, right);
	}
	const int lone1 = AddNode(Vector(-200, 0, 0));
	const int lone2 = AddNode(Vector(-100, 0, 0));
	m_Network.CreateLink(lone1, lone2);
	const int high1 = AddNode(Vector(-60, 0, 300));
	const int high2 = AddNode(Vector(60, 0, 300));
	m_Network.CreateLink(high1, high2);

	auto *pController = static_cast<CAI_DynamicLinkController *>(Create("info_node_link_controller"));
	pController->KeyValue("initialstate", "1");
	pController->KeyValue("AllowUse", "npc_keeper");
	DispatchSpawn(pController);
	// Origin plus bounds give a box of x -8..8, y -30..130 and z -16..16. The links at y 0, 50 and
	// 100 pass through it; the one at z 300 is above it and the one ending at x -100 is left of
	// it.
	pController->SetAbsOrigin(Vector(0, 50, 0));
	pController->CollisionProp()->SetCollisionBounds(Vector(-8, -80, -16), Vector(8, 80, 16));

	InitDynamicLinks();
	ASSERT_EQ(pController->NumControlledLinks(), 3);
	ASSERT_EQ(CountLinkEntities(), 3);
	for (const auto &[left, right] : crossing)
	{
		CAI_DynamicLink *pLink = FindDynamicLink(left, right);
		ASSERT_NE(pLink, nullptr) << left;
		EXPECT_EQ(pLink->m_nSrcID, left) << "from the lower id";
		EXPECT_EQ(pLink->m_nSrcEditID, EDITOR_ID_BASE + left);
		EXPECT_STREQ(STRING(pLink->m_strAllowUse), "npc_keeper");
		// Links made by a controller are not saved, since each set-up makes them again from the
		// controller.
		EXPECT_TRUE(pLink->ObjectCaps() & FCAP_NOT_SAVED);
		EXPECT_FALSE(IsOff(left, right));
	}

	Input(pController, "TurnOff");
	for (const auto &[left, right] : crossing)
		EXPECT_TRUE(IsOff(left, right)) << left;
	EXPECT_FALSE(IsOff(lone1, lone2));
	EXPECT_FALSE(IsOff(high1, high2));
	EXPECT_EQ(pController->m_nLinkState, 0);

	// The set-up for a rebuilt graph, whose links are all on, makes the
	// controller's links afresh.
	for (const auto &[left, right] : crossing)
		m_Network.GetNode(left)->GetLink(right)->m_nFlags = 0;
	g_bDynamicLinksReady = false;
	InitDynamicLinks();
	// Still three, not six: the links of the first set-up are replaced, not added to.
	EXPECT_EQ(CountLinkEntities(), 3);
	for (const auto &[left, right] : crossing)
		EXPECT_TRUE(IsOff(left, right)) << "made again in the controller's state";

	// A removed link drops out of the controller's list.
	UTIL_RemoveImmediate(FindDynamicLink(crossing[0].first, crossing[0].second));
	// The count is read after the input, which has to pass over the removed link and still switch
	// the other two.
	Input(pController, "TurnOn");
	EXPECT_EQ(pController->NumControlledLinks(), 2);
	EXPECT_FALSE(IsOff(crossing[1].first, crossing[1].second));
	EXPECT_FALSE(IsOff(crossing[2].first, crossing[2].second));
}

TEST_F(AIDynamicLinkTest, ASwitchedOffLinkIsSavedAndSwitchesTheGraphLinkOffAgainAtTheNextSetUp)
{
	const int a = AddNode(Vector(0, 0, 0));
	const int b = AddNode(Vector(100, 0, 0));
	CAI_Link *pGraphLink = m_Network.CreateLink(a, b);
	CAI_DynamicLink *pLink = MakeLink(EDITOR_ID_BASE + a, EDITOR_ID_BASE + b);
	pLink->KeyValue("AllowUse", "npc_tamsel");
	InitDynamicLinks();
	Input(pLink, "TurnOff");
	EXPECT_FALSE(pLink->ObjectCaps() & FCAP_NOT_SAVED) << "a placed link is saved";

	CScopedSaveData record(65536);
	auto *pCopy = static_cast<CAI_DynamicLink *>(Create("info_node_link"));
	// The table holds both the saved entity and the one that will be restored from its record.
	record.SetEntityTable({pLink, pCopy});
	{
		CSave save(record.Get());
		ASSERT_TRUE(pLink->Save(save));
		ASSERT_TRUE(save.WriteSucceeded());
	}
	record.Rewind();
	// With the original gone, the copy is the only link entity left for the next set-up to find.
	UTIL_RemoveImmediate(pLink);
	CRestore restore(record.Get());
	ASSERT_TRUE(pCopy->Restore(restore));
	EXPECT_EQ(pCopy->m_nLinkState, 0);
	EXPECT_EQ(pCopy->m_nSrcEditID, EDITOR_ID_BASE + a);
	EXPECT_EQ(pCopy->m_nDestEditID, EDITOR_ID_BASE + b);
	EXPECT_STREQ(STRING(pCopy->m_strAllowUse), "npc_tamsel");

	// The loaded level's graph comes back with every link on.
	pGraphLink->m_nFlags = 0;
	// The graph link was just cleared to on, so the off state checked below can come only from the
	// restored m_nLinkState of 0.
	g_bDynamicLinksReady = false;
	InitDynamicLinks();
	EXPECT_TRUE(IsOff(a, b));
	EXPECT_EQ(pGraphLink->m_pDynLink, pCopy);
}

TEST_F(AIDynamicLinkTest, ALinkWithoutResolvedNodesOrGraphLinkReportsAndChangesNothing)
{
	const int a = AddNode(Vector(0, 0, 0));
	const int b = AddNode(Vector(100, 0, 0));
	auto *pLink = static_cast<CAI_DynamicLink *>(Create("info_node_link"));
	CScopedDeveloper developer;
	testsupport::CSpewCapture spew;
	// This link was never spawned or given keys, so its node ids are unresolved and the call stops
	// at the first check.
	pLink->SetLinkState();
	EXPECT_NE(spew.Text().find("ERROR: Dynamic link pointing to invalid node ID!!\n"), std::string::npos);
	// Setting the ids by hand gets past that check. Both nodes now exist but no graph link joins
	// them, which gives the second message, and none is created.
	pLink->m_nSrcID = a;
	pLink->m_nDestID = b;
	pLink->SetLinkState();
	EXPECT_NE(spew.Text().find("Error: info_node_link unable to form between nodes 0 and 1\n"), std::string::npos);
	EXPECT_FALSE(pLink->IsLinkValid());
	EXPECT_EQ(m_Network.GetNode(a)->NumLinks(), 0);
}
