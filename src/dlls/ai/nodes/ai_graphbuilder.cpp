/*
 * Turns placed nodes into a linked graph. A full build runs in a fixed order: node heights,
 * neighbour candidates by range and sight, forced candidates from dynamic links, movement tests
 * that make the links, and zones by connectivity. Each step reads what the one before left in the
 * nodes or in the shared neighbour sets, which live only for the length of a build, as does the
 * borrowed test hull. A partial build runs the same steps, except the zones, on edited nodes and
 * those near them.
 */
#include "dlls/ai/nodes/ai_graphbuilder.h"

#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/nodes/ai_dynamiclink.h"
#include "dlls/ai/nodes/ai_grapheditstate.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/ai/nodes/ai_hintsearch.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_testhull.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// What the builder's traces stop at: solid brushes, monster clips and
// moveable brushes; the link tests leave moveable brushes out.
constexpr unsigned int MASK_NODE_FLOOR = 0x2400B;
constexpr unsigned int MASK_NODE_LINK = 0x2000B;

// The hull whose floor offset tells a fallen node.
constexpr int FALLEN_TEST_HULL = HULL_SMALL_CENTERED;
constexpr float FALLEN_OFFSET = -100.0f;
constexpr float FLOOR_LIFT = 0.1f;
// The extra heights of the neighbour sight lines.
constexpr float NEIGHBOR_SIGHT_RAISE = 70.0f;
// cos(22.5 degrees): neighbours closer in direction than this are redundant.
constexpr float REDUNDANT_NEIGHBOR_DOT = 0.92388f;
// A hint type whose nodes keep their neighbours apart from other nodes'.
constexpr int HINT_TYPE_KEEP_APART = 904;
// How far below a climb node a floor makes it the climb's bottom.
constexpr float CLIMB_BOTTOM_DEPTH = 37.0f;
// How close to the climb node's height an exit's floor must lie.
constexpr float CLIMB_EXIT_FLOOR_RANGE = 36.0f;
constexpr float CLIMB_EXIT_HEIGHT_TOLERANCE = 1.0f;
// The ground walk between two nodes checks every landing spot.
constexpr float LINK_STAND_CHECK_PERCENT = 100.0f;

// Node ids start at 0, so the pair of -1 matches no nodes and nothing is printed until the console
// command sets one.
int g_DebugPair[2] = {-1, -1};

// Prints the builder's trace of one node pair when it is the debug pair.
void DebugConnectMsg(int a, int b, const char *pszFormat, ...) OSTRUM0_PRINTF(3, 4);
void DebugConnectMsg(int a, int b, const char *pszFormat, ...)
{
	if (!CAI_GraphBuilder::IsDebugPair(a, b))
		return;
	char text[512];
	va_list args;
	va_start(args, pszFormat);
	std::vsnprintf(text, sizeof(text), pszFormat, args);
	va_end(args);
	DevMsg("%s", text);
}

// The clock starts at construction; the build restarts it by assigning a fresh timer.
class CStepTimer
{
public:
	double Seconds() const
	{
		return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_Start).count();
	}

private:
	std::chrono::steady_clock::time_point m_Start = std::chrono::steady_clock::now();
};

bool IsAirNode(const CAI_Node *pNode)
{
	return pNode->GetType() == NODE_AIR;
}

int NodeHintType(const CAI_Node *pNode)
{
	return pNode->GetHint() ? pNode->GetHint()->HintType() : 0;
}

// Air nodes reach twice as far. InitNeighbors asks for the range of the other node, PartialBuild
// for that of the node it may mark.
float MaxNeighborDistance(const CAI_Node *pNode)
{
	return IsAirNode(pNode) ? 2.0f * CAI_GraphBuilder::MAX_NEIGHBOR_DISTANCE : CAI_GraphBuilder::MAX_NEIGHBOR_DISTANCE;
}

// Turns a yaw in degrees into a flat unit vector: yaw 0 gives (1, 0, 0) and yaw 90 gives (0, 1,
// 0).
Vector ClimbFacing(float yaw)
{
	const float flRadians = yaw * 0.017453292f;
	return Vector(std::cos(flRadians), std::sin(flRadians), 0.0f);
}

// Whether two climb nodes lie on one climbing line, facing the same way.
bool AreLinedUpForClimbing(const CAI_Node *pFrom, const CAI_Node *pTo, const Vector &from, const Vector &to)
{
	const Vector fromDir = ClimbFacing(pFrom->GetYaw());
	const Vector toDir = ClimbFacing(pTo->GetYaw());
	// The dot product must be at least 0.99, which lets the two facings differ by about 8 degrees.
	if (1.0f - DotProduct(fromDir, toDir) > 0.01f)
		return false;
	// The horizontal distance of the other position from the line along the facing.
	const Vector offset(to.x - from.x, to.y - from.y, 0.0f);
	// Taking away the part along the facing leaves the sideways distance, which must be almost
	// nothing.
	const float flAlong = DotProduct(offset, fromDir);
	if ((offset - fromDir * flAlong).Length() > 0.01f)
		return false;
	Vector between = from - to;
	const float flLength = between.Length();
	// Equal positions have no direction to measure and count as lined up; this also avoids a
	// division by zero.
	if (flLength <= 0.0f)
		return true;
	between /= flLength;
	const float flDot = std::fabs(DotProduct(between, fromDir));
	// The cosine between the joining line and the facing allows two slopes. Near 0 the line is
	// vertical. 0.4472 is 1/sqrt(5), two units of height for each one along the facing: 32 along
	// and 64 up give 32 / 71.55 = 0.447.
	return flDot <= 0.05f || std::fabs(flDot - 0.4472f) <= 0.05f;
}

