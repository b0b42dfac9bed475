// The HUD's timer: minutes, a colon and two-digit seconds in its number font,
// its "Alpha" fading the foreground colour it keeps, its own glow passes, its
// primary and secondary colours, and its scripted places separate from the
// base's, which keep placing the label.
#include "cl_dll/hud/numeric/numericdisplayfixture.h"

#include "cl_dll/hud/numeric/hudbasetimer.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>
#include <vector>

namespace numericdisplaytest
{
// A timer whose colours a test sets, as an element built on it would.
class CColourSettingTimer final : public CHudBaseTimer
{
public:
	CColourSettingTimer() : CHudBaseTimer(nullptr, "timer") {}
	// Stores the pair without touching the foreground colour; m_TextColor is what
	// SetToPrimaryColor switches to and m_FlashColor what SetToSecondaryColor switches to.
	void SetColours(const Color &primary, const Color &secondary)
	{
		m_TextColor = primary;
		m_FlashColor = secondary;
	}
};

TEST_F(NumericDisplayTest, TheTimerDrawsMinutesAColonAndTwoDigitSeconds)
{
	// The time is cut to five characters, so 100 minutes and 0 seconds, "100:00" in full, loses
	// its last digit and reads "100:0".
	const struct
	{
		int nMinutes, nSeconds;
		const char *pszText;
	} rows[] = {{3, 7, "3:07"}, {0, 0, "0:00"}, {12, 59, "12:59"}, {100, 0, "100:0"}};
	for (const auto &row : rows)
	{
		CHudBaseTimer timer(nullptr, "timer");
		Prepare(timer, NUMERIC_TEST_FG);
		timer.SetMinutes(row.nMinutes);
		timer.SetSeconds(row.nSeconds);
		// Dropping the calls recorded so far leaves only this Paint to be read back.
		m_Surface.m_Calls.clear();
		timer.Paint();
		const std::vector<NumericTextRun_t> runs = TextRuns();
		// A run opens whenever a text position is set, even if no character follows, so the empty
		// label still counts. The assertion stops the test before runs[1] could be read out of
		// range.
		ASSERT_EQ(runs.size(), 2u) << "the time, then the empty label";
		EXPECT_EQ(runs[0].m_strText, row.pszText);
		EXPECT_EQ(runs[0].m_hFont, FONT_NUMBERS);
		EXPECT_EQ(runs[0].x, 50);
		EXPECT_EQ(runs[0].y, 2);
		EXPECT_EQ(runs[1].m_strText, "");
	}
}

TEST_F(NumericDisplayTest, TheTimersAlphaFadesTheColourItKeeps)
{
	CHudBaseTimer timer(nullptr, "timer");
	Prepare(timer, NUMERIC_TEST_FG);
	ASSERT_TRUE(SetScriptFloat(timer, "Alpha", 128.0f));
	timer.Paint();
	// 200 x 128 / 255, truncated.
	EXPECT_EQ(timer.GetFgColor(), Color(200, 100, 50, 100));
	EXPECT_EQ(TextRuns().at(0).m_Color, Color(200, 100, 50, 100));
	m_Surface.m_Calls.clear();
	timer.Paint();
	// Paint writes the faded colour back to the panel, so the fade compounds: the second frame
	// starts from 100, and 100 x 128 / 255 truncates to 50.
	EXPECT_EQ(timer.GetFgColor().a(), 50) << "each frame fades the kept colour again";
	// The kept alpha is now 50, and 50 x 100000 / 255 is about 19607, which has to be limited to
	// 255 before it goes into a colour.
	ASSERT_TRUE(SetScriptFloat(timer, "Alpha", 100000.0f));
	timer.Paint();
	EXPECT_EQ(timer.GetFgColor().a(), 255) << "a huge alpha stays within a byte";
}

TEST_F(NumericDisplayTest, TheTimerGlowsByItsOwnBlurAndPlacesTimeByItsOwnVariables)
{
	CHudBaseTimer timer(nullptr, "timer");
	Prepare(timer, NUMERIC_TEST_FG);
	timer.SetLabelText(L"TIME");
	timer.SetMinutes(1);
	timer.SetSeconds(30);
	// One whole unit gives one glow pass at the full alpha of 200; the remaining 0.5 gives a last
	// pass at 200 x 0.5 = 100.
	ASSERT_TRUE(SetScriptFloat(timer, "Blur", 1.5f));
	ASSERT_TRUE(SetScriptFloat(timer, "digit_xpos", 30.0f));
	// This name reaches the timer's own variable, not the base's variable of the same name that
	// places the label, so the label must stay at its default x of 8.
	ASSERT_TRUE(SetScriptFloat(timer, "text_xpos", 200.0f));
	m_Surface.m_Calls.clear();
	timer.Paint();
	const std::vector<NumericTextRun_t> runs = TextRuns();
	ASSERT_EQ(runs.size(), 4u) << "time, a full glow pass, a faded one, label";
	EXPECT_EQ(runs[0].m_hFont, FONT_NUMBERS);
	EXPECT_EQ(runs[1].m_hFont, FONT_GLOW);
	EXPECT_EQ(runs[1].m_Color, NUMERIC_TEST_FG);
	EXPECT_EQ(runs[2].m_hFont, FONT_GLOW);
	EXPECT_EQ(runs[2].m_Color, Color(200, 100, 50, 100));
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_EQ(runs[i].m_strText, "1:30");
		EXPECT_EQ(runs[i].x, 30) << "the timer's own digit place";
	}
	EXPECT_EQ(runs[3].m_strText, "TIME");
	EXPECT_EQ(runs[3].m_hFont, FONT_TEXT);
	EXPECT_EQ(runs[3].x, 8) << "the label keeps the base's place";
	EXPECT_EQ(runs[3].y, 20);
}

