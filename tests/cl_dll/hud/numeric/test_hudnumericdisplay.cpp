// The HUD's numeric display: the number at its digit position in the number
// font (indented for small values, cut to five characters), the glow passes of "Blur" with a last
// faded one, the second number and the label, the label cut to its length,
// the scripted variables' defaults; and for every numeric display class the
// client mode's viewport as parent and the class's own panel maps.
#include "cl_dll/hud/numeric/numericdisplayfixture.h"

#include "cl_dll/hud/numeric/hudbasetimer.h"
#include "cl_dll/hud/numeric/hudbitmapnumericdisplay.h"
#include "cl_dll/hud/numeric/hudnumericdisplay.h"
#include "cl_dll/hud/numeric/hudnumericglow.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace numericdisplaytest
{
TEST_F(NumericDisplayTest, TheIndentMovesSmallNumbersRightByTheWidthOfAZero)
{
	// The shift follows the value, not the length of its text: below 10 it is two widths of 10,
	// below 100 one, otherwise none. So -3 moves by 20 although it has two characters, and -12345
	// also moves by 20 although its text fills all five places and loses its last digit.
	const struct
	{
		int value;
		const char *pszText;
		int nShift;
	} rows[] = {{5, "5", 20},		  {42, "42", 10},		  {100, "100", 0},		 {-3, "-3", 20},
				{99999, "99999", 0}, {123456, "12345", 0}, {-12345, "-1234", 20}};
	for (const bool bIndent : {true, false})
	{
		for (const auto &row : rows)
		{
			// A new display for each row keeps the indent flag and value of one case from reaching
			// the next.
			CHudNumericDisplay display(nullptr, "numbers");
			Prepare(display, NUMERIC_TEST_FG);
			display.SetIndent(bIndent);
			display.SetValue(row.value);
			m_Surface.m_Calls.clear();
			display.Paint();
			const std::vector<NumericTextRun_t> runs = TextRuns();
			ASSERT_EQ(runs.size(), 2u) << "the number, then the (empty) label";
			EXPECT_EQ(runs[0].m_strText, row.pszText);
			// Starts from the default digit_xpos of 50: with the indent on, 5 lands at 70, 42 at
			// 60 and 100 at 50; with it off, every row stays at 50.
			EXPECT_EQ(runs[0].x, 50 + (bIndent ? row.nShift : 0)) << row.value << (bIndent ? " indented" : "");
			EXPECT_EQ(runs[0].y, 2);
			EXPECT_EQ(runs[0].m_hFont, FONT_NUMBERS);
			EXPECT_EQ(runs[0].m_Color, NUMERIC_TEST_FG);
		}
	}
}

TEST_F(NumericDisplayTest, BlurDrawsAGlowPassPerWholeUnitThenOneFadedByTheRest)
{
	CHudNumericDisplay display(nullptr, "numbers");
	Prepare(display, NUMERIC_TEST_FG);
	display.SetValue(7);
	// 2.5 gives two passes at the full alpha of 200 and a third at 200 x 0.5 = 100. With the
	// number itself and the label that makes five runs.
	ASSERT_TRUE(SetScriptFloat(display, "Blur", 2.5f));
	m_Surface.m_Calls.clear();
	display.Paint();
	std::vector<NumericTextRun_t> runs = TextRuns();
	ASSERT_EQ(runs.size(), 5u) << "number, three glow passes, label";
	const HFont fonts[] = {FONT_NUMBERS, FONT_GLOW, FONT_GLOW, FONT_GLOW};
	const int alphas[] = {200, 200, 200, 100};
	// Stops before run 4, which is the label and takes no part in the glow.
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(runs[i].m_strText, "7") << i;
		EXPECT_EQ(runs[i].x, 50) << i;
		EXPECT_EQ(runs[i].m_hFont, fonts[i]) << i;
		EXPECT_EQ(runs[i].m_Color, Color(200, 100, 50, alphas[i])) << i;
	}

	// Reset puts the blur back to nothing but leaves the number showing, so only the number and
	// the label remain.
	display.Reset();
	m_Surface.m_Calls.clear();
	display.Paint();
	EXPECT_EQ(TextRuns().size(), 2u) << "no glow after a reset";

	// A layout's enormous blur does not stall the frame.
	ASSERT_TRUE(SetScriptFloat(display, "Blur", 1.0e9f));
	m_Surface.m_Calls.clear();
	display.Paint();
	// The glow is capped at MAX_GLOW_PASSES runs in total; the 2 are the number and the label.
	// Without the cap, the pass count would follow the blur up to a thousand million.
	EXPECT_EQ(TextRuns().size(), static_cast<size_t>(2 + MAX_GLOW_PASSES));
}

