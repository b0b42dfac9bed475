// The eased remap and the 15-bit random integer kept with the ragdoll code.
#include "dlls/physics/ragdolls/ragdollutil.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(RagdollUtilTest, SimpleSplineRemapEasesBetweenTheEnds)
{
	struct Case
	{
		float m_flValue, m_flA, m_flB, m_flC, m_flD, m_flExpected;
	};
	const Case cases[] = {
		{0.0f, 0.0f, 1.0f, 0.0f, 10.0f, 0.0f},	   // the first end
		{1.0f, 0.0f, 1.0f, 0.0f, 10.0f, 10.0f},	   // the second end
		{0.5f, 0.0f, 1.0f, 0.0f, 10.0f, 5.0f},	   // half way stays half way
		{0.25f, 0.0f, 1.0f, 0.0f, 10.0f, 1.5625f}, // slow to leave: 3/16 - 2/64
		{15.0f, 10.0f, 20.0f, 100.0f, 0.0f, 50.0f}, // a falling range
		{2.0f, 0.0f, 1.0f, 0.0f, 1.0f, -4.0f},	   // past the end, not clamped: 12 - 16
	};
	for (const Case &c : cases)
		EXPECT_NEAR(SimpleSplineRemap(c.m_flValue, c.m_flA, c.m_flB, c.m_flC, c.m_flD), c.m_flExpected, 1e-5f)
			<< c.m_flValue << " in " << c.m_flA << ".." << c.m_flB;
}

TEST(RagdollUtilTest, UtilRandStaysWithinFifteenBits)
{
	int lowest = 32767;
	int highest = 0;
	for (int i = 0; i < 20000; ++i)
	{
		const int value = UTIL_Rand();
		ASSERT_GE(value, 0);
		ASSERT_LE(value, 32767);
		lowest = std::min(lowest, value);
		highest = std::max(highest, value);
	}
	EXPECT_LT(lowest, 1000) << "the low end is reached";
	EXPECT_GT(highest, 31767) << "the high end is reached";
}
