// The pathfinder of a generic NPC on the test level's floor (top at z = -1000)
// over a graph of its own: direct routes and their limits, the near-goal
// tolerance, arcs, graph routes through the nearest nodes, the A* search's
// order, zones, random walks and jump-down links between hints.
#include "npcmodelfixture.h"

#include "dlls/ai/ai_genericnpc.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_nodeent.h"
#include "engine/console/hostconsole.h"
#include "engine/services/engineserver.h"
#include "support/convarnamed.h"
#include "support/outputlines.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Routes come back from the pathfinder as raw waypoint chains, and these tests read them waypoint
// by waypoint: node id, flags, move type and place. The base fixture owns the node network, spawns
// one walking NPC and points its pathfinder at that network, so a test just adds nodes and links,
// asks for a route and compares. The NPC holds a plain pointer to the network, which is why the
// fixture detaches it before anything is destroyed. The derived fixture at the end drives the same
// NPC through the console command declared here and checks the printed text instead of the chain.
extern ConCommand ai_route;

namespace
{
using namespace npcmodeltest;

// Standing height of an NPC on the floor.
constexpr float FLOOR_Z = -999.0f;

// Turns a route into its node ids in walking order, so that one comparison covers the whole path.
// A waypoint off the graph gives -1, which is why routes from BuildRoute end in -1. A null route
// gives an empty list, so a missing route fails the comparison instead of crashing.
std::vector<int> RouteNodes(const AI_Waypoint_t *pRoute)
{
	std::vector<int> nodes;
	for (; pRoute; pRoute = pRoute->GetNext())
		nodes.push_back(pRoute->nNode);
	return nodes;
}

// Frees a route when the test is done with it.
struct RouteHolder
{
	// Takes over the whole chain, not just its head. Null is a normal value, since tests that
	// expect no route hold their result the same way.
	explicit RouteHolder(AI_Waypoint_t *pRoute) : m_pRoute(pRoute) {}
	~RouteHolder() { DeleteWaypointChain(m_pRoute); }
	// Two holders of one chain would free it twice, so copying is ruled out.
	RouteHolder(const RouteHolder &) = delete;
	RouteHolder &operator=(const RouteHolder &) = delete;
	AI_Waypoint_t *Get() const { return m_pRoute; }
	AI_Waypoint_t *m_pRoute;
};

// The network is a member and gtest makes a new fixture object for each test, so a graph starts
// empty and its node ids count up from 0. The random walk test relies on that.
class AIPathfinderTest : public NpcModelTest
{
protected:
	void SetUp() override
	{
		NpcModelTest::SetUp();
		// The level's world entity, which traces of its floor name as what
		// they hit: the NPC's ground moves stand on it.
		m_pWorld = CreateEntityByName("worldspawn", 0);
		ASSERT_NE(m_pWorld, nullptr);
		HostLevel().SetWorldEntity(m_pWorld);
		m_pNPC = SpawnNPC<CGenericNPC>("monster_generic", NPC_BIPED, "100 0 -999");
		ASSERT_NE(m_pNPC, nullptr);
		// Walking links are refused to an NPC without this capability, as the jump-down test shows
		// by taking it away again.
		m_pNPC->AddCapabilities(CAI_BaseNPC::AI_CAP_MOVE_GROUND);
		m_pPathfinder = m_pNPC->GetPathfinder();
		m_pPathfinder->SetNetwork(&m_Net);
		// A link keeps its move types per hull, so Link() has to write to the slot of the hull
		// this NPC really has.
		m_nHull = m_pNPC->GetHullType();
	}
	void TearDown() override
	{
		// The pathfinder lets go of m_Net, and the host of the world entity, before the base class
		// tears the level down and the members are destroyed.
		m_pPathfinder->SetNetwork(nullptr);
		HostLevel().SetWorldEntity(nullptr);
		NpcModelTest::TearDown();
	}

	int AddNode(float x, float y, float z = FLOOR_Z) { return m_Net.AddNode(Vector(x, y, z), 0.0f)->GetId(); }
	// Opens the link for the NPC's own hull and leaves the other hulls as CreateLink made them.
	// The order of a and b sets no direction: CanUseLink is told separately from which end the NPC
	// starts.
	CAI_Link *Link(int a, int b, int moveTypes = LINK_MOVE_GROUND)
	{
		CAI_Link *pLink = m_Net.CreateLink(a, b);
		pLink->m_MoveTypes[m_nHull] = moveTypes;
		return pLink;
	}
	// The distance at which the NPC's hull touches a box face at x.
	float StopBefore(float faceX) const { return faceX - AI_HullMaxs(m_nHull).x; }