TEST_F(NumericDisplayTest, TheTimersPlacesBeyondTheIntRangeStopAtItsEnds)
{
	CHudBaseTimer timer(nullptr, "timer");
	Prepare(timer, NUMERIC_TEST_FG);
	// -3e9 lies below INT_MIN, and converting such a float, or one that is not a number, straight
	// to int is undefined in C++, so the place must be limited first.
	ASSERT_TRUE(SetScriptFloat(timer, "digit_xpos", -3e9f));
	ASSERT_TRUE(SetScriptFloat(timer, "digit_ypos", std::numeric_limits<float>::quiet_NaN()));
	timer.Paint();
	const std::vector<NumericTextRun_t> runs = TextRuns();
	ASSERT_EQ(runs.size(), 2u);
	EXPECT_EQ(runs[0].x, INT_MIN);
	EXPECT_EQ(runs[0].y, 0) << "not a number places at 0";
	ASSERT_TRUE(SetScriptFloat(timer, "digit_xpos", 1e20f));
	m_Surface.m_Calls.clear();
	timer.Paint();
	EXPECT_EQ(TextRuns().at(0).x, INT_MAX);
}

TEST_F(NumericDisplayTest, TheTimerSwitchesBetweenItsPrimaryAndSecondaryColours)
{
	CColourSettingTimer timer;
	Prepare(timer, NUMERIC_TEST_FG);
	timer.SetColours(Color(1, 2, 3, 255), Color(9, 8, 7, 255));
	// The switch alone changes the panel's foreground colour, replacing the one Prepare set; no
	// paint is needed in between.
	timer.SetToSecondaryColor();
	EXPECT_EQ(timer.GetFgColor(), Color(9, 8, 7, 255));
	timer.SetToPrimaryColor();
	EXPECT_EQ(timer.GetFgColor(), Color(1, 2, 3, 255));
	timer.Paint();
	EXPECT_EQ(TextRuns().at(0).m_Color, Color(1, 2, 3, 255));
}
} // namespace numericdisplaytest
