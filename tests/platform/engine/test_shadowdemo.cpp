// Shadows end to end on their sample level (game/maps/shadow_demo.map with
// maps/shadow_demo_detail.txt, played by input/shadow_demo.txt on a 640 x 480
// screen, at most two silhouettes redrawn a frame): the run is clean; the
// player's view records every crate's shadow once, falling along the
// shadow_control's direction onto the floor, and the flashlight the script
// turned on as a projected light from the eye along the view; the grass tufts
// within "cl_detaildist" of the eye are drawn and the can's detail model is
// blended by its fade; the picture of the screen is written and the save
// stores its picture of 54,018 bytes beside it. Every crate's and the
// player's shadow is on the list: the level is small enough for all of them
// to be seen. The shadows are silhouettes, at most two redrawn into the
// shadow atlas a frame, largest first: by then the crates lie still and only
// the animating player is; the atlas's picture still holds what earlier
// frames drew into it, each silhouette's rectangle a caster's dark shape on
// the atlas's clear white.
#include "support/hostongame.h"
#include "support/renderprobe.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include "ostrum1/mathlib/vector.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace shadowdemotest
{
namespace fs = std::filesystem;
using testsupport::ListedDrawFrame_t;
using testsupport::ListedDrawItem_t;
using testsupport::ListedDrawView_t;

// What the level holds (see its header).
const Vector CRATE_ORIGINS[] = {{100, -80, 0}, {140, 90, 0}, {260, -40, 0}, {300, 60, 0}};
const Vector SHADOW_DIRECTION(0.6f, 0.0f, -0.8f);
// How far a crate's shadow may start from the crate's spot on the floor.
constexpr float CRATE_REACH = 48.0f;
// The script's view pitch, in degrees down.
constexpr float VIEW_PITCH = 10.0f;
constexpr float DEG_TO_RAD = 3.14159265f / 180.0f;
// A blob or silhouette floats this far above the floor.
constexpr float SHADOW_LIFT = 0.1f;
// The flashlight shines from this far along the view's up axis from the eye
// ("r_flashlightoffsety"), pulled back from there as far as the wall ahead
// asks: nothing in the open, within this.
constexpr float FLASHLIGHT_OFFSET_UP = -20.0f;
constexpr float FLASHLIGHT_PULLBACK_SLACK = 2.0f;
// The detail file's tufts (x along the row, all at y = -160) and the can.
const float TUFT_XS[] = {0, 400, 700, 900, 1700};
constexpr float TUFT_Y = -160.0f;
const Vector DETAIL_CAN(760, -100, 0);
// Detail props fade out between these distances ("cl_detaildist" and
// "cl_detaildist" - "cl_detailfade" at their defaults), by squared distance.
constexpr float DETAIL_DIST = 1200.0f;
constexpr float DETAIL_FADE_START = 800.0f;
constexpr int LISTED_VERTICES_PER_QUAD = 6;
// The shadow atlas: its target, side, the frame's redraw limit
// ("r_shadowmaxrendered" on the command line), and the player's entity.
constexpr const char *SHADOW_ATLAS = "_rt_ShadowAtlas";
constexpr int SHADOW_ATLAS_SIDE = 1024;
constexpr size_t SILHOUETTES_REDRAWN_AT_MOST = 2;
constexpr int PLAYER_ENTITY = 1;
const char *const BLOB_MATERIAL = "decals/simpleshadow";
const char *const SILHOUETTE_MATERIALS[] = {"decals/rendershadow", "decals/rendermodelshadow"};

// A shadow item's listed values.
struct ListedShadow_t
{
	int m_nKind = 0;
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
	float m_flDistance = 0.0f;
	const ListedDrawItem_t *m_pItem = nullptr;
};

// A silhouette's texture rectangle in atlas pixels (x, y, width, height);
// false for a shadow that lists none.
bool ReadListedRect(const ListedDrawItem_t &item, int nRect[4])
{
	const size_t at = item.m_strLine.find(" rect ");
	float flRect[4];
	if (at == std::string::npos || std::sscanf(item.m_strLine.c_str() + at, " rect %f %f %f %f", &flRect[0],
											   &flRect[1], &flRect[2], &flRect[3]) != 4)
		return false;
	for (int i = 0; i < 4; ++i)
		nRect[i] = static_cast<int>(std::lround(flRect[i] * SHADOW_ATLAS_SIDE));
	return true;
}

bool ReadListedShadow(const ListedDrawItem_t &item, ListedShadow_t &shadow)
{
	const size_t at = item.m_strLine.find(" shadow kind ");
	if (item.m_strKind != "shadow" || at == std::string::npos)
		return false;
	shadow.m_pItem = &item;
	Vector &o = shadow.m_vecOrigin, &d = shadow.m_vecDirection;
	return std::sscanf(item.m_strLine.c_str() + at, " shadow kind %d origin %f %f %f direction %f %f %f distance %f",
					   &shadow.m_nKind, &o.x, &o.y, &o.z, &d.x, &d.y, &d.z, &shadow.m_flDistance) == 8;
}

// The run, once for every test: the game copied into a directory of its own,
// so that the save and the pictures land there.
struct ShadowDemoRun_t
{
	testsupport::CTempDir m_GameDir;
	testsupport::ProcessResult m_Result;
	ListedDrawFrame_t m_Frame;
};

class ShadowDemoTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite()
	{
		s_pRun = std::make_unique<ShadowDemoRun_t>();
		fs::copy(VANTIRA_GAME_DIR, s_pRun->m_GameDir.Path(), fs::copy_options::recursive);
		s_pRun->m_Result =
			testsupport::RunHostOnGame(s_pRun->m_GameDir.Path(),
									   "-width 640 -height 480 +mat_bloom 0 +r_shadowmaxrendered 2 +map shadow_demo "
									   "+input_play shadow_demo -ticks 300 +screenshot shadows "
									   "+screenshot shadow_atlas _rt_ShadowAtlas +draw_list +save shadows");
		s_pRun->m_Frame = testsupport::ParseDrawList(s_pRun->m_Result.m_Output);
	}
	static void TearDownTestSuite() { s_pRun.reset(); }

	static const std::string &Output() { return s_pRun->m_Result.m_Output; }
	// The player's view: the frame's first 3-D view of the screen.
	static const ListedDrawView_t *MainView()
	{
		for (const ListedDrawView_t *pView : s_pRun->m_Frame.Views3D())
			if (pView->m_strTarget.empty())
				return pView;
		return nullptr;
	}
	static std::vector<ListedShadow_t> ShadowsOfKind(int nKind)
	{
		std::vector<ListedShadow_t> shadows;
		const ListedDrawView_t *pView = MainView();
		for (size_t i = 0; pView && i < pView->m_Items.size(); ++i)
		{
			ListedShadow_t shadow;
			if (ReadListedShadow(pView->m_Items[i], shadow) && shadow.m_nKind == nKind)
				shadows.push_back(shadow);
		}
		return shadows;
	}
	static Vector Eye()
	{
		const float *pOrigin = MainView()->m_flOrigin;
		return Vector(pOrigin[0], pOrigin[1], pOrigin[2]);
	}

	static std::unique_ptr<ShadowDemoRun_t> s_pRun;
};
std::unique_ptr<ShadowDemoRun_t> ShadowDemoTest::s_pRun;