	CAI_Network m_Net;
	CBaseEntity *m_pWorld = nullptr;
	CGenericNPC *m_pNPC = nullptr;
	CAI_Pathfinder *m_pPathfinder = nullptr;
	int m_nHull = HULL_HUMAN;
};

TEST_F(AIPathfinderTest, GroundMovesLongerThanSixHundredAreNotTriedAndTinyOnesAreNotProbed)
{
	struct Case
	{
		Vector start;
		float flLength;
		bool bRoute;
	};
	// At y = 200 the 600-unit line, which ends at (300, 200), runs clear of the box around (300,
	// 0), so length alone decides the first two cases.
	const Vector floor(-300, 200, FLOOR_Z);
	// Inside a box every probe fails: only a leg too short to test passes.
	Spawn("func_brush", {{"model", "*1"}, {"origin", "300 0 -1000"}});
	const Vector buried(300, 0, FLOOR_Z);
	const Case cases[] = {
		{floor, 600.0f, true},
		{floor, 601.0f, false},
		{buried, 0.06f, true},
		{buried, 0.07f, false},
	};
	for (const Case &c : cases)
	{
		const Vector end = c.start + Vector(c.flLength, 0, 0);
		RouteHolder route(m_pPathfinder->BuildDirectRoute(c.start, end, nullptr, WPFLAG_GOAL, -1, BUILD_GROUND, 0.0f));
		EXPECT_EQ(route.Get() != nullptr, c.bRoute) << c.flLength;
		if (!route.Get())
			continue;
		// A direct route is a single waypoint at the end point, carrying the flags that were
		// passed in. The start is not part of the chain.
		EXPECT_EQ(route.Get()->vecLocation, end);
		EXPECT_EQ(route.Get()->NavType(), NAVTYPE_GROUND);
		EXPECT_EQ(route.Get()->Flags(), WPFLAG_GOAL);
		EXPECT_EQ(route.Get()->GetNext(), nullptr);
	}
}

// Asks the move probe and the pathfinder for the same 200-unit move, to tie the missing route to
// the probe's refusal.
TEST_F(AIPathfinderTest, AGroundMoveOverAFloorOfNoEntityIsBlockedWhereItStarts)
{
	// The floor's brushes stay; the host names no world entity for them.
	HostLevel().SetWorldEntity(nullptr);
	// Without this the NPC could still hold a ground entity from its spawn.
	m_pNPC->SetGroundEntity(nullptr);
	const Vector start(0, 0, FLOOR_Z);
	// Solid shapes, monster clips, windows, grates and characters.
	constexpr unsigned int MASK_MOVE = 0x0202400B;
	MoveProbeResult result;
	const bool bMoved = m_pNPC->GetMoveProbe()->ProbeMove(NAVTYPE_GROUND, start, Vector(200, 0, FLOOR_Z), MASK_MOVE,
														  nullptr, 100.0f, 0, &result);
	RouteHolder route(m_pPathfinder->BuildDirectRoute(start, Vector(200, 0, FLOOR_Z), nullptr, WPFLAG_GOAL, -1,
													  BUILD_GROUND, 0.0f));
	HostLevel().SetWorldEntity(m_pWorld);
	EXPECT_FALSE(bMoved);
	EXPECT_EQ(result.outcome, PROBE_BLOCKED_WORLD);
	// The end point is the start itself: the move gains no ground, although nothing stands in its
	// way.
	EXPECT_NEAR(result.endPoint.x, 0.0f, 0.01f);
	EXPECT_EQ(route.Get(), nullptr);
}

TEST_F(AIPathfinderTest, AMoveBlockedJustShortOfTheGoalReachesItWithinTheTolerance)
{
	// A box whose near face stands at x = 292 across the line of the move.
	Spawn("func_brush", {{"model", "*1"}, {"origin", "300 0 -1000"}});
	const Vector start(0, 0, FLOOR_Z);
	// The hull stops when its front touches the face at 292, so the goal lies exactly 10 units
	// beyond the furthest point the NPC can reach. A tolerance of 12 covers that gap and one of 8
	// does not.
	const Vector goal(StopBefore(292.0f) + 10.0f, 0, FLOOR_Z);
	struct Case
	{
		int nBuildFlags;
		int nEndFlags;
		float flTolerance;
		bool bRoute;
	};
	// The first row meets every condition and each later row breaks one: the tolerance is too
	// small, the build flag is missing, or the end is a node and not the goal.
	const Case cases[] = {
		{BUILD_GROUND | BUILD_SUCCEED_NEAR_GOAL, WPFLAG_GOAL, 12.0f, true},
		{BUILD_GROUND | BUILD_SUCCEED_NEAR_GOAL, WPFLAG_GOAL, 8.0f, false},
		{BUILD_GROUND, WPFLAG_GOAL, 12.0f, false},
		{BUILD_GROUND | BUILD_SUCCEED_NEAR_GOAL, WPFLAG_NODE, 12.0f, false},
	};
	for (const Case &c : cases)
	{
		RouteHolder route(
			m_pPathfinder->BuildDirectRoute(start, goal, nullptr, c.nEndFlags, -1, c.nBuildFlags, c.flTolerance));
		EXPECT_EQ(route.Get() != nullptr, c.bRoute) << c.nBuildFlags << " " << c.nEndFlags << " " << c.flTolerance;
	}
}

TEST_F(AIPathfinderTest, ABlockedMoveStepsAroundTheBoxThroughOneDetourPoint)
{
	Spawn("func_brush", {{"model", "*1"}, {"origin", "300 0 -1000"}});
	const Vector start(100, 0, FLOOR_Z);
	const Vector goal(450, 0, FLOOR_Z);
	// The same call without BUILD_DETOUR comes first, to prove that the box really blocks the
	// straight line.
	RouteHolder blocked(m_pPathfinder->BuildDirectRoute(start, goal, nullptr, WPFLAG_GOAL, -1, BUILD_GROUND, 0.0f));
	EXPECT_EQ(blocked.Get(), nullptr);
	RouteHolder route(
		m_pPathfinder->BuildDirectRoute(start, goal, nullptr, WPFLAG_GOAL, -1, BUILD_GROUND | BUILD_DETOUR, 0.0f));
	ASSERT_NE(route.Get(), nullptr);
	const AI_Waypoint_t *pDetour = route.Get();
	EXPECT_EQ(pDetour->Flags(), WPFLAG_DETOUR);
	// Either side of the box will do, so the sign of y is left open.
	EXPECT_GT(std::abs(pDetour->vecLocation.y), 4.0f) << "beside the box";
	ASSERT_NE(pDetour->GetNext(), nullptr);
	EXPECT_EQ(pDetour->GetNext()->vecLocation, goal);
	EXPECT_EQ(pDetour->GetNext()->Flags(), WPFLAG_GOAL);

	// Set after the detour has been found, so the flag is the one thing that differs between the
	// two calls.
	m_pNPC->AddSpawnFlags(CAI_Pathfinder::SF_NPC_NO_DETOUR);
	RouteHolder refused(
		m_pPathfinder->BuildDirectRoute(start, goal, nullptr, WPFLAG_GOAL, -1, BUILD_GROUND | BUILD_DETOUR, 0.0f));
	EXPECT_EQ(refused.Get(), nullptr) << "an NPC that never detours";
}

TEST_F(AIPathfinderTest, AFullArcIsMadeOfUnsimplifiedWaypointsEndingInTheGoal)
{
	const Vector center(0, 0, FLOOR_Z);
	// Half the step of 64 over the radius of 128 is 0.25, so a step turns by 2 atan(0.25), about
	// 28.07 degrees. 360 / 28.07 is 12.8, and the part step at the end adds no waypoint.
	RouteHolder route(m_pPathfinder->BuildArcRoute(Vector(128, 0, FLOOR_Z), center, 128.0f, 360.0f, 64.0f, false,
												   0.0f, false));
	ASSERT_NE(route.Get(), nullptr);
	// Steps of 2 atan(0.25) radians: twelve fit in the full turn.
	int count = 0;
	for (const AI_Waypoint_t *pWaypoint = route.Get(); pWaypoint; pWaypoint = pWaypoint->GetNext(), ++count)
	{
		// Tested as a bit, because the last waypoint carries the goal flag as well. Merging
		// waypoints of an arc would cut across the circle.
		EXPECT_TRUE(pWaypoint->Flags() & WPFLAG_NO_SIMPLIFY) << count;
		EXPECT_NEAR((pWaypoint->vecLocation - center).Length(), 128.0f, 0.01f);
		EXPECT_EQ((pWaypoint->Flags() & WPFLAG_GOAL) != 0, pWaypoint->GetNext() == nullptr) << count;
	}
	EXPECT_EQ(count, 12);
	// One step of about 28 degrees clockwise from (128, 0) leads to roughly (113, -60), so the
	// sign of the first y gives the direction away.
	RouteHolder clockwise(m_pPathfinder->BuildArcRoute(Vector(128, 0, FLOOR_Z), center, 128.0f, 90.0f, 64.0f, true,
													   0.0f, false));
	ASSERT_NE(clockwise.Get(), nullptr);
	EXPECT_LT(clockwise.Get()->vecLocation.y, 0.0f) << "clockwise turns toward -y first";
	// Steps that never advance give no arc rather than an endless one.
	EXPECT_EQ(m_pPathfinder->BuildArcRoute(Vector(128, 0, FLOOR_Z), center, 128.0f, 360.0f, 0.0f, false, 0.0f, false),
			  nullptr);
	// A radius that is not a number makes the step angle one too, and a check such as "step <= 0"
	// is false for it, so this input is tried apart from the zero step.
	EXPECT_EQ(m_pPathfinder->BuildArcRoute(Vector(128, 0, FLOOR_Z), center, std::nanf(""), 360.0f, 64.0f, false, 0.0f,
										   false),
			  nullptr);
}

TEST_F(AIPathfinderTest, StartAndGoalNearestTheSameNodeMeetOnOneNodeWaypoint)
{
	// Start and goal are about 108 units apart over open floor, where a direct route would do.
	// With this set the answer has to come from the graph.
	CScopedConVar noLocal("ai_no_local_paths", "1");
	const int node = AddNode(150, 0);
	// A second node to choose from: it lies about 583 units from the start, against 50 for the
	// node at (150, 0).
	AddNode(-400, 300);
	RouteHolder route(m_pPathfinder->BuildRoute(Vector(100, 0, FLOOR_Z), Vector(200, 40, FLOOR_Z), nullptr, 0.0f));
	ASSERT_NE(route.Get(), nullptr);
	// The node is nearest to both ends but appears once, followed by the goal itself, which stands
	// on no node.
	EXPECT_EQ(RouteNodes(route.Get()), (std::vector<int>{node, -1}));
	EXPECT_TRUE(route.Get()->Flags() & WPFLAG_NODE);
	EXPECT_EQ(route.Get()->GetNext()->vecLocation, Vector(200, 40, FLOOR_Z));
	EXPECT_TRUE(route.Get()->GetNext()->Flags() & WPFLAG_GOAL);
}

TEST_F(AIPathfinderTest, NodesOfDifferentZonesGetNoRouteThoughALinkJoinsThem)
{
	CScopedConVar noLocal("ai_no_local_paths", "1");
	const int a = AddNode(-300, 0);
	const int b = AddNode(300, 0);
	Link(a, b);
	struct Case
	{
		int nZoneB;
		bool bRoute;
	};
	// The link stays the same in both rounds. Equal zones come first and prove that the route
	// works, so the refusal in the second round can come from the zones alone.
	for (const Case &c : {Case{4, true}, Case{5, false}})
	{
		m_Net.GetNode(a)->SetZone(4);
		m_Net.GetNode(b)->SetZone(c.nZoneB);
		RouteHolder route(
			m_pPathfinder->BuildRoute(Vector(-320, 0, FLOOR_Z), Vector(320, 0, FLOOR_Z), nullptr, 0.0f));
		EXPECT_EQ(route.Get() != nullptr, c.bRoute) << c.nZoneB;
		if (route.Get())
		{
			EXPECT_EQ(RouteNodes(route.Get()), (std::vector<int>{a, b, -1}));
		}
	}
}

TEST_F(AIPathfinderTest, EqualTotalsExpandTheLowerNodeIdFirst)
{
	// Two legs of the same length around the line from 0 to 3.
	const int start = AddNode(-200, 0);
	// Added before the lower node, so its id is the smaller of the two. Both ways round measure 2
	// x 223.6 = 447.2 units, which leaves the id to break the tie.
	const int upper = AddNode(0, 100);
	const int lower = AddNode(0, -100);
	const int end = AddNode(200, 0);
	for (int side : {upper, lower})
	{
		Link(start, side);
		Link(side, end);
	}
	RouteHolder route(m_pPathfinder->SearchGraph(start, end));
	EXPECT_EQ(RouteNodes(route.Get()), (std::vector<int>{start, upper, end}));
	// A longer way round loses to a shorter one, whatever the ids.
	m_Net.GetNode(upper)->GetLink(end)->m_MoveTypes[m_nHull] = LINK_MOVE_JUMP;
	// Without the capability the jump link would be unusable, and the upper way would lose for
	// that reason and not for its cost. With it the upper way costs 223.6 + 2 x 223.6 = 670.8
	// against 447.2.
	m_pNPC->AddCapabilities(CAI_BaseNPC::AI_CAP_MOVE_JUMP);
	RouteHolder doubled(m_pPathfinder->SearchGraph(start, end));
	EXPECT_EQ(RouteNodes(doubled.Get()), (std::vector<int>{start, lower, end})) << "a jump costs twice its length";
	ASSERT_NE(doubled.Get(), nullptr);
	// A waypoint carries the move type of the link that leads to it, so this one tells of the leg
	// from start to lower.
	EXPECT_EQ(doubled.Get()->GetNext()->NavType(), NAVTYPE_GROUND);
}

TEST_F(AIPathfinderTest, ARandomWalkGoesOnUntilItIsLongEnough)
{
	// On a straight chain the random choice has one outcome as long as the walk does not turn
	// back, which makes the expected nodes exact.
	std::vector<int> chain;
	for (int i = 0; i < 5; ++i)
		chain.push_back(AddNode(-400.0f + 200.0f * static_cast<float>(i), 0));
	for (int i = 0; i + 1 < 5; ++i)
		Link(chain[i], chain[i + 1]);
	// The legs are 200 units each: 200 and 400 fall short of 500, and the third leg brings 600.
	RouteHolder walk(m_pPathfinder->SearchRandomWalk(chain[0], 500.0f, Vector(0, 0, 0)));
	EXPECT_EQ(RouteNodes(walk.Get()), (std::vector<int>{0, 1, 2, 3})) << "600 units: the first length past 500";
	// The whole chain measures 800 units, so the length asked for can't be reached and the last
	// node ends the walk.
	RouteHolder dead(m_pPathfinder->SearchRandomWalk(chain[0], 5000.0f, Vector(0, 0, 0)));
	EXPECT_EQ(RouteNodes(dead.Get()), (std::vector<int>{0, 1, 2, 3, 4})) << "a dead end ends the walk where it stands";
	const int lonely = AddNode(0, 400);
	EXPECT_EQ(m_pPathfinder->SearchRandomWalk(lonely, 10.0f, Vector(0, 0, 0)), nullptr) << "a node without links";
}

TEST_F(AIPathfinderTest, AJumpLinkTheNPCCannotMakeIsUsableOnlyDownBetweenJumpDownHints)
{
	const int high = AddNode(0, 0, FLOOR_Z + 60.0f);
	const int low = AddNode(100, 0);
	const int plain = AddNode(0, 100, FLOOR_Z + 60.0f);
	CAI_Link *pDown = Link(high, low, LINK_MOVE_JUMP);
	CAI_Link *pPlain = Link(plain, low, LINK_MOVE_JUMP);
	// Makes a hint at the node's own position and attaches it to the node, which is where the link
	// check finds it.
	const auto hintAt = [&](int node, int type) {
		HintNodeData data;
		data.nHintType = static_cast<short>(type);
		data.position = m_Net.GetNode(node)->GetOrigin();
		CAI_Hint *pHint = CAI_Hint::CreateFromNodeData(data, nullptr);
		m_Net.GetNode(node)->SetHint(pHint);
		return pHint;
	};
	hintAt(high, 901);
	hintAt(low, 901);
	// This node is as high as the other and its link leads down to the same landing node, so the
	// type of the upper hint is all that sets the two links apart.
	hintAt(plain, 100);
	EXPECT_TRUE(m_pPathfinder->CanUseLink(pDown, high)) << "down from the higher jump-down hint";
	EXPECT_FALSE(m_pPathfinder->CanUseLink(pDown, low)) << "not up";
	EXPECT_FALSE(m_pPathfinder->CanUseLink(pPlain, plain)) << "a hint of another type";
	RouteHolder route(m_pPathfinder->SearchGraph(high, low));
	ASSERT_NE(route.Get(), nullptr);
	EXPECT_EQ(route.Get()->GetNext()->NavType(), NAVTYPE_JUMP);
	// The search has a side effect: a route with such a jump reserves the landing node until a
	// time in the future.
	EXPECT_GT(m_Net.GetNode(low)->GetReservedUntil(), CurrentTime()) << "the landing node is held for the jumper";
	// Left for last, since it changes both the NPC and the link. The hints still match, which
	// shows that the exception covers jump links and not walking ones.
	m_pNPC->RemoveCapabilities(CAI_BaseNPC::AI_CAP_MOVE_GROUND);
	pDown->m_MoveTypes[m_nHull] = LINK_MOVE_GROUND;
	EXPECT_FALSE(m_pPathfinder->CanUseLink(pDown, high)) << "a walking link the NPC cannot walk";
}
// The console command over the host's console, its output caught.
class AIRouteCommandTest : public AIPathfinderTest
{
protected:
	void SetUp() override
	{
		AIPathfinderTest::SetUp();
		// Console and registration are static: the command is registered once, on the first SetUp,
		// and later tests reuse the same console.
		static CHostConsole s_Console;
		static const bool s_bRegistered = [] {
			s_Console.RegisterCommand("ai_route", "", [](const CCommandArgs &) { ai_route.Dispatch(); });
			return true;
		}();
		(void)s_bRegistered;
		m_pConsole = &s_Console;
		EngineServer().SetConsole(m_pConsole);
		m_pNPC->KeyValue("targetname", "walker");
	}
	void TearDown() override
	{
		// Detached first, so that the engine server holds no console while the level goes down.
		EngineServer().SetConsole(nullptr);
		AIPathfinderTest::TearDown();
	}
	// The capture is opened before the command and read after ServerExecute, so output is caught
	// whether the command runs at once or waits in the server's buffer. Lines without "ai_route"
	// are dropped, which keeps other messages out of the comparison.
	std::vector<std::string> Run(const std::string &line)
	{
		testsupport::CSpewCapture spew;
		m_pConsole->Service().ExecuteCommand(line);
		EngineServer().ServerExecute();
		return testsupport::LinesWith(spew.Text(), "ai_route");
	}

