// The frame over its life: fading in and out, closing with and without
// deleting itself, the focused and unfocused look, flashing, the saved
// position and size, and a change of the screen size.
#include "qgui2/controls/frame.h"

#include "framefixture.h"

#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/framebutton.h"
#include "qgui2/controls/framesystembutton.h"
#include "qgui2/controls/safepanelref.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace framelifecycletest
{
using qguitest::CRecordingFrame;

// The looks expected from the fixture's scheme. The focused and unfocused colour of each pair
// differ, so one comparison is enough to tell which look is in use.
const Color g_FocusedTitleBar(0, 0, 200, 255);
const Color g_UnfocusedTitleBar(80, 80, 80, 255);
const Color g_FocusedTitleText(255, 255, 255, 255);
const Color g_UnfocusedTitleText(120, 120, 120, 255);
const Color g_FocusedBackground(40, 40, 40, 255);
const Color g_UnfocusedBackground(0, 0, 0, 255);

class CFrameLifecycleTest : public qguitest::CFrameTest
{
protected:
	// Counts the recorded "Flash" calls for this frame with the given state, where 1 is a flash
	// and 0 the call that ends flashing. It counts from the last m_Surface.Forget(), so a test
	// that paints through PaintedTitle() in between starts again from zero.
	int Flashes(qgui::Frame &frame, int nState)
	{
		int nCount = 0;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Flash"))
		{
			if (static_cast<HPanel>(call.m_n[0]) == frame.GetPanelHandle() && call.m_n[1] == nState)
				++nCount;
		}
		return nCount;
	}
	// The colours of the frame's title bar fill and title text in the next paint.
	void PaintedTitle(qgui::Frame &frame, Color &bar, Color &text)
	{
		// This drops the recorded flashes too. The two colours are changed only when a matching
		// call is found, and the last match wins.
		m_Surface.Forget();
		RunFrame();
		for (const qguitest::SurfaceCall_t &call : m_Surface.m_Calls)
		{
			// The title buttons are panels with handles of their own, so their glyphs do not pass
			// for the title's text.
			if (call.m_hPanel != frame.GetPanelHandle())
				continue;
			// The title bar's fill is told from the frame's other fills by its top left corner at
			// (5, 5).
			if (call.m_strOp == "FillRect" && call.m_n[0] == 5 && call.m_n[1] == 5)
				bar = call.m_Color;
			// The title may reach the surface character by character or as a whole string, and
			// either gives its colour.
			if (call.m_strOp == "Char" || call.m_strOp == "PrintText")
				text = call.m_Color;
		}
	}
};

TEST_F(CFrameLifecycleTest, WithATransitionTimeTheFrameFadesInAndAClosedOneFadesOutBeforeHiding)
{
	struct CloseCase_t
	{
		bool m_bDeleteOnClose;
	};
	UseSchemeSettings("\"Frame.TransitionEffectTime\"\t\"0.5\"");
	for (const CloseCase_t &c : {CloseCase_t{false}, CloseCase_t{true}})
	{
		SCOPED_TRACE(c.m_bDeleteOnClose ? "deleted on close" : "kept on close");
		// Held by a plain pointer because in the second case the frame deletes itself; a
		// unique_ptr would delete it again. The watch turns null once the panel is gone, which
		// makes the deletion visible to the test.
		CRecordingFrame *pFrame = new CRecordingFrame(nullptr, "fading");
		qgui::SafePanelRef watch(pFrame);
		pFrame->SetDeleteSelfOnClose(c.m_bDeleteOnClose);
		Place(*pFrame, 100, 100, 300, 200, true);
		EXPECT_LT(pFrame->GetAlpha(), 255) << "the first think starts the fade-in";
		// 0.55 seconds is just past the transition time of 0.5.
		Advance(0.55);
		EXPECT_EQ(pFrame->GetAlpha(), 255);

		pFrame->OnClose();
		// 0.4 of the 0.5 seconds: the frame must be partly faded and still shown. The 0.15 added
		// below makes 0.55, past the end of the fade.
		Advance(0.4);
		ASSERT_TRUE(watch.Get());
		EXPECT_TRUE(pFrame->IsVisible()) << "still fading out";
		EXPECT_LT(pFrame->GetAlpha(), 255);
		Advance(0.15);
		if (c.m_bDeleteOnClose)
		{
			EXPECT_EQ(watch.Get(), nullptr) << "deleted once faded out";
			continue;
		}
		ASSERT_TRUE(watch.Get());
		EXPECT_FALSE(pFrame->IsVisible()) << "hidden once faded out";

		// Shown again, it fades in again.
		pFrame->Activate();
		Settle();
		EXPECT_LT(pFrame->GetAlpha(), 255);
		// Reached only by the frame that was kept, since the other case has left through the
		// continue above.
		delete pFrame;
	}
}

TEST_F(CFrameLifecycleTest, WithoutATransitionTimeACloseHidesAtOnceAndActivateCancelsAFadeOut)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
	EXPECT_EQ(pFrame->GetAlpha(), 255) << "no fade-in";
	// Closes by message instead of by calling OnClose(), so the frame's handling of "Close" is
	// covered as well. The message still belongs to the test after it was sent, so the test
	// destroys it.
	KeyValues *pClose = new KeyValues("Close");
	GuiPanels().SendMessage(pFrame->GetPanelHandle(), pClose, 0);
	pClose->Destroy();
	EXPECT_FALSE(pFrame->IsVisible());

	// Set before the second frame is made, so that this one fades while the first did not.
	UseSchemeSettings("\"Frame.TransitionEffectTime\"\t\"0.5\"");
	std::unique_ptr<CRecordingFrame> pFading = MakeFrame();
	// Lets the fade-in finish, so that the close below starts from a fully shown frame.
	Advance(0.6);
	pFading->OnClose();
	Advance(0.2);
	pFading->Activate();
	// Longer than the rest of the fade-out and a whole fade-in together. A hide left over from the
	// close would have come by now.
	Advance(1.0);
	EXPECT_TRUE(pFading->IsVisible()) << "the close was cancelled";
	EXPECT_EQ(pFading->GetAlpha(), 255) << "and the frame faded in again";
}