bool HullSweepClear(const Vector &start, const Vector &end, int hull, const CBaseEntity *pIgnore)
{
	traceresult_t trace;
	UTIL_TraceHull(start, end, AI_HullMins(hull), AI_HullMaxs(hull), MASK_NODE_LINK, pIgnore, 0, &trace);
	return !trace.m_bStartSolid && trace.m_flFraction == 1.0f;
}

bool NodeLineClear(const Vector &start, const Vector &end, unsigned int mask)
{
	traceresult_t trace;
	UTIL_TraceLine(start, end, mask, nullptr, 0, &trace);
	return !trace.m_bStartSolid && trace.m_flFraction == 1.0f;
}

// "ai_debug_node_connect A B"
void CC_DebugNodeConnect()
{
	// The command's own name counts as an argument, so two node ids make three.
	if (!g_pEngineServer || g_pEngineServer->CommandArgCount() < 3)
		return;
	const int a = std::atoi(g_pEngineServer->CommandArg(1));
	const int b = std::atoi(g_pEngineServer->CommandArg(2));
	CAI_GraphBuilder::SetDebugPair(a, b);
	DevMsg("ai_debug_node_connect: debugging enbabled for %d <--> %d\n", a, b);
}

constexpr const char *PROFILE_SCOPE_AINET = "AINet";

void CC_GenerateReport()
{
	g_VProfCurrentProfile.OutputReport();
}

// Only the graph building's own scopes.
void CC_GenerateReportOnly()
{
	for (const CVProfile::Node &node : g_VProfCurrentProfile.GetNodes())
	{
		if (node.m_pszBudgetGroup && std::string(node.m_pszBudgetGroup) == PROFILE_SCOPE_AINET)
			Msg("%s: %llu calls, %f seconds\n", node.m_pszName, static_cast<unsigned long long>(node.m_nCalls),
				node.m_flSeconds);
	}
}
} // namespace

ConCommand ai_debug_node_connect("ai_debug_node_connect", CC_DebugNodeConnect,
								 "Debug the attempted connection between two nodes");
ConCommand ainet_generate_report("ainet_generate_report", CC_GenerateReport, "Generate a report to the console.");
ConCommand ainet_generate_report_only("ainet_generate_report_only", CC_GenerateReportOnly,
									  "Generate a report to the console.");

CAI_GraphBuilder g_AIGraphBuilder;

CAI_GraphBuilder &GraphBuilder()
{
	return g_AIGraphBuilder;
}

void CAI_GraphBuilder::SetDebugPair(int a, int b)
{
	g_DebugPair[0] = a;
	g_DebugPair[1] = b;
}

// The order of the two ids does not matter, as a connection may be tested from either end.
bool CAI_GraphBuilder::IsDebugPair(int a, int b)
{
	return (a == g_DebugPair[0] && b == g_DebugPair[1]) || (a == g_DebugPair[1] && b == g_DebugPair[0]);
}

void CAI_GraphBuilder::Build(CAI_Network *pNetwork)
{
	if (!pNetwork || pNetwork->NumNodes() == 0)
		return;
	CVProfScope scope(PROFILE_SCOPE_AINET, PROFILE_SCOPE_AINET);
	m_pNetwork = pNetwork;
	m_pTestHull = CAI_TestHull::GetTestHull();
	const CStepTimer total;

	DevMsg("Building AI node graph...\n");
	DevMsg("Initializing node positions...\n");
	CStepTimer step;
	// The node count is read again on each pass because a climb node may add exit nodes. Those are
	// visited too, and InitClimbNodePosition returns at once for them because of their exit bit.
	for (int i = 0; i < pNetwork->NumNodes(); ++i)
		InitNodePosition(pNetwork, pNetwork->GetNode(i));
	DevMsg("...done initializing node positions. %f seconds\n", step.Seconds());

	DevMsg("Initializing node neighbors...\n");
	step = CStepTimer();
	// The sets are sized after the positions are done, so that the exit nodes added there are
	// counted.
	ResetSets(pNetwork->NumNodes());
	for (int i = 0; i < pNetwork->NumNodes(); ++i)
		InitNeighbors(pNetwork, pNetwork->GetNode(i));
	DevMsg("...done initializing node neighbors. %f seconds\n", step.Seconds());

	DevMsg("Forcing dynamic link neighbors...\n");
	step = CStepTimer();
	ForceDynamicLinkNeighbors();
	DevMsg("...done forcing dynamic link neighbors. %f seconds\n", step.Seconds());

	DevMsg("Determining links...\n");
	step = CStepTimer();
	// All links go before the first new one is made. Cleared one node at a time, InitLinks would
	// find an old link on a node not yet reached and share it instead of testing the pair.
	for (int i = 0; i < pNetwork->NumNodes(); ++i)
		pNetwork->GetNode(i)->ClearLinks();
	for (int i = 0; i < pNetwork->NumNodes(); ++i)
		InitLinks(pNetwork, pNetwork->GetNode(i));
	DevMsg("...done determining links. %f seconds\n", step.Seconds());

	DevMsg("Determining zones...\n");
	step = CStepTimer();
	InitZones(pNetwork);
	DevMsg("...done determining zones. %f seconds\n", step.Seconds());
	DevMsg("...done building AI node graph, %f seconds\n", total.Seconds());

	CAI_HintSearch::FixupAllTargets();
	ClearSets();
	CAI_TestHull::ReturnTestHull();
	m_pTestHull = nullptr;
	m_pNetwork = nullptr;
}

