// The frame-rate readout: its place at the top right of its parent, shown by
// its tick while "cl_showfps" (with a frame of positive time) or "cl_showpos"
// is on; no rate on the first frame after start, each frame's rate with the
// level's name ("cl_showfps" 1) or a smoothed rate with the lowest and highest
// seen (2, restarted by any other mode), coloured by the hardware's support
// level; and the view's position, angles and speed in white below it (from
// y 2 when no rate is drawn).
#include "diagnosticpanelsfixture.h"

#include "cl_dll/hud/panels/fpspanel.h"
#include "support/convarnamed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace diagnosticpanelstest
{
namespace
{
class FPSPanelTest : public CDiagnosticPanelsTest
{
protected:
	void SetUp() override
	{
		CDiagnosticPanelsTest::SetUp();
		// As at the program's start.
		FrameRateHistory() = FrameRateHistory_t{};
		// No hardware configuration: the rate's colour is that of the lowest support level.
		g_pMaterialSystemHardwareConfig = nullptr;
	}
	void TearDown() override
	{
		FrameRateHistory() = FrameRateHistory_t{};
		g_pMaterialSystemHardwareConfig = m_pSavedHardwareConfig;
		CDiagnosticPanelsTest::TearDown();
	}
	CFPSPanel *Panel() const { return static_cast<CFPS *>(g_pFPSPanel)->GetPanel(); }
	// Makes the readout and lets one frame give it its scheme.
	void Make()
	{
		g_pFPSPanel->Create(Root());
		ASSERT_NE(Panel(), nullptr);
		Panel()->SetVisible(true);
		StepFrame(0.0f);
	}
	// One paint at that real time; the texts it drew.
	std::vector<qguitest::SurfaceCall_t> PaintAt(float flRealTime)
	{
		m_Globals.m_flRealTime = flRealTime;
		m_Surface.Forget();
		Panel()->Paint();
		return m_Surface.CallsNamed("PrintText");
	}

private:
	IMaterialSystemHardwareConfig *m_pSavedHardwareConfig = g_pMaterialSystemHardwareConfig;
};

TEST_F(FPSPanelTest, SitsAtTheTopRightOfItsParentTakingNoInput)
{
	g_pFPSPanel->Create(Root());
	ASSERT_NE(Panel(), nullptr);
	int x = 0, y = 0, wide = 0, tall = 0;
	Panel()->GetBounds(x, y, wide, tall);
	EXPECT_EQ(GuiPanels().GetParent(Panel()->GetPanelHandle()), Root());
	EXPECT_EQ(x, 640 - 300);
	EXPECT_EQ(y, 0);
	EXPECT_EQ(wide, 300);
	// Made before it has a font: font 0 is no height at all.
	EXPECT_EQ(tall, 10);
	EXPECT_FALSE(Panel()->IsVisible());
	// With its font it holds four lines of 16 + 2 pixels from y 2.
	Panel()->SetVisible(true);
	StepFrame(0.0f);
	EXPECT_EQ(Panel()->GetTall(), 4 * 18 + 2);
	EXPECT_FALSE(Panel()->IsKeyBoardInputEnabled());
	EXPECT_FALSE(Panel()->IsMouseInputEnabled());
	g_pFPSPanel->Destroy();
	EXPECT_EQ(Panel(), nullptr);
	EXPECT_EQ(GuiPanels().GetChildCount(Root()), 0);
}

TEST_F(FPSPanelTest, TheFirstPaintAfterStartDrawsNoRateAndTheNextDrawsIt)
{
	CScopedConVar showfps("cl_showfps", "1");
	Make();
	FrameRateHistory() = FrameRateHistory_t{};
	EXPECT_TRUE(PaintAt(100.0f).empty());
	const std::vector<qguitest::SurfaceCall_t> texts = PaintAt(100.03125f);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, L" 32 fps on maps/test_room.map");
	EXPECT_EQ(texts[0].m_n[0], 2);
	EXPECT_EQ(texts[0].m_n[1], 2);
}

TEST_F(FPSPanelTest, SwitchingFromSmoothedToPlainAndBackRestartsTheSmoothing)
{
	CScopedConVar showfps("cl_showfps", "2");
	Make();
	FrameRateHistory() = FrameRateHistory_t{};
	PaintAt(10.0f);
	std::vector<qguitest::SurfaceCall_t> texts = PaintAt(10.03125f);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, L" 32 fps ( 32,  32) on maps/test_room.map");
	// 64 per second: 32 x 0.9 + 64 x 0.1.
	texts = PaintAt(10.046875f);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, L" 35 fps ( 32,  64) on maps/test_room.map");
	ConVarNamed("cl_showfps").SetValue("1");
	texts = PaintAt(10.0625f);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, L" 64 fps on maps/test_room.map");
	EXPECT_LT(FrameRateHistory().m_flSmoothedRate, 0.0f);
	ConVarNamed("cl_showfps").SetValue("2");
	// 16 per second starts the smoothing again, the lowest and highest with it.
	texts = PaintAt(10.125f);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, L" 16 fps ( 16,  16) on maps/test_room.map");
}