TEST_F(CFrameLifecycleTest, AHiddenFrameClosesAtOnceAndAFadeOutEndsAfterTheTimeBecameZero)
{
	UseSchemeSettings("\"Frame.TransitionEffectTime\"\t\"0.5\"");
	struct HiddenCase_t
	{
		const char *m_pszWhat;
		bool m_bShownFirst;
	};
	for (const HiddenCase_t &c : {HiddenCase_t{"never shown", false}, HiddenCase_t{"hidden while fading out", true}})
	{
		SCOPED_TRACE(c.m_pszWhat);
		CRecordingFrame *pFrame = new CRecordingFrame(nullptr, "hidden");
		qgui::SafePanelRef watch(pFrame);
		pFrame->SetDeleteSelfOnClose(true);
		// In the "never shown" case the frame is placed but stays hidden, so there is nothing to
		// fade.
		Place(*pFrame, 100, 100, 300, 200, c.m_bShownFirst);
		if (c.m_bShownFirst)
		{
			Advance(0.6);
			pFrame->OnClose();
			Advance(0.2);
			// Hidden 0.2 seconds into a fade of 0.5, which leaves the first close unfinished. The
			// second OnClose() has to complete it without waiting for a fade that nobody sees.
			pFrame->SetVisible(false);
		}
		pFrame->OnClose();
		Settle();
		EXPECT_EQ(watch.Get(), nullptr) << "the close finished and deleted the frame";
		// Deletes nothing when the frame deleted itself, as the watch is null then; it frees the
		// frame if the expectation above failed.
		delete watch.Get();
	}

	// The scheme read again during a fade-out sets the time to 0: the fade still ends the close.
	std::unique_ptr<CRecordingFrame> pFading = MakeFrame();
	Advance(0.6);
	pFading->OnClose();
	Advance(0.2);
	// Changed 0.2 seconds into the close. Were the fade dropped just because the time is now 0,
	// the frame would stay on screen half faded. The 0.5 seconds that follow outlast the 0.3 left
	// of the old fade.
	UseSchemeSettings("\"Frame.TransitionEffectTime\"\t\"0\"");
	pFading->InvalidateLayout(false, true);
	Settle();
	Advance(0.5);
	EXPECT_FALSE(pFading->IsVisible());
}