TEST_F(ShadowDemoTest, TheRunIsClean)
{
	ASSERT_EQ(s_pRun->m_Result.m_nExitCode, 0) << Output();
	EXPECT_NE(Output().find("input_play: 300 ticks played"), std::string::npos) << Output();
	EXPECT_EQ(Output().find("shadow_demo_detail.txt:"), std::string::npos) << Output();
	EXPECT_EQ(Output().find("not found"), std::string::npos) << Output();
	ASSERT_TRUE(s_pRun->m_Frame.m_bFound) << Output();
	ASSERT_NE(MainView(), nullptr) << Output();
}

TEST_F(ShadowDemoTest, EveryCrateCastsItsShadowAlongTheControlsDirectionOntoTheFloor)
{
	ASSERT_NE(MainView(), nullptr) << Output();
	const std::vector<ListedShadow_t> shadows = ShadowsOfKind(1);
	// The crates' and the player's own.
	ASSERT_EQ(shadows.size(), std::size(CRATE_ORIGINS) + 1) << Output();
	const auto NearThe = [&](const Vector &spot) {
		return std::count_if(shadows.begin(), shadows.end(), [&](const ListedShadow_t &shadow) {
			return std::hypot(shadow.m_vecOrigin.x - spot.x, shadow.m_vecOrigin.y - spot.y) < CRATE_REACH;
		});
	};
	for (const Vector &crate : CRATE_ORIGINS)
		EXPECT_EQ(NearThe(crate), 1) << "one shadow from the crate at " << crate.x << " " << crate.y;
	EXPECT_EQ(NearThe(Eye()), 1) << "the player's own, at its feet";
	for (const ListedShadow_t &shadow : shadows)
	{
		const std::string &line = shadow.m_pItem->m_strLine;
		EXPECT_NEAR(shadow.m_vecDirection.x, SHADOW_DIRECTION.x, 1e-3f) << line;
		EXPECT_NEAR(shadow.m_vecDirection.y, SHADOW_DIRECTION.y, 1e-3f) << line;
		EXPECT_NEAR(shadow.m_vecDirection.z, SHADOW_DIRECTION.z, 1e-3f) << line;
		// A quad where it falls, less what its clip planes cut away: whole triangles.
		EXPECT_GE(shadow.m_pItem->m_nVertices, 3) << line;
		EXPECT_EQ(shadow.m_pItem->m_nVertices % 3, 0) << line;
		EXPECT_NEAR(shadow.m_pItem->m_flMins[2], SHADOW_LIFT, 1e-3f) << "on the floor: " << line;
		EXPECT_NEAR(shadow.m_pItem->m_flMaxs[2], SHADOW_LIFT, 1e-3f) << "on the floor: " << line;
		// The light comes from -x: the shadow lies beyond the point it is cast from.
		EXPECT_GT(shadow.m_pItem->m_flMaxs[0], shadow.m_vecOrigin.x) << line;
		EXPECT_EQ(shadow.m_pItem->m_strMode, "alpha") << line;
	}
}