// Rebuilds the edited nodes and those within range of one, leaving the links of the rest for
// InitLinks to share. Zones are not worked out again: the marked nodes get ZONE_EDITED instead of
// a component number.
void CAI_GraphBuilder::PartialBuild(CAI_Network *pNetwork)
{
	if (!pNetwork)
		return;
	m_pNetwork = pNetwork;
	m_pTestHull = CAI_TestHull::GetTestHull();

	std::vector<CAI_Node *> edited;
	for (int i = 0; i < pNetwork->NumNodes(); ++i)
	{
		if (pNetwork->GetNode(i)->GetInfo() & NODE_INFO_EDITED)
			edited.push_back(pNetwork->GetNode(i));
	}
	std::vector<CAI_Node *> marked;
	for (int i = 0; i < pNetwork->NumNodes(); ++i)
	{
		CAI_Node *pNode = pNetwork->GetNode(i);
		const float flRange = MaxNeighborDistance(pNode);
		bool bMark = (pNode->GetInfo() & NODE_INFO_EDITED) != 0;
		// The search stops at the first edited node in range. The range is the candidate's own, so
		// an air node is marked from twice as far away as a ground node.
		for (size_t e = 0; !bMark && e < edited.size(); ++e)
			bMark = (pNode->GetOrigin() - edited[e]->GetOrigin()).LengthSqr() < flRange * flRange;
		if (!bMark)
			continue;
		pNode->AddInfo(NODE_INFO_IN_REBUILD);
		pNode->SetZone(CAI_Network::ZONE_EDITED);
		marked.push_back(pNode);
	}

	// The marked list holds node pointers, so no node may be added from here on.
	// InitClimbNodePosition keeps to that by adding exits only while g_bGraphReady is not set.
	for (CAI_Node *pNode : marked)
		InitNodePosition(pNetwork, pNode);
	// Unmarked nodes get empty sets and stay unfinished, so a marked node traces its sight to them
	// instead of copying their answer.
	ResetSets(pNetwork->NumNodes());
	for (CAI_Node *pNode : marked)
		InitNeighbors(pNetwork, pNode);
	ForceDynamicLinkNeighbors();
	for (CAI_Node *pNode : marked)
		pNode->ClearLinks();
	for (CAI_Node *pNode : marked)
		InitLinks(pNetwork, pNode);

	CAI_HintSearch::FixupAllTargets();
	ClearSets();
	CAI_TestHull::ReturnTestHull();
	m_pTestHull = nullptr;
	m_pNetwork = nullptr;
}

// Air and deleted nodes keep their height, climb nodes have their own rules, and ground nodes are
// dropped to the floor for each hull.
void CAI_GraphBuilder::InitNodePosition(CAI_Network *pNetwork, CAI_Node *pNode)
{
	switch (pNode->GetType())
	{
	case NODE_AIR:
	case NODE_DELETED:
		return;
	case NODE_CLIMB:
		InitClimbNodePosition(pNetwork, pNode);
		return;
	case NODE_GROUND:
		break;
	default:
		DevMsg("Bad node type!\n");
		return;
	}
	InitGroundNodePosition(pNetwork, pNode);
	// One hull stands for all in this test. The node stays in the graph, but InitLinks makes no
	// link to or from a fallen node.
	if (pNode->GetHullZOffset(FALLEN_TEST_HULL) < FALLEN_OFFSET)
	{
		const Vector &origin = pNode->GetOrigin();
		const int editorId = g_pGraphEditState ? g_pGraphEditState->GetEditorIdFromNodeId(pNode->GetId()) : -1;
		DevWarning("ERROR: Node %.0f %.0f %.0f, BZ ID# %i, is either too low (fell through floor) or too high (>100 "
				   "units above floor)\n",
				   origin.x, origin.y, origin.z, editorId);
		pNode->AddInfo(NODE_INFO_FALLEN);
	}
}