TEST_F(CFrameLifecycleTest, SchemeTimesAndInsetsOutsideTheirRangeAreHeldOrIgnored)
{
	struct SchemeCase_t
	{
		const char *m_pszSettings;
	};
	// Infinite and undefined numbers are ignored (no fade); a huge time is held to 10 seconds.
	const SchemeCase_t cases[] = {
		{"\"Frame.TransitionEffectTime\"\t\"inf\""},
		{"\"Frame.TransitionEffectTime\"\t\"nan\""},
		{"\"Frame.TransitionEffectTime\"\t\"1e30\""},
		{"\"Frame.TransitionEffectTime\"\t\"1e400\""},
		{"\"Frame.TransitionEffectTime\"\t\"-1e30\""},
		{"\"Frame.TransitionEffectTime\"\t\"inf\"\n\"Frame.FocusTransitionEffectTime\"\t\"nan\""},
		{"\"Frame.TransitionEffectTime\"\t\"1e30\"\n\"Frame.FocusTransitionEffectTime\"\t\"inf\""},
	};
	// The settings that are ignored end at once, those that are held take up to 10 seconds.
	// Waiting 10.5 seconds in steps of 0.5 covers both, once each for the fade-in, the change of
	// focus and the close.
	for (const SchemeCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszSettings);
		UseSchemeSettings(c.m_pszSettings);
		std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
		// The frame takes the focus first, so that clearing it below is a real change of look.
		SetKeyFocus(pFrame->GetPanelHandle());
		Advance(10.5, 0.5);
		EXPECT_EQ(pFrame->GetAlpha(), 255) << "the fade-in ended";
		SetKeyFocus(0);
		Advance(10.5, 0.5);
		EXPECT_EQ(pFrame->GetBgColor(), g_UnfocusedBackground) << "the focus look arrived";
		pFrame->OnClose();
		Advance(10.5, 0.5);
		EXPECT_FALSE(pFrame->IsVisible()) << "the close finished";
	}

	UseSchemeSettings("\"Frame.ClientInsetX\"\t\"1e20\"\n\"Frame.ClientInsetY\"\t\"nan\"\n"
					  "\"Frame.TitleTextInsetX\"\t\"-inf\"");
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200);
	// Filled with x, y, wide and tall, of which the test checks x and y.
	int area[4] = {};
	pFrame->GetClientArea(area[0], area[1], area[2], area[3]);
	EXPECT_EQ(area[0], 1024) << "held to the widest inset";
	EXPECT_EQ(area[1], 16 + 5 + 8) << "the undefined inset left at its default";
}

TEST_F(CFrameLifecycleTest, ACloseReleasesTheModalHoldOfTheFrame)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
	// A modal surface keeps the input to itself. Were the hold to outlast the close, a hidden
	// frame would go on blocking the rest of the interface.
	GuiInput().SetAppModalSurface(pFrame->GetPanelHandle());
	pFrame->OnClose();
	EXPECT_EQ(GuiInput().GetAppModalSurface(), 0u);
}