// The atlas views of the frame redraw at most the limit of casters, the
// largest fragment first; the still crates keep their pictures and the
// animating player is redrawn. Every shadow shows its silhouette: a blob only
// stands in for those past a frame's limit.
TEST_F(ShadowDemoTest, AtMostTwoSilhouettesAreRedrawnAFrameLargestFirst)
{
	ASSERT_NE(MainView(), nullptr) << Output();
	std::vector<const ListedDrawView_t *> redrawn;
	for (const ListedDrawView_t &view : s_pRun->m_Frame.m_Views)
		if (view.m_strTarget == SHADOW_ATLAS && !view.m_Items.empty())
			redrawn.push_back(&view);
	EXPECT_LE(redrawn.size(), SILHOUETTES_REDRAWN_AT_MOST) << Output();
	bool bPlayerRedrawn = false;
	for (size_t i = 0; i < redrawn.size(); ++i)
	{
		const ListedDrawView_t &view = *redrawn[i];
		if (i > 0)
		{
			EXPECT_LE(view.m_nViewport[2] * view.m_nViewport[3],
					  redrawn[i - 1]->m_nViewport[2] * redrawn[i - 1]->m_nViewport[3])
				<< "largest first: " << view.m_strLine;
		}
		for (const ListedDrawItem_t &item : view.m_Items)
		{
			EXPECT_EQ(item.m_strKind, "studio_model") << item.m_strLine;
			EXPECT_EQ(item.m_strScope, "CClientShadowMgr::ComputeShadowTextures") << item.m_strLine;
			bPlayerRedrawn |= item.m_nEntity == PLAYER_ENTITY;
		}
	}
	EXPECT_TRUE(bPlayerRedrawn) << "the animating player is redrawn every frame\n" << Output();
	EXPECT_EQ(redrawn.size(), 1u) << "the crates lie still: their pictures stand\n" << Output();
	const std::vector<ListedShadow_t> shadows = ShadowsOfKind(1);
	int nBlobs = 0;
	for (const ListedShadow_t &shadow : shadows)
	{
		const std::string &material = shadow.m_pItem->m_strMaterial;
		int nRect[4];
		const bool bSilhouette = std::find(std::begin(SILHOUETTE_MATERIALS), std::end(SILHOUETTE_MATERIALS),
										   material) != std::end(SILHOUETTE_MATERIALS);
		EXPECT_TRUE(bSilhouette || material == BLOB_MATERIAL) << shadow.m_pItem->m_strLine;
		EXPECT_EQ(ReadListedRect(*shadow.m_pItem, nRect), bSilhouette) << shadow.m_pItem->m_strLine;
		nBlobs += material == BLOB_MATERIAL;
	}
	if (redrawn.size() < SILHOUETTES_REDRAWN_AT_MOST)
	{
		EXPECT_EQ(nBlobs, 0) << "no shadow was past the frame's limit\n" << Output();
	}
}

