// The host's record of what its shadows lie on: brush models, model instances
// and static props each keep a shadow once until cleared or until the shadow
// is destroyed; and a flashlight's frustum, the volume its texture cube covers
// (also when its projection mirrors space), culling what lies outside it.
#include "engine/services/engineshadowmgr.h"
#include "engine/services/flashlightfrustum.h"
#include "engine/services/staticpropmgrclient.h"
#include "ostrum1/mathlib/frustum.h"
#include "ostrum1/mathlib/matrix4x4builders.h"

#include <gtest/gtest.h>

#include <vector>

namespace shadowreceivertablestest
{
namespace
{
// Stand-ins for a model and a renderable: the tables only keep their addresses.
const modeldata_t *const kBrushModel = reinterpret_cast<const modeldata_t *>(0x1000);
IClientRenderable *const kProp = reinterpret_cast<IClientRenderable *>(0x2000);
constexpr ModelInstanceHandle_t kInstance = 7;

class ShadowReceiverTablesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_hFirst = EngineShadowMgr().CreateShadow(nullptr, nullptr, 0xFFFF, SHADOW_CREATE_SHADOW);
		m_hSecond = EngineShadowMgr().CreateShadow(nullptr, nullptr, 0xFFFF, SHADOW_CREATE_FLASHLIGHT);
	}
	void TearDown() override
	{
		EngineShadowMgr().DestroyShadow(m_hFirst);
		EngineShadowMgr().DestroyShadow(m_hSecond);
	}
	// Every shadow cast on the three receivers, the first twice.
	void CastEverywhere()
	{
		for (ShadowHandle_t handle : {m_hFirst, m_hFirst, m_hSecond})
		{
			EngineShadowMgr().CastOnBrushModel(handle, kBrushModel, Vector(0, 0, 0), QAngle(0, 0, 0));
			EngineShadowMgr().CastOnModelInstance(handle, kInstance);
			StaticPropMgrClient().CastOnStaticProp(handle, kProp);
		}
	}

	ShadowHandle_t m_hFirst = SHADOW_HANDLE_INVALID;
	ShadowHandle_t m_hSecond = SHADOW_HANDLE_INVALID;
};

TEST_F(ShadowReceiverTablesTest, AReceiverKeepsEachShadowOnceUntilClearedOrTheShadowIsDestroyed)
{
	CastEverywhere();
	const std::vector<ShadowHandle_t> both = {m_hFirst, m_hSecond};
	EXPECT_EQ(EngineShadowMgr().ShadowsOnBrushModel(kBrushModel), both);
	EXPECT_EQ(EngineShadowMgr().ShadowsOnModelInstance(kInstance), both);
	EXPECT_EQ(StaticPropMgrClient().ShadowsOnStaticProp(kProp), both);

	EngineShadowMgr().ClearBrushModelShadows(kBrushModel);
	EngineShadowMgr().ClearModelInstanceShadows(kInstance);
	StaticPropMgrClient().ClearStaticPropShadows(kProp);
	EXPECT_TRUE(EngineShadowMgr().ShadowsOnBrushModel(kBrushModel).empty());
	EXPECT_TRUE(EngineShadowMgr().ShadowsOnModelInstance(kInstance).empty());
	EXPECT_TRUE(StaticPropMgrClient().ShadowsOnStaticProp(kProp).empty());

	CastEverywhere();
	EngineShadowMgr().DestroyShadow(m_hFirst);
	const std::vector<ShadowHandle_t> second = {m_hSecond};
	EXPECT_EQ(EngineShadowMgr().ShadowsOnBrushModel(kBrushModel), second);
	EXPECT_EQ(EngineShadowMgr().ShadowsOnModelInstance(kInstance), second);
	EXPECT_EQ(StaticPropMgrClient().ShadowsOnStaticProp(kProp), second);
	m_hFirst = SHADOW_HANDLE_INVALID;
	EngineShadowMgr().ClearBrushModelShadows(kBrushModel);
	EngineShadowMgr().ClearModelInstanceShadows(kInstance);
	StaticPropMgrClient().ClearStaticPropShadows(kProp);
}