void CAI_GraphBuilder::InitGroundNodePosition(CAI_Network *, CAI_Node *pNode)
{
	// Such a node keeps the hull offsets it already has.
	if (pNode->GetInfo() & NODE_INFO_NO_FLOOR_DROP)
		return;
	const Vector &origin = pNode->GetOrigin();
	for (int hull = 0; hull < NUM_HULLS; ++hull)
	{
		// A flat box at the hull's feet, dropped from just above the node.
		const Vector mins = AI_HullMins(hull);
		// Top and bottom are both at the hull's feet, so this looks for the floor only. Whether
		// the full hull fits is left to TestNodeConnection.
		const Vector maxs(AI_HullMaxs(hull).x, AI_HullMaxs(hull).y, mins.z);
		// Subtracting the hull's lowest point puts the box just above the node: with mins.z at -36
		// the trace starts 36.1 above the origin and the box itself 0.1 above it.
		const Vector start(origin.x, origin.y, origin.z + FLOOR_LIFT - mins.z);
		const Vector end = start - Vector(0.0f, 0.0f, FLOOR_DROP_DEPTH);
		traceresult_t trace;
		UTIL_TraceHull(start, end, mins, maxs, MASK_NODE_FLOOR, nullptr, 0, &trace);
		// The offset is the height of the hull's origin over the node's. With mins.z at -36 and a
		// floor 10 below the node, the trace ends about 26 above the node and the offset is about
		// 26.1. A start in solid keeps the starting height.
		pNode->SetHullZOffset(hull, trace.m_bStartSolid ? FLOOR_LIFT - mins.z
														: trace.m_vecEndPos.z - origin.z + FLOOR_LIFT);
	}
}

// Sorts a climb node into one of two kinds: a bottom, standing on a floor close below, or a node
// on the climb, which gets an extra node for each side where one can step off.
void CAI_GraphBuilder::InitClimbNodePosition(CAI_Network *pNetwork, CAI_Node *pNode)
{
	constexpr unsigned int EXIT_BITS[] = {NODE_INFO_CLIMB_EXIT_FORWARD, NODE_INFO_CLIMB_EXIT_LEFT,
										  NODE_INFO_CLIMB_EXIT_RIGHT};
	// A node with an exit bit was made by this method and has its offsets already.
	if (pNode->GetInfo() & (EXIT_BITS[0] | EXIT_BITS[1] | EXIT_BITS[2]))
		return;

	const Vector start = pNode->GetPosition(FALLEN_TEST_HULL);
	traceresult_t trace;
	UTIL_TraceHull(start, start - Vector(0.0f, 0.0f, CLIMB_BOTTOM_DEPTH), AI_HullMins(FALLEN_TEST_HULL),
				   AI_HullMaxs(FALLEN_TEST_HULL), MASK_NODE_FLOOR, nullptr, 0, &trace);
	// A floor within 37 units makes this the bottom, which then takes its hull offsets from the
	// floor like a ground node.
	if (!trace.m_bStartSolid && trace.m_flFraction != 1.0f)
	{
		pNode->SetInfo(NODE_INFO_CLIMB_BOTTOM);
		InitGroundNodePosition(pNetwork, pNode);
		return;
	}
	// Once the graph is ready no exits are added, and the node keeps the bits and offsets it has.
	if (g_bGraphReady)
		return;

	bool bFoundExit = false;
	const int climbId = pNode->GetId();
	for (const unsigned int exitBit : EXIT_BITS)
	{
		// AddNode may move the node array: the climb node is looked up again.
		pNode = pNetwork->GetNode(climbId);
		// The climb node itself takes on each exit bit before its position is read, so the three
		// sides are tried in turn on one node.
		pNode->SetInfo(exitBit);
		const Vector exitPosition = pNode->GetPosition(FALLEN_TEST_HULL);
		// An exit needs a clear line from the climb and a floor near the node's own height: for a
		// node at 128, a floor above 92 and below 164.
		if (!NodeLineClear(start, exitPosition, MASK_NODE_FLOOR) ||
			std::fabs(GetFloorZ(exitPosition, FLOOR_DROP_DEPTH) - pNode->GetOrigin().z) >= CLIMB_EXIT_FLOOR_RANGE)
			continue;
		// Origin and yaw are copied before AddNode, since a reference into the node array might
		// not outlive the call.
		const Vector origin = pNode->GetOrigin();
		const float flYaw = pNode->GetYaw();
		CAI_Node *pExit = pNetwork->AddNode(origin, flYaw);
		pNode = pNetwork->GetNode(climbId);
		// A full graph takes no exit node.
		if (!pExit)
			break;
		pExit->SetType(NODE_CLIMB);
		pExit->SetHint(nullptr);
		pExit->SetInfo(exitBit);
		InitGroundNodePosition(pNetwork, pExit);
		for (int hull = 0; hull < NUM_HULLS; ++hull)
		{
			// The first exit found gives the climb node its hull offsets. Later exits are only
			// compared with them, and a difference of more than one unit is reported.
			if (!bFoundExit)
				pNode->SetHullZOffset(hull, pExit->GetHullZOffset(hull));
			else if (std::fabs(pNode->GetHullZOffset(hull) - pExit->GetHullZOffset(hull)) > CLIMB_EXIT_HEIGHT_TOLERANCE)
				DevMsg(2, "Warning: Climb Node %i has different exit heights for hull %s\n", climbId,
					   AI_HullName(hull));
		}
		bFoundExit = true;
	}
	if (!bFoundExit)
		DevMsg("ERROR: Climb Node %i has no way off\n", climbId);
	// This ends the trying of exit bits, whether or not an exit was found.
	pNetwork->GetNode(climbId)->SetInfo(NODE_INFO_CLIMB_ON);
}

