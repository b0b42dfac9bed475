// The engine's silhouette shadows: a shadow with silhouette user data (not
// 0xFFFF) that was given a texture rectangle is drawn as its frame carried
// along its direction onto the surface it meets, shaded by its material's
// texture (the shadow texture), each corner showing the point of the
// rectangle its texture matrix gives there; every other shadow stays a blob.
#include "../../render/paintfixture.h"
#include "recordedview.h"
#include "platform/engine/roomlevel.h"
#include "support/tempgamefilesystem.h"

#include "engine/services/engineshadowmgr.h"
#include "engine/services/materialsystem.h"
#include "interfaces/iqmaterialsystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include <vector>

using modelsfxtest::ExpectBounds;
using modelsfxtest::VertexBounds;

namespace silhouetteshadowstest
{
// The rectangle of the shadow texture the shadows show: x, y, width, height.
constexpr float TEXTURE_RECT[4] = {0.25f, 0.5f, 0.125f, 0.25f};
constexpr unsigned short SILHOUETTE_DATA = 3;
constexpr unsigned short NO_SILHOUETTE_DATA = 0xFFFF;

// A frame 20 wide (along u) and 30 high (along v) at the origin, looking
// along the direction, as the client's shadows make it: x and y from -10..10
// and -15..15 onto 0..1, z the distance along the direction.
ShadowProjection_t FrameAt(const Vector &origin, const Vector &u, const Vector &v, const Vector &direction)
{
	ShadowProjection_t projection;
	projection.m_vecOrigin = origin;
	projection.m_vecDirection = direction;
	projection.m_flWidth = 20;
	projection.m_flHeight = 30;
	projection.m_flMaxDistance = 100;
	const Matrix4x4 worldToShadow(u.x, u.y, u.z, -u.Dot(origin), v.x, v.y, v.z, -v.Dot(origin), direction.x,
								  direction.y, direction.z, -direction.Dot(origin), 0, 0, 0, 1);
	const Matrix4x4 scale(1.0f / 20, 0, 0, 0.5f, 0, 1.0f / 30, 0, 0.5f, 0, 0, 1, 0, 0, 0, 0, 1);
	projection.m_WorldToTexture = scale * worldToShadow;
	return projection;
}

ShadowProjection_t StraightDown()
{
	return FrameAt(Vector(10, 20, 40), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, -1));
}

// Down and towards +x: v rises along the slant, so the frame lies longer on the floor.
ShadowProjection_t Slanted()
{
	return FrameAt(Vector(10, 20, 40), Vector(0, 1, 0), Vector(0.8f, 0, 0.6f), Vector(0.6f, 0, -0.8f));
}

// A material of silhouettes: black, see-through, sampling the target.
void WriteSilhouetteMaterial(const std::filesystem::path &gameDir, const std::string &target)
{
	const std::filesystem::path path = gameDir / "materials" / "decals" / "silhouette.qmt";
	std::filesystem::create_directories(path.parent_path());
	std::ofstream(path) << "\"UnlitGeneric\"\n{\n\t\"$basetexture\" \"" << target
						<< "\"\n\t\"$color\" \"[0 0 0]\"\n\t\"$translucent\" \"1\"\n}\n";
}

class SilhouetteShadowsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		WriteSilhouetteMaterial(m_FileSystem.GameDir(), "_rt_Camera");
		m_Materials.SetFileSystem(m_FileSystem.Get());
		m_pSilhouette = m_Materials.FindMaterial("decals/silhouette", "Decal textures");
		ASSERT_NE(m_pSilhouette, nullptr);
		StartRoomLevel(nullptr);
	}
	void TearDown() override { EndRoomLevel(); }

	// The item of a shadow of the silhouette material with the user data,
	// given the texture rectangle or not.
	DrawItem_t ItemOf(const ShadowProjection_t &projection, unsigned short nUserData, bool bRect)
	{
		const ShadowHandle_t handle = m_Shadows.CreateShadow(m_pSilhouette, m_pSilhouette, nUserData,
															 SHADOW_CREATE_SHADOW);
		if (bRect)
			m_Shadows.SetShadowTextureRect(handle, TEXTURE_RECT[0], TEXTURE_RECT[1], TEXTURE_RECT[2],
										   TEXTURE_RECT[3]);
		m_Shadows.ProjectShadow(handle, projection);
		const std::optional<DrawItem_t> item = m_Shadows.ShadowItem(handle);
		m_Shadows.DestroyShadow(handle);
		EXPECT_TRUE(item.has_value());
		return item.value_or(DrawItem_t());
	}

	// The lowest and highest texture coordinates of the item's vertices.
	static void TexCoordRange(const DrawItem_t &item, float flMin[2], float flMax[2])
	{
		flMin[0] = flMin[1] = 1e30f;
		flMax[0] = flMax[1] = -1e30f;
		for (const DrawVertex_t &vertex : item.m_Vertices)
			for (int i = 0; i < 2; ++i)
			{
				flMin[i] = std::min(flMin[i], vertex.m_flTexCoord[i]);
				flMax[i] = std::max(flMax[i], vertex.m_flTexCoord[i]);
			}
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CMaterialSystem m_Materials;
	IQMaterial *m_pSilhouette = nullptr;
	CEngineShadowMgr m_Shadows;
};

TEST_F(SilhouetteShadowsTest, ASilhouetteShowsItsRectangleOfTheShadowTextureOnTheFloor)
{
	const DrawItem_t item = ItemOf(StraightDown(), SILHOUETTE_DATA, true);
	EXPECT_EQ(item.m_eKind, DRAW_ITEM_SHADOW);
	ASSERT_EQ(item.m_Vertices.size(), 6u);
	ExpectBounds(VertexBounds(item, 0, 6), Vector(0, 5, 0.1f), Vector(20, 35, 0.1f), "its frame on the floor");
	float flMin[2], flMax[2];
	TexCoordRange(item, flMin, flMax);
	EXPECT_NEAR(flMin[0], TEXTURE_RECT[0], 1e-5f);
	EXPECT_NEAR(flMin[1], TEXTURE_RECT[1], 1e-5f);
	EXPECT_NEAR(flMax[0], TEXTURE_RECT[0] + TEXTURE_RECT[2], 1e-5f);
	EXPECT_NEAR(flMax[1], TEXTURE_RECT[1] + TEXTURE_RECT[3], 1e-5f);
	for (const DrawVertex_t &vertex : item.m_Vertices)
	{
		// The frame's x runs from u = -10 to 10 about the origin: each corner shows its own point.
		EXPECT_NEAR(vertex.m_flTexCoord[0], TEXTURE_RECT[0] + (vertex.m_flPosition[0] / 20) * TEXTURE_RECT[2], 1e-5f);
		EXPECT_NEAR(vertex.m_flTexCoord[1], TEXTURE_RECT[1] + ((vertex.m_flPosition[1] - 5) / 30) * TEXTURE_RECT[3],
					1e-5f);
		EXPECT_EQ(vertex.m_flColour[0], 0.0f);
		EXPECT_FLOAT_EQ(vertex.m_flColour[3], SHADOW_OPACITY);
	}
	EXPECT_EQ(item.m_strMaterial, "decals/silhouette");
	EXPECT_EQ(item.m_Shading.m_Textures[0].m_strTarget, "_rt_Camera") << "the material's shadow texture";
	EXPECT_EQ(item.m_Shading.m_eBlend, RENDER_BLEND_ALPHA);
	EXPECT_FALSE(item.m_Shading.m_bDepthWrite);
}

