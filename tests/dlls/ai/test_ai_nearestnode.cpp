// The node graph's searches over a level with a floor and a wall 100 units
// ahead along +x: the nearest node an NPC can stand at and see, its cache of
// recent answers, box listings with the NPC's node filter, link rotation and
// node reservations.
#include "../player/featureplayerfixture.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// A bare NPC with a hull, a matching collision box and a move type, so that a test can vary one of
// them at a time.
class CNearestNodeNPC : public CAI_BaseNPC
{
public:
	CLASS_ALIASES(CNearestNodeNPC, CAI_BaseNPC);
	void Spawn() override
	{
		SetSolid(SOLIDTYPE_BOX);
		SetMoveType(MOVETYPE_STEP);
		SetHullType(HULL_HUMAN);
		SetCollisionBounds(AI_HullMins(HULL_HUMAN), AI_HullMaxs(HULL_HUMAN));
		SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
		CreateComponents();
	}
};

// Accepts only the node it names; counts how often it is asked.
class CAcceptOneNode final : public INearestNodeFilter
{
public:
	explicit CAcceptOneNode(int nodeId, bool bContinue = true) : m_nNodeId(nodeId), m_bContinue(bContinue) {}
	bool IsValid(CAI_Node *pNode) override
	{
		++m_nAsked;
		return pNode->GetId() == m_nNodeId;
	}
	// A fixed answer: with false, a search ends at the first node refused, even if a later one
	// would pass.
	bool ShouldContinue() override { return m_bContinue; }

	int m_nNodeId;
	bool m_bContinue;
	int m_nAsked = 0;
};

// Puts a graph of the fixture's own behind g_pBigNet for the length of a test. Each test gets a
// new fixture and so an empty m_Network.
class AINearestNodeTest : public FeaturePlayerTest
{
protected:
	void SetUp() override
	{
		FeaturePlayerTest::SetUp();
		// Saved before the swap, because TearDown has to put this pointer back: m_Network dies
		// with the fixture and the global would be left pointing at it.
		m_pSavedNet = g_pBigNet;
		g_pBigNet = &m_Network;
		m_pNPC = static_cast<CNearestNodeNPC *>(CreateEntityByName("test_nearest_npc"));
		m_pNPC->Spawn();
		// The NPC and the player stand out of the way of the nodes' hull tests.
		m_pNPC->SetAbsOrigin(Vector(0, 700, 1));
		m_pPlayer->SetAbsOrigin(Vector(-700, 700, 0));
		m_pNPC->AddCapabilities(CAI_BaseNPC::AI_CAP_MOVE_GROUND);
	}
	void TearDown() override
	{
		// The variable outlives the test, so a value left at 1 would switch the cache off for the
		// tests that follow.
		NoCache().Revert();
		g_pBigNet = m_pSavedNet;
		FeaturePlayerTest::TearDown();
	}

	static ConVar &NoCache() { return ai_no_node_cache; }

	// Returns the id, not the node, because that is what the searches return and the tests
	// compare.
	int AddNode(const Vector &origin, int type = NODE_GROUND)
	{
		CAI_Node *pNode = m_Network.AddNode(origin, 0.0f);
		pNode->SetType(type);
		return pNode->GetId();
	}

	CAI_Network m_Network;
	CAI_Network *m_pSavedNet = nullptr;
	CNearestNodeNPC *m_pNPC = nullptr;
};
} // namespace

ENTITY_FACTORY(test_nearest_npc, CNearestNodeNPC);

TEST_F(AINearestNodeTest, TheNearestNodeIsOneTheNPCFitsAtAndSeesFromTheOrigin)
{
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, Vector(0, 0, 0), true), -1) << "no nodes";
	const int inWall = AddNode(Vector(116, 0, 1));
	const int behindWall = AddNode(Vector(150, 0, 1));
	const int farOpen = AddNode(Vector(-300, 0, 1));
	// From here the node in the wall is about 47 units away, the one behind it 72 and the open one
	// 392, so each answer shows which nearer nodes were refused.
	const Vector from(90, 0, 40);
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, from, false), behindWall)
		<< "the hull does not fit inside the wall; without visibility the far side counts";
	// The search before this one started at the same point; with the cache on, its answer could
	// stand in for this one.
	NoCache().SetValue(1);
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, from, true), farOpen) << "the wall hides the nearer node";
	EXPECT_NE(inWall, farOpen);
	EXPECT_EQ(m_Network.FindNearestNode(nullptr, Vector(120, 0, 0), false), inWall)
		<< "without an NPC the hull fit is not asked";
}

