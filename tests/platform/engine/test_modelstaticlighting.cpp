// The host's model renderer counts each instance's bakes of static lighting:
// a freed or unknown instance takes none, and a reused slot starts at none.
#include "engine/services/enginemodel.h"

#include <gtest/gtest.h>

namespace modelstaticlightingtest
{
IClientRenderable *LitOwner()
{
	static char s_Owner;
	return reinterpret_cast<IClientRenderable *>(&s_Owner);
}
} // namespace modelstaticlightingtest

using modelstaticlightingtest::LitOwner;

TEST(ModelStaticLightingTest, EachInstanceCountsItsOwnBakes)
{
	CEngineModel renderer;
	const ModelInstanceHandle_t hFirst = renderer.CreateInstance(LitOwner());
	const ModelInstanceHandle_t hSecond = renderer.CreateInstance(LitOwner());
	renderer.RecomputeStaticLighting(hFirst);
	renderer.RecomputeStaticLighting(hFirst);
	renderer.RecomputeStaticLighting(hSecond);
	renderer.RecomputeStaticLighting(MODEL_INSTANCE_INVALID);
	EXPECT_EQ(renderer.InstanceLightingBakes(hFirst), 2);
	EXPECT_EQ(renderer.InstanceLightingBakes(hSecond), 1);
	EXPECT_EQ(renderer.InstanceLightingBakes(MODEL_INSTANCE_INVALID), 0);

	renderer.DestroyInstance(hFirst);
	renderer.RecomputeStaticLighting(hFirst);
	EXPECT_EQ(renderer.InstanceLightingBakes(hFirst), 0) << "a freed instance bakes nothing";
	EXPECT_EQ(renderer.CreateInstance(LitOwner()), hFirst);
	EXPECT_EQ(renderer.InstanceLightingBakes(hFirst), 0) << "a reused slot starts unbaked";
}
