// The pathfinder's graph search on a generated graph of 1,500 nodes (a 50 by
// 30 grid, 96 units apart, each node shifted by up to 24 units, linked to its
// four neighbours and, for one node in three, a diagonal), for one
// "monster_generic" NPC standing on a floor level: 10,000 routes between
// random node pairs (the same pairs each run) through CAI_Pathfinder's
// SearchGraph, beside a plain A* (binary heap, straight-line estimate) over
// the same links in the same run. One iteration is the 10,000 routes. Goal:
// the pathfinder at most twice the plain search's time. Each benchmark refuses
// to run when the level or its NPC does not load, or when the two searches
// give a route of a different length for any pair.
#include "benchphysicslevel.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/nodes/ai_network.h"

#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <random>
#include <utility>
#include <vector>

namespace
{
using namespace benchlevel;

constexpr const char *BENCHPATH_FLOOR =
	"{ \"classname\" \"worldspawn\" { box ( -4096 -4096 -16 ) ( 4096 4096 0 ) } }\n";
constexpr int BENCHPATH_COLUMNS = 50;
constexpr int BENCHPATH_ROWS = 30;
static_assert(BENCHPATH_COLUMNS * BENCHPATH_ROWS == 1500, "the graph's 1,500 nodes");
constexpr float BENCHPATH_SPACING = 96.0f;
constexpr float BENCHPATH_JITTER = 24.0f;
constexpr int BENCHPATH_ROUTES = 10000;
constexpr unsigned int BENCHPATH_SEED = 1500;

struct BenchEdge
{
	int nTo;
	float flCost;
};

// The graph, the NPC whose pathfinder searches it and the node pairs.
struct BenchPathLevel
{
	CAI_Network m_Net;
	CAI_BaseNPC *m_pNPC = nullptr;
	std::vector<Vector> m_Positions;
	std::vector<std::vector<BenchEdge>> m_Edges;
	std::vector<std::pair<int, int>> m_Pairs;
};

void BenchLink(BenchPathLevel &level, int a, int b, int hull)
{
	CAI_Link *pLink = level.m_Net.CreateLink(a, b);
	if (!pLink)
		return;
	pLink->m_MoveTypes[hull] = LINK_MOVE_GROUND;
	const float cost = (level.m_Positions[b] - level.m_Positions[a]).Length();
	level.m_Edges[a].push_back({b, cost});
	level.m_Edges[b].push_back({a, cost});
}

void BuildBenchGraph(BenchPathLevel &level, int hull)
{
	std::mt19937 random(BENCHPATH_SEED);
	std::uniform_real_distribution<float> jitter(-BENCHPATH_JITTER, BENCHPATH_JITTER);
	for (int row = 0; row < BENCHPATH_ROWS; ++row)
	{
		for (int column = 0; column < BENCHPATH_COLUMNS; ++column)
		{
			const Vector origin((column - BENCHPATH_COLUMNS / 2) * BENCHPATH_SPACING + jitter(random),
								(row - BENCHPATH_ROWS / 2) * BENCHPATH_SPACING + jitter(random), 1.0f);
			level.m_Net.AddNode(origin, 0.0f);
			level.m_Positions.push_back(origin);
		}
	}
	level.m_Edges.resize(level.m_Positions.size());
	const auto id = [](int row, int column) { return row * BENCHPATH_COLUMNS + column; };
	for (int row = 0; row < BENCHPATH_ROWS; ++row)
	{
		for (int column = 0; column < BENCHPATH_COLUMNS; ++column)
		{
			if (column + 1 < BENCHPATH_COLUMNS)
				BenchLink(level, id(row, column), id(row, column + 1), hull);
			if (row + 1 < BENCHPATH_ROWS)
				BenchLink(level, id(row, column), id(row + 1, column), hull);
			if (row + 1 < BENCHPATH_ROWS && column + 1 < BENCHPATH_COLUMNS && random() % 3 == 0)
				BenchLink(level, id(row, column), id(row + 1, column + 1), hull);
		}
	}
	for (int i = 0; i < level.m_Net.NumNodes(); ++i)
		level.m_Net.GetNode(i)->SetZone(4);
	std::uniform_int_distribution<int> node(0, level.m_Net.NumNodes() - 1);
	for (int i = 0; i < BENCHPATH_ROUTES; ++i)
		level.m_Pairs.emplace_back(node(random), node(random));
}

// The plain search: a binary heap of (total, node), straight-line estimate.
float PlainAStarLength(const BenchPathLevel &level, int start, int end, std::vector<float> &cost)
{
	using Entry = std::pair<float, int>;
	std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
	cost.assign(level.m_Positions.size(), std::numeric_limits<float>::max());
	const Vector &goal = level.m_Positions[end];
	cost[start] = 0.0f;
	open.push({(level.m_Positions[start] - goal).Length(), start});
	while (!open.empty())
	{
		const auto [total, current] = open.top();
		open.pop();
		if (current == end)
			return cost[end];
		if (total > cost[current] + (level.m_Positions[current] - goal).Length())
			continue;
		for (const BenchEdge &edge : level.m_Edges[current])
		{
			const float newCost = cost[current] + edge.flCost;
			if (newCost >= cost[edge.nTo])
				continue;
			cost[edge.nTo] = newCost;
			open.push({newCost + (level.m_Positions[edge.nTo] - goal).Length(), edge.nTo});
		}
	}
	return -1.0f;
}

float RouteLength(const AI_Waypoint_t *pRoute)
{
	float length = 0.0f;
	for (; pRoute && pRoute->GetNext(); pRoute = pRoute->GetNext())
		length += (pRoute->GetNext()->vecLocation - pRoute->vecLocation).Length();
	return pRoute ? length : -1.0f;
}

float PathfinderLength(CAI_Pathfinder *pPathfinder, int start, int end)
{
	AI_Waypoint_t *pRoute = pPathfinder->SearchGraph(start, end);
	const float length = RouteLength(pRoute);
	DeleteWaypointChain(pRoute);
	return length;
}

BenchPathLevel *g_pBenchPathLevel = nullptr;

bool SpawnBenchPathLevel()
{
	BindBenchGameSounds();
	CAI_BaseNPC *pNPC = ToAINPC(SpawnBenchEntity(
		"monster_generic", {{"model", "models/characters/npc_biped.mdl"}, {"origin", "0 0 1"}}));
	if (!pNPC || !pNPC->GetPathfinder())
		return false;
	g_pBenchPathLevel->m_pNPC = pNPC;
	BuildBenchGraph(*g_pBenchPathLevel, pNPC->GetHullType());
	pNPC->GetPathfinder()->SetNetwork(&g_pBenchPathLevel->m_Net);
	// Both searches must agree on every pair before either is timed.
	std::vector<float> cost;
	for (const auto &[start, end] : g_pBenchPathLevel->m_Pairs)
	{
		const float plain = PlainAStarLength(*g_pBenchPathLevel, start, end, cost);
		const float pathfinder = PathfinderLength(pNPC->GetPathfinder(), start, end);
		if (plain < 0.0f || std::fabs(plain - pathfinder) > 1e-4f * std::max(1.0f, plain))
			return false;
	}
	return true;
}

template <typename Search> void RunBenchRoutes(benchmark::State &state, const char *pszLevel, Search search)
{
	BenchPathLevel level;
	g_pBenchPathLevel = &level;
	if (!StartBenchPhysicsLevel(pszLevel, BENCHPATH_FLOOR, SpawnBenchPathLevel))
	{
		state.SkipWithError("the level did not load or the two searches disagree on a route's length");
		if (level.m_pNPC && level.m_pNPC->GetPathfinder())
			level.m_pNPC->GetPathfinder()->SetNetwork(nullptr);
		StopBenchPhysicsLevel();
		g_pBenchPathLevel = nullptr;
		return;
	}
	for (auto _ : state)
	{
		float total = 0.0f;
		for (const auto &[start, end] : level.m_Pairs)
			total += search(level, start, end);
		benchmark::DoNotOptimize(total);
	}
	level.m_pNPC->GetPathfinder()->SetNetwork(nullptr);
	StopBenchPhysicsLevel();
	g_pBenchPathLevel = nullptr;
	state.counters["routes"] = BENCHPATH_ROUTES;
}

void BM_PathfinderRoutes(benchmark::State &state)
{
	RunBenchRoutes(state, "bench_pathfinder", [](BenchPathLevel &level, int start, int end) {
		return PathfinderLength(level.m_pNPC->GetPathfinder(), start, end);
	});
}

void BM_PlainAStarRoutes(benchmark::State &state)
{
	std::vector<float> cost;
	RunBenchRoutes(state, "bench_plain_astar", [&cost](BenchPathLevel &level, int start, int end) {
		return PlainAStarLength(level, start, end, cost);
	});
}
} // namespace

BENCHMARK(BM_PathfinderRoutes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainAStarRoutes)->Unit(benchmark::kMillisecond);
