// The trace-line tester end to end, on a level of the test's own: two
// test_tracelines ahead of the player, held still. One stands in the open
// looking up, where its trace meets nothing: only its white segment is drawn.
// The other stands inside a wall looking along it out into the room toward a
// second wall: its trace leaves the solid, so a box is drawn round its origin,
// and stops on the far wall, where another box is drawn.
#include "hostprocessfixture.h"
#include "support/renderprobe.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testtracelinehosttest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;

constexpr const char *TESTER_DRAW_MATERIAL = "shadertest/wireframevertexcolor";
// The tester in the open, and the one inside the near wall (x 200..232) whose
// trace runs along +x to the far wall's face at x 600.
constexpr float OPEN_TESTER[3] = {200.0f, 120.0f, 64.0f};
constexpr float WALLED_TESTER[3] = {216.0f, -120.0f, 64.0f};
constexpr float FAR_WALL_HIT[3] = {600.0f, -120.0f, 64.0f};

constexpr const char *TESTERS_LEVEL = R"({
"classname" "worldspawn"
	{
		box ( -256 -512 -16 ) ( 1024 512 0 )
		surface "stone/floor"
	}
	{
		box ( 200 -200 0 ) ( 232 -40 200 )
		surface "stone/wall"
	}
	{
		box ( 600 -200 0 ) ( 632 -40 200 )
		surface "stone/wall"
	}
}
{
"classname" "info_player_start"
"origin" "-200 0 1"
"angles" "0 0 0"
}
{
"classname" "test_traceline"
"targetname" "open_tester"
"origin" "200 120 64"
"angles" "-90 0 0"
}
{
"classname" "test_traceline"
"targetname" "walled_tester"
"origin" "216 -120 64"
"angles" "0 0 0"
}
)";

// The tester's items in the frame's main view: its segments (two vertices)
// and the faces of its boxes (closed outlines of four corners, listed as their
// four edges, 10 units across two axes).
struct TesterItems_t
{
	std::vector<const ListedDrawItem_t *> m_Segments;
	std::vector<const ListedDrawItem_t *> m_BoxFaces;
};

TesterItems_t TesterItemsOf(const ListedDrawFrame_t &frame)
{
	TesterItems_t items;
	const std::vector<const ListedDrawView_t *> views = frame.Views3D();
	if (views.empty())
		return items;
	for (const ListedDrawItem_t &item : views.front()->m_Items)
	{
		if (item.m_strKind != "mesh" || item.m_strMaterial != TESTER_DRAW_MATERIAL)
			continue;
		if (item.m_nVertices == 2)
			items.m_Segments.push_back(&item);
		else if (item.m_nVertices == 8)
			items.m_BoxFaces.push_back(&item);
		else
			ADD_FAILURE() << item.m_strLine;
	}
	return items;
}

bool SpansFrom(const ListedDrawItem_t &item, const float point[3])
{
	for (int i = 0; i < 3; ++i)
	{
		if (item.m_flMins[i] > point[i] + 0.5f || item.m_flMaxs[i] < point[i] - 0.5f)
			return false;
	}
	return true;
}

// The faces lying on the cube of side 10 round the point.
int BoxFacesRound(const TesterItems_t &items, const float point[3])
{
	int nFaces = 0;
	for (const ListedDrawItem_t *pFace : items.m_BoxFaces)
	{
		bool bOnCube = true;
		for (int i = 0; i < 3; ++i)
			bOnCube = bOnCube && std::fabs(pFace->m_flMins[i] - point[i]) <= 5.5f &&
					  std::fabs(pFace->m_flMaxs[i] - point[i]) <= 5.5f;
		nFaces += bOnCube;
	}
	return nFaces;
}

class TestTracelineHostTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		const std::filesystem::path maps = m_Dir.Path() / "game" / "maps";
		std::filesystem::create_directories(maps);
		std::ofstream(maps / "testers.map") << TESTERS_LEVEL;
		const std::filesystem::path file =
			std::filesystem::path("materials") / (std::string(TESTER_DRAW_MATERIAL) + ".qmt");
		const std::filesystem::path to = m_Dir.Path() / "game" / file;
		std::filesystem::create_directories(to.parent_path());
		std::filesystem::copy_file(std::filesystem::path(VANTIRA_GAME_DIR) / file, to);
	}
};

TEST_F(TestTracelineHostTest, TheOpenTesterDrawsItsSegmentAloneAndTheWalledOneBoxesBothEnds)
{
	const testsupport::ProcessResult result =
		Host({"-game", "game", "-width", "320", "-height", "240", "+traceline_spin", "0", "+map", "testers", "-ticks",
			  "10", "+draw_list"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_EQ(result.m_Output.find(std::string(TESTER_DRAW_MATERIAL) + " not found"), std::string::npos)
		<< result.m_Output;
	const ListedDrawFrame_t frame = testsupport::ParseDrawList(result.m_Output);
	ASSERT_TRUE(frame.m_bFound) << result.m_Output;
	const TesterItems_t items = TesterItemsOf(frame);

	ASSERT_EQ(items.m_Segments.size(), 2u) << result.m_Output;
	int nOpenSegments = 0;
	int nWalledSegments = 0;
	for (const ListedDrawItem_t *pSegment : items.m_Segments)
	{
		if (SpansFrom(*pSegment, OPEN_TESTER))
		{
			++nOpenSegments;
			EXPECT_GT(pSegment->m_flMaxs[2] - OPEN_TESTER[2], 1000.0f) << "up into the open: " << pSegment->m_strLine;
		}
		if (SpansFrom(*pSegment, WALLED_TESTER))
		{
			++nWalledSegments;
			EXPECT_NEAR(pSegment->m_flMaxs[0], FAR_WALL_HIT[0], 0.5f) << "to the far wall: " << pSegment->m_strLine;
		}
	}
	EXPECT_EQ(nOpenSegments, 1);
	EXPECT_EQ(nWalledSegments, 1);

	EXPECT_EQ(items.m_BoxFaces.size(), 12u) << "two boxes, both the walled tester's";
	EXPECT_EQ(BoxFacesRound(items, WALLED_TESTER), 6) << "where it left the wall it stands in";
	EXPECT_EQ(BoxFacesRound(items, FAR_WALL_HIT), 6) << "where the far wall stopped it";
	EXPECT_EQ(BoxFacesRound(items, OPEN_TESTER), 0);
}
} // namespace testtracelinehosttest