TEST_F(NumericDisplayTest, TheSecondNumberAndTheLabelFollowInTheirFontsAndPlaces)
{
	CHudNumericDisplay display(nullptr, "numbers");
	Prepare(display, NUMERIC_TEST_FG);
	// The indent is not switched on here, so both two-digit numbers stand exactly at their default
	// places.
	display.SetValue(75);
	display.SetSecondaryValue(12);
	display.SetShouldDisplaySecondaryValue(true);
	display.SetLabelText(L"AMMO");
	m_Surface.m_Calls.clear();
	display.Paint();
	std::vector<NumericTextRun_t> runs = TextRuns();
	ASSERT_EQ(runs.size(), 3u);
	EXPECT_EQ(runs[1].m_strText, "12");
	EXPECT_EQ(runs[1].m_hFont, FONT_SMALL);
	EXPECT_EQ(runs[1].x, 98);
	EXPECT_EQ(runs[1].y, 16);
	EXPECT_EQ(runs[1].m_Color, NUMERIC_TEST_FG);
	EXPECT_EQ(runs[2].m_strText, "AMMO");
	EXPECT_EQ(runs[2].m_hFont, FONT_TEXT);
	EXPECT_EQ(runs[2].x, 8);
	EXPECT_EQ(runs[2].y, 20);

	// Each number has its own switch, while the label is drawn regardless of both; hiding the
	// numbers must therefore leave one run, not none.
	display.SetShouldDisplayValue(false);
	display.SetShouldDisplaySecondaryValue(false);
	m_Surface.m_Calls.clear();
	display.Paint();
	runs = TextRuns();
	ASSERT_EQ(runs.size(), 1u) << "the label alone";
	EXPECT_EQ(runs[0].m_strText, "AMMO");
}

TEST_F(NumericDisplayTest, PlacesBeyondTheIntRangeStopAtItsEnds)
{
	const float flInf = std::numeric_limits<float>::infinity();
	const float flNan = std::numeric_limits<float>::quiet_NaN();
	// Runs: 0 the number, 1 the second number, 2 the label; both numbers are indented by two widths.
	const struct
	{
		const char *pszName;
		float flValue;
		size_t nRun;
		bool bX;
		int nExpected;
	} rows[] = {{"digit_xpos", 3e9f, 0, true, INT_MAX},		 {"digit_xpos", -3e9f, 0, true, INT_MIN + 20},
				{"digit_xpos", flNan, 0, true, 20},			 {"digit_ypos", -flInf, 0, false, INT_MIN},
				{"digit2_xpos", 1e20f, 1, true, INT_MAX},	 {"digit2_ypos", flNan, 1, false, 0},
				{"text_xpos", -1e20f, 2, true, INT_MIN},	 {"text_ypos", flInf, 2, false, INT_MAX}};
	for (const auto &row : rows)
	{
		CHudNumericDisplay display(nullptr, "numbers");
		Prepare(display, NUMERIC_TEST_FG);
		display.SetIndent(true);
		// Both values are single digits, so each number gets the full indent of 20 that the
		// expected x values count on.
		display.SetValue(5);
		display.SetSecondaryValue(3);
		display.SetShouldDisplaySecondaryValue(true);
		ASSERT_TRUE(SetScriptFloat(display, row.pszName, row.flValue)) << row.pszName;
		m_Surface.m_Calls.clear();
		display.Paint();
		const std::vector<NumericTextRun_t> runs = TextRuns();
		// All three runs must be present, because nRun in the rows picks a run by its position in
		// the drawing order.
		ASSERT_EQ(runs.size(), 3u) << row.pszName;
		EXPECT_EQ(row.bX ? runs[row.nRun].x : runs[row.nRun].y, row.nExpected) << row.pszName << " " << row.flValue;
	}
}

