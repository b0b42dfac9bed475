// Client entities without a model or a collision box are drawn wherever they
// face: their render box is the point at their origin however they are
// turned, so the view keeps every one of them that stands in it; and a
// trace-line tester's box holds the segment it draws. On a floor-only level,
// with the player at -512 0 1 looking along +x, testers turned several ways
// and held still each draw their segment, those standing in view and one
// beside it whose segment crosses it; and the twenty hairballs
// "CreateHairball" makes in front of the player draw all their strands while
// they rest in place and spin.
#include "support/renderprobe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace turnedpointentitieshosttest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;

constexpr const char *TESTER_MATERIAL = "shadertest/wireframevertexcolor";
constexpr const char *HAIR_MATERIAL = "cable/cable";
constexpr int HAIRBALL_STRANDS = 20 * 100;

// The testers and how each is turned: all but the last stand well inside the
// player's 90-degree view; the last stands beside it (50 degrees off) facing
// across it, so that only its segment is in view.
struct PlacedTester_t
{
	float m_flOrigin[3];
	const char *m_pszAngles;
};
constexpr PlacedTester_t TESTERS[] = {
	{{256.0f, 320.0f, 64.0f}, "0 90 0"},
	{{800.0f, 400.0f, 64.0f}, "0 90 0"},
	{{300.0f, 0.0f, 300.0f}, "-90 0 0"},
	{{400.0f, -100.0f, 64.0f}, "0 180 0"},
	{{-100.0f, 200.0f, 64.0f}, "0 0 0"},
	{{0.0f, 600.0f, 64.0f}, "0 -90 0"},
};

std::string TurnedPointsLevel()
{
	std::string level = R"({
"classname" "worldspawn"
	{
		box ( -1024 -1024 -16 ) ( 1024 1024 0 )
		surface "stone/floor"
	}
}
{
"classname" "info_player_start"
"origin" "-512 0 1"
"angles" "0 0 0"
}
)";
	for (const PlacedTester_t &tester : TESTERS)
	{
		std::string origin;
		for (const float flCoordinate : tester.m_flOrigin)
			origin += (origin.empty() ? "" : " ") + std::to_string(static_cast<int>(flCoordinate));
		level += "{\n\"classname\" \"test_traceline\"\n\"origin\" \"" + origin + "\"\n\"angles\" \"" +
				 tester.m_pszAngles + "\"\n}\n";
	}
	return level;
}

// Every listing of the output, in order.
std::vector<ListedDrawFrame_t> ListedFrames(const std::string &output)
{
	std::vector<ListedDrawFrame_t> frames;
	const std::string start = "draw_list: frame ";
	for (size_t at = output.find(start); at != std::string::npos;)
	{
		const size_t next = output.find(start, at + 1);
		frames.push_back(
			testsupport::ParseDrawList(output.substr(at, next == std::string::npos ? next : next - at)));
		at = next;
	}
	return frames;
}

// The player's view: the frame's first 3-D view on the screen.
const ListedDrawView_t *MainView(const ListedDrawFrame_t &frame)
{
	for (const ListedDrawView_t *pView : frame.Views3D())
	{
		if (pView->m_strTarget.empty())
			return pView;
	}
	return nullptr;
}

// The main view's meshes of the material with at least one vertex.
std::vector<const ListedDrawItem_t *> MeshesOf(const ListedDrawFrame_t &frame, const char *pszMaterial)
{
	std::vector<const ListedDrawItem_t *> meshes;
	const ListedDrawView_t *pView = MainView(frame);
	for (size_t i = 0; pView && i < pView->m_Items.size(); ++i)
	{
		const ListedDrawItem_t &item = pView->m_Items[i];
		if (item.m_strKind == "mesh" && item.m_strMaterial == pszMaterial && item.m_nVertices > 0)
			meshes.push_back(&item);
	}
	return meshes;
}

bool SegmentStartsAt(const ListedDrawItem_t &item, const float point[3])
{
	if (item.m_nVertices != 2)
		return false;
	for (int i = 0; i < 3; ++i)
	{
		if (item.m_flMins[i] > point[i] + 0.5f || item.m_flMaxs[i] < point[i] - 0.5f)
			return false;
	}
	return true;
}

class TurnedPointEntitiesHostTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
		ASSERT_EQ(probe.Failure(), "");
		std::ofstream(probe.GameDir() / "maps" / "turnedpoints.map") << TurnedPointsLevel();
		// The hairballs' first spin starts a second after they are made and
		// their first run five seconds after: the listings at 1.5 s and 3 s
		// find them spun in place.
		const testsupport::StreamsResult result =
			probe.Run({"-width", "640", "-height", "480", "+mat_bloom", "0", "+traceline_spin", "0", "+map",
					   "turnedpoints", "+sv_cheats", "1", "+run_ticks", "10", "+draw_list", "+CreateHairball",
					   "+run_ticks", "100", "+draw_list", "+run_ticks", "100", "+draw_list", "+quit"});
		s_strOutput = result.m_Output + result.m_Errors;
		s_nExitCode = result.m_nExitCode;
		s_Frames = ListedFrames(result.m_Output);
	}
	static void TearDownTestSuite() { s_Frames.clear(); }

	static inline std::string s_strOutput;
	static inline int s_nExitCode = -1;
	static inline std::vector<ListedDrawFrame_t> s_Frames;
};

TEST_F(TurnedPointEntitiesHostTest, EveryTurnedTesterInViewDrawsItsSegment)
{
	ASSERT_EQ(s_nExitCode, 0) << s_strOutput;
	ASSERT_EQ(s_Frames.size(), 3u) << s_strOutput;
	for (const ListedDrawFrame_t &frame : s_Frames)
	{
		const std::vector<const ListedDrawItem_t *> meshes = MeshesOf(frame, TESTER_MATERIAL);
		for (const PlacedTester_t &tester : TESTERS)
		{
			int nSegments = 0;
			for (const ListedDrawItem_t *pMesh : meshes)
				nSegments += SegmentStartsAt(*pMesh, tester.m_flOrigin);
			EXPECT_EQ(nSegments, 1) << "tick " << frame.m_nTick << ", the tester at " << tester.m_flOrigin[0] << " "
									<< tester.m_flOrigin[1] << " " << tester.m_flOrigin[2] << " turned "
									<< tester.m_pszAngles;
		}
	}
}

TEST_F(TurnedPointEntitiesHostTest, SpinningHairballsDrawAllTheirStrands)
{
	ASSERT_EQ(s_nExitCode, 0) << s_strOutput;
	ASSERT_EQ(s_Frames.size(), 3u) << s_strOutput;
	EXPECT_EQ(s_strOutput.find(std::string(HAIR_MATERIAL) + " not found"), std::string::npos) << s_strOutput;
	EXPECT_EQ(MeshesOf(s_Frames[0], HAIR_MATERIAL).size(), 0u) << "before the cheat";
	for (size_t i = 1; i < s_Frames.size(); ++i)
		EXPECT_EQ(MeshesOf(s_Frames[i], HAIR_MATERIAL).size(), static_cast<size_t>(HAIRBALL_STRANDS))
			<< "tick " << s_Frames[i].m_nTick;
}
} // namespace turnedpointentitieshosttest