// Finds the height of the floor below a point, no further down than the given depth. With nothing
// hit, the result is the bottom of the trace, so a missing floor reads as one at full depth.
float CAI_GraphBuilder::GetFloorZ(const Vector &point, float depth)
{
	const Vector end = point - Vector(0.0f, 0.0f, depth);
	traceresult_t world;
	UTIL_TraceLine(point, end, MASK_NODE_FLOOR, nullptr, 0, &world);
	traceresult_t entities;
	UTIL_TraceLine(point, end, MASK_NPC_MOVE, nullptr, 0, &entities);
	// The second trace counts only when it stops sooner than the first and on an entity flagged as
	// world geometry; other entities in the way are passed over.
	if (entities.m_flFraction < world.m_flFraction && entities.m_pEntity &&
		(entities.m_pEntity->GetFlags() & FL_WORLD_GEOMETRY))
		return entities.m_vecEndPos.z;
	return world.m_vecEndPos.z;
}

float CAI_GraphBuilder::GetFloorDistance(const Vector &point)
{
	return point.z - GetFloorZ(point, FLOOR_DROP_DEPTH);
}

// One row per node and one flag per other node, so memory grows with the square of the count. Rows
// are directed: a may list b while b does not list a.
void CAI_GraphBuilder::ResetSets(int count)
{
	m_Finished.assign(static_cast<size_t>(count), false);
	m_NeighborSets.assign(static_cast<size_t>(count), std::vector<bool>(static_cast<size_t>(count), false));
}

void CAI_GraphBuilder::ClearSets()
{
	m_Finished.clear();
	m_NeighborSets.clear();
}

// Ids outside the sets read as not neighbours, which also holds for any pair once the sets are
// cleared.
bool CAI_GraphBuilder::IsNeighbor(int from, int to) const
{
	return from >= 0 && static_cast<size_t>(from) < m_NeighborSets.size() && to >= 0 &&
		   static_cast<size_t>(to) < m_NeighborSets[from].size() && m_NeighborSets[from][to];
}

void CAI_GraphBuilder::SetNeighbor(int from, int to, bool bNeighbor)
{
	if (from >= 0 && static_cast<size_t>(from) < m_NeighborSets.size() && to >= 0 &&
		static_cast<size_t>(to) < m_NeighborSets[from].size())
		m_NeighborSets[from][to] = bNeighbor;
}

// Fills one node's row with the nodes in range and in sight, then thins it out. Nodes must be
// handled one after another, since a later node copies the answers of finished ones.
void CAI_GraphBuilder::InitNeighbors(CAI_Network *pNetwork, CAI_Node *pNode)
{
	const int self = pNode->GetId();
	// Climb exits added since the sets were sized get sets of their own.
	if (static_cast<size_t>(pNetwork->NumNodes()) > m_NeighborSets.size())
	{
		const size_t count = static_cast<size_t>(pNetwork->NumNodes());
		m_Finished.resize(count, false);
		m_NeighborSets.resize(count);
		for (std::vector<bool> &set : m_NeighborSets)
			set.resize(count, false);
	}
	m_NeighborSets[self].assign(m_NeighborSets[self].size(), false);
	if (pNode->GetType() == NODE_DELETED)
		return;

	const Vector from = pNode->GetPosition(FALLEN_TEST_HULL);
	for (int other = 0; other < pNetwork->NumNodes(); ++other)
	{
		CAI_Node *pOther = pNetwork->GetNode(other);
		if (other == self)
		{
			// This mark is temporary; PruneNeighbors takes it off first thing.
			SetNeighbor(self, self, true);
			continue;
		}
		// Of two nodes in one place, the one being handled stays and the other is deleted. Climb
		// nodes are spared because their exits share their origin.
		if (pOther->GetOrigin() == pNode->GetOrigin() && pOther->GetType() != NODE_CLIMB &&
			pOther->GetType() != NODE_DELETED)
		{
			pOther->SetType(NODE_DELETED);
			const Vector &at = pOther->GetOrigin();
			DevMsg(2, "Probable duplicate node placed at %s\n",
				   (std::string("(") + std::to_string(at.x) + ", " + std::to_string(at.y) + ", " +
					std::to_string(at.z) + ")")
					   .c_str());
			continue;
		}
		if (pOther->GetType() == NODE_DELETED)
			continue;
		// The pair was decided from the other side, pruning included, so it is not traced again.
		if (m_Finished[other])
		{
			SetNeighbor(self, other, IsNeighbor(other, self));
			continue;
		}
		// The other node's range counts, so a ground node reaches an air node at twice the
		// distance at which it reaches another ground node.
		const float flRange = MaxNeighborDistance(pOther);
		if ((pOther->GetOrigin() - pNode->GetOrigin()).LengthSqr() > flRange * flRange)
			continue;
		const Vector to = pOther->GetPosition(FALLEN_TEST_HULL);
		const Vector raise(0.0f, 0.0f, NEIGHBOR_SIGHT_RAISE);
		// One clear line of the four is enough: level, both ends raised, or either end raised. A
		// low wall that blocks the first may leave the second open.
		if (NodeLineClear(from, to, MASK_NODE_LINK) || NodeLineClear(from + raise, to + raise, MASK_NODE_LINK) ||
			NodeLineClear(from + raise, to, MASK_NODE_LINK) || NodeLineClear(from, to + raise, MASK_NODE_LINK))
			SetNeighbor(self, other, true);
	}
	// Pruning here does not reach back into finished rows. An earlier node may still list this
	// one, make the link in InitLinks and have it shared. The finished mark comes after pruning so
	// that later nodes copy the thinned row.
	PruneNeighbors(pNetwork, pNode);
	m_Finished[self] = true;
}