TEST_F(AINearestNodeTest, AFlyingNPCNeverGetsAGroundNodeAndAWalkerNeverAnAirNode)
{
	const int ground = AddNode(Vector(10, 0, 1));
	// 108 units from the search point against 13 for the ground node, so only its type can make
	// the flyer choose it.
	const int air = AddNode(Vector(-60, 0, 100), NODE_AIR);
	AddNode(Vector(0, 10, 0), NODE_DELETED);
	NoCache().SetValue(1);
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, Vector(0, 0, 10), false), ground);
	m_pNPC->ClearCapabilities();
	m_pNPC->AddCapabilities(CAI_BaseNPC::AI_CAP_MOVE_FLY);
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, Vector(0, 0, 10), false), air);
	// With neither walking nor flying, both node types are refused.
	m_pNPC->ClearCapabilities();
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, Vector(0, 0, 10), false), -1);
	EXPECT_EQ(m_Network.FindNearestNode(nullptr, Vector(0, 9, 0), false), ground) << "a deleted node is never found";
}

TEST_F(AINearestNodeTest, AnNPCKeptToItsHintGroupTakesNoNodeWithoutAHint)
{
	const int node = AddNode(Vector(-30, 0, 1));
	NoCache().SetValue(1);
	m_pNPC->SetHintGroup(AllocPooledString("patrol"), false);
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, Vector(0, 0, 10), false), node) << "the group does not limit walking";
	// The flag, not the group name, is what limits the search: the same group with true refuses
	// the node, which has no hint to belong to it.
	m_pNPC->SetHintGroup(AllocPooledString("patrol"), true);
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, Vector(0, 0, 10), false), -1);
}

// The cache answers a search from near the same place with the node found
// before, even when a nearer node has appeared since; with "ai_no_node_cache"
// every search looks again. Searches without an NPC never read the cache.
TEST_F(AINearestNodeTest, TheCacheAnswersRepeatedSearchesUnlessSwitchedOff)
{
	const int first = AddNode(Vector(-50, 0, 1));
	const Vector from(0, 0, 10);
	ASSERT_EQ(m_Network.FindNearestNode(m_pNPC, from, false), first);
	const int nearer = AddNode(Vector(-10, 0, 1));
	// Moved 20 units, the stored answer still serves; moved 25, on the next line, it is out of
	// reach and the graph is searched.
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, from + Vector(20, 0, 0), false), first) << "cached";
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, from + Vector(0, 25, 0), false), nearer) << "24 units away: searched";
	EXPECT_EQ(m_Network.FindNearestNode(nullptr, from, false), nearer) << "no NPC: never read";

	NoCache().SetValue(1);
	const int nearest = AddNode(Vector(-5, 0, 1));
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, from, false), nearest) << "switched off: the cache is not read";

	const Vector elsewhere(-400, 0, 10);
	const int farNode = AddNode(Vector(-420, 0, 1));
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, elsewhere, false), farNode);
	const int closer = AddNode(Vector(-401, 0, 1));
	// The cache is read again from here. Had the search for farNode stored its answer, that node,
	// 22 units away, would come back in place of the one 9 units away.
	NoCache().SetValue(0);
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, elsewhere, false), closer) << "switched off: nothing was written";
}

TEST_F(AINearestNodeTest, ACachedAnswerExpiresAfterTenSecondsAndAHullKeepsItsOwnAnswers)
{
	const int first = AddNode(Vector(-50, 0, 1));
	const Vector from(0, 0, 10);
	ASSERT_EQ(m_Network.FindNearestNode(m_pNPC, from, false), first);
	const int nearer = AddNode(Vector(-10, 0, 1));
	m_pNPC->SetHullType(HULL_TINY);
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, from, false), nearer) << "another hull's answer";
	m_pNPC->SetHullType(HULL_HUMAN);
	// Half a second beyond the limit of ten; the human hull's answer was stored before the clock
	// moved.
	m_Globals.m_flCurTime += 10.5f;
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, from, false), nearer) << "expired";
}

TEST_F(AINearestNodeTest, ACachedNodeTheFilterRefusesIsSkippedByTheSearchToo)
{
	const int cached = AddNode(Vector(-20, 0, 1));
	const int other = AddNode(Vector(-80, 0, 1));
	const Vector from(0, 0, 10);
	ASSERT_EQ(m_Network.FindNearestNode(m_pNPC, from, false), cached);
	// The nearest node is both cached and refused, so the answer has to come from further along
	// the walk.
	CAcceptOneNode onlyOther(other);
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, from, false, &onlyOther), other);
	CAcceptOneNode stopAtFirstRefusal(other, false);
	// With the cache off, only the walk asks the filter, which makes the count exact. The nearest
	// node is refused and the search ends before it reaches the one the filter would take.
	NoCache().SetValue(1);
	EXPECT_EQ(m_Network.FindNearestNode(m_pNPC, from, false, &stopAtFirstRefusal), -1);
	EXPECT_EQ(stopAtFirstRefusal.m_nAsked, 1) << "the walk stops when the filter says so";
}