// Only a silhouette with its rectangle is drawn from the texture, and lists the rectangle.
TEST_F(SilhouetteShadowsTest, OnlyASilhouetteWithItsRectangleIsDrawnFromTheTexture)
{
	struct Case
	{
		const char *m_pszWhat;
		unsigned short m_nUserData;
		bool m_bRect;
		bool m_bSilhouette;
	};
	const Case cases[] = {
		{"silhouette data and a rectangle", SILHOUETTE_DATA, true, true},
		{"silhouette data of shadow 0", 0, true, true},
		{"no rectangle yet", SILHOUETTE_DATA, false, false},
		{"blob data", NO_SILHOUETTE_DATA, true, false},
	};
	for (const Case &test : cases)
	{
		const DrawItem_t item = ItemOf(StraightDown(), test.m_nUserData, test.m_bRect);
		ASSERT_EQ(item.m_Vertices.size(), 6u) << test.m_pszWhat;
		float flMin[2], flMax[2];
		TexCoordRange(item, flMin, flMax);
		// A blob shows its whole texture over a quad of its size centred below it.
		EXPECT_EQ(flMin[0] == TEXTURE_RECT[0], test.m_bSilhouette) << test.m_pszWhat;
		EXPECT_EQ(flMax[1] == 1.0f, !test.m_bSilhouette) << test.m_pszWhat;
		// A silhouette's values end with its rectangle, after the ten every shadow has.
		const std::vector<float> rect = test.m_bSilhouette ? std::vector<float>(TEXTURE_RECT, TEXTURE_RECT + 4)
														   : std::vector<float>();
		ASSERT_GE(item.m_Values.size(), 10u) << test.m_pszWhat;
		EXPECT_EQ(std::vector<float>(item.m_Values.begin() + 10, item.m_Values.end()), rect) << test.m_pszWhat;
	}
}

TEST_F(SilhouetteShadowsTest, ASlantedSilhouetteIsCarriedAlongItsDirection)
{
	const DrawItem_t item = ItemOf(Slanted(), SILHOUETTE_DATA, true);
	ASSERT_EQ(item.m_Vertices.size(), 6u);
	// v = +-15 at the origin, carried down the slant: x = 40 + 1.25 v; u = +-10 across y.
	ExpectBounds(VertexBounds(item, 0, 6), Vector(21.25f, 10, 0.1f), Vector(58.75f, 30, 0.1f),
				 "its frame on the floor, down the slant");
	for (const DrawVertex_t &vertex : item.m_Vertices)
	{
		EXPECT_NEAR(vertex.m_flTexCoord[0], TEXTURE_RECT[0] + ((vertex.m_flPosition[1] - 10) / 20) * TEXTURE_RECT[2],
					1e-4f);
		EXPECT_NEAR(vertex.m_flTexCoord[1],
					TEXTURE_RECT[1] + ((vertex.m_flPosition[0] - 21.25f) / 37.5f) * TEXTURE_RECT[3], 1e-4f);
	}
}

TEST_F(SilhouetteShadowsTest, ASilhouetteThatCannotBePlacedDrawsNothing)
{
	struct Case
	{
		const char *m_pszWhat;
		ShadowProjection_t m_Projection;
	};
	ShadowProjection_t shortOfTheFloor = StraightDown();
	shortOfTheFloor.m_flMaxDistance = 30;
	ShadowProjection_t flatMatrix = StraightDown();
	flatMatrix.m_WorldToTexture = Matrix4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
	// Meeting the floor 10 units on, all but along it.
	const float flLength = std::sqrt(1.0f + 0.005f * 0.005f);
	ShadowProjection_t grazing = FrameAt(Vector(10, 20, 0.05f), Vector(0, 1, 0),
										 Vector(0.005f / flLength, 0, 1.0f / flLength),
										 Vector(1.0f / flLength, 0, -0.005f / flLength));
	const Case cases[] = {
		{"stopping short of the floor", shortOfTheFloor},
		{"a texture matrix with no inverse", flatMatrix},
		{"grazing the floor", grazing},
	};
	for (const Case &test : cases)
	{
		const DrawItem_t item = ItemOf(test.m_Projection, SILHOUETTE_DATA, true);
		EXPECT_TRUE(item.m_Vertices.empty()) << test.m_pszWhat;
		// The creation kind follows the origin, direction, distance and size.
		ASSERT_GE(item.m_Values.size(), 10u) << test.m_pszWhat;
		EXPECT_EQ(item.m_Values[9], static_cast<float>(SHADOW_CREATE_SHADOW)) << "still recorded: " << test.m_pszWhat;
	}
}