// Of two neighbours in nearly the same direction only the closer is kept, as the farther one can
// be reached through it. The tests before the distance check name the pairs that do not compete.
void CAI_GraphBuilder::PruneNeighbors(CAI_Network *pNetwork, CAI_Node *pNode)
{
	const int self = pNode->GetId();
	SetNeighbor(self, self, false);
	const bool bSelfClimb = pNode->GetType() == NODE_CLIMB;
	const bool bSelfKeepApart = NodeHintType(pNode) == HINT_TYPE_KEEP_APART;
	const Vector &origin = pNode->GetOrigin();
	for (int i = 0; i < pNetwork->NumNodes(); ++i)
	{
		if (!IsNeighbor(self, i))
			continue;
		const CAI_Node *pI = pNetwork->GetNode(i);
		for (int j = 0; j < pNetwork->NumNodes(); ++j)
		{
			if (j == i || j == self || !IsNeighbor(self, j))
				continue;
			const CAI_Node *pJ = pNetwork->GetNode(j);
			// An air node and a node of another type cannot replace each other, because
			// TestNodeConnection links air nodes only with air nodes.
			if (IsAirNode(pI) != IsAirNode(pJ))
				continue;
			const bool bClimbI = pI->GetType() == NODE_CLIMB;
			const bool bClimbJ = pJ->GetType() == NODE_CLIMB;
			// Seen from a climb node, other climb nodes neither push out a neighbour nor are
			// pushed out.
			if (bSelfClimb && (bClimbI || bClimbJ))
				continue;
			// Climb nodes sharing an origin are a climb and its exits, and all of them are kept.
			if (bClimbI && bClimbJ && pI->GetOrigin() == pJ->GetOrigin())
				continue;
			if (bSelfKeepApart &&
				(NodeHintType(pI) == HINT_TYPE_KEEP_APART) != (NodeHintType(pJ) == HINT_TYPE_KEEP_APART))
				continue;
			Vector toI = pI->GetOrigin() - origin;
			Vector toJ = pJ->GetOrigin() - origin;
			const float flLengthI = toI.Length();
			const float flLengthJ = toJ.Length();
			// A neighbour at the node's own origin has no direction to compare.
			if (flLengthI <= 0.0f || flLengthJ <= 0.0f)
				continue;
			toI /= flLengthI;
			toJ /= flLengthJ;
			// Neighbours at 100 and 200 units, 20 degrees apart, have a dot product of 0.94, so
			// the farther one is dropped. At 30 degrees it is 0.87 and both stay.
			if (DotProduct(toI, toJ) < REDUNDANT_NEIGHBOR_DOT)
				continue;
			// At equal distance j is dropped, so one of the two always remains.
			const int lost = flLengthJ < flLengthI ? i : j;
			const int kept = lost == i ? j : i;
			SetNeighbor(self, lost, false);
			DebugConnectMsg(self, lost, "      Revoking neighbor status to to closer redundant link %d\n", kept);
		}
	}
}