TEST_F(AINearestNodeTest, TheBoxListingKeepsTheNearestNodesInsideTheBoundsNearestFirst)
{
	for (int x : {50, -10, 30, 400, 20, -40})
		AddNode(Vector(static_cast<float>(x), 0, 0));
	AddNode(Vector(5, 0, 0), NODE_DELETED);
	CNodeFilter filter(Vector(0, 0, 0));
	CNodeList list;
	// Ids follow the order of adding. Five nodes lie inside, at distances 10, 20, 30, 40 and 50;
	// the limit of 3 keeps ids 1, 4 and 2, not the first three by id, which would bring in node 0
	// at 50.
	EXPECT_EQ(m_Network.ListNodesInBox(list, 3, Vector(-50, -1, -1), Vector(50, 1, 1), &filter), 3);
	ASSERT_EQ(list.size(), 3u);
	EXPECT_EQ(list[0].m_nNodeId, 1);
	EXPECT_EQ(list[1].m_nNodeId, 4);
	EXPECT_EQ(list[2].m_nNodeId, 2);
	EXPECT_EQ(m_Network.ListNodesInBox(list, 10, Vector(-40, 0, 0), Vector(50, 0, 0), &filter), 5)
		<< "the bounds are included; the deleted node and the far one are not";
	EXPECT_EQ(list.back().m_nNodeId, 0);
}

TEST(AINetworkSearchTest, TheLowestMarkedIndexTakesTheFirstOnTies)
{
	const float values[] = {5.0f, 1.0f, 3.0f, 1.0f, 0.5f};
	EXPECT_EQ(CAI_Network::IndexOfLowestMarked({true, false, true, true, false}, values, 5), 3);
	// Indices 1 and 3 tie at 1.0 and the first is kept. Index 4 is marked and lower, but a count
	// of 4 ends the scan before it.
	EXPECT_EQ(CAI_Network::IndexOfLowestMarked({false, true, false, true, true}, values, 4), 1);
	EXPECT_EQ(CAI_Network::IndexOfLowestMarked({false, false, false, false, false}, values, 5), -1);
	EXPECT_EQ(CAI_Network::IndexOfLowestMarked({true, true}, values, 5), 1) << "a short set marks nothing beyond";
}

TEST(AINetworkSearchTest, RotatedLinksStartAtTheRotationAndWrap)
{
	CAI_Network network;
	for (int i = 0; i < 4; ++i)
		network.AddNode(Vector(static_cast<float>(i), 0, 0), 0.0f);
	CAI_Link *pLinks[] = {network.CreateLink(0, 1), network.CreateLink(0, 2), network.CreateLink(3, 0)};
	CAI_Node *pNode = network.GetNode(0);
	EXPECT_EQ(pNode->GetRotatedLink(2), pLinks[2]);
	pNode->AdvanceLinkRotation();
	pNode->AdvanceLinkRotation();
	EXPECT_EQ(pNode->GetLinkRotation(), 2);
	// Index and rotation are added and wrapped at the count of 3: with rotation 2, index 0 gives
	// link 2, index 1 gives 3 mod 3 = 0 and index 2 gives 4 mod 3 = 1.
	EXPECT_EQ(pNode->GetRotatedLink(0), pLinks[2]);
	EXPECT_EQ(pNode->GetRotatedLink(1), pLinks[0]);
	EXPECT_EQ(pNode->GetRotatedLink(2), pLinks[1]);
	pNode->AdvanceLinkRotation();
	EXPECT_EQ(pNode->GetLinkRotation(), 0) << "wraps at the link count";
	EXPECT_EQ(network.GetNode(1)->GetRotatedLink(0), pLinks[0]);
	network.GetNode(2)->AdvanceLinkRotation();
	EXPECT_EQ(network.GetNode(2)->GetLinkRotation(), 0) << "a single link stays at the start";
}

TEST_F(AINearestNodeTest, AReservationLastsTheGivenSeconds)
{
	CAI_Node *pNode = m_Network.GetNode(AddNode(Vector(0, 0, 0)));
	EXPECT_FALSE(pNode->IsReserved());
	pNode->Reserve(2.0f);
	EXPECT_FLOAT_EQ(pNode->GetReservedUntil(), m_Globals.m_flCurTime + 2.0f);
	EXPECT_TRUE(pNode->IsReserved());
	// A reservation is an end time compared with the game clock, so moving the clock is enough to
	// end it.
	m_Globals.m_flCurTime += 2.5f;
	EXPECT_FALSE(pNode->IsReserved());
}
