// The engine's shadows: every projected shadow is recorded with its
// projection; a shadow that is on and meets the ground within its distance is
// drawn there as a dark quad of its size, faded by its falloff.
#include "recordedview.h"
#include "platform/engine/roomlevel.h"

#include "engine/services/engineshadowmgr.h"

#include <gtest/gtest.h>

using modelsfxtest::ExpectBounds;
using modelsfxtest::Recorded;
using modelsfxtest::VertexBounds;

namespace
{
// Shadows are cast onto the floor of a small room level, loaded anew for each test so that there
// is ground to meet. A shadow is created, given a projection and then read back, either through
// the draw list recorder or straight from the manager as an optional item. No item means there is
// nothing to record, while an item without vertices carries a projection that draws no quad.
class BlobShadowsTest : public ::testing::Test
{
protected:
	void SetUp() override { StartRoomLevel(nullptr); }
	void TearDown() override { EndRoomLevel(); }

	// A shadow 20 wide and 30 high falling straight down from 40 units above the floor.
	static ShadowProjection_t Above(float flMaxDistance)
	{
		// The falloff fields keep their defaults, so only the test that sets them sees a fade.
		ShadowProjection_t projection;
		projection.m_vecOrigin = Vector(10, 20, 40);
		projection.m_vecDirection = Vector(0, 0, -1);
		projection.m_flMaxDistance = flMaxDistance;
		projection.m_flWidth = 20;
		projection.m_flHeight = 30;
		return projection;
	}

	CEngineShadowMgr m_Shadows;
};

TEST_F(BlobShadowsTest, AShadowIsADarkQuadOnTheGroundBelow)
{
	const ShadowHandle_t handle = m_Shadows.CreateShadow(nullptr, nullptr, 0, SHADOW_CREATE_SHADOW);
	ASSERT_NE(handle, SHADOW_HANDLE_INVALID);
	m_Shadows.ProjectShadow(handle, Above(100));
	const std::vector<DrawItem_t> items = Recorded([&] { m_Shadows.RecordShadows(); });
	ASSERT_EQ(items.size(), 1u);
	const DrawItem_t &item = items[0];
	EXPECT_EQ(item.m_eKind, DRAW_ITEM_SHADOW);
	// The order is origin, direction, greatest distance, width, height and kind.
	EXPECT_EQ(item.m_Values, (std::vector<float>{10, 20, 40, 0, 0, -1, 100, 20, 30, SHADOW_CREATE_SHADOW}));
	ASSERT_EQ(item.m_Vertices.size(), 6u);
	// For a shadow falling straight down the height runs along x and the width along y: 10 - 15 =
	// -5 to 10 + 15 = 25, and 20 - 10 = 10 to 20 + 10 = 30.
	ExpectBounds(VertexBounds(item, 0, 6), Vector(-5, 10, 0.1f), Vector(25, 30, 0.1f), "on the floor, just above it");
	for (const DrawVertex_t &vertex : item.m_Vertices)
	{
		EXPECT_EQ(vertex.m_flColour[0], 0.0f);
		EXPECT_FLOAT_EQ(vertex.m_flColour[3], CEngineShadowMgr::BLOB_OPACITY);
	}
	// The opacity sits in the vertex alpha, so it needs alpha blending to show.
	EXPECT_EQ(item.m_Shading.m_eBlend, RENDER_BLEND_ALPHA);
}

TEST_F(BlobShadowsTest, OnlyAShadowThatIsOnAndReachesTheGroundIsDrawn)
{
	struct Case
	{
		const char *m_pszWhat;
		int m_nKind;
		bool m_bEnabled;
		float m_flMaxDistance;
		size_t m_nVertices;
	};
	// The floor is 40 units below the origin, so a distance of 100 reaches it and 30 does not.
	const Case cases[] = {
		{"reaching the floor", SHADOW_CREATE_SHADOW, true, 100, 6},
		{"stopping short of it", SHADOW_CREATE_SHADOW, true, 30, 0},
		{"switched off", SHADOW_CREATE_SHADOW, false, 100, 0},
		{"a flashlight", SHADOW_CREATE_FLASHLIGHT, true, 100, 0},
	};
	for (const Case &test : cases)
	{
		CEngineShadowMgr shadows;
		const ShadowHandle_t handle = shadows.CreateShadow(nullptr, nullptr, 0, test.m_nKind);
		shadows.ProjectShadow(handle, Above(test.m_flMaxDistance));
		shadows.SetShadowEnabled(handle, test.m_bEnabled);
		const std::optional<DrawItem_t> item = shadows.ShadowItem(handle);
		// Every case has been projected, so each gives an item, even where no quad is drawn.
		ASSERT_TRUE(item.has_value()) << test.m_pszWhat;
		EXPECT_EQ(item->m_Vertices.size(), test.m_nVertices) << test.m_pszWhat;
		EXPECT_EQ(item->m_Values.back(), static_cast<float>(test.m_nKind)) << test.m_pszWhat;
	}
	const ShadowHandle_t unprojected = m_Shadows.CreateShadow(nullptr, nullptr, 0, SHADOW_CREATE_SHADOW);
	EXPECT_FALSE(m_Shadows.ShadowItem(unprojected).has_value()) << "never projected";
	// Destroying the shadow frees its handle, which the next creation below must hand out again. A
	// handle kept after this call could therefore come to mean another shadow.
	m_Shadows.DestroyShadow(unprojected);
	EXPECT_FALSE(m_Shadows.ShadowItem(SHADOW_HANDLE_INVALID).has_value());
	EXPECT_EQ(m_Shadows.CreateShadow(nullptr, nullptr, 0, SHADOW_CREATE_SHADOW), unprojected) << "handles are reused";
}

TEST_F(BlobShadowsTest, ABlobFadesOverItsFalloff)
{
	const ShadowHandle_t handle = m_Shadows.CreateShadow(nullptr, nullptr, 0, SHADOW_CREATE_SHADOW);
	ShadowProjection_t projection = Above(100);
	projection.m_flFalloffOffset = 20;
	projection.m_flFalloffAmount = 40;
	m_Shadows.ProjectShadow(handle, projection);
	const std::optional<DrawItem_t> item = m_Shadows.ShadowItem(handle);
	ASSERT_TRUE(item.has_value());
	ASSERT_FALSE(item->m_Vertices.empty());
	// The fade starts 20 units down and takes 40 more, so at the floor (40 - 20) / 40 = 0.5 of it
	// is done and half the opacity is left.
	EXPECT_NEAR(item->m_Vertices[0].m_flColour[3], CEngineShadowMgr::BLOB_OPACITY * 0.5f, 1e-4f)
		<< "40 units down, half way through the fade";
	EXPECT_EQ(m_Shadows.ShadowProjection(handle).m_flFalloffAmount, 40.0f);
}
} // namespace