TEST_F(CFrameLifecycleTest, GainingTheFocusStopsFlashingAndSwitchesToTheFocusedLook)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200, false);
	pFrame->SetVisible(true);
	Settle();
	// Clears the focus the frame may have taken when it was shown, since the test has to begin
	// with the unfocused look.
	SetKeyFocus(0);
	pFrame->FlashWindow();
	Settle();
	auto *pClose = TitleButton(*pFrame, "r");
	auto *pSystem = SystemButton(*pFrame);
	Color bar, text;
	// Besides reading the colours, this forgets the calls made so far, so the count of stops
	// further down starts at zero.
	PaintedTitle(*pFrame, bar, text);
	EXPECT_TRUE(pClose->HasUnfocusedLook());
	EXPECT_FALSE(pSystem->IsEnabled());
	EXPECT_EQ(bar, g_UnfocusedTitleBar);
	EXPECT_EQ(text, g_UnfocusedTitleText);
	EXPECT_EQ(pFrame->GetBgColor(), g_UnfocusedBackground);

	// The focus on a control inside the frame counts as the frame's.
	qgui::Panel *pInside = new qgui::Panel(pFrame.get(), "inside");
	pInside->SetBounds(20, 40, 50, 20);
	// The focus goes to the child and not to the frame itself, which shows that the frame looks at
	// the whole tree below it.
	SetKeyFocus(pInside->GetPanelHandle());
	Settle();
	EXPECT_EQ(Flashes(*pFrame, 0), 1) << "the flashing stopped";
	PaintedTitle(*pFrame, bar, text);
	EXPECT_FALSE(pClose->HasUnfocusedLook());
	EXPECT_TRUE(pSystem->IsEnabled());
	EXPECT_EQ(bar, g_FocusedTitleBar);
	EXPECT_EQ(text, g_FocusedTitleText);
	EXPECT_EQ(pFrame->GetBgColor(), g_FocusedBackground);
	// Counted after PaintedTitle() forgot the earlier calls. The 2 seconds that follow are longer
	// than the 1.8 between flashes, so a step still waiting would show up as one more.
	const int nFlashes = Flashes(*pFrame, 1);
	Advance(2.0);
	EXPECT_EQ(Flashes(*pFrame, 1), nFlashes) << "and does not go on";

	SetKeyFocus(0);
	Settle();
	EXPECT_TRUE(pClose->HasUnfocusedLook()) << "losing the focus dims it again";
}

TEST_F(CFrameLifecycleTest, AFocusTransitionTimeBlendsTheBackground)
{
	UseSchemeSettings("\"Frame.FocusTransitionEffectTime\"\t\"1\"\n\"Frame.TransitionEffectTime\"\t\"0.4\"");
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
	SetKeyFocus(0);
	// Halfway through the 0.4 seconds of the general time, so the red part must lie strictly
	// between 40 and 0.
	Advance(0.2);
	const Color midway = pFrame->GetBgColor();
	EXPECT_LT(midway.r(), g_FocusedBackground.r()) << "on its way to the unfocused colour";
	EXPECT_GT(midway.r(), g_UnfocusedBackground.r());
	// That makes 0.5 seconds: past the general time of 0.4 but well short of the 1 second set for
	// the focus. The colour has arrived, so the general time is the one that counted here.
	Advance(0.3);
	EXPECT_EQ(pFrame->GetBgColor(), g_UnfocusedBackground) << "over the general transition time";
}

TEST_F(CFrameLifecycleTest, AFlashingWindowFlashesEveryOnePointEightSecondsUntilStopped)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200, false);
	pFrame->FlashWindow();
	// The first flash comes with the call itself and does not wait for an interval.
	EXPECT_EQ(Flashes(*pFrame, 1), 1);
	// Time goes in steps of 0.1, so each flash can ask for the next one close to its due time. The
	// total is 1.7 here and 1.9 after the next step, with the second flash due at 1.8. The third
	// is due at 3.6 and the total is then 3.7.
	Advance(1.7, 0.1);
	EXPECT_EQ(Flashes(*pFrame, 1), 1);
	Advance(0.2, 0.1);
	EXPECT_EQ(Flashes(*pFrame, 1), 2) << "\"FlashWindow\" came back after 1.8 s";
	Advance(1.8, 0.1);
	EXPECT_EQ(Flashes(*pFrame, 1), 3);

	pFrame->FlashWindowStop();
	EXPECT_EQ(Flashes(*pFrame, 0), 1);
	// Long enough for two more flashes, had the stop not taken effect.
	Advance(4.0, 0.1);
	EXPECT_EQ(Flashes(*pFrame, 1), 3) << "stopped";
}

