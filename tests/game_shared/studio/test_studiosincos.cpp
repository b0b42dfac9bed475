// The sampler's own sines and cosines for angles far outside a turn, as model
// data may hold them.
#include "game_shared/studio/studioanglequaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(StudioSinCos, AnglesFarOutsideATurnStayOnTheUnitCircle)
{
	const float angles[] = {1.0e5f, -1.0e5f, 3.0e9f, -3.0e9f, 1.43724e27f, -1.0e38f, std::numeric_limits<float>::max()};
	for (float x : angles)
	{
		float flSine = 2.0f;
		float flCosine = 2.0f;
		StudioSinCos(x, flSine, flCosine);
		EXPECT_NEAR(flSine, std::sin(x), 1e-3f) << x;
		EXPECT_NEAR(flCosine, std::cos(x), 1e-3f) << x;
	}
}

TEST(StudioSinCos, AnAngleThatIsNoNumberGivesNoNumbers)
{
	for (float x : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
					-std::numeric_limits<float>::infinity()})
	{
		float flSine = 0.0f;
		float flCosine = 0.0f;
		StudioSinCos(x, flSine, flCosine);
		EXPECT_TRUE(std::isnan(flSine)) << x;
		EXPECT_TRUE(std::isnan(flCosine)) << x;
	}
}
