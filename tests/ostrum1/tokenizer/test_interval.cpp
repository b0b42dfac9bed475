// Interval values: parsing "min,max" text and drawing from the range.
#include "ostrum1/text/interval.h"

#include "qstdlib/random.h"

#include <gtest/gtest.h>

namespace
{
// Checks that ParseInterval turns "min,max" text into a start and a range, and that
// RandomInInterval draws between the two ends. The parsing cases run as a parameterized suite, the
// draws as plain tests on parsed intervals.
struct IntervalCase
{
	const char *m_pszText;
	float m_flStart;
	float m_flRange;
};

class ParsedIntervals : public ::testing::TestWithParam<IntervalCase>
{
};

TEST_P(ParsedIntervals, GiveStartAndRange)
{
	FloatInterval interval = ParseInterval(GetParam().m_pszText);
	EXPECT_FLOAT_EQ(interval.m_flStart, GetParam().m_flStart);
	EXPECT_FLOAT_EQ(interval.m_flRange, GetParam().m_flRange);
}

// The range is the second number minus the first: "2,5" gives 5 - 2 = 3, and "0.5,0.25" keeps its
// negative -0.25. In ",,3,9,12" the leading commas are skipped and the 12 is ignored, so 9 - 3 =
// 6.
INSTANTIATE_TEST_SUITE_P(Texts, ParsedIntervals,
						 ::testing::Values(IntervalCase{"2,5", 2.0f, 3.0f}, IntervalCase{"4", 4.0f, 0.0f},
										   IntervalCase{"", 0.0f, 0.0f}, IntervalCase{nullptr, 0.0f, 0.0f},
										   IntervalCase{"0.5,0.25", 0.5f, -0.25f}, IntervalCase{"4,", 4.0f, 0.0f},
										   IntervalCase{",,3,9,12", 3.0f, 6.0f}, IntervalCase{"abc", 0.0f, 0.0f}));

TEST(RandomInInterval, SingleValueIsAlwaysItsStart)
{
	FloatInterval interval = ParseInterval("4");
	for (int i = 0; i < 20; ++i)
		EXPECT_EQ(RandomInInterval(interval), 4.0f);
}

TEST(RandomInInterval, DrawsStayInTheRange)
{
	RandomSeed(7);
	FloatInterval interval = ParseInterval("3,7");
	// Both start outside 3 to 7, so the first draw replaces them.
	float flLowest = 10.0f, flHighest = 0.0f;
	for (int i = 0; i < 1000; ++i)
	{
		float flValue = RandomInInterval(interval);
		ASSERT_GE(flValue, 3.0f);
		ASSERT_LE(flValue, 7.0f);
		flLowest = std::min(flLowest, flValue);
		flHighest = std::max(flHighest, flValue);
	}
	// Over 1000 draws the values must come near both ends, which a constant result would fail.
	EXPECT_LT(flLowest, 3.5f);
	EXPECT_GT(flHighest, 6.5f);
}
} // namespace
