// The scalar arithmetic of interpolated variables: plain blends, and looping
// values (cycles) that go the short way round through 1 to 0.
#include "cl_dll/clientframework/interpolation/interpolationarithmetic.h"

#include <gtest/gtest.h>

namespace
{
TEST(InterpolationArithmeticFloat, ALoopingValueBlendsTheShortWayRound)
{
	const struct
	{
		float m_flFrom;
		float m_flTo;
		float m_flT;
		bool m_bWraps;
		float m_flExpected;
	} cases[] = {
		{0.9f, 0.1f, 0.5f, false, 0.5f}, {0.9f, 0.1f, 0.5f, true, 0.0f},  {0.9f, 0.1f, 0.25f, true, 0.95f},
		{0.1f, 0.9f, 0.25f, true, 0.05f}, {0.2f, 0.4f, 0.5f, true, 0.3f},
	};
	for (const auto &c : cases)
		EXPECT_NEAR(CInterpolationArithmetic<float>::Lerp(c.m_flFrom, c.m_flTo, c.m_flT, c.m_bWraps), c.m_flExpected,
					1e-5f)
			<< c.m_flFrom << " -> " << c.m_flTo << " at " << c.m_flT << " wraps " << c.m_bWraps;
}

TEST(InterpolationArithmeticFloat, TheCurveThroughThreeLoopingSamplesStaysInRange)
{
	const float value = CInterpolationArithmetic<float>::Hermite(0.8f, 0.9f, 0.1f, 0.5f, true);
	EXPECT_GE(value, 0.0f);
	EXPECT_LT(value, 1.0f);
	EXPECT_TRUE(value > 0.9f || value < 0.1f) << value;
	EXPECT_FLOAT_EQ(CInterpolationArithmetic<float>::Extrapolate(1.0f, 2.0f, 1.5f), 2.5f);
}
} // namespace