	CHostConsole *m_pConsole = nullptr;
};

TEST_F(AIRouteCommandTest, PrintsTheWaypointsAndLengthOrSaysWhatIsMissing)
{
	Spawn("info_target", {{"targetname", "goal"}, {"origin", "400 0 -999"}});
	CScopedConVar noLocal("ai_no_local_paths", "1");
	const int node = AddNode(300, 0);
	// The walker stands at x = 100, so the length is 200 to the node plus 100 on to the goal: the
	// leg from the NPC to the first waypoint counts.
	EXPECT_EQ(Run("ai_route walker goal"),
			  (std::vector<std::string>{"ai_route: waypoint 0 (300.0 0.0 -999.0) node " + std::to_string(node) +
											" flags 0x4",
										"ai_route: waypoint 1 (400.0 0.0 -999.0) node -1 flags 0x8",
										"ai_route: length 300.0"}));
	EXPECT_EQ(Run("ai_route nobody goal"), (std::vector<std::string>{"ai_route: no NPC named \"nobody\""}));
	EXPECT_EQ(Run("ai_route walker nowhere"), (std::vector<std::string>{"ai_route: no entity named \"nowhere\""}));
	// With its one node deleted and direct routes turned off, the pathfinder has nothing left to
	// build from. This comes last because it spoils the graph for the other lines.
	m_Net.GetNode(node)->SetType(NODE_DELETED);
	EXPECT_EQ(Run("ai_route walker goal"),
			  (std::vector<std::string>{"ai_route: no route from \"walker\" to \"goal\""}));
}
} // namespace