// Marks the two ends of each dynamic link as neighbours. It runs after pruning, which could
// otherwise take the marks away, and before InitLinks, which still has to find a way to move
// between them.
void CAI_GraphBuilder::ForceDynamicLinkNeighbors()
{
	if (!g_pGraphEditState || !g_pGraphEditState->HasEditorIdTable())
	{
		DevMsg("ERROR: Trying initialize links with no BZ ID table!\n");
		return;
	}
	const int count = m_pNetwork ? m_pNetwork->NumNodes() : 0;
	for (CAI_DynamicLink *pLink = CAI_DynamicLink::GetFirstLink(); pLink; pLink = pLink->GetNextLink())
	{
		const int src = g_pGraphEditState->GetNodeIdFromEditorId(pLink->m_nSrcEditID);
		const int dest = g_pGraphEditState->GetNodeIdFromEditorId(pLink->m_nDestEditID);
		if (src == -1)
			DevMsg("ERROR: Dynamic link source BZ node %d not found\n", pLink->m_nSrcEditID);
		if (dest == -1)
			DevMsg("ERROR: Dynamic link dest BZ node %d not found\n", pLink->m_nDestEditID);
		// Ids beyond the node count are passed over without a message.
		if (src != -1 && dest != -1 && src < count && dest < count)
		{
			// Both directions are set, so the pair is tested from whichever node comes first.
			SetNeighbor(src, dest, true);
			SetNeighbor(dest, src, true);
		}
	}
}

// Makes the links of one node, testing a pair only when neither end holds a link yet and this node
// lists the other.
void CAI_GraphBuilder::InitLinks(CAI_Network *pNetwork, CAI_Node *pNode)
{
	const int self = pNode->GetId();
	for (int other = 0; other < pNetwork->NumNodes(); ++other)
	{
		CAI_Node *pOther = pNetwork->GetNode(other);
		DebugConnectMsg(self, other, "Testing connection between %d and %d:\n", self, other);
		if (pNode->GetLink(other))
		{
			DebugConnectMsg(self, other, "   Nodes already connected\n");
			continue;
		}
		// Both nodes hold the same link object, so a pair that was linked from the other end is
		// not tested twice.
		if (CAI_Link *pShared = pOther->GetLink(self))
		{
			DebugConnectMsg(self, other, "   Sharing previously establish connection\n");
			pNode->AddLink(pShared);
			continue;
		}
		// The node itself drops out here as well, since pruning cleared its own mark.
		if (!IsNeighbor(self, other))
		{
			DebugConnectMsg(self, other, "   NO LINK (not neighbors)\n");
			continue;
		}
		if ((pNode->GetInfo() & NODE_INFO_FALLEN) || (pOther->GetInfo() & NODE_INFO_FALLEN))
		{
			DebugConnectMsg(self, other, "   No connection: one or both are fallen nodes\n");
		}
		else
		{
			// Each hull is tested by itself, and one success is enough for a link. Hulls that
			// failed keep 0 on it: a passage may be open to small hulls and closed to large ones.
			int moves[NUM_HULLS] = {};
			bool bAny = false;
			for (int hull = 0; hull < NUM_HULLS; ++hull)
			{
				DebugConnectMsg(self, other, "   Testing for hull %s\n", AI_HullName(hull));
				moves[hull] = TestNodeConnection(pNode, pOther, hull);
				bAny = bAny || moves[hull] != 0;
			}
			if (bAny)
			{
				// When CreateLink gives no link, the pair is treated like one that failed its
				// tests.
				if (CAI_Link *pLink = pNetwork->CreateLink(self, other))
				{
					for (int hull = 0; hull < NUM_HULLS; ++hull)
						pLink->m_MoveTypes[hull] = moves[hull];
					DebugConnectMsg(self, other, "   Added link\n");
					continue;
				}
			}
		}
		SetNeighbor(self, other, false);
		DebugConnectMsg(self, other, "   NO LINK\n");
	}
}

// Gives each connected group of nodes a number. With links 0-1, 1-2 and 3-4 and node 5 alone,
// nodes 0 to 2 get FIRST_COMPONENT_ZONE, nodes 3 and 4 the next number, and node 5 ZONE_ISOLATED.
void CAI_GraphBuilder::InitZones(CAI_Network *pNetwork)
{
	const int count = pNetwork->NumNodes();
	for (int i = 0; i < count; ++i)
	{
		CAI_Node *pNode = pNetwork->GetNode(i);
		// Zone 0 means not yet reached during the fill below; no linked node keeps it.
		pNode->SetZone(pNode->NumLinks() == 0 ? CAI_Network::ZONE_ISOLATED : 0);
	}
	int zone = FIRST_COMPONENT_ZONE;
	std::vector<int> pending;
	for (int i = 0; i < count; ++i)
	{
		if (pNetwork->GetNode(i)->GetZone() != 0)
			continue;
		pNetwork->GetNode(i)->SetZone(zone);
		pending.push_back(i);
		// A stack of nodes replaces recursion. Any link counts, whatever its move types, so a
		// shared zone does not mean that every hull can make the trip.
		while (!pending.empty())
		{
			const CAI_Node *pNode = pNetwork->GetNode(pending.back());
			pending.pop_back();
			for (int l = 0; l < pNode->NumLinks(); ++l)
			{
				CAI_Node *pNext = pNetwork->GetNode(pNode->GetLinkByIndex(l)->DestNodeID(pNode->GetId()));
				if (pNext && pNext->GetZone() == 0)
				{
					// The zone is set when the node is pushed, not when it is popped, so a node
					// with several links enters the stack once.
					pNext->SetZone(zone);
					pending.push_back(pNext->GetId());
				}
			}
		}
		++zone;
	}
}

