// The HUD's global panels end to end through the host: game/maps/hud_demo.map
// with the frame-rate box and the position lines ("cl_showfps 1",
// "cl_showpos 1"), the net graph ("net_graph 1"), the crate's debug text
// ("ent_text crate") and a centre print, run 120 ticks. The panel tree holds
// the client's global panels below the client's root panel and the tools
// panel in the order the panel system creates them, beside the viewport and
// its backdrop; the picture shows each panel's drawing where it belongs.
#include "engine/render/rendercontext.h"
#include "hostprocessfixture.h"
#include "support/renderprobe.h"
#include "testdialogrun.h"
#include "uitreelisting.h"

#include <array>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace huddemotest
{
using testdialogrun::RanClean;
using testsupport::ProbePicture_t;

constexpr int SCREEN_WIDE = 1024;
constexpr int SCREEN_TALL = 768;
// The frame-rate box: 300 pixels wide at the screen's right edge, its lines
// written from x 2 of the box, the first at y 2.
constexpr int FPS_BOX_WIDE = 300;
constexpr int FPS_BOX_X = SCREEN_WIDE - FPS_BOX_WIDE;
constexpr int FPS_TEXT_Y = 2;
// The net graph's base line, 29 pixels above the screen's bottom, and its
// text block, "net_graphheight" (64) above the base line.
constexpr int NET_GRAPH_BASE_Y = SCREEN_TALL - 29;
constexpr int NET_GRAPH_TEXT_Y = NET_GRAPH_BASE_Y - 64;
// The centre print's label: the screen's width, 0.3 of its height, centred
// on 0.35 of its height.
constexpr int CENTER_TALL = SCREEN_TALL * 3 / 10;
constexpr int CENTER_Y = SCREEN_TALL * 35 / 100 - CENTER_TALL / 2;
// Where the crate's origin shows once the crate (put at 192 0 24) and the
// player (put at -128 0 8) have settled on the floor at z 0, from the eye 64
// units above it with a horizontal view of 90 degrees: 320 units ahead and 64
// below the eye, 512 pixels to the view's half width.
constexpr int CRATE_SCREEN_X = SCREEN_WIDE / 2;
constexpr int CRATE_SCREEN_Y = SCREEN_TALL / 2 + 64 * (SCREEN_WIDE / 2) / 320;
// Room for eleven lines of the crate's text, 13 pixels apart, and how far they may run right.
constexpr int CRATE_TEXT_TALL = 13 * 11;
constexpr int CRATE_TEXT_WIDE = 300;

using uitreelisting::IndexOfPanel;
using uitreelisting::ListedPanel_t;
using uitreelisting::ListedPanels;

// The names of the direct children of the panel at that index, in listed order.
std::vector<std::string> ChildrenOf(const std::vector<ListedPanel_t> &panels, int nParent)
{
	std::vector<std::string> names;
	if (nParent < 0)
		return names;
	const int nDepth = panels[nParent].m_nDepth + 1;
	for (size_t i = nParent + 1; i < panels.size() && panels[i].m_nDepth >= nDepth; ++i)
		if (panels[i].m_nDepth == nDepth)
			names.push_back(panels[i].m_strName);
	return names;
}

bool IsWhite(const std::array<int, 4> &rgba)
{
	return rgba[0] >= 230 && rgba[1] >= 230 && rgba[2] >= 230;
}

bool IsLight(const std::array<int, 4> &rgba)
{
	return rgba[0] >= 170 && rgba[1] >= 170 && rgba[2] >= 140;
}

// A frame-rate colour: green, yellow or red.
bool IsRateColour(const std::array<int, 4> &rgba)
{
	const bool bRedHigh = rgba[0] >= 200, bGreenHigh = rgba[1] >= 200, bBlueLow = rgba[2] <= 80;
	return bBlueLow && (bRedHigh || bGreenHigh) && (rgba[0] <= 80 || rgba[1] <= 80 || (bRedHigh && bGreenHigh));
}

bool IsGreen(const std::array<int, 4> &rgba)
{
	return rgba[1] >= 120 && rgba[0] <= rgba[1] / 2 && rgba[2] <= rgba[1] / 2;
}

// The pixels of the rectangle x0..x1, y0..y1 (ends excluded) that pass the test.
int CountPixels(const ProbePicture_t &picture, int x0, int y0, int x1, int y1,
				bool (*pfnTest)(const std::array<int, 4> &))
{
	int nCount = 0;
	for (int y = y0; y < y1; ++y)
		for (int x = x0; x < x1; ++x)
			nCount += pfnTest(picture.Rgba(x, y)) ? 1 : 0;
	return nCount;
}

class HudDemoTest : public testdialogrun::CTestDialogSuite<testdialogrun::TestDialogRun_t>
{
protected:
	static void SetUpTestSuite()
	{
		StartRun({"+map", "hud_demo", "+sv_cheats", "1", "+developer", "1", "+cl_showfps", "1", "+cl_showpos", "1",
				  "+net_graph", "1", "+ent_text", "crate", "+centerprint", "Hello HUD", "-ticks", "120", "+ui_tree",
				  "+screenshot", "hud_demo"},
				 "hud_demo");
	}

	static std::vector<ListedPanel_t> Panels() { return ListedPanels(Run().m_Result.m_Output); }

	static const ProbePicture_t *PictureOrSkip()
	{
		return CRenderContext::Get().Available() && Run().m_strPictureError.empty() ? &Run().m_Picture : nullptr;
	}
};

TEST_F(HudDemoTest, RunsCleanAndTakesEveryCommandOfTheLine)
{
	const std::string &all = Run().m_strAll;
	ASSERT_TRUE(RanClean(Run().m_Result));
	EXPECT_EQ(all.find("Unknown command"), std::string::npos) << all;
	// The pistol the player picks up at the start reports its rounds to the
	// pickup history, which nothing creates in play: only that element is
	// looked for in vain.
	std::string others = all;
	const std::string historyMissing = "Could not find Hud Element: CHudHistoryResource\n";
	for (size_t nAt = others.find(historyMissing); nAt != std::string::npos; nAt = others.find(historyMissing, nAt))
		others.erase(nAt, historyMissing.size());
	EXPECT_EQ(others.find("Could not find Hud Element"), std::string::npos) << all;
	// Every HUD element that is a panel has its entry in the layout.
	EXPECT_EQ(all.find("doesn't have an entry"), std::string::npos) << all;
	EXPECT_NE(Run().m_Result.m_Output.find("\nRan 120 ticks\n"), std::string::npos) << all;
	// The host offers the centre print the client library registers.
	EXPECT_NE(Run().m_Result.m_Output.find("QCENTERPRINT002          found"), std::string::npos) << all;
}

TEST_F(HudDemoTest, TheGlobalPanelsHangBelowTheRootAndToolsPanelsInStartUpOrder)
{
	const std::vector<ListedPanel_t> panels = Panels();
	const int nClientRoot = IndexOfPanel(panels, "ClientPanel");
	const int nTools = IndexOfPanel(panels, "ToolsPanel");
	ASSERT_GE(nClientRoot, 0) << Run().m_Result.m_Output;
	ASSERT_GE(nTools, 0) << Run().m_Result.m_Output;
	// The viewport's backdrop hangs beside the viewport, on the viewport's
	// parent; the viewport is parented when the client mode is enabled,
	// before the global panels are made; the loading disc makes its panels
	// only when they first show.
	const std::vector<std::string> clientRootChildren = {"ViewPortBackGround", "CBaseViewport", "CTextMessagePanel",
														 "CCenterStringLabel", "CMessageCharsPanel"};
	EXPECT_EQ(ChildrenOf(panels, nClientRoot), clientRootChildren) << Run().m_Result.m_Output;
	EXPECT_EQ(ChildrenOf(panels, nTools), (std::vector<std::string>{"CFPSPanel", "CNetGraphPanel", "CDebugOverlay"}))
		<< Run().m_Result.m_Output;
}

TEST_F(HudDemoTest, EachGlobalPanelShowsExactlyWhileItHasSomethingToShow)
{
	const std::vector<ListedPanel_t> panels = Panels();
	struct Expected_t
	{
		const char *m_pszName;
		bool m_bVisible;
	};
	// The centre print lasts "scr_centertime" (2 s), longer than the run's 1.8 s;
	// nothing queued text messages or message characters.
	for (const Expected_t &expected : {Expected_t{"CTextMessagePanel", false}, Expected_t{"CCenterStringLabel", true},
									   Expected_t{"CMessageCharsPanel", false}, Expected_t{"CFPSPanel", true},
									   Expected_t{"CNetGraphPanel", true}, Expected_t{"CDebugOverlay", true}})
	{
		const int nPanel = IndexOfPanel(panels, expected.m_pszName);
		ASSERT_GE(nPanel, 0) << expected.m_pszName << "\n" << Run().m_Result.m_Output;
		EXPECT_EQ(panels[nPanel].m_bVisible, expected.m_bVisible) << expected.m_pszName;
	}
	// Once it has its font, the readout is as tall as its four lines (the
	// rate, "pos", "ang" and "vel"), each the font's height and 2 pixels, and
	// 2 pixels more.
	const ListedPanel_t &fps = panels[IndexOfPanel(panels, "CFPSPanel")];
	EXPECT_EQ(fps.m_nX, FPS_BOX_X);
	EXPECT_EQ(fps.m_nY, 0);
	EXPECT_EQ(fps.m_nWide, FPS_BOX_WIDE);
	EXPECT_GT(fps.m_nTall, 4 * 10 + 2);
	EXPECT_EQ((fps.m_nTall - 2) % 4, 0) << fps.m_nTall;
	const ListedPanel_t &center = panels[IndexOfPanel(panels, "CCenterStringLabel")];
	EXPECT_EQ(center.m_nX, 0);
	EXPECT_EQ(center.m_nY, CENTER_Y);
	EXPECT_EQ(center.m_nWide, SCREEN_WIDE);
	EXPECT_EQ(center.m_nTall, CENTER_TALL);
	for (const char *pszFullScreen : {"CTextMessagePanel", "CMessageCharsPanel", "CNetGraphPanel", "CDebugOverlay"})
	{
		const ListedPanel_t &panel = panels[IndexOfPanel(panels, pszFullScreen)];
		EXPECT_EQ(panel.m_nWide, SCREEN_WIDE) << pszFullScreen;
		EXPECT_EQ(panel.m_nTall, SCREEN_TALL) << pszFullScreen;
	}
}

TEST_F(HudDemoTest, TheViewportCoversTheScreenWithItsAnimationControllerAlone)
{
	const std::vector<ListedPanel_t> panels = Panels();
	const int nViewport = IndexOfPanel(panels, "CBaseViewport");
	ASSERT_GE(nViewport, 0) << Run().m_Result.m_Output;
	EXPECT_EQ(panels[nViewport].m_strClass, "CHudViewport");
	EXPECT_EQ(panels[nViewport].m_nX, 0);
	EXPECT_EQ(panels[nViewport].m_nY, 0);
	EXPECT_EQ(panels[nViewport].m_nWide, SCREEN_WIDE);
	EXPECT_EQ(panels[nViewport].m_nTall, SCREEN_TALL);
	EXPECT_TRUE(panels[nViewport].m_bVisible);
	// No HUD element of this game is a panel yet, and the game's viewport
	// makes no panels of its own: its one child is the animation controller,
	// and the layout names nothing.
	ASSERT_EQ(ChildrenOf(panels, nViewport), std::vector<std::string>{""}) << Run().m_Result.m_Output;
	EXPECT_EQ(panels[nViewport + 1].m_strClass, "AnimationController");
	EXPECT_FALSE(panels[nViewport + 1].m_bVisible);
	// The backdrop of dialog panels, beside the viewport: behind the other
	// panels, hidden while no dialog shows.
	const int nBackground = IndexOfPanel(panels, "ViewPortBackGround");
	ASSERT_GE(nBackground, 0) << Run().m_Result.m_Output;
	EXPECT_EQ(panels[nBackground].m_nDepth, panels[nViewport].m_nDepth);
	EXPECT_EQ(panels[nBackground].m_nZ, -20);
	EXPECT_FALSE(panels[nBackground].m_bVisible);
}

TEST_F(HudDemoTest, TheFrameRateBoxWritesTheRateAndThePositionLinesBelowIt)
{
	const ProbePicture_t *pPicture = PictureOrSkip();
	if (!pPicture)
		GTEST_SKIP() << "no picture: " << CRenderContext::Get().Failure() << Run().m_strPictureError;
	ASSERT_EQ(pPicture->m_nWidth, SCREEN_WIDE);
	ASSERT_EQ(pPicture->m_nHeight, SCREEN_TALL);
	const std::vector<ListedPanel_t> panels = Panels();
	ASSERT_GE(IndexOfPanel(panels, "CFPSPanel"), 0) << Run().m_Result.m_Output;
	const int nBoxTall = panels[IndexOfPanel(panels, "CFPSPanel")].m_nTall;
	const int nLineTall = (nBoxTall - 2) / 4;
	// "N fps on maps/hud_demo.map" from y 2 in green, yellow or red, then
	// "pos", "ang" and "vel" in white, a line (the font's height and 2) apart.
	EXPECT_GE(CountPixels(*pPicture, FPS_BOX_X, FPS_TEXT_Y, SCREEN_WIDE, FPS_TEXT_Y + nLineTall, IsRateColour), 40);
	EXPECT_EQ(CountPixels(*pPicture, FPS_BOX_X, 0, SCREEN_WIDE, FPS_TEXT_Y + nLineTall - 2, IsWhite), 0);
	EXPECT_EQ(CountPixels(*pPicture, FPS_BOX_X, FPS_TEXT_Y + nLineTall, SCREEN_WIDE, nBoxTall + 20, IsRateColour), 0);
	for (int nLine = 1; nLine <= 3; ++nLine)
	{
		const int y = FPS_TEXT_Y + nLine * nLineTall;
		EXPECT_GE(CountPixels(*pPicture, FPS_BOX_X, y, SCREEN_WIDE, y + nLineTall, IsWhite), 20) << "line " << nLine;
	}
	// Nothing of the box's text left of it or below it.
	EXPECT_EQ(CountPixels(*pPicture, FPS_BOX_X - 100, 0, FPS_BOX_X - 2, nBoxTall, IsWhite), 0);
	EXPECT_EQ(CountPixels(*pPicture, FPS_BOX_X, nBoxTall + 2, SCREEN_WIDE, nBoxTall + 40, IsWhite), 0);
}

TEST_F(HudDemoTest, TheNetGraphDrawsItsBandAndTextAtTheBottomRight)
{
	const ProbePicture_t *pPicture = PictureOrSkip();
	if (!pPicture)
		GTEST_SKIP() << "no picture: " << CRenderContext::Get().Failure() << Run().m_strPictureError;
	// The base line's green pixels, one a column of the graph's width, right of the middle.
	const int nGreen = CountPixels(*pPicture, SCREEN_WIDE / 2, NET_GRAPH_BASE_Y - 1, SCREEN_WIDE, NET_GRAPH_BASE_Y + 2,
								   IsGreen);
	EXPECT_GE(nGreen, 150);
	EXPECT_EQ(CountPixels(*pPicture, 0, NET_GRAPH_BASE_Y - 1, SCREEN_WIDE / 4, NET_GRAPH_BASE_Y + 2, IsGreen), 0);
	// The text lines below the graph area's top.
	EXPECT_GE(CountPixels(*pPicture, SCREEN_WIDE / 2, NET_GRAPH_TEXT_Y, SCREEN_WIDE, NET_GRAPH_BASE_Y - 1, IsLight),
			  150);
	EXPECT_EQ(CountPixels(*pPicture, 0, NET_GRAPH_TEXT_Y, SCREEN_WIDE / 4, NET_GRAPH_BASE_Y - 1, IsLight), 0);
}

TEST_F(HudDemoTest, TheCentreTextStandsAcrossTheMiddleOfTheScreen)
{
	const ProbePicture_t *pPicture = PictureOrSkip();
	if (!pPicture)
		GTEST_SKIP() << "no picture: " << CRenderContext::Get().Failure() << Run().m_strPictureError;
	// "Hello HUD" in white inside the label's band over the dark wall, and no
	// white in the bands above and below it down to the crate.
	EXPECT_GE(CountPixels(*pPicture, 0, CENTER_Y, SCREEN_WIDE, CENTER_Y + CENTER_TALL, IsWhite), 150);
	EXPECT_EQ(CountPixels(*pPicture, 0, 80, FPS_BOX_X, CENTER_Y - 2, IsWhite), 0);
	EXPECT_EQ(CountPixels(*pPicture, 0, CENTER_Y + CENTER_TALL + 2, SCREEN_WIDE, CRATE_SCREEN_Y - 80, IsWhite), 0);
}

TEST_F(HudDemoTest, TheCratesDebugTextStandsAtItsProjectedPosition)
{
	const ProbePicture_t *pPicture = PictureOrSkip();
	if (!pPicture)
		GTEST_SKIP() << "no picture: " << CRenderContext::Get().Failure() << Run().m_strPictureError;
	// Below the (white) crate, over the grey floor: the crate's lines start
	// at its origin and run right and down; the floor left of them has none.
	const int nTop = CRATE_SCREEN_Y + 10;
	const int nBottom = CRATE_SCREEN_Y + CRATE_TEXT_TALL;
	EXPECT_GE(CountPixels(*pPicture, CRATE_SCREEN_X - 8, nTop, CRATE_SCREEN_X + CRATE_TEXT_WIDE, nBottom, IsWhite),
			  300);
	EXPECT_EQ(CountPixels(*pPicture, 0, nTop, CRATE_SCREEN_X - 40, nBottom, IsWhite), 0);
}
} // namespace huddemotest