TEST_F(CFrameLifecycleTest, AskingAgainForFlashingKeepsOneFlashPerInterval)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200, false);
	// If each call started a series of its own, there would be three flashes per interval. One
	// series gives flashes at 0, 1.8 and 3.6 seconds, and the counts are taken at 0.9, 2.7 and
	// 4.5.
	pFrame->FlashWindow();
	pFrame->FlashWindow();
	pFrame->FlashWindow();
	EXPECT_EQ(Flashes(*pFrame, 1), 1);
	Advance(0.9, 0.1);
	EXPECT_EQ(Flashes(*pFrame, 1), 1);
	Advance(1.8, 0.1);
	EXPECT_EQ(Flashes(*pFrame, 1), 2);
	Advance(1.8, 0.1);
	EXPECT_EQ(Flashes(*pFrame, 1), 3);

	// Stopped and asked again before the next step came: that step goes on.
	pFrame->FlashWindowStop();
	// Now at 5.0 seconds, with the step due at 5.4 still on its way. Asking again neither flashes
	// at once nor starts a second series: the count stays 3, and the waiting step makes it 4 by
	// 5.9. The next comes at 7.2.
	Advance(0.5, 0.1);
	pFrame->FlashWindow();
	EXPECT_EQ(Flashes(*pFrame, 1), 3);
	Advance(0.9, 0.1);
	EXPECT_EQ(Flashes(*pFrame, 1), 4);
	Advance(1.8, 0.1);
	EXPECT_EQ(Flashes(*pFrame, 1), 5);

	// Activating minimised again and again does not add flashes either.
	pFrame->ActivateMinimized();
	pFrame->ActivateMinimized();
	// From 7.7 to 9.5 seconds, which holds just the one flash due at 9.0.
	Advance(1.8, 0.1);
	EXPECT_EQ(Flashes(*pFrame, 1), 6);
}

TEST_F(CFrameLifecycleTest, ActivatingMinimisedMinimisesAndFlashes)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200, false);
	pFrame->ActivateMinimized();
	EXPECT_TRUE(pFrame->IsVisible());
	EXPECT_TRUE(pFrame->IsMinimized());
	EXPECT_EQ(Flashes(*pFrame, 1), 1);
	// A plain Activate() brings a minimised frame back to its full size.
	pFrame->Activate();
	EXPECT_FALSE(pFrame->IsMinimized());
}

TEST_F(CFrameLifecycleTest, AScreenSizeChangePullsTheFrameBackUnlessProportional)
{
	struct ScreenCase_t
	{
		const char *m_pszWhat;
		bool m_bProportional;
		// The frame's x, y, wide and tall on the old screen of 640 by 480.
		int m_nBounds[4];
		int m_nPos[2];
	};
	// On the new screen of 600 by 450 the first frame has to end at the edges, so it goes to 600 -
	// 200 = 400 and 450 - 100 = 350. For the frame 700 wide the same sum gives -100, which is held
	// at 0 so that its left side stays on screen.
	const ScreenCase_t cases[] = {
		{"partly off to the right and bottom", false, {500, 400, 200, 100}, {400, 350}},
		{"inside already", false, {10, 20, 200, 100}, {10, 20}},
		{"wider than the screen", false, {300, 100, 700, 100}, {0, 100}},
		{"proportional", true, {500, 400, 200, 100}, {500, 400}},
	};
	for (const ScreenCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// The last case left the surface at the new size, so the old one is put back before the
		// frame is made.
		m_Surface.m_nWide = 640;
		m_Surface.m_nTall = 480;
		std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(0, 0, 200, 100, false);
		pFrame->SetProportional(c.m_bProportional);
		pFrame->SetBounds(c.m_nBounds[0], c.m_nBounds[1], c.m_nBounds[2], c.m_nBounds[3]);
		// The surface has the new size before the frame is told, because the call passes the old
		// size and the frame has to ask for the new one.
		m_Surface.m_nWide = 600;
		m_Surface.m_nTall = 450;
		pFrame->OnScreenSizeChanged(640, 480);
		int x = 0, y = 0;
		pFrame->GetPos(x, y);
		EXPECT_EQ(x, c.m_nPos[0]);
		EXPECT_EQ(y, c.m_nPos[1]);
	}
	m_Surface.m_nWide = 640;
	m_Surface.m_nTall = 480;
}

