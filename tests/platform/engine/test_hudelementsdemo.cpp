// The standard HUD elements end to end through the host: game/maps/hud_demo.map
// with four elements made by "hud_testelement" (close captions, HUD message,
// quick info, crosshair), the captions switched on and "DEMO.Caption" emitted,
// the level's game_text "title" fired, run 150 ticks (the captions and the
// title come after the first 10: the server's "ResetHUD" at the player's spawn
// resets every element, the made ones too). The panel tree holds the four
// panels below the viewport at their bounds of scripts/HudLayout.res, the
// caption is laid out in wrapped lines ("cc_showlines"), and the picture
// shows the caption's text over its box at the bottom and the quick info's
// brackets beside the crosshair at the screen centre. The title's "HudMsg"
// reaches the made HUD message element ("hud_testelement" hooks its readers),
// so the title shows centred in the upper part of the screen.
#include "engine/render/rendercontext.h"
#include "hostprocessfixture.h"
#include "support/renderprobe.h"
#include "testdialogrun.h"
#include "uitreelisting.h"

#include <array>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace hudelementsdemotest
{
using testdialogrun::RanClean;
using testsupport::ProbePicture_t;

constexpr int SCREEN_WIDE = 1024;
constexpr int SCREEN_TALL = 768;
// The viewport is proportional: the layout's 640 x 480 units scale by the screen's height.
constexpr int Scaled(int nUnits)
{
	return nUnits * SCREEN_TALL / 480;
}
// "HudCloseCaption": "xpos" "c-250", "ypos" "276", "wide" "500", "tall" "136".
constexpr int CAPTION_X = SCREEN_WIDE / 2 - Scaled(250);
constexpr int CAPTION_Y = Scaled(276);
constexpr int CAPTION_WIDE = Scaled(500);
constexpr int CAPTION_TALL = Scaled(136);
constexpr int CAPTION_BOTTOM = CAPTION_Y + CAPTION_TALL;
// The caption's text without its markup.
constexpr const char *DEMO_CAPTION_TEXT = "Guide: Welcome to the lower hall. Keep to the lit side of the room, and do "
										  "not touch the crates by the far wall: the one in the middle has been there "
										  "longer than any of us.";
// The caption font's height ("CloseCaption_Normal" of the sample scheme).
constexpr int CAPTION_LINE_TALL = 16;
// Where the title's game_text stands ("x" "-1", "y" "0.2"): centred, its top at 0.2 of the screen's height.
constexpr int TITLE_Y = SCREEN_TALL / 5;
// The quick info's brackets (16 x 32 pictures): one picture width left and
// right of the screen centre, vertically centred on it.
constexpr int BRACKET_WIDE = 16;
constexpr int BRACKET_TALL = 32;
constexpr int CENTRE_X = SCREEN_WIDE / 2;
constexpr int CENTRE_Y = SCREEN_TALL / 2;

using uitreelisting::IndexOfPanel;
using uitreelisting::ListedPanel_t;
using uitreelisting::ListedPanels;

// The lines "cc_showlines" printed for item 0, in order.
std::vector<std::string> CaptionLines(const std::string &output)
{
	static const std::regex line("^cc_showlines: item 0 line ([0-9]+): (.*)$");
	std::vector<std::string> lines;
	std::istringstream stream(output);
	std::string text;
	while (std::getline(stream, text))
	{
		std::smatch match;
		if (std::regex_match(text, match, line))
			lines.push_back(match.str(2));
	}
	return lines;
}

// The words of the lines joined by single blanks.
std::string JoinedWords(const std::vector<std::string> &lines)
{
	std::string joined;
	for (const std::string &line : lines)
	{
		std::istringstream words(line);
		std::string word;
		while (words >> word)
			joined += (joined.empty() ? "" : " ") + word;
	}
	return joined;
}

bool IsWhiteText(const std::array<int, 4> &rgba)
{
	return rgba[0] >= 220 && rgba[1] >= 220 && rgba[2] >= 220;
}

// The HUD's normal colour (255, 208, 64), also when drawn faint over the room's red-brown walls and grey floor.
bool IsHudYellow(const std::array<int, 4> &rgba)
{
	return rgba[0] >= 70 && rgba[1] * 100 >= rgba[0] * 65 && rgba[2] * 2 <= rgba[1];
}

// The caption box's dark translucent fill over the grey floor.
bool IsBoxDark(const std::array<int, 4> &rgba)
{
	return rgba[0] + rgba[1] + rgba[2] < 130;
}

int CountHudPixels(const ProbePicture_t &picture, int x0, int y0, int x1, int y1,
				   bool (*pfnTest)(const std::array<int, 4> &))
{
	int nCount = 0;
	for (int y = y0; y < y1; ++y)
		for (int x = x0; x < x1; ++x)
			nCount += pfnTest(picture.Rgba(x, y)) ? 1 : 0;
	return nCount;
}

class HudElementsDemoTest : public testdialogrun::CTestDialogSuite<testdialogrun::TestDialogRun_t>
{
protected:
	static void SetUpTestSuite()
	{
		StartRun({"+map", "hud_demo", "+sv_cheats", "1", "+hud_testelement", "CHudCloseCaption", "+hud_testelement",
				  "CHudMessage", "+hud_testelement", "CHUDQuickInfo", "+hud_testelement", "CHudCrosshair",
				  "+run_ticks", "10", "+closecaption", "1", "+cc_emit", "DEMO.Caption", "+ent_fire", "title",
				  "Display", "-ticks", "140",
				  "+cc_showlines", "+ui_tree", "+screenshot", "hud_elements"},
				 "hud_elements");
	}

	static std::vector<ListedPanel_t> Panels() { return ListedPanels(Run().m_Result.m_Output); }

	static const ProbePicture_t *PictureOrSkip()
	{
		return CRenderContext::Get().Available() && Run().m_strPictureError.empty() ? &Run().m_Picture : nullptr;
	}
};

TEST_F(HudElementsDemoTest, RunsCleanAndMakesEachElementOnce)
{
	const std::string &all = Run().m_strAll;
	ASSERT_TRUE(RanClean(Run().m_Result));
	EXPECT_EQ(all.find("Unknown command"), std::string::npos) << all;
	EXPECT_EQ(all.find("doesn't have an entry"), std::string::npos) << all;
	EXPECT_EQ(all.find("Missing caption"), std::string::npos) << all;
	EXPECT_TRUE(testdialogrun::PrintedInOrder(Run().m_Result,
											  {"hud_testelement: made 'CHudCloseCaption' (panel 'HudCloseCaption')",
											   "hud_testelement: made 'CHudMessage' (panel 'HudMessage')",
											   "hud_testelement: made 'CHUDQuickInfo' (panel 'HUDQuickInfo')",
											   "hud_testelement: made 'CHudCrosshair' (panel 'HudCrosshair')",
											   "Ran 140 ticks"}));
}

TEST_F(HudElementsDemoTest, TheFourPanelsHangBelowTheViewportAtTheirLayoutBounds)
{
	const std::vector<ListedPanel_t> panels = Panels();
	const int nViewport = IndexOfPanel(panels, "CBaseViewport");
	ASSERT_GE(nViewport, 0) << Run().m_Result.m_Output;
	struct Expected_t
	{
		const char *m_pszName;
		int m_nX, m_nY, m_nWide, m_nTall;
	};
	for (const Expected_t &expected : {Expected_t{"HudCloseCaption", CAPTION_X, CAPTION_Y, CAPTION_WIDE, CAPTION_TALL},
									   Expected_t{"HudMessage", 0, 0, SCREEN_WIDE, SCREEN_TALL},
									   Expected_t{"HUDQuickInfo", 0, 0, SCREEN_WIDE, SCREEN_TALL},
									   Expected_t{"HudCrosshair", 0, 0, SCREEN_WIDE, SCREEN_TALL}})
	{
		const int nPanel = IndexOfPanel(panels, expected.m_pszName);
		ASSERT_GT(nPanel, nViewport) << expected.m_pszName << "\n" << Run().m_Result.m_Output;
		const ListedPanel_t &panel = panels[nPanel];
		EXPECT_EQ(panel.m_nDepth, panels[nViewport].m_nDepth + 1) << expected.m_pszName;
		EXPECT_EQ(panel.m_nX, expected.m_nX) << expected.m_pszName;
		EXPECT_EQ(panel.m_nY, expected.m_nY) << expected.m_pszName;
		EXPECT_EQ(panel.m_nWide, expected.m_nWide) << expected.m_pszName;
		EXPECT_EQ(panel.m_nTall, expected.m_nTall) << expected.m_pszName;
		EXPECT_TRUE(panel.m_bVisible) << expected.m_pszName;
	}
}

TEST_F(HudElementsDemoTest, TheCaptionIsLaidOutInWrappedLines)
{
	const std::vector<std::string> lines = CaptionLines(Run().m_Result.m_Output);
	ASSERT_GE(lines.size(), 2u) << Run().m_Result.m_Output;
	EXPECT_NE(Run().m_Result.m_Output.find("cc_showlines: 1 item(s)\n"), std::string::npos) << Run().m_Result.m_Output;
	// Each break falls at a blank: the words run on unbroken from line to line.
	EXPECT_EQ(JoinedWords(lines), DEMO_CAPTION_TEXT);
	for (const std::string &line : lines)
		EXPECT_FALSE(line.empty());
}

TEST_F(HudElementsDemoTest, TheCaptionsTextStandsOverItsBoxAtTheBottomOfItsPanel)
{
	const ProbePicture_t *pPicture = PictureOrSkip();
	if (!pPicture)
		GTEST_SKIP() << "no picture: " << CRenderContext::Get().Failure() << Run().m_strPictureError;
	ASSERT_EQ(pPicture->m_nWidth, SCREEN_WIDE);
	ASSERT_EQ(pPicture->m_nHeight, SCREEN_TALL);
	const int nLines = static_cast<int>(CaptionLines(Run().m_Result.m_Output).size());
	ASSERT_GE(nLines, 2);
	// The box: the lines' height and 24 pixels up from the panel's bottom,
	// dark across the panel's width at its top and bottom edges, where no text is.
	const int nBoxTop = CAPTION_BOTTOM - nLines * CAPTION_LINE_TALL - 24;
	const int nInner = CAPTION_WIDE - 8;
	for (const int y : {nBoxTop + 2, nBoxTop + 6, CAPTION_BOTTOM - 6, CAPTION_BOTTOM - 2})
		EXPECT_GE(CountHudPixels(*pPicture, CAPTION_X + 4, y, CAPTION_X + 4 + nInner, y + 1, IsBoxDark), nInner * 9 / 10)
			<< "row " << y;
	// Above it and below the panel the floor is lighter.
	for (const int y : {nBoxTop - 30, nBoxTop - 4, CAPTION_BOTTOM + 3})
		EXPECT_LE(CountHudPixels(*pPicture, CAPTION_X + 4, y, CAPTION_X + 4 + nInner, y + 1, IsBoxDark), nInner / 5)
			<< "row " << y;
	// The white text inside the box, the guide's name in the HUD's yellow at its start.
	EXPECT_GE(CountHudPixels(*pPicture, CAPTION_X, nBoxTop, CAPTION_X + CAPTION_WIDE, CAPTION_BOTTOM, IsWhiteText), 300);
	EXPECT_GE(CountHudPixels(*pPicture, CAPTION_X, nBoxTop, CAPTION_X + CAPTION_WIDE / 8, CAPTION_BOTTOM, IsHudYellow),
			  30);
	// No caption text above the box, below the panel or beside it.
	EXPECT_EQ(CountHudPixels(*pPicture, CAPTION_X, nBoxTop - 60, CAPTION_X + CAPTION_WIDE, nBoxTop - 4, IsWhiteText), 0);
	EXPECT_EQ(CountHudPixels(*pPicture, 0, CAPTION_BOTTOM + 2, SCREEN_WIDE, SCREEN_TALL, IsWhiteText), 0);
	EXPECT_EQ(CountHudPixels(*pPicture, 0, nBoxTop, CAPTION_X - 2, CAPTION_BOTTOM, IsWhiteText), 0);
}

TEST_F(HudElementsDemoTest, TheTitleShowsCentredWhereItsGameTextPlacesIt)
{
	const ProbePicture_t *pPicture = PictureOrSkip();
	if (!pPicture)
		GTEST_SKIP() << "no picture: " << CRenderContext::Get().Failure() << Run().m_strPictureError;
	// "HUD elements" in white, faded in long before the picture, in a line
	// from its top at TITLE_Y, about the screen's middle.
	const int nTextBottom = TITLE_Y + 30;
	EXPECT_GE(CountHudPixels(*pPicture, CENTRE_X - 120, TITLE_Y, CENTRE_X + 120, nTextBottom, IsWhiteText), 100);
	// Centred: as much of it left of the middle as right.
	const int nLeft = CountHudPixels(*pPicture, CENTRE_X - 120, TITLE_Y, CENTRE_X, nTextBottom, IsWhiteText);
	const int nRight = CountHudPixels(*pPicture, CENTRE_X, TITLE_Y, CENTRE_X + 120, nTextBottom, IsWhiteText);
	EXPECT_LE(std::abs(nLeft - nRight), (nLeft + nRight) / 3 + 10);
	// Nothing of it above its line or out towards the screen's sides.
	EXPECT_EQ(CountHudPixels(*pPicture, 0, TITLE_Y - 40, SCREEN_WIDE, TITLE_Y - 2, IsWhiteText), 0);
	EXPECT_EQ(CountHudPixels(*pPicture, 0, TITLE_Y, CENTRE_X - 200, nTextBottom, IsWhiteText), 0);
	EXPECT_EQ(CountHudPixels(*pPicture, CENTRE_X + 200, TITLE_Y, SCREEN_WIDE, nTextBottom, IsWhiteText), 0);
}

TEST_F(HudElementsDemoTest, TheQuickInfoBracketsStandBesideTheCrosshairAtTheCentre)
{
	const ProbePicture_t *pPicture = PictureOrSkip();
	if (!pPicture)
		GTEST_SKIP() << "no picture: " << CRenderContext::Get().Failure() << Run().m_strPictureError;
	const int nTop = CENTRE_Y - BRACKET_TALL / 2, nBottom = CENTRE_Y + BRACKET_TALL / 2;
	// The left bracket two picture widths left of the centre, the right one a width right of it.
	const int nLeft = CountHudPixels(*pPicture, CENTRE_X - 2 * BRACKET_WIDE, nTop, CENTRE_X - BRACKET_WIDE, nBottom,
									 IsHudYellow);
	const int nRight = CountHudPixels(*pPicture, CENTRE_X + BRACKET_WIDE, nTop, CENTRE_X + 2 * BRACKET_WIDE, nBottom,
									  IsHudYellow);
	EXPECT_GE(nLeft, 20);
	EXPECT_GE(nRight, 20);
	// The two mirror each other about the centre.
	EXPECT_LE(std::abs(nLeft - nRight), nLeft / 4 + 2);
	// Nothing of them further out, above or below.
	EXPECT_EQ(CountHudPixels(*pPicture, CENTRE_X - 6 * BRACKET_WIDE, nTop, CENTRE_X - 2 * BRACKET_WIDE - 2, nBottom,
							 IsHudYellow),
			  0);
	EXPECT_EQ(CountHudPixels(*pPicture, CENTRE_X + 2 * BRACKET_WIDE + 2, nTop, CENTRE_X + 6 * BRACKET_WIDE, nBottom,
							 IsHudYellow),
			  0);
	EXPECT_EQ(CountHudPixels(*pPicture, CENTRE_X - 3 * BRACKET_WIDE, nTop - 60, CENTRE_X + 3 * BRACKET_WIDE, nTop - 2,
							 IsHudYellow),
			  0);
}
} // namespace hudelementsdemotest
