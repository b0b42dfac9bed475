// The brightness of a light style at a time, as the engine client answers the
// client: its pattern's letter of that tenth of a second, 'm' normal.
#include "engine/services/lightstyles.h"

#include <gtest/gtest.h>

namespace lightstylevaluetest
{
TEST(LightStyleValue, LetterOfTheTenthOfASecond)
{
	CLightStyles styles;
	styles.Set(1, "m");
	styles.Set(2, "az");
	styles.Set(3, "a1");
	struct Case_t
	{
		int m_nStyle;
		float m_flTime;
		float m_flValue;
	};
	const Case_t cases[] = {
		{0, 5.0f, 1.0f},		   // unset: normal
		{1, 0.0f, 1.0f},		   // 'm'
		{2, 0.0f, 0.0f},		   // 'a'
		{2, 0.15f, 25.0f / 12.0f}, // 'z', the second tenth
		{2, 0.25f, 0.0f},		   // round again
		{3, 0.1f, 1.0f},		   // not a letter: normal
		{-1, 0.0f, 0.0f},		   // no such style
		{64, 0.0f, 0.0f},
		{2, -3.0f, 0.0f}, // a clock before 0 reads the first letter
	};
	for (const Case_t &c : cases)
		EXPECT_FLOAT_EQ(styles.Value(c.m_nStyle, c.m_flTime), c.m_flValue) << c.m_nStyle << " at " << c.m_flTime;
}
} // namespace lightstylevaluetest
