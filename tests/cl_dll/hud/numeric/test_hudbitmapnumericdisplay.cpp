// The HUD's bitmap number: the digit pictures "number_0" to "number_9"
// scaled to the digit height and right-aligned on the digit position,
// leading zeros skipped, values above 99999 as 99999, nothing until the
// picture of 0 exists (looked for again at every paint until then), the
// glow passes, and "Alpha" fading the digits and hiding the background below
// full alpha. The pictures are the HUD's for the process's life, so each
// check runs in a process of its own, the HUD without pictures at its start.
#include "cl_dll/hud/numeric/numericdisplayfixture.h"

#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/numeric/hudbitmapnumericdisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace numericdisplaytest
{
// One digit picture drawn: where, which digit (by its place in the strip), how large, in which colour.
struct DigitDraw_t
{
	int x, y, nWide, nTall;
	int nDigit;
	Color m_Color;
};

class BitmapNumericTest : public NumericDisplayTest
{
protected:
	void SetUp() override
	{
		m_SavedDeathTestStyle = GTEST_FLAG_GET(death_test_style);
		GTEST_FLAG_SET(death_test_style, "threadsafe");
		NumericDisplayTest::SetUp();
		// A strip of ten digits, each 10 x 20; at the default digit height of 16 each draws 8 x 16.
		m_Surface.m_TextureSizes["hud/numbers"] = {100, 20};
	}
	void TearDown() override
	{
		NumericDisplayTest::TearDown();
		GTEST_FLAG_SET(death_test_style, m_SavedDeathTestStyle);
	}
	static void AddDigitPictures(int nFirst)
	{
		for (int i = nFirst; i < 10; ++i)
		{
			const std::string name = "number_" + std::to_string(i);
			gHUD.AddHudTexture(TextureRecord(name.c_str(), "hud/numbers", 10 * i, 0, 10, 20));
		}
	}
	std::vector<DigitDraw_t> DigitDraws() const
	{
		std::vector<DigitDraw_t> draws;
		Color clr;
		for (const hudtexturetest::TextureCall_t &call : m_Surface.m_Calls)
		{
			if (call.m_strOp == "Color")
				clr = call.m_Color;
			else if (call.m_strOp == "SubRect")
			{
				// The left texel's centre tells the digit: (10 d + 0.5) / 100.
				const int nDigit = static_cast<int>(call.m_fl[0] * 100.0f) / 10;
				draws.push_back({call.m_n[0], call.m_n[1], call.m_n[2] - call.m_n[0], call.m_n[3] - call.m_n[1],
								 nDigit, clr});
			}
		}
		return draws;
	}
	// Prints what differs; false when anything does.
	static bool ReportMismatch(bool bSame, const std::string &what)
	{
		if (!bSame)
			std::fprintf(stderr, "mismatch: %s\n", what.c_str());
		return bSame;
	}
	static void Finish(bool bOk)
	{
		std::fflush(stderr);
		std::_Exit(bOk ? 0 : 1);
	}

	void NumbersAreRightAlignedWithoutLeadingZeros()
	{
		AddDigitPictures(0);
		bool bOk = true;
		const struct
		{
			int value;
			std::vector<int> digits;
		} rows[] = {{0, {0}},		  {7, {7}},			 {1234, {1, 2, 3, 4}}, {1005, {1, 0, 0, 5}},
					{250000, {9, 9, 9, 9, 9}}, {99999, {9, 9, 9, 9, 9}}, {-42, {0}}};
		for (const auto &row : rows)
		{
			CHudBitmapNumericDisplay display(nullptr, "bitmap");
			Prepare(display, NUMERIC_TEST_FG);
			SetScriptFloat(display, "digit_xpos", 100.0f);
			SetScriptFloat(display, "digit_ypos", 4.0f);
			display.SetValue(row.value);
			m_Surface.m_Calls.clear();
			display.Paint();
			const std::vector<DigitDraw_t> draws = DigitDraws();
			const std::string value = std::to_string(row.value);
			bOk &= ReportMismatch(draws.size() == row.digits.size(), value + ": digit count");
			const int nDigits = static_cast<int>(row.digits.size());
			for (int i = 0; i < nDigits && i < static_cast<int>(draws.size()); ++i)
			{
				const DigitDraw_t &draw = draws[i];
				bOk &= ReportMismatch(draw.nDigit == row.digits[i], value + ": digit " + std::to_string(i));
				bOk &= ReportMismatch(draw.x == 100 - 8 * (nDigits - i), value + ": x of " + std::to_string(i));
				bOk &= ReportMismatch(draw.y == 4 && draw.nWide == 8 && draw.nTall == 16, value + ": size");
				bOk &= ReportMismatch(draw.m_Color == NUMERIC_TEST_FG, value + ": colour");
			}
		}
		CHudBitmapNumericDisplay hidden(nullptr, "bitmap");
		Prepare(hidden, NUMERIC_TEST_FG);
		hidden.SetShouldDisplayValue(false);
		m_Surface.m_Calls.clear();
		hidden.Paint();
		bOk &= ReportMismatch(DigitDraws().empty(), "a hidden value draws nothing");
		Finish(bOk);
	}

	void NothingIsDrawnUntilThePictureOfZeroExists()
	{
		AddDigitPictures(1);
		CHudBitmapNumericDisplay display(nullptr, "bitmap");
		Prepare(display, NUMERIC_TEST_FG);
		display.SetValue(12);
		display.Paint();
		bool bOk = ReportMismatch(DigitDraws().empty(), "no picture of 0: nothing drawn");
		display.Paint();
		bOk &= ReportMismatch(DigitDraws().empty(), "still nothing");
		AddDigitPictures(0);
		display.Paint();
		const std::vector<DigitDraw_t> draws = DigitDraws();
		bOk &= ReportMismatch(draws.size() == 2 && draws[0].nDigit == 1 && draws[1].nDigit == 2,
							  "the pictures found at the next paint");
		Finish(bOk);
	}

	void AlphaFadesTheDigitsAndBlurDrawsThemAgain()
	{
		AddDigitPictures(0);
		CHudBitmapNumericDisplay display(nullptr, "bitmap");
		Prepare(display, Color(255, 255, 255, 200));
		display.SetBgColor(Color(10, 20, 30, 180));
		display.SetValue(5);
		SetScriptFloat(display, "Alpha", 128.0f);
		SetScriptFloat(display, "Blur", 1.5f);
		m_Surface.m_Calls.clear();
		display.Paint();
		std::vector<DigitDraw_t> draws = DigitDraws();
		// 200 x 128 / 255 = 100; the last pass at half of that.
		bool bOk = ReportMismatch(draws.size() == 3, "the digit, a full pass, a faded pass");
		const int alphas[] = {100, 100, 50};
		for (size_t i = 0; i < draws.size() && i < 3; ++i)
			bOk &= ReportMismatch(draws[i].m_Color == Color(255, 255, 255, alphas[i]) && draws[i].nDigit == 5,
								  "pass " + std::to_string(i));
		bOk &= ReportMismatch(display.GetFgColor().a() == 100, "the panel keeps the faded colour");
		display.PaintBackground();
		bOk &= ReportMismatch(display.GetBgColor() == Color(10, 20, 30, 0), "no background below full alpha");

		SetScriptFloat(display, "Alpha", 255.0f);
		display.SetBgColor(Color(10, 20, 30, 180));
		display.PaintBackground();
		bOk &= ReportMismatch(display.GetBgColor() == Color(10, 20, 30, 180), "the background at full alpha");
		Finish(bOk);
	}

	// Layout values far past any screen, infinite or not a number, and a
	// picture of 0 of such a width: painting stays defined (the sanitizers
	// end the process otherwise) and still draws every digit.
	void ExtremeLayoutValuesPaintSafely()
	{
		AddDigitPictures(0);
		const float flInf = std::numeric_limits<float>::infinity();
		const float flNan = std::numeric_limits<float>::quiet_NaN();
		const struct LayoutExtreme_t
		{
			const char *pszVariable;
			float flValue;
			int nZeroWide;
		} rows[] = {
			{"Alpha", flInf, 10},		   {"Alpha", -flInf, 10},		   {"Alpha", flNan, 10},
			{"Alpha", 1e30f, 10},		   {"digit_height", 1e9f, 10},	   {"digit_height", 2147483647.0f, 10},
			{"digit_height", -1e9f, 10},   {"digit_height", flNan, 10},	   {"digit_height", flInf, 10},
			{"digit_xpos", 3e9f, 10},	   {"digit_xpos", -3e9f, 10},	   {"digit_xpos", flNan, 10},
			{"digit_ypos", 1e30f, 10},	   {"digit_ypos", -flInf, 10},	   {"digit_height", 16.0f, 2000000000},
			{"digit_xpos", -3e9f, 2000000000},
		};
		bool bOk = true;
		CHudTexture *pZero = gHUD.GetIcon("number_0");
		for (const LayoutExtreme_t &row : rows)
		{
			pZero->m_nRight = pZero->m_nLeft + row.nZeroWide;
			CHudBitmapNumericDisplay display(nullptr, "bitmap");
			Prepare(display, NUMERIC_TEST_FG);
			display.SetBgColor(Color(10, 20, 30, 180));
			SetScriptFloat(display, "Blur", 1.5f);
			SetScriptFloat(display, row.pszVariable, row.flValue);
			display.SetValue(12345);
			m_Surface.m_Calls.clear();
			display.Paint();
			display.PaintBackground();
			const std::string what = std::string(row.pszVariable) + " " + std::to_string(row.flValue) + " wide " +
									 std::to_string(row.nZeroWide);
			bOk &= ReportMismatch(DigitDraws().size() == 15, what + ": five digits, three times");
		}
		Finish(bOk);
	}

	std::string m_SavedDeathTestStyle;
};

TEST_F(BitmapNumericTest, NumbersAreRightAlignedWithoutLeadingZeros)
{
	EXPECT_EXIT(NumbersAreRightAlignedWithoutLeadingZeros(), ::testing::ExitedWithCode(0), "");
}

TEST_F(BitmapNumericTest, NothingIsDrawnUntilThePictureOfZeroExists)
{
	EXPECT_EXIT(NothingIsDrawnUntilThePictureOfZeroExists(), ::testing::ExitedWithCode(0), "");
}

TEST_F(BitmapNumericTest, AlphaFadesTheDigitsAndBlurDrawsThemAgain)
{
	EXPECT_EXIT(AlphaFadesTheDigitsAndBlurDrawsThemAgain(), ::testing::ExitedWithCode(0), "");
}

TEST_F(BitmapNumericTest, ExtremeLayoutValuesPaintSafely)
{
	EXPECT_EXIT(ExtremeLayoutValuesPaintSafely(), ::testing::ExitedWithCode(0), "");
}
} // namespace numericdisplaytest
