// The node graph sample level end to end, run twice in a copy of the game: the
// first run finds no graph file, rebuilds the graph from the level's nodes and
// writes the file the sample is known to give; the second loads that file and
// builds nothing. In both, "ai_route" routes the guard through the door gap
// while "gaplink" is on and round the wall's end once it is off, each route
// the one a plain A* over the file's links gives.
#include "hostprocessfixture.h"

#include "support/testsupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// The guard's hull (the human hull) and the graph's nodes either side of the
// gap ("gaplink" joins node ids 11 and 15 of the level editor).
constexpr int GUARD_HULL = 0;
constexpr int GAP_WEST = 10;
constexpr int GAP_EAST = 14;

std::string ReadWhole(const fs::path &path)
{
	std::ifstream file(path, std::ios::binary);
	std::stringstream text;
	text << file.rdbuf();
	return text.str();
}

// What the test reads of a graph file: node positions for the guard's hull
// and the links its hull may walk.
struct Graph
{
	std::vector<Vector> m_Positions;
	std::vector<std::vector<int>> m_Neighbours;
};

Graph ReadGraph(const std::string &text)
{
	Graph graph;
	std::string word;
	int version = 0;
	int count = 0;
	std::istringstream in(text);
	in >> word >> version >> word >> count;
	for (int node = 0; node < count; ++node)
	{
		std::string origin;
		float yaw = 0.0f;
		float offsets[9] = {};
		int type = 0, info = 0, zone = 0, links = 0;
		in >> origin >> yaw;
		for (float &offset : offsets)
			in >> offset;
		in >> type >> info >> zone >> links;
		Vector position;
		std::sscanf(origin.c_str(), "%f,%f,%f", &position.x, &position.y, &position.z);
		position.z += offsets[GUARD_HULL];
		graph.m_Positions.push_back(position);
	}
	graph.m_Neighbours.resize(count);
	int linkCount = 0;
	in >> word >> linkCount;
	for (int link = 0; link < linkCount; ++link)
	{
		int from = 0, to = 0, moves[9] = {};
		in >> from >> to;
		for (int &move : moves)
			in >> move;
		if (moves[GUARD_HULL] != 0 && from >= 0 && to >= 0 && from < count && to < count)
		{
			graph.m_Neighbours[from].push_back(to);
			graph.m_Neighbours[to].push_back(from);
		}
	}
	return graph;
}

// A plain A* over the graph's links from start to goal, a link off when it
// joins the two nodes given; the node ids of the route, empty without one.
std::vector<int> PlainAStar(const Graph &graph, int start, int goal, int offA = -1, int offB = -1)
{
	const int count = static_cast<int>(graph.m_Positions.size());
	std::vector<float> cost(count, INFINITY);
	std::vector<int> parent(count, -1);
	using Entry = std::pair<float, int>;
	std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
	cost[start] = 0.0f;
	open.emplace(graph.m_Positions[start].DistTo(graph.m_Positions[goal]), start);
	while (!open.empty())
	{
		const int node = open.top().second;
		open.pop();
		if (node == goal)
			break;
		for (int next : graph.m_Neighbours[node])
		{
			if ((node == offA && next == offB) || (node == offB && next == offA))
				continue;
			const float through = cost[node] + graph.m_Positions[node].DistTo(graph.m_Positions[next]);
			if (through < cost[next])
			{
				cost[next] = through;
				parent[next] = node;
				open.emplace(through + graph.m_Positions[next].DistTo(graph.m_Positions[goal]), next);
			}
		}
	}
	std::vector<int> route;
	if (cost[goal] == INFINITY)
		return route;
	for (int node = goal; node != -1; node = parent[node])
		route.insert(route.begin(), node);
	return route;
}

// The node ids of each "ai_route" listing in the output, in order (a listing
// ends at its length line; waypoints off the graph are left out).
std::vector<std::vector<int>> RouteNodes(const std::string &out)
{
	std::vector<std::vector<int>> routes(1);
	std::istringstream lines(out);
	std::string line;
	while (std::getline(lines, line))
	{
		if (line.rfind("ai_route: length", 0) == 0)
			routes.emplace_back();
		const size_t at = line.find(") node ");
		if (line.rfind("ai_route: waypoint", 0) == 0 && at != std::string::npos)
		{
			const int node = std::atoi(line.c_str() + at + 7);
			if (node >= 0)
				routes.back().push_back(node);
		}
	}
	routes.pop_back();
	return routes;
}

class NodesDemoTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		fs::copy(VANTIRA_GAME_DIR, Game(), fs::copy_options::recursive);
		// Graphs earlier runs left in the sample game are not this test's.
		fs::remove_all(Game() / "maps" / "graphs");
	}
	fs::path Game() const { return m_Dir.Path() / "sample"; }
	std::string Run() const
	{
		const testsupport::ProcessResult result =
			Host({"-game", Game().string(), "+sv_cheats", "1", "+developer", "1", "+map", "nodes_demo", "-ticks", "200",
				  "+ai_route", "guard", "goal", "+ent_fire", "gaplink", "TurnOff", "+run_ticks", "2", "+ai_route",
				  "guard", "goal", "+ai_dump_hints"});
		EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
		return result.m_Output;
	}
};
} // namespace

TEST_F(NodesDemoTest, TheFirstRunBuildsAndWritesTheGraphTheSecondLoadsItAndTheRoutesFollowTheGapLink)
{
	const std::string first = Run();
	EXPECT_EQ(testsupport::CountOf(first, "Node Graph out of Date. Rebuilding..."), 1) << first;
	const fs::path file = Game() / "maps" / "graphs" / "nodes_demo.ain";
	const std::string written = ReadWhole(file);
	EXPECT_EQ(written, ReadWhole(fs::path(VANTIRA_NODE_GRAPH_EXPECTED_DIR) / "nodes_demo.ain"));

	const std::string second = Run();
	EXPECT_EQ(second.find("Node Graph out of Date"), std::string::npos) << second;
	EXPECT_EQ(second.find("Building AI node graph"), std::string::npos) << second;
	EXPECT_EQ(ReadWhole(file), written) << "a current graph is not written again";

	const Graph graph = ReadGraph(written);
	ASSERT_EQ(graph.m_Positions.size(), 24u);
	for (const std::string *pOut : {&first, &second})
	{
		const std::vector<std::vector<int>> routes = RouteNodes(*pOut);
		ASSERT_EQ(routes.size(), 2u) << *pOut;
		ASSERT_FALSE(routes[0].empty()) << *pOut;
		const int start = routes[0].front();
		const int goal = routes[0].back();
		EXPECT_EQ(routes[0], PlainAStar(graph, start, goal)) << *pOut;
		EXPECT_NE(std::find(routes[0].begin(), routes[0].end(), GAP_WEST), routes[0].end()) << "through the gap";
		EXPECT_NE(std::find(routes[0].begin(), routes[0].end(), GAP_EAST), routes[0].end()) << "through the gap";
		EXPECT_EQ(routes[1], PlainAStar(graph, start, goal, GAP_WEST, GAP_EAST)) << *pOut;
		EXPECT_EQ(std::find(routes[1].begin(), routes[1].end(), GAP_WEST), routes[1].end()) << "round the wall's end";
	}
	// The cover hint is listed, without a node of its own.
	EXPECT_NE(second.find("(-64.0, -224.0, 8.0) -- Node ID: -1; BZ id -1; type 100"), std::string::npos) << second;
}