// A frame that places itself when the user configuration has no position.
class CPlacingFrame : public CRecordingFrame
{
public:
	using CRecordingFrame::CRecordingFrame;
	// Returning true makes the frame use this rectangle, position and size, in place of being
	// centred.
	bool GetDefaultScreenPosition(int &x, int &y, int &wide, int &tall) override
	{
		x = 30;
		y = 40;
		wide = 250;
		tall = 150;
		return true;
	}
};

TEST_F(CFrameLifecycleTest, TheUserConfigurationIsHeldInsideTheWorkAreaAndAtTheMinimumSize)
{
	struct ConfigCase_t
	{
		const char *m_pszWhat;
		// Keys left out here are absent from the configuration, which is not the same as being 0:
		// without "xpos" the frame is centred or takes its default position.
		std::vector<std::pair<const char *, int>> m_Keys;
		// Four zeros stand for the whole 640 by 480 screen, as the expected bounds show.
		int m_nWorkspace[4];
		bool m_bPlacing;
		int m_nBounds[4];
	};
	// The size is held first and the position after it. Centred, a 200 by 100 frame is at (640 -
	// 200) / 2 = 220 and (480 - 100) / 2 = 190. Saved past the right and bottom it goes back to
	// 640 - 200 = 440 and 480 - 100 = 380. At x 2147483600 adding the width of 640 would overflow
	// an int, yet the result must be 0. The lowest int is written as -2147483647 - 1 because
	// 2147483648 does not fit an int.
	const ConfigCase_t cases[] = {
		{"no xpos centres", {{"wide", 200}, {"tall", 100}}, {0, 0, 0, 0}, false, {220, 190, 200, 100}},
		{"no xpos, a default position", {}, {0, 0, 0, 0}, true, {30, 40, 250, 150}},
		{"as saved", {{"xpos", 50}, {"ypos", 60}, {"wide", 200}, {"tall", 100}}, {0, 0, 0, 0}, false,
		 {50, 60, 200, 100}},
		{"past the right and bottom", {{"xpos", 600}, {"ypos", 450}, {"wide", 200}, {"tall", 100}}, {0, 0, 0, 0},
		 false, {440, 380, 200, 100}},
		{"below the minimum size", {{"xpos", 50}, {"ypos", 60}, {"wide", 50}, {"tall", 20}}, {0, 0, 0, 0}, false,
		 {50, 60, 128, 66}},
		{"before the work area's origin", {{"xpos", -20}, {"ypos", 5}, {"wide", 200}, {"tall", 100}},
		 {10, 20, 600, 400}, false, {10, 20, 200, 100}},
		{"a position near the int limit", {{"xpos", 2147483600}, {"ypos", 2147483600}, {"wide", 640}, {"tall", 100}},
		 {0, 0, 0, 0}, false, {0, 380, 640, 100}},
		{"a size beyond the work area", {{"xpos", 50}, {"ypos", 60}, {"wide", 2147483647}, {"tall", 2147483647}},
		 {0, 0, 0, 0}, false, {0, 0, 640, 480}},
		{"the lowest numbers", {{"xpos", -2147483647 - 1}, {"ypos", -2147483647 - 1}, {"wide", -5},
		 {"tall", -2147483647 - 1}}, {0, 0, 0, 0}, false, {0, 0, 128, 66}},
		{"the highest numbers in an offset work area", {{"xpos", 2147483647}, {"ypos", -2147483647 - 1},
		 {"wide", 2147483647}, {"tall", 100}}, {10, 20, 600, 400}, false, {10, 20, 600, 100}},
	};
	for (const ConfigCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		std::copy(std::begin(c.m_nWorkspace), std::end(c.m_nWorkspace), m_Surface.m_nWorkspaceBounds);
		std::unique_ptr<CRecordingFrame> pFrame = c.m_bPlacing ? std::make_unique<CPlacingFrame>(nullptr, "placing")
															   : std::make_unique<CRecordingFrame>(nullptr, "frame");
		// Bounds unlike those expected in the cases, so a configuration that was not applied is
		// noticed.
		pFrame->SetBounds(0, 0, 300, 200);
		KeyValues *pConfig = new KeyValues("frame");
		for (const auto &[pszKey, nValue] : c.m_Keys)
			pConfig->SetInt(pszKey, nValue);
		pFrame->ApplyUserConfigSettings(pConfig);
		// The frame has read what it needs by the time the call returns; the test made the
		// configuration and destroys it.
		pConfig->Destroy();
		int bounds[4];
		pFrame->GetBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
		EXPECT_EQ(std::vector<int>(bounds, bounds + 4), std::vector<int>(c.m_nBounds, c.m_nBounds + 4));
	}
	std::fill(std::begin(m_Surface.m_nWorkspaceBounds), std::end(m_Surface.m_nWorkspaceBounds), 0);
}