// Returns the one way a hull can get between two nodes, or 0. The kinds are tried in order:
// flying, climbing, walking and last jumping, so a pair that can be walked is never marked for
// jumping.
int CAI_GraphBuilder::TestNodeConnection(CAI_Node *pFrom, CAI_Node *pTo, int hull)
{
	CAI_TestHull *pTest = m_pTestHull ? m_pTestHull : CAI_TestHull::GetTestHull();
	if (!pTest)
		return 0;
	const int fromId = pFrom->GetId();
	const int toId = pTo->GetId();
	if (pTest->GetHull() != hull)
		pTest->SetHull(hull);
	if (!(pTest->GetFlags() & FL_GROUNDED))
		DevWarning(2, "OFFGROUND!\n");
	pTest->AddFlag(FL_GROUNDED);

	const Vector from = pFrom->GetPosition(hull);
	const Vector to = pTo->GetPosition(hull);
	for (const CAI_Node *pNode : {pFrom, pTo})
	{
		// A node whose bit for this hull is set skips the test; otherwise the hull must fit there,
		// at both ends.
		if ((pNode->GetInfo() & (NODE_INFO_FITS_HULL << hull)) ||
			pTest->GetNavigator()->CanFitAtPosition(pNode->GetPosition(hull), MASK_NODE_LINK))
			continue;
		DebugConnectMsg(fromId, toId, "      Cannot fit at node %d\n", pNode->GetId());
		return 0;
	}

	if (IsAirNode(pFrom) || IsAirNode(pTo))
	{
		// Flying needs air nodes at both ends and sweeps between their origins, without the hull
		// offsets.
		if (!IsAirNode(pFrom) || !IsAirNode(pTo) || !HullSweepClear(pFrom->GetOrigin(), pTo->GetOrigin(), hull, pTest))
			return 0;
		DebugConnectMsg(fromId, toId, "      Connect by flying\n");
		return LINK_MOVE_FLY;
	}

	if (pFrom->GetType() == NODE_CLIMB && pTo->GetType() == NODE_CLIMB)
	{
		// Climb nodes at one origin are a climb and its exits, which need not line up; the sweep
		// between their positions still has to be clear.
		if (pFrom->GetOrigin() != pTo->GetOrigin() && !AreLinedUpForClimbing(pFrom, pTo, from, to))
		{
			DebugConnectMsg(fromId, toId, "      Not lined up for proper climbing\n");
			return 0;
		}
		if (!HullSweepClear(from, to, hull, pTest))
			return 0;
		DebugConnectMsg(fromId, toId, "      Connect by climbing\n");
		return LINK_MOVE_CLIMB;
	}

	// From here on at least one end must be a ground node. The other may be a climb node, which
	// can be walked to but not jumped to.
	if (pFrom->GetType() != NODE_GROUND && pTo->GetType() != NODE_GROUND)
		return 0;
	CAI_MoveProbe *pProbe = pTest->GetMoveProbe();
	bool bStands = true;
	// Both ends are checked before giving up, so the debug output names each one that fails.
	for (const CAI_Node *pNode : {pFrom, pTo})
	{
		if (pProbe->CheckStandPosition(pNode->GetPosition(hull), MASK_NODE_LINK))
			continue;
		DebugConnectMsg(fromId, toId, "      Failed to stand at %d\n", pNode->GetId());
		bStands = false;
	}
	if (!bStands)
		return 0;
	pTest->SetAbsOrigin(from);
	MoveProbeResult result;
	// The walk is tried only from the first node to the second, and its result stands for both
	// directions of the shared link.
	if (pProbe->WalkGroundSteps(from, to, MASK_NODE_LINK, LINK_STAND_CHECK_PERCENT, GROUNDWALK_KEEP_START,
								&result))
	{
		DebugConnectMsg(fromId, toId, "      Nodes connect for ground movement\n");
		return LINK_MOVE_GROUND;
	}
	DebugConnectMsg(fromId, toId, "      Failed to walk between nodes\n");
	if (pFrom->GetType() != NODE_GROUND || pTo->GetType() != NODE_GROUND)
		return 0;
	// A jump that is legal in one direction is enough to go on, and the probes below likewise
	// accept either direction. A link marked for jumping may therefore have passed one way only.
	if (!pTest->IsJumpLegal(from, to, to) && !pTest->IsJumpLegal(to, from, from))
		return 0;
	pTest->m_flGravity = 1.0f;
	if (pProbe->ProbeJumpMove(from, to, MASK_NODE_LINK, nullptr, &result) ||
		pProbe->ProbeJumpMove(to, from, MASK_NODE_LINK, nullptr, &result))
	{
		DebugConnectMsg(fromId, toId, "      Nodes connect for jumping\n");
		return LINK_MOVE_JUMP;
	}
	return 0;
}