TEST_F(FPSPanelTest, ThePositionAloneStartsAtTwoInWhite)
{
	CScopedConVar showpos("cl_showpos", "1");
	CScopedConVar showfps("cl_showfps", "0");
	Make();
	const std::vector<qguitest::SurfaceCall_t> texts = PaintAt(50.0f);
	ASSERT_EQ(texts.size(), 3u);
	const wchar_t *const prefixes[] = {L"pos:  ", L"ang:  ", L"vel:  "};
	for (size_t i = 0; i < texts.size(); ++i)
	{
		EXPECT_EQ(texts[i].m_Text.rfind(prefixes[i], 0), 0u) << i;
		EXPECT_EQ(texts[i].m_n[0], 2);
		// Lines 16 + 2 pixels apart.
		EXPECT_EQ(texts[i].m_n[1], 2 + static_cast<int>(i) * 18) << i;
		EXPECT_EQ(texts[i].m_Color, Color(255, 255, 255, 255)) << i;
	}
	// Without a local player the speed is 0.
	EXPECT_EQ(texts[2].m_Text, L"vel:  0.00");
}

TEST_F(FPSPanelTest, WithTheRateDrawnThePositionMovesOneLineDown)
{
	CScopedConVar showpos("cl_showpos", "1");
	CScopedConVar showfps("cl_showfps", "1");
	Make();
	FrameRateHistory() = FrameRateHistory_t{};
	PaintAt(20.0f);
	const std::vector<qguitest::SurfaceCall_t> texts = PaintAt(20.05f);
	ASSERT_EQ(texts.size(), 4u);
	EXPECT_EQ(texts[0].m_n[1], 2);
	EXPECT_EQ(texts[1].m_n[1], 20);
	EXPECT_EQ(texts[3].m_n[1], 56);
}

TEST_F(FPSPanelTest, TheRateIsColouredByTheSupportLevelsLimits)
{
	struct Case
	{
		int m_nLevel;
		int m_nRate;
		Color m_Colour;
	};
	const Color green(0, 255, 0, 255), yellow(255, 255, 0, 255), red(255, 0, 0, 255);
	const Case cases[] = {
		{95, 60, green}, {95, 59, yellow}, {90, 50, yellow}, {90, 49, red},	 {85, 30, green}, {80, 29, yellow},
		{89, 25, yellow}, {80, 24, red},   {79, 20, green},  {70, 19, yellow}, {0, 15, yellow}, {0, 14, red},
	};
	for (const Case &c : cases)
		EXPECT_EQ(FrameRateColour(c.m_nRate, c.m_nLevel), c.m_Colour) << c.m_nLevel << " " << c.m_nRate;

	// The painted rate takes its colour (no hardware configuration: the lowest level).
	CScopedConVar showfps("cl_showfps", "1");
	Make();
	FrameRateHistory() = FrameRateHistory_t{};
	PaintAt(30.0f);
	std::vector<qguitest::SurfaceCall_t> texts = PaintAt(30.0625f);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Color, yellow) << "16 per second";
	texts = PaintAt(30.109375f);
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Color, green) << "21 per second";
}

TEST_F(FPSPanelTest, ItsTickShowsItWhileARateOrThePositionIsAsked)
{
	struct Case
	{
		const char *m_pszShowFps;
		const char *m_pszShowPos;
		float m_flFrameTime;
		bool m_bShown;
	};
	const Case cases[] = {
		{"0", "0", 0.015f, false}, {"1", "0", 0.015f, true}, {"2", "0", 0.015f, true},
		{"1", "0", 0.0f, false},   {"0", "1", 0.0f, true},
	};
	Make();
	for (const Case &c : cases)
	{
		CScopedConVar showfps("cl_showfps", c.m_pszShowFps);
		CScopedConVar showpos("cl_showpos", c.m_pszShowPos);
		m_Globals.m_flFrameTime = c.m_flFrameTime;
		Panel()->SetVisible(!c.m_bShown);
		StepFrame(0.3f);
		EXPECT_EQ(Panel()->IsVisible(), c.m_bShown)
			<< c.m_pszShowFps << " " << c.m_pszShowPos << " " << c.m_flFrameTime;
	}
}
} // namespace
} // namespace diagnosticpanelstest