namespace huddemotest
{
// With "cl_showpos" alone, the position line is the readout's first, at y 2, in white.
TEST(HudDemoPositionTest, ThePositionLineAloneStandsAtTheTopOfTheReadout)
{
	testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	ASSERT_EQ(probe.Failure(), "");
	const testsupport::StreamsResult result =
		probe.Run({"+map", "hud_demo", "+cl_showpos", "1", "-ticks", "20", "+screenshot", "hud_demo_pos"});
	ASSERT_TRUE(RanClean(result));
	if (!CRenderContext::Get().Available())
		GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	ProbePicture_t picture;
	std::string error;
	ASSERT_TRUE(probe.Picture("hud_demo_pos", picture, error)) << error;
	// "pos" from y 2, "ang" and "vel" below it; no rate.
	EXPECT_GE(CountPixels(picture, FPS_BOX_X, FPS_TEXT_Y, SCREEN_WIDE, FPS_TEXT_Y + 10, IsWhite), 40);
	EXPECT_EQ(CountPixels(picture, FPS_BOX_X, 0, SCREEN_WIDE, FPS_TEXT_Y, IsWhite), 0);
	EXPECT_EQ(CountPixels(picture, FPS_BOX_X, 0, FPS_BOX_X + 2, 60, IsWhite), 0);
	EXPECT_EQ(CountPixels(picture, FPS_BOX_X, 0, SCREEN_WIDE, 60, IsRateColour), 0);
}

// "testhudanim" tells how it is used when it has no event name and takes one
// silently, and the game's animation script loads without a complaint. No
// panel below the game's viewport is animated by the script's events yet, so
// nothing here can show a started event; the HUD manager's console tests
// watch one move a panel.
TEST(HudDemoAnimationTest, TestHudAnimTellsItsUsageOnlyWithoutAnEventName)
{
	testsupport::CRenderProbe probe(VANTIRA_GAME_DIR);
	ASSERT_EQ(probe.Failure(), "");
	const testsupport::StreamsResult result = probe.Run(
		{"+map", "hud_demo", "+sv_cheats", "1", "+testhudanim", "+testhudanim", "HintMessageShow", "-ticks", "3"});
	ASSERT_TRUE(RanClean(result));
	const std::string usage = "Usage:\n   testhudanim <anim name>\n";
	const size_t nUsage = result.m_Output.find(usage);
	ASSERT_NE(nUsage, std::string::npos) << result.m_Output << result.m_Errors;
	EXPECT_EQ(result.m_Output.find(usage, nUsage + 1), std::string::npos) << result.m_Output;
	// The controller's complaints about its script go to the error stream.
	for (const char *pszComplaint : {"HudAnimations.txt", "Couldn't parse script"})
		EXPECT_EQ(result.m_Errors.find(pszComplaint), std::string::npos) << result.m_Errors;
}
} // namespace huddemotest