TEST_F(ShadowReceiverTablesTest, NoShadowLiesOnNothingAndAnUnknownShadowLiesNowhere)
{
	const ShadowHandle_t hUnknown = 0xFFFE;
	EngineShadowMgr().CastOnBrushModel(hUnknown, kBrushModel, Vector(0, 0, 0), QAngle(0, 0, 0));
	EngineShadowMgr().CastOnBrushModel(m_hFirst, nullptr, Vector(0, 0, 0), QAngle(0, 0, 0));
	EngineShadowMgr().CastOnModelInstance(hUnknown, kInstance);
	EngineShadowMgr().CastOnModelInstance(m_hFirst, MODEL_INSTANCE_INVALID);
	StaticPropMgrClient().CastOnStaticProp(SHADOW_HANDLE_INVALID, kProp);
	StaticPropMgrClient().CastOnStaticProp(m_hFirst, nullptr);
	EXPECT_TRUE(EngineShadowMgr().ShadowsOnBrushModel(kBrushModel).empty());
	EXPECT_TRUE(EngineShadowMgr().ShadowsOnBrushModel(nullptr).empty());
	EXPECT_TRUE(EngineShadowMgr().ShadowsOnModelInstance(kInstance).empty());
	EXPECT_TRUE(EngineShadowMgr().ShadowsOnModelInstance(MODEL_INSTANCE_INVALID).empty());
	EXPECT_TRUE(StaticPropMgrClient().ShadowsOnStaticProp(kProp).empty());
	EXPECT_TRUE(StaticPropMgrClient().ShadowsOnStaticProp(nullptr).empty());
}

// A light at the origin looking down +z (texture x and y across, z the depth),
// 90 degrees wide, from 1 to 100 units; mirrored, its texture x runs the other way.
Matrix4x4 LightLookingUpZ(bool bMirrored)
{
	Matrix4x4 projection;
	BuildPerspectiveToTexture(90.0f, 90.0f, 1.0f, 100.0f, projection);
	if (!bMirrored)
		return projection;
	const Matrix4x4 mirror(-1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
	return mirror * projection;
}

TEST_F(ShadowReceiverTablesTest, AFlashlightsFrustumHoldsWhatItsTextureCubeCoversMirroredOrNot)
{
	struct Case_t
	{
		Vector m_vecCentre;
		bool m_bInside;
		const char *m_pszWhat;
	};
	const Case_t cases[] = {{Vector(0, 0, 50), true, "ahead"},
							{Vector(30, 20, 50), true, "ahead, off the axis"},
							{Vector(0, 0, -50), false, "behind"},
							{Vector(80, 0, 50), false, "beside"},
							{Vector(0, 0, 150), false, "past the far distance"}};
	const Vector halfBox(2, 2, 2);
	for (bool bMirrored : {false, true})
	{
		const Frustum frustum = FlashlightLitVolume(LightLookingUpZ(bMirrored));
		for (const Case_t &c : cases)
			EXPECT_EQ(FrustumCullsBox(c.m_vecCentre - halfBox, c.m_vecCentre + halfBox, frustum), !c.m_bInside)
				<< c.m_pszWhat << (bMirrored ? ", mirrored" : "");
	}
	const Matrix4x4 flat(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
	EXPECT_TRUE(FrustumCullsBox(-halfBox, halfBox, FlashlightLitVolume(flat))) << "a matrix without an inverse";

	// The engine keeps the frustum of each flashlight's last projection.
	EXPECT_TRUE(FrustumCullsBox(-halfBox, halfBox, EngineShadowMgr().FlashlightFrustum(m_hSecond)))
		<< "never projected";
	EngineShadowMgr().ProjectFlashlight(m_hSecond, LightLookingUpZ(false));
	const Frustum &kept = EngineShadowMgr().FlashlightFrustum(m_hSecond);
	EXPECT_FALSE(FrustumCullsBox(Vector(0, 0, 50) - halfBox, Vector(0, 0, 50) + halfBox, kept));
	EXPECT_TRUE(FrustumCullsBox(Vector(0, 0, -50) - halfBox, Vector(0, 0, -50) + halfBox, kept));
}
} // namespace
} // namespace shadowreceivertablestest