TEST_F(NumericDisplayTest, TheLabelKeepsThirtyOneCharacters)
{
	CHudNumericDisplay display(nullptr, "numbers");
	Prepare(display, NUMERIC_TEST_FG);
	display.SetShouldDisplayValue(false);
	// The text has 40 characters, 26 capitals and 14 small letters; the first 31 are the capitals
	// and "abcde".
	display.SetLabelText(L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
	display.Paint();
	std::vector<NumericTextRun_t> runs = TextRuns();
	ASSERT_EQ(runs.size(), 1u);
	EXPECT_EQ(runs[0].m_strText, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
	// A null text empties the label rather than keeping the old one. Its position is still set
	// when painting, so there is still a run to read at index 0.
	display.SetLabelText(nullptr);
	m_Surface.m_Calls.clear();
	display.Paint();
	EXPECT_EQ(TextRuns().at(0).m_strText, "");
}

TEST_F(NumericDisplayTest, TheScriptedPlacesStartFromTheirDefaults)
{
	CHudNumericDisplay display(nullptr, "numbers");
	// The defaults are applied together with the scheme settings, so this has to come before the
	// variables are read.
	display.ApplySchemeSettingsIfNeeded();
	const struct
	{
		const char *pszName;
		float flDefault;
	} rows[] = {{"Blur", 0.0f},		  {"text_xpos", 8.0f},	  {"text_ypos", 20.0f},	  {"digit_xpos", 50.0f},
				{"digit_ypos", 2.0f}, {"digit2_xpos", 98.0f}, {"digit2_ypos", 16.0f}};
	for (const auto &row : rows)
	{
		// The variable's name serves both as the name of the request and as the key the answer is
		// stored under. The request stays the caller's, hence the Destroy after reading it.
		KeyValues *pRequest = new KeyValues(row.pszName);
		EXPECT_TRUE(display.RequestInfo(pRequest)) << row.pszName;
		EXPECT_FLOAT_EQ(pRequest->GetFloat(row.pszName), row.flDefault) << row.pszName;
		pRequest->Destroy();
	}
}

TEST_F(NumericDisplayTest, EveryDisplayJoinsTheViewportWhateverParentItIsGiven)
{
	qgui::Panel other(nullptr, "other");
	// Factories rather than finished panels, because the parent is chosen during construction and
	// each class has to be built twice, with a client mode and without one.
	const std::function<std::unique_ptr<qgui::Panel>()> makers[] = {
		[&] { return std::make_unique<CHudNumericDisplay>(&other, "numbers"); },
		[&] { return std::make_unique<CHudBaseTimer>(&other, "timer"); },
		[&] { return std::make_unique<CHudBitmapNumericDisplay>(&other, "bitmap"); },
	};
	for (const auto &make : makers)
	{
		std::unique_ptr<qgui::Panel> pDisplay = make();
		EXPECT_EQ(pDisplay->GetParent(), Viewport()) << pDisplay->GetName();
	}
	// From here on the constructors find no client mode and must cope with that; the parent they
	// are given is still ignored, so the displays end up with none. TearDown puts the saved mode
	// back, and m_pMode still owns the test's mode.
	g_pClientMode = nullptr;
	for (const auto &make : makers)
		EXPECT_EQ(make()->GetParent(), nullptr) << "no mode, no viewport";
}

TEST_F(NumericDisplayTest, EachClassKeysItsOwnPanelMapsOnItsBase)
{
	CHudNumericDisplay numbers(nullptr, "numbers");
	CHudBaseTimer timer(nullptr, "timer");
	CHudBitmapNumericDisplay bitmap(nullptr, "bitmap");
	const struct
	{
		// The base named here is the next map in the chain: the timer continues into
		// CHudNumericDisplay's map, while the bitmap display goes straight to Panel and shares
		// none of the numeric display's variables.
		qgui::Panel *pPanel;
		const char *pszClass, *pszBase;
	} rows[] = {{&numbers, "CHudNumericDisplay", "Panel"},
				{&timer, "CHudBaseTimer", "CHudNumericDisplay"},
				{&bitmap, "CHudBitmapNumericDisplay", "Panel"}};
	for (const auto &row : rows)
	{
		EXPECT_STREQ(row.pPanel->GetClassName(), row.pszClass);
		// Compares addresses, not contents: the panel must use the very map registered under its
		// class name, and that map must point to the one registered for its base.
		EXPECT_EQ(row.pPanel->GetMessageMap(), qgui::FindOrAddPanelMessageMap(row.pszClass));
		EXPECT_EQ(row.pPanel->GetMessageMap()->m_pBaseMap, qgui::FindOrAddPanelMessageMap(row.pszBase));
		EXPECT_EQ(row.pPanel->GetAnimMap(), qgui::FindOrAddPanelAnimationMap(row.pszClass));
		EXPECT_EQ(row.pPanel->GetAnimMap()->m_pBaseMap, qgui::FindOrAddPanelAnimationMap(row.pszBase));
	}
	// These totals change whenever a class gains or loses a scripted variable, so they must be
	// updated together with the class.
	EXPECT_EQ(qgui::FindOrAddPanelAnimationMap("CHudNumericDisplay")->m_Entries.size(), 13u);
	EXPECT_EQ(qgui::FindOrAddPanelAnimationMap("CHudBaseTimer")->m_Entries.size(), 14u);
	EXPECT_EQ(qgui::FindOrAddPanelAnimationMap("CHudBitmapNumericDisplay")->m_Entries.size(), 6u);
}
} // namespace numericdisplaytest
