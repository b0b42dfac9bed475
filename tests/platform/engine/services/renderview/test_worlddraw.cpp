// The world drawn through the render view: the main view a frame opens over
// the screen, the room's faces in it leaf by leaf as lit triangles naming
// their surfaces, the world list's leaves and water, the flags choosing
// what is drawn, and brush models with their blend and colour.
#include "renderviewfixture.h"

#include "support/tempgamefilesystem.h"

#include "engine/level/leafgrid.h"
#include "engine/services/materialsystem.h"
#include "engine/services/renderview/surfacelook.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

namespace
{
using namespace renderviewtest;

// The colour of the item's vertex at a point, or none.
const DrawVertex_t *VertexAt(const DrawView_t &view, const std::string &material, const Vector &point,
							 const Vector &normal)
{
	for (const DrawItem_t &item : view.m_Items)
	{
		if (item.m_strMaterial != material)
			continue;
		for (size_t i = 0; i + 2 < item.m_Vertices.size(); i += 3)
		{
			// The triangle's facing tells which face it belongs to.
			const DrawVertex_t *pTriangle = &item.m_Vertices[i];
			const Vector a(pTriangle[0].m_flPosition[0], pTriangle[0].m_flPosition[1], pTriangle[0].m_flPosition[2]);
			const Vector b(pTriangle[1].m_flPosition[0], pTriangle[1].m_flPosition[1], pTriangle[1].m_flPosition[2]);
			const Vector c(pTriangle[2].m_flPosition[0], pTriangle[2].m_flPosition[1], pTriangle[2].m_flPosition[2]);
			if (DotProduct(CrossProduct(b - a, c - a), normal) <= 0.0f)
				continue;
			for (int j = 0; j < 3; ++j)
			{
				const float *p = pTriangle[j].m_flPosition;
				if (p[0] == point.x && p[1] == point.y && p[2] == point.z)
					return &pTriangle[j];
			}
		}
	}
	return nullptr;
}

float Brightness(const DrawVertex_t &vertex)
{
	return vertex.m_flColour[0] + vertex.m_flColour[1] + vertex.m_flColour[2];
}

TEST_F(RenderViewTest, TheMainViewOpensOverTheScreenClearingColourAndDepth)
{
	ViewSetup eye = EyeAt(10.0f, 20.0f, 64.0f);
	eye.width = 100;
	eye.height = 50;
	m_pRenderView->SetMainView(eye);
	// The scene's set-up of the same view over the screen goes on in it.
	ViewSetup screen = eye;
	screen.width = ROOM_SCREEN_WIDTH;
	screen.height = ROOM_SCREEN_HEIGHT;
	ViewFrustum_t frustum;
	m_pRenderView->SetupView3D(screen, 0, frustum);
	m_pRenderView->DrawWorld(eye.origin, eye.angles);
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	const DrawView_t &view = frame.m_Views[0];
	EXPECT_FALSE(view.m_b2D);
	EXPECT_EQ(view.m_nWidth, ROOM_SCREEN_WIDTH);
	EXPECT_EQ(view.m_nHeight, ROOM_SCREEN_HEIGHT);
	EXPECT_EQ(view.m_nClearFlags, DRAW_CLEAR_COLOUR | DRAW_CLEAR_DEPTH);
	EXPECT_EQ(view.m_flOrigin[2], 64.0f);
	EXPECT_FALSE(view.m_Items.empty());
}

TEST_F(RenderViewTest, TheWorldIsDrawnLeafByLeafAsTrianglesOfItsSurfaces)
{
	const ViewSetup eye = EyeAt(0.0f, 0.0f, 64.0f);
	m_pRenderView->SetMainView(eye);
	m_pRenderView->DrawWorld(eye.origin, eye.angles);
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	const std::vector<const DrawItem_t *> faces = ItemsOfKind(frame.m_Views[0], DRAW_ITEM_WORLD_FACE);
	ASSERT_EQ(faces.size(), frame.m_Views[0].m_Items.size());
	std::map<std::string, size_t> vertices;
	int nLastLeaf = -1;
	for (const DrawItem_t *pItem : faces)
	{
		vertices[pItem->m_strMaterial] += pItem->m_Vertices.size();
		EXPECT_GE(pItem->m_nLeaf, nLastLeaf) << "leaf by leaf";
		nLastLeaf = pItem->m_nLeaf;
		EXPECT_EQ(pItem->m_Vertices.size() % 3, 0u);
	}
	// Six faces a brush, two triangles a face; the nodraw wall, the clip box
	// and the brush entity are not the world's, and the sky draws nothing.
	const std::map<std::string, size_t> expected = {{"room/floor", 36}, {"room/wall", 108}, {"room/pool", 36}};
	EXPECT_EQ(vertices, expected);
}

TEST_F(RenderViewTest, ASurfaceWithoutAMaterialHasAColourOfItsOwn)
{
	const ViewSetup eye = EyeAt(0.0f, 0.0f, 64.0f);
	m_pRenderView->SetMainView(eye);
	m_pRenderView->DrawWorld(eye.origin, eye.angles);
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	// The tops of two walls' ends, out of the lights' reach and lit alike by
	// the sun: each surface shows a colour of its own, the same each time.
	const DrawVertex_t *pWall = VertexAt(frame.m_Views[0], "room/wall", Vector(-272, 256, 272), Vector(0, 0, 1));
	const DrawVertex_t *pPool = VertexAt(frame.m_Views[0], "room/pool", Vector(256, 256, 32), Vector(0, 0, 1));
	ASSERT_NE(pWall, nullptr);
	ASSERT_NE(pPool, nullptr);
	float flWall[3];
	StableSurfaceColour("room/wall", flWall);
	const float flSun = pWall->m_flColour[0] / flWall[0];
	EXPECT_NEAR(pWall->m_flColour[1], flSun * flWall[1], 0.02f);
	EXPECT_NE(std::vector<float>(pWall->m_flColour, pWall->m_flColour + 3),
			  std::vector<float>(pPool->m_flColour, pPool->m_flColour + 3));
	EXPECT_EQ(pWall->m_flColour[3], 1.0f);
}

// A surface whose material file does not read draws as the error material;
// one without a file keeps a colour of its own.
TEST(SurfaceLookTest, AnUnreadableMaterialFileDrawsAsTheErrorMaterial)
{
	testsupport::CTempGameFileSystem fileSystem{"GAME"};
	ASSERT_NE(fileSystem.Get(), nullptr);
	std::filesystem::create_directories(fileSystem.GameDir() / "materials" / "room");
	std::ofstream(fileSystem.GameDir() / "materials" / "room" / "broken.qmt") << "\"UnlitGeneric\"\n{\n\t\"$alpha\"\n";
	MaterialSystem().SetFileSystem(fileSystem.Get());
	const SurfaceLook_t broken = LookOfSurface("room/broken");
	const SurfaceLook_t missing = LookOfSurface("room/missing");
	EXPECT_TRUE(MaterialSystem().HasUnreadableFile("room/broken"));
	MaterialSystem().SetFileSystem(nullptr);
	ASSERT_NE(broken.m_pMaterial, nullptr);
	EXPECT_TRUE(broken.m_pMaterial->IsErrorMaterial());
	EXPECT_EQ(missing.m_pMaterial, nullptr);
}

TEST_F(RenderViewTest, AVertexNearALightIsBrighter)
{
	const ViewSetup eye = EyeAt(0.0f, 0.0f, 64.0f);
	m_pRenderView->SetMainView(eye);
	m_pRenderView->DrawWorld(eye.origin, eye.angles);
	// A dynamic light over the far corner lights it too.
	DynamicLight_t *pLight = EngineEffects().AllocDynamicLight(7, Vector(240.0f, -240.0f, 40.0f), 200.0f, 100.0f);
	ASSERT_NE(pLight, nullptr);
	m_pRenderView->DrawWorld(eye.origin, eye.angles);
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	const DrawView_t &view = frame.m_Views[0];
	const size_t nHalf = view.m_Items.size() / 2;
	const DrawView_t before = [&] {
		DrawView_t part;
		part.m_Items.assign(view.m_Items.begin(), view.m_Items.begin() + static_cast<long>(nHalf));
		return part;
	}();
	const DrawView_t after = [&] {
		DrawView_t part;
		part.m_Items.assign(view.m_Items.begin() + static_cast<long>(nHalf), view.m_Items.end());
		return part;
	}();
	const Vector up(0.0f, 0.0f, 1.0f);
	// The level's corner light stands over (-200, -200, 200).
	const DrawVertex_t *pNear = VertexAt(before, "room/floor", Vector(-256, -256, 0), up);
	const DrawVertex_t *pFar = VertexAt(before, "room/floor", Vector(256, 256, 0), up);
	const DrawVertex_t *pDark = VertexAt(before, "room/floor", Vector(256, -256, 0), up);
	const DrawVertex_t *pLit = VertexAt(after, "room/floor", Vector(256, -256, 0), up);
	ASSERT_TRUE(pNear && pFar && pDark && pLit);
	EXPECT_GT(Brightness(*pNear), Brightness(*pFar) + 0.1f);
	EXPECT_GT(Brightness(*pLit), Brightness(*pDark) + 0.1f);
}

TEST_F(RenderViewTest, TheWorldListHoldsEveryLeafWithItsWater)
{
	IQWorldList *pList = m_pRenderView->CreateWorldList();
	WorldListLeaves_t leaves;
	m_pRenderView->BuildWorldList(pList, leaves, true, -1);
	ASSERT_EQ(leaves.m_nLeafCount, 18);
	std::set<int> watery;
	for (int i = 0; i < leaves.m_nLeafCount; ++i)
	{
		EXPECT_EQ(leaves.m_pLeaves[i], i);
		if (leaves.m_pWaterIds[i] >= 0)
		{
			EXPECT_EQ(leaves.m_pWaterIds[i], 0);
			watery.insert(leaves.m_pLeaves[i]);
		}
	}
	// The pool, 128 .. 256 across and 0 .. 32 up, reaches four leaves.
	EXPECT_EQ(watery, (std::set<int>{4, 5, 7, 8}));
	EXPECT_TRUE(m_pRenderView->AreAnyLeavesVisible(leaves.m_pLeaves, leaves.m_nLeafCount));

	m_pRenderView->BuildWorldList(pList, leaves, true, 13);
	ASSERT_EQ(leaves.m_nLeafCount, 1);
	EXPECT_EQ(leaves.m_pLeaves[0], 13);

	// Without area 0's bit the view sees no leaf; the bits come back after.
	unsigned char saved[32];
	m_pRenderView->GetAreaBits(saved, 32);
	const unsigned char onlyArea3[32] = {0x08};
	m_pRenderView->SetAreaBits(onlyArea3, 32);
	m_pRenderView->BuildWorldList(pList, leaves, true, -1);
	EXPECT_EQ(leaves.m_nLeafCount, 0);
	m_pRenderView->SetAreaBits(saved, 32);
	m_pRenderView->BuildWorldList(pList, leaves, false, -1);
	EXPECT_EQ(leaves.m_nLeafCount, 0) << "kept as built without an update";
	m_pRenderView->DestroyWorldList(pList);
}

TEST_F(RenderViewTest, TheFlagsChooseWhatTheWorldListDraws)
{
	struct Case_t
	{
		int m_nFlags;
		std::set<std::string> m_Surfaces;
	} const cases[] = {
		{WORLD_DRAW_WORLD | WORLD_DRAW_ABOVE_WATER | WORLD_DRAW_UNDER_WATER, {"room/floor", "room/wall"}},
		{WORLD_DRAW_WATER, {"room/pool"}},
		{WORLD_DRAW_SKY, {}}, // the sky draws nothing
		{WORLD_DRAW_ABOVE_WATER, {}},
	};
	IQWorldList *pList = m_pRenderView->CreateWorldList();
	WorldListLeaves_t leaves;
	m_pRenderView->BuildWorldList(pList, leaves, true, -1);
	for (const Case_t &c : cases)
	{
		CDrawListRecorder::Get().BeginFrame(2, ROOM_SCREEN_WIDTH, ROOM_SCREEN_HEIGHT);
		m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
		m_pRenderView->DrawWorldList(pList, c.m_nFlags, 0.0f);
		const DrawFrame_t &frame = FinishFrame();
		std::set<std::string> surfaces;
		for (const DrawView_t &view : frame.m_Views)
			for (const DrawItem_t &item : view.m_Items)
				surfaces.insert(item.m_strMaterial);
		EXPECT_EQ(surfaces, c.m_Surfaces) << "flags " << c.m_nFlags;
	}
	// Kept off the eye, the water's surface is drawn raised by the adjustment.
	CDrawListRecorder::Get().BeginFrame(3, ROOM_SCREEN_WIDTH, ROOM_SCREEN_HEIGHT);
	m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
	m_pRenderView->DrawWorldList(pList, WORLD_DRAW_WATER, 5.0f);
	const DrawFrame_t &raised = FinishFrame();
	ASSERT_EQ(raised.m_Views.size(), 1u);
	float flTop = -1e9f;
	for (const DrawItem_t &item : raised.m_Views[0].m_Items)
		flTop = std::max(flTop, item.m_flMaxs[2]);
	EXPECT_EQ(flTop, 37.0f);
	m_pRenderView->DestroyWorldList(pList);
	CDrawListRecorder::Get().BeginFrame(4, ROOM_SCREEN_WIDTH, ROOM_SCREEN_HEIGHT);
}

// Leaves are grid cells, not cut along the water: the pool's leaves hold the
// room's dry faces too, which the pass above the water draws and the pass
// under it leaves to the faces that reach into the pool.
TEST_F(RenderViewTest, ThePassesAboveAndUnderWaterSplitAWaterLeafsFacesByThePool)
{
	IQWorldList *pList = m_pRenderView->CreateWorldList();
	WorldListLeaves_t leaves;
	m_pRenderView->BuildWorldList(pList, leaves, true, -1);
	auto verticesDrawn = [&](int nFlags) {
		CDrawListRecorder::Get().BeginFrame(5, ROOM_SCREEN_WIDTH, ROOM_SCREEN_HEIGHT);
		m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
		m_pRenderView->DrawWorldList(pList, nFlags, 0.0f);
		std::map<std::string, size_t> vertices;
		for (const DrawView_t &view : FinishFrame().m_Views)
			for (const DrawItem_t &item : view.m_Items)
				vertices[item.m_strMaterial] += item.m_Vertices.size();
		return vertices;
	};
	const std::map<std::string, size_t> all =
		verticesDrawn(WORLD_DRAW_WORLD | WORLD_DRAW_ABOVE_WATER | WORLD_DRAW_UNDER_WATER);
	EXPECT_EQ(verticesDrawn(WORLD_DRAW_WORLD | WORLD_DRAW_ABOVE_WATER), all) << "every face has some of it dry";
	const std::map<std::string, size_t> under = verticesDrawn(WORLD_DRAW_WORLD | WORLD_DRAW_UNDER_WATER);
	ASSERT_EQ(under.count("room/floor"), 1u) << "the floor under the pool";
	EXPECT_LT(under.at("room/floor"), all.at("room/floor")) << "only the floor's faces that reach the pool";
	m_pRenderView->DestroyWorldList(pList);
	CDrawListRecorder::Get().BeginFrame(6, ROOM_SCREEN_WIDTH, ROOM_SCREEN_HEIGHT);
}

TEST_F(RenderViewTest, ABrushModelIsDrawnWhereItsEntityStandsWithItsBlendAndColour)
{
	const int nModel = HostLevel().Models().FindIndex("*1");
	ASSERT_GT(nModel, 0);
	m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
	const float flColour[3] = {1.0f, 0.5f, 0.25f};
	m_pRenderView->SetColorModulation(flColour);
	m_pRenderView->SetBlend(0.5f);
	m_pRenderView->DrawBrushModel(9, nModel, Vector(-128.0f, 0.0f, 32.0f), QAngle(0.0f, 90.0f, 0.0f),
								  BRUSH_MODEL_DRAW_SORTED);
	m_pRenderView->SetBlend(1.0f);
	const float flWhite[3] = {1.0f, 1.0f, 1.0f};
	m_pRenderView->SetColorModulation(flWhite);
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	const std::vector<const DrawItem_t *> models = ItemsOfKind(frame.m_Views[0], DRAW_ITEM_BRUSH_MODEL);
	ASSERT_EQ(models.size(), 1u);
	const DrawItem_t &item = *models[0];
	EXPECT_EQ(item.m_nEntity, 9);
	EXPECT_EQ(item.m_nModel, nModel);
	EXPECT_EQ(item.m_strMaterial, "room/crate");
	EXPECT_EQ(item.m_flBlend, 0.5f);
	EXPECT_EQ(item.m_flColourModulation[1], 0.5f);
	EXPECT_EQ(item.m_Shading.m_eBlend, RENDER_BLEND_ALPHA);
	EXPECT_EQ(item.m_Vertices.size(), 36u);
	// Kept in its own space around the entity's origin, placed by the matrix:
	// turned a quarter about z, its 32 x 32 x 64 box stands where it was built.
	ASSERT_TRUE(item.m_bHasModelMatrix);
	EXPECT_EQ(item.m_flModelMatrix[12], -128.0f);
	EXPECT_EQ(item.m_flModelMatrix[14], 32.0f);
	EXPECT_NEAR(item.m_flMins[0], -144.0f, 1e-3f);
	EXPECT_NEAR(item.m_flMaxs[2], 64.0f, 1e-3f);
}
// The lit faces of a brush entity drawn where it was before are reused; each
// draw still carries its own placement, blend and colour.
TEST_F(RenderViewTest, ABrushModelDrawnAgainFollowsItsEntitysMovesBlendAndColour)
{
	const int nModel = HostLevel().Models().FindIndex("*1");
	ASSERT_GT(nModel, 0);
	m_pRenderView->SetMainView(EyeAt(0.0f, 0.0f, 64.0f));
	const float flWhite[3] = {1.0f, 1.0f, 1.0f};
	const float flRed[3] = {1.0f, 0.0f, 0.0f};
	struct Draw_t
	{
		float m_flX;
		float m_flYaw;
		float m_flBlend;
		const float *m_pflColour;
	};
	const Draw_t draws[] = {{-128.0f, 0.0f, 1.0f, flWhite},
							{-128.0f, 0.0f, 0.5f, flRed},
							{-64.0f, 0.0f, 1.0f, flWhite},
							{-64.0f, 90.0f, 1.0f, flWhite}};
	for (const Draw_t &draw : draws)
	{
		m_pRenderView->SetBlend(draw.m_flBlend);
		m_pRenderView->SetColorModulation(draw.m_pflColour);
		m_pRenderView->DrawBrushModel(9, nModel, Vector(draw.m_flX, 0.0f, 32.0f), QAngle(0.0f, draw.m_flYaw, 0.0f), 0);
	}
	m_pRenderView->SetBlend(1.0f);
	m_pRenderView->SetColorModulation(flWhite);
	const DrawFrame_t &frame = FinishFrame();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	const std::vector<const DrawItem_t *> models = ItemsOfKind(frame.m_Views[0], DRAW_ITEM_BRUSH_MODEL);
	ASSERT_EQ(models.size(), std::size(draws));
	for (size_t i = 0; i < models.size(); ++i)
	{
		const DrawItem_t &item = *models[i];
		EXPECT_EQ(item.m_flModelMatrix[12], draws[i].m_flX) << i;
		EXPECT_EQ(item.m_flBlend, draws[i].m_flBlend) << i;
		EXPECT_EQ(item.m_flColourModulation[1], draws[i].m_pflColour[1]) << i;
		EXPECT_EQ(item.m_Shading.m_eBlend, draws[i].m_flBlend < 1.0f ? RENDER_BLEND_ALPHA : RENDER_BLEND_OPAQUE) << i;
	}
	// A quarter turn puts the x axis along y.
	EXPECT_NEAR(models[3]->m_flModelMatrix[1], 1.0f, 1e-5f);
	EXPECT_NEAR(models[2]->m_flModelMatrix[1], 0.0f, 1e-5f);
	// Lit alike where nothing but the placement's yaw differs from the draw before.
	EXPECT_EQ(models[0]->m_Vertices.size(), models[2]->m_Vertices.size());
}
} // namespace
