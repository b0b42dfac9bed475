// Detail props end to end on their sample level (game/maps/detail_demo.map
// with maps/detail_demo_detail.txt): the host hands the client the level's
// detail lumps; the frame draws the can through the opaque renderables and
// the grass tufts within "cl_detaildist" of the eye as sprite meshes of the
// detail material, the one past it not at all, and fewer tufts once the
// distance is lowered. A faulty detail file is reported with its line and the
// level runs without detail props.
#include "hostprocessfixture.h"
#include "support/renderprobe.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace detaildemotest
{
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;

// The listing gives each quad as its two triangles.
constexpr int LISTED_VERTICES_PER_QUAD = 6;

// What the level's detail file places (see its header), in world units.
struct Tuft_t
{
	float m_flX;
	float m_flY;
};
const Tuft_t TUFTS[] = {{0, 0}, {200, -40}, {300, 40}, {400, -40}, {500, 40}, {600, 0}, {1200, 0}};
constexpr float CAN_X = -100.0f;

class DetailDemoTest : public HostProcessTest
{
protected:
	// Runs the level for a few ticks with the extra commands after the map and
	// reads the last frame's main view.
	void Run(const std::vector<std::string> &extra)
	{
		// Developer warnings on: a skipped record or a missing model would say so.
		std::vector<std::string> args = {"-game", VANTIRA_GAME_DIR, "-width", "640", "-height", "480",
										 "+developer", "1", "+mat_bloom", "0", "+map", "detail_demo"};
		args.insert(args.end(), extra.begin(), extra.end());
		args.insert(args.end(), {"-ticks", "5", "+draw_list"});
		m_Result = Host(args);
		m_Frame = testsupport::ParseDrawList(m_Result.m_Output);
	}
	const ListedDrawView_t *MainView() const
	{
		const std::vector<const ListedDrawView_t *> views = m_Frame.Views3D();
		return views.empty() ? nullptr : views.front();
	}
	std::vector<const ListedDrawItem_t *> SpriteMeshes() const
	{
		std::vector<const ListedDrawItem_t *> meshes;
		for (const ListedDrawItem_t &item : MainView()->m_Items)
			if (item.m_strMaterial == "detail/detailsprites")
				meshes.push_back(&item);
		return meshes;
	}
	// The tufts nearer the eye than the distance.
	int TuftsWithin(float flDistance) const
	{
		const float *pEye = MainView()->m_flOrigin;
		int nCount = 0;
		for (const Tuft_t &tuft : TUFTS)
			nCount += std::hypot(tuft.m_flX - pEye[0], tuft.m_flY - pEye[1], pEye[2]) < flDistance;
		return nCount;
	}

	testsupport::ProcessResult m_Result;
	ListedDrawFrame_t m_Frame;
};

TEST_F(DetailDemoTest, TheCanAndTheTuftsWithinTheFadeDistanceAreDrawn)
{
	Run({});
	const std::string &out = m_Result.m_Output;
	ASSERT_EQ(m_Result.m_nExitCode, 0) << out;
	EXPECT_EQ(out.find("detail_demo_detail.txt:"), std::string::npos) << out;
	EXPECT_EQ(out.find("not found"), std::string::npos) << out;
	for (const char *pszWarning : {"Detail object ", "Detail prop model ", "Detail lump "})
		EXPECT_EQ(out.find(pszWarning), std::string::npos) << out;
	ASSERT_TRUE(m_Frame.m_bFound) << out;
	ASSERT_NE(MainView(), nullptr) << out;

	int nCans = 0;
	for (const ListedDrawItem_t &item : MainView()->m_Items)
	{
		if (item.m_strLine.find("text \"models/can.mdl\"") == std::string::npos)
			continue;
		++nCans;
		EXPECT_EQ(item.m_strKind, "studio_model") << item.m_strLine;
		EXPECT_EQ(item.m_nEntity, -1) << "a detail model is no entity: " << item.m_strLine;
		EXPECT_EQ(item.m_strMode, "opaque") << item.m_strLine;
		EXPECT_NEAR((item.m_flMins[0] + item.m_flMaxs[0]) * 0.5f, CAN_X, 0.5f) << item.m_strLine;
	}
	EXPECT_EQ(nCans, 1) << out;

	const std::vector<const ListedDrawItem_t *> meshes = SpriteMeshes();
	ASSERT_FALSE(meshes.empty()) << out;
	int nVertices = 0;
	float flFarthestX = -1.0e9f;
	for (const ListedDrawItem_t *pMesh : meshes)
	{
		EXPECT_EQ(pMesh->m_strMode, "alpha") << pMesh->m_strLine;
		EXPECT_EQ(pMesh->m_strScope.rfind("CDetailObjectSystem::RenderTranslucentDetailObjects", 0), 0u)
			<< pMesh->m_strLine;
		nVertices += pMesh->m_nVertices;
		flFarthestX = std::max(flFarthestX, pMesh->m_flMaxs[0]);
	}
	// Six tufts lie within 1200 units of the eye; the seventh, 1500 away, is not drawn.
	ASSERT_EQ(TuftsWithin(1200.0f), 6);
	EXPECT_EQ(nVertices, 6 * LISTED_VERTICES_PER_QUAD) << out;
	EXPECT_LT(flFarthestX, 700.0f) << out;
}

TEST_F(DetailDemoTest, ALowerDistanceDropsTheFartherTufts)
{
	Run({"+cl_detaildist", "650"});
	ASSERT_EQ(m_Result.m_nExitCode, 0) << m_Result.m_Output;
	ASSERT_NE(MainView(), nullptr) << m_Result.m_Output;
	int nVertices = 0;
	for (const ListedDrawItem_t *pMesh : SpriteMeshes())
		nVertices += pMesh->m_nVertices;
	ASSERT_EQ(TuftsWithin(650.0f), 3);
	EXPECT_EQ(nVertices, 3 * LISTED_VERTICES_PER_QUAD) << m_Result.m_Output;
}
TEST_F(DetailDemoTest, AFaultyDetailFileIsReportedAndTheLevelRunsWithout)
{
	const std::filesystem::path game = m_Dir.Path() / "game";
	std::filesystem::create_directories(game / "maps");
	std::filesystem::copy_file(std::filesystem::path(VANTIRA_GAME_DIR) / "maps" / "detail_demo.map",
							   game / "maps" / "lawn.map");
	std::ofstream(game / "maps" / "lawn_detail.txt") << "sprite -8 16 8 0 0 0 0.5 1\ntree 0 0 0\n"
														 "detail sprite 0 0 0 0\n";
	const testsupport::ProcessResult result =
		Host({"-game", "game", "-width", "320", "-height", "240", "+map", "lawn", "-ticks", "3", "+draw_list"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_EQ(testsupport::CountOf(out, "maps/lawn_detail.txt:2: unknown line \"tree\" (model, sprite, style or "
										"detail); the level has no detail objects\n"),
			  1)
		<< out;
	const ListedDrawFrame_t frame = testsupport::ParseDrawList(out);
	ASSERT_TRUE(frame.m_bFound) << out;
	for (const ListedDrawView_t &view : frame.m_Views)
		for (const ListedDrawItem_t &item : view.m_Items)
			EXPECT_NE(item.m_strMaterial, "detail/detailsprites") << item.m_strLine;
}
} // namespace detaildemotest