// Each silhouette's rectangle in the atlas's picture: the fragment cleared to
// white around a caster drawn dark into it, whether drawn this frame (the
// player) or in an earlier one (the crates, still since).
TEST_F(ShadowDemoTest, TheAtlasPictureHoldsTheCastersShapes)
{
	ASSERT_NE(MainView(), nullptr) << Output();
	const fs::path path = s_pRun->m_GameDir.Path() / "screenshots" / "shadow_atlas.png";
	if (!fs::exists(path))
	{
		ASSERT_NE(Output().find("screenshot: no picture: no OpenGL context"), std::string::npos) << Output();
		GTEST_SKIP() << "no OpenGL context";
	}
	testsupport::ProbePicture_t atlas;
	std::string error;
	ASSERT_TRUE(testsupport::ReadPngPicture(path, atlas, error)) << error;
	ASSERT_EQ(atlas.m_nWidth, SHADOW_ATLAS_SIDE);
	ASSERT_EQ(atlas.m_nHeight, SHADOW_ATLAS_SIDE);
	const std::array<int, 4> clearWhite = {255, 255, 255, 0};
	int nCratesShown = 0;
	bool bPlayerShown = false;
	for (const ListedShadow_t &shadow : ShadowsOfKind(1))
	{
		int nRect[4];
		if (!ReadListedRect(*shadow.m_pItem, nRect))
			continue;
		const std::string &line = shadow.m_pItem->m_strLine;
		// Its corners, inside the half texel it keeps from its fragment's edge.
		const int nRight = nRect[0] + nRect[2] - 1, nBottom = nRect[1] + nRect[3] - 1;
		EXPECT_EQ(atlas.Rgba(nRect[0], nRect[1]), clearWhite) << line;
		EXPECT_EQ(atlas.Rgba(nRight, nBottom), clearWhite) << line;
		int nDark = 0;
		for (int y = nRect[1]; y <= nBottom; ++y)
			for (int x = nRect[0]; x <= nRight; ++x)
				nDark += atlas.Rgba(x, y)[0] < 128;
		const bool bShape = nDark > 0 && nDark < nRect[2] * nRect[3];
		if (std::hypot(shadow.m_vecOrigin.x - Eye().x, shadow.m_vecOrigin.y - Eye().y) < CRATE_REACH)
			bPlayerShown = bShape;
		else
			nCratesShown += bShape;
	}
	EXPECT_TRUE(bPlayerShown) << Output();
	EXPECT_EQ(nCratesShown, static_cast<int>(std::size(CRATE_ORIGINS)))
		<< "every crate, drawn in an earlier frame, is still pictured\n" << Output();
}

// A silhouette is cut by its caster's clip planes: nothing of a crate's shadow
// lies on the light's side (-x) of the crate's face towards the light.
TEST_F(ShadowDemoTest, ASilhouetteIsCutAtItsCastersFaceTowardsTheLight)
{
	ASSERT_NE(MainView(), nullptr) << Output();
	const std::vector<ListedShadow_t> shadows = ShadowsOfKind(1);
	int nCratesSeen = 0;
	for (const ListedDrawItem_t &crate : MainView()->m_Items)
	{
		if (crate.m_strKind != "studio_model" || crate.m_strLine.find("models/props/crate_") == std::string::npos)
			continue;
		const float flCentre[2] = {(crate.m_flMins[0] + crate.m_flMaxs[0]) / 2,
								   (crate.m_flMins[1] + crate.m_flMaxs[1]) / 2};
		for (const ListedShadow_t &shadow : shadows)
		{
			if (std::hypot(shadow.m_vecOrigin.x - flCentre[0], shadow.m_vecOrigin.y - flCentre[1]) >= CRATE_REACH)
				continue;
			++nCratesSeen;
			EXPECT_NEAR(shadow.m_pItem->m_flMins[0], crate.m_flMins[0], 0.05f)
				<< shadow.m_pItem->m_strLine << "\n" << crate.m_strLine;
		}
	}
	EXPECT_EQ(nCratesSeen, static_cast<int>(std::size(CRATE_ORIGINS))) << Output();
}