TEST_F(CFrameLifecycleTest, TheUserConfigurationKeepsOnlyWhatTheFrameMayChange)
{
	struct KeptCase_t
	{
		bool m_bMoveable;
		bool m_bSizeable;
	};
	for (const KeptCase_t &c : {KeptCase_t{true, true}, KeptCase_t{false, true}, KeptCase_t{true, false}})
	{
		SCOPED_TRACE(std::string(c.m_bMoveable ? "moveable" : "fixed") + (c.m_bSizeable ? " sizeable" : ""));
		std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(50, 60, 200, 100, false);
		pFrame->SetMoveable(c.m_bMoveable);
		pFrame->SetSizeable(c.m_bSizeable);
		KeyValues *pOut = new KeyValues("frame");
		pFrame->GetUserConfigSettings(pOut);
		// GetInt() returns its second argument for an absent key, so -1 means that the frame did
		// not write it.
		EXPECT_EQ(pOut->GetInt("xpos", -1), c.m_bMoveable ? 50 : -1);
		EXPECT_EQ(pOut->GetInt("ypos", -1), c.m_bMoveable ? 60 : -1);
		EXPECT_EQ(pOut->GetInt("wide", -1), c.m_bSizeable ? 200 : -1);
		EXPECT_EQ(pOut->GetInt("tall", -1), c.m_bSizeable ? 100 : -1);
		pOut->Destroy();
		// Holds in all three cases, also when the frame writes just its position or just its size.
		EXPECT_TRUE(pFrame->HasUserConfigSettings());

		// What it does not keep it does not read either, and a fixed frame is not centred.
		KeyValues *pIn = new KeyValues("frame");
		// With "wide" alone and no "xpos", a moveable frame is centred. That is why the position
		// is compared below only for the frame that may not move.
		pIn->SetInt("wide", 300);
		pFrame->ApplyUserConfigSettings(pIn);
		pIn->Destroy();
		int x = 0, y = 0, wide = 0, tall = 0;
		pFrame->GetBounds(x, y, wide, tall);
		EXPECT_EQ(wide, c.m_bSizeable ? 300 : 200);
		if (!c.m_bMoveable)
		{
			EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({50, 60}));
		}
	}
}
} // namespace framelifecycletest