// The render target the casters are drawn into, 64 pixels a side; the
// shadow's rectangle is its 32 x 32 pixels from (32, 0).
constexpr const char *ATLAS_TEST_TARGET = "_rt_Camera";
constexpr int ATLAS_TEST_SIDE = 64;
constexpr int PICTURE_SIDE = 128;

class SilhouettePictureTest : public rendertest::CPaintFixture
{
protected:
	void SetUp() override
	{
		rendertest::CPaintFixture::SetUp();
		if (IsSkipped())
			return;
		WriteSilhouetteMaterial(m_FileSystem.GameDir(), ATLAS_TEST_TARGET);
		m_Materials.SetFileSystem(m_FileSystem.Get());
		StartRoomLevel(nullptr);
	}
	void TearDown() override { EndRoomLevel(); }

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CMaterialSystem m_Materials;
};

TEST_F(SilhouettePictureTest, TheFloorDarkensWhereTheCasterWasDrawnIntoTheRectangle)
{
	IQMaterial *pMaterial = m_Materials.FindMaterial("decals/silhouette", "Decal textures");
	ASSERT_NE(pMaterial, nullptr);
	CEngineShadowMgr shadows;
	const ShadowHandle_t handle = shadows.CreateShadow(pMaterial, pMaterial, SILHOUETTE_DATA, SHADOW_CREATE_SHADOW);
	shadows.SetShadowTextureRect(handle, 0.5f, 0.0f, 0.5f, 0.5f);
	shadows.ProjectShadow(handle, StraightDown());
	const std::optional<DrawItem_t> shadow = shadows.ShadowItem(handle);
	ASSERT_TRUE(shadow.has_value());
	ASSERT_EQ(shadow->m_Vertices.size(), 6u);

	// The caster fills the upper half of its rectangle (its frame's y from -15 to 0); the rest stays clear.
	DrawView_t atlas = View2D(ATLAS_TEST_SIDE, ATLAS_TEST_SIDE, {1, 1, 1, 0}, ATLAS_TEST_TARGET);
	atlas.m_Items = {Rectangle(32, 0, 64, 16, {0, 0, 0, 1})};
	// The floor seen straight down from 30 units over the shadow's middle, (10, 20): screen up is +x, right -y.
	DrawView_t scene = View3D(PICTURE_SIDE, PICTURE_SIDE, {90, 0, 0});
	scene.m_flOrigin[0] = 10;
	scene.m_flOrigin[1] = 20;
	scene.m_flOrigin[2] = 30;
	DrawItem_t floor = Triangle({{-60, -60, 0}, {60, -60, 0}, {60, 60, 0}, {-60, -60, 0}, {60, 60, 0}, {-60, 60, 0}},
								{0.5f, 0.5f, 0.5f, 1});
	floor.m_Shading.m_bDepthTest = true;
	scene.m_Items = {floor, *shadow};
	DrawFrame_t frame = Frame({scene});
	frame.m_Views = {atlas, scene};
	const CRenderPicture picture = Paint(frame);
	ASSERT_EQ(picture.m_nWidth, PICTURE_SIDE);

	// 30 units down, 64 pixels span 30 units: y = 12.5 (the caster's half) lies 16 pixels right of the middle,
	// y = 27.5 (the clear half) 16 left; y = 45, past the frame, 53 left.
	const int nGrey = rendertest::ByteOf(0.5f);
	const int nShaded = rendertest::ByteOf(0.5f * (1.0f - SHADOW_OPACITY));
	EXPECT_NEAR(PixelOf(picture, PICTURE_SIDE / 2 + 16, PICTURE_SIDE / 2)[0], nShaded, 3) << "under the caster";
	EXPECT_NEAR(PixelOf(picture, PICTURE_SIDE / 2 - 16, PICTURE_SIDE / 2)[0], nGrey, 3) << "in its clear half";
	EXPECT_NEAR(PixelOf(picture, PICTURE_SIDE / 2 - 53, PICTURE_SIDE / 2)[0], nGrey, 3) << "beyond its frame";
}
} // namespace silhouetteshadowstest