TEST_F(ShadowDemoTest, TheFlashlightShinesFromTheEyeAlongTheView)
{
	ASSERT_NE(MainView(), nullptr) << Output();
	const std::vector<ListedShadow_t> lights = ShadowsOfKind(2);
	ASSERT_EQ(lights.size(), 1u) << Output();
	const ListedShadow_t &light = lights[0];
	const std::string &line = light.m_pItem->m_strLine;
	const Vector up(std::sin(VIEW_PITCH * DEG_TO_RAD), 0.0f, std::cos(VIEW_PITCH * DEG_TO_RAD));
	EXPECT_LT(light.m_vecOrigin.DistTo(Eye() + up * FLASHLIGHT_OFFSET_UP), FLASHLIGHT_PULLBACK_SLACK)
		<< line << "\n" << MainView()->m_strLine;
	// Towards where the view meets the floor, seen from 20 units below the eye: within a few degrees of the view.
	const Vector forward(std::cos(VIEW_PITCH * DEG_TO_RAD), 0.0f, -std::sin(VIEW_PITCH * DEG_TO_RAD));
	EXPECT_GT(light.m_vecDirection.Dot(forward), std::cos(5.0f * DEG_TO_RAD)) << line;
	EXPECT_NEAR(light.m_vecDirection.y, 0.0f, 1e-2f) << line;
	EXPECT_GT(light.m_flDistance, 0.0f) << line;
	EXPECT_EQ(light.m_pItem->m_nVertices, 0) << "a projected light is recorded, not drawn: " << line;
	// The player walked forwards from its start at x = -300.
	EXPECT_GT(Eye().x, -300.0f) << MainView()->m_strLine;
}

TEST_F(ShadowDemoTest, DetailPropsFadeWithTheirDistanceFromTheEye)
{
	ASSERT_NE(MainView(), nullptr) << Output();
	int nTuftVertices = 0;
	const ListedDrawItem_t *pCan = nullptr;
	for (const ListedDrawItem_t &item : MainView()->m_Items)
	{
		if (item.m_strMaterial == "detail/detailsprites")
			nTuftVertices += item.m_nVertices;
		if (item.m_strLine.find("text \"models/can.mdl\"") != std::string::npos)
			pCan = &item;
	}
	int nTuftsWithin = 0;
	for (float flX : TUFT_XS)
		nTuftsWithin += Eye().DistTo(Vector(flX, TUFT_Y, 0.0f)) < DETAIL_DIST;
	ASSERT_GT(nTuftsWithin, 0);
	ASSERT_LT(nTuftsWithin, static_cast<int>(std::size(TUFT_XS))) << "the last tuft lies past the distance";
	EXPECT_EQ(nTuftVertices, nTuftsWithin * LISTED_VERTICES_PER_QUAD) << Output();
	// The can stands within the fade: blended by 255 x (dist^2 - d^2) / (dist^2 - start^2), in whole steps.
	ASSERT_NE(pCan, nullptr) << Output();
	const float flDistSqr = Eye().DistToSqr(DETAIL_CAN);
	ASSERT_GT(flDistSqr, DETAIL_FADE_START * DETAIL_FADE_START);
	ASSERT_LT(flDistSqr, DETAIL_DIST * DETAIL_DIST);
	const float flAlpha = std::floor(255.0f * (DETAIL_DIST * DETAIL_DIST - flDistSqr) /
									 (DETAIL_DIST * DETAIL_DIST - DETAIL_FADE_START * DETAIL_FADE_START));
	float flBlend = -1.0f;
	const size_t at = pCan->m_strLine.find(" blend ");
	ASSERT_NE(at, std::string::npos) << pCan->m_strLine;
	ASSERT_EQ(std::sscanf(pCan->m_strLine.c_str() + at, " blend %f", &flBlend), 1) << pCan->m_strLine;
	EXPECT_NEAR(flBlend, flAlpha / 255.0f, 1.5f / 255.0f) << pCan->m_strLine;
	EXPECT_EQ(pCan->m_strMode, "alpha") << pCan->m_strLine;
}

TEST_F(ShadowDemoTest, TheSavedGameStoresItsPicture)
{
	ASSERT_EQ(s_pRun->m_Result.m_nExitCode, 0) << Output();
	const fs::path game = s_pRun->m_GameDir.Path();
	EXPECT_NE(Output().find("Saved save/shadows.sav"), std::string::npos) << Output();
	ASSERT_TRUE(fs::exists(game / "save" / "shadows.tga")) << Output();
	EXPECT_EQ(fs::file_size(game / "save" / "shadows.tga"), 54018u);
	EXPECT_TRUE(fs::exists(game / "screenshots" / "shadows.png") ||
				Output().find("screenshot: no picture: no OpenGL context") != std::string::npos)
		<< Output();
}
} // namespace shadowdemotest
