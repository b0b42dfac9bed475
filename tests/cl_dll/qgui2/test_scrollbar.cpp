// The scroll bar, its slider and arrow buttons driven through the host's
// input and frames: value clamping and its messages, the range, the layout of
// the three parts, the nob's extent and painting, paging, dragging, the arrow
// repeat on the system clock and the scheme's bar thickness.
#include "controlsfixture.h"

#include "engine/gui/inputservice.h"
#include "engine/gui/uisystem.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguisystem.h"
#include "qgui2/controls/button.h"
#include "qgui2/controls/scrollbar.h"
#include "qgui2/controls/scrollbarbutton.h"
#include "qgui2/controls/scrollbarslider.h"

#include <memory>
#include <string>
#include <vector>

namespace scrollbartest
{
// Must equal the colour the scheme's Orange resolves to, since NobFills picks the nob out of the
// slider's other fills by it.
const Color NOB_COLOR(255, 155, 0, 255);

// The fixture's scheme with the slider's colours and, when given, the bar's thickness.
std::string ScrollBarSchemeText(const char *pszWide)
{
	std::string scheme = qguitest::ControlsSchemeText();
	const std::string settings = "\t\"BaseSettings\"\n\t{\n";
	const std::size_t nAt = scheme.find(settings);
	// The heading has to match to the last tab and line break. Without it the scheme comes back
	// unchanged and the slider's colours are not set.
	if (nAt == std::string::npos)
		return scheme;
	std::string added = "\t\t\"ScrollBarSlider.FgColor\"\t\"Orange\"\n\t\t\"ScrollBarSlider.BgColor\"\t\"DarkGrey\"\n";
	// A null leaves the key out, and the bar then keeps its own thickness of 17. Other text goes
	// in as it stands, so a test can pass a value that is no number.
	if (pszWide)
		added += std::string("\t\t\"ScrollBar.Wide\"\t\"") + pszWide + "\"\n";
	scheme.insert(nAt + settings.size(), added);
	return scheme;
}

// Builds a bar or a slider under the root, feeds it input and reads back what it reported to
// m_pTarget. Both controls are created without a parent, owned here by unique_ptr and hung into
// the panel tree by handle, so a reference from a Make method holds until that pointer is replaced
// or reset.
class CScrollBarTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		UseScheme(nullptr);
		// Of no size, so it cannot lie under the cursor and take the presses meant for the
		// controls.
		m_pTarget = new guitest::CRecordingPanel("target", Root(), 0, 0, 0, 0);
	}
	void TearDown() override
	{
		// The controls go while the host they hang in still exists, and the capture is dropped so
		// that a press cannot outlive its test. The base fixture comes down last.
		m_pBar.reset();
		m_pSlider.reset();
		GuiInput().SetMouseCapture(0);
		qguitest::CControlsTest::TearDown();
	}

	// Rewrites the scheme file and loads it again. A test that changes the thickness calls this
	// before it makes its bar.
	void UseScheme(const char *pszWide)
	{
		WriteGameFile("resource/ClientScheme.res", ScrollBarSchemeText(pszWide));
		m_Schemes.ReloadSchemes();
	}
	// A bar at (100, 100) below the root in its constructed size, reporting to the target.
	qgui::ScrollBar &MakeBar(bool bVertical)
	{
		// The new bar is constructed before the assignment destroys the old one, so for a moment
		// both exist.
		m_pBar = std::make_unique<qgui::ScrollBar>(nullptr, "bar", bVertical);
		m_pBar->SetParentHandle(Root());
		m_pBar->SetPos(100, 100);
		m_pBar->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		RunFrame();
		return *m_pBar;
	}
	// A vertical slider of its own at (300, 100), 20 by 201, reporting to the target.
	qgui::ScrollBarSlider &MakeSlider(int min, int max, int window)
	{
		m_pSlider = std::make_unique<qgui::ScrollBarSlider>(nullptr, "slider", true);
		m_pSlider->SetParentHandle(Root());
		m_pSlider->SetPos(300, 100);
		m_pSlider->SetSize(20, 201);
		// The window goes in before the range, so the value is clamped with both known once the
		// range is set.
		m_pSlider->SetRangeWindow(window);
		m_pSlider->SetRange(min, max);
		m_pSlider->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		RunFrame();
		return *m_pSlider;
	}
	// The messages as text, with the name in lower case whatever case is asked for. They pile up
	// until Forget, so a test clears them before the step it measures.
	std::vector<std::string> Moves() const { return m_pTarget->MessagesNamed("ScrollBarSliderMoved"); }
	void Forget() { m_pTarget->m_Received.clear(); }
	// Like Press and Release, this ends with a frame, so the caller can check the control right
	// after it.
	void MoveTo(int x, int y)
	{
		GuiInput().InternalCursorMoved(x, y);
		RunFrame();
	}
	void Press()
	{
		GuiInput().InternalMousePressed(MOUSE_LEFT);
		RunFrame();
	}
	void Release()
	{
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		RunFrame();
	}
	// The nob's rectangles the slider filled in the last frame.
	std::vector<qguitest::SurfaceCall_t> NobFills(HPanel slider) const
	{
		std::vector<qguitest::SurfaceCall_t> fills;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
		{
			if (call.m_hPanel == slider && call.m_Color == NOB_COLOR)
				fills.push_back(call);
		}
		return fills;
	}

	guitest::CRecordingPanel *m_pTarget = nullptr;
	std::unique_ptr<qgui::ScrollBar> m_pBar;
	std::unique_ptr<qgui::ScrollBarSlider> m_pSlider;
};

TEST_F(CScrollBarTest, EachPartAnswersItsOwnClassName)
{
	qgui::ScrollBar &bar = MakeBar(true);
	EXPECT_STREQ(bar.GetClassName(), "ScrollBar");
	EXPECT_STREQ(bar.GetSlider()->GetClassName(), "ScrollBarSlider");
	EXPECT_STREQ(bar.GetButton(0)->GetClassName(), "ScrollBarButton");
	// Button 0 is the up or left arrow and 1 the down or right one. An index past them answers
	// null.
	EXPECT_EQ(bar.GetButton(2), nullptr);
}

struct SetValueCase_t
{
	int m_nValue;
	int m_nStored;
	// Null when the call must send no message.
	const char *m_pszMessage;
};

TEST_F(CScrollBarTest, SetValueClampsToTheRangeLessTheWindowAndReportsChangesOnce)
{
	// With a range of 0 to 100 and a window of 10 the largest value is 100 - 10 = 90, so 95 is
	// stored as 90. Setting 40 on a slider already at 40 changes nothing and must stay silent.
	const SetValueCase_t cases[] = {
		{95, 90, "scrollbarslidermoved position=90"},
		{-5, 0, "scrollbarslidermoved position=0"},
		{40, 40, nullptr},
		{55, 55, "scrollbarslidermoved position=55"},
	};
	for (const SetValueCase_t &test : cases)
	{
		SCOPED_TRACE(test.m_nValue);
		qgui::ScrollBarSlider &slider = MakeSlider(0, 100, 10);
		// A known start for each case; its own message is dropped by Forget before the measured
		// call.
		slider.SetValue(40);
		RunFrame();
		Forget();
		slider.SetValue(test.m_nValue);
		RunFrame();
		EXPECT_EQ(slider.GetValue(), test.m_nStored);
		const std::vector<std::string> moves = Moves();
		ASSERT_EQ(moves.size(), test.m_pszMessage ? 1u : 0u);
		if (test.m_pszMessage)
		{
			// Just the beginning is compared, because an action signal carries its sender after
			// the position.
			EXPECT_TRUE(moves[0].starts_with(test.m_pszMessage)) << moves[0];
		}
	}
}

TEST_F(CScrollBarTest, TheBarRelaysTheSlidersMoveToItsTargets)
{
	qgui::ScrollBar &bar = MakeBar(true);
	bar.SetRangeWindow(10);
	bar.SetRange(0, 100);
	RunFrame();
	Forget();
	bar.SetValue(95);
	// The slider posts to the bar, which posts on in the next frame.
	RunFrame();
	RunFrame();
	EXPECT_EQ(bar.GetValue(), 90);
	const std::vector<std::string> moves = Moves();
	ASSERT_EQ(moves.size(), 1u);
	EXPECT_TRUE(moves[0].starts_with("scrollbarslidermoved position=90")) << moves[0];
}

TEST_F(CScrollBarTest, SetRangeRaisesMaxToMinAndClampsTheValue)
{
	qgui::ScrollBarSlider &slider = MakeSlider(0, 100, 0);
	// The maximum of 5 lies below the minimum, so it is raised to 10. The value, still 0 from
	// before, is then lifted into the one-point range.
	slider.SetRange(10, 5);
	int min = -1, max = -1;
	slider.GetRange(min, max);
	EXPECT_EQ(min, 10);
	EXPECT_EQ(max, 10);
	EXPECT_EQ(slider.GetValue(), 10);
}

struct LayoutCase_t
{
	bool m_bVertical;
	// Each array holds x, y, width and height, relative to the bar.
	int m_Slider[4];
	int m_Up[4];
	int m_Down[4];
};

TEST_F(CScrollBarTest, LaysOutTheSliderBetweenTheArrowButtons)
{
	// The bar is 64 long and 17 thick, so the second button starts at 64 - 17 = 47. The slider is
	// 31 long from 17 on and so ends at 48, sharing one pixel with that button.
	const LayoutCase_t cases[] = {
		{true, {0, 17, 17, 31}, {0, 0, 16, 17}, {0, 47, 16, 17}},
		{false, {17, -1, 31, 18}, {0, 0, 17, 17}, {47, 0, 17, 17}},
	};
	for (const LayoutCase_t &test : cases)
	{
		SCOPED_TRACE(test.m_bVertical);
		qgui::ScrollBar &bar = MakeBar(test.m_bVertical);
		EXPECT_EQ(bar.GetWide(), test.m_bVertical ? 17 : 64);
		EXPECT_EQ(bar.GetTall(), test.m_bVertical ? 64 : 17);
		qgui::Panel *parts[] = {bar.GetSlider(), bar.GetButton(0), bar.GetButton(1)};
		const int *expected[] = {test.m_Slider, test.m_Up, test.m_Down};
		for (int i = 0; i < 3; ++i)
		{
			int x, y, wide, tall;
			parts[i]->GetBounds(x, y, wide, tall);
			EXPECT_EQ(x, expected[i][0]) << "part " << i;
			EXPECT_EQ(y, expected[i][1]) << "part " << i;
			EXPECT_EQ(wide, expected[i][2]) << "part " << i;
			EXPECT_EQ(tall, expected[i][3]) << "part " << i;
			EXPECT_EQ(parts[i]->GetParent(), &bar);
		}
		EXPECT_FALSE(bar.IsWindowWithinLength()) << "no window yet";
	}
}

TEST_F(CScrollBarTest, ArrowButtonsDrawMarlettArrows)
{
	struct ArrowCase_t
	{
		bool m_bVertical;
		const char *m_pszUp;
		const char *m_pszDown;
	};
	// The texts are letters that the Marlett symbol font shows as arrows; the first pair points up
	// and down, the second left and right.
	const ArrowCase_t cases[] = {{true, "t", "u"}, {false, "w", "4"}};
	for (const ArrowCase_t &test : cases)
	{
		qgui::ScrollBar &bar = MakeBar(test.m_bVertical);
		char szText[8];
		bar.GetButton(0)->GetText(szText, sizeof(szText));
		EXPECT_STREQ(szText, test.m_pszUp);
		bar.GetButton(1)->GetText(szText, sizeof(szText));
		EXPECT_STREQ(szText, test.m_pszDown);
		EXPECT_EQ(bar.GetButton(0)->GetButtonActivationType(), qgui::CLICK_ON_PRESS);
	}
}

struct NobCase_t
{
	int m_nWindow;
	int m_nValue;
	// Start and end are pixels along the slider's axis, not range values.
	int m_nStart;
	int m_nEnd;
};

TEST_F(CScrollBarTest, NobFollowsTheValueAndIsNeverShorterThanTheBarIsThick)
{
	// A 20 by 201 slider: 200 pixels along the axis, 20 across.
	const NobCase_t cases[] = {
		{50, 0, 0, 100},
		{50, 25, 50, 150},
		{50, 50, 100, 200},
		{1, 0, 0, 20},
		{1, 99, 180, 200},
		{10, 45, 90, 110},
	};
	// A window of 50 in 100 takes half of the 200 pixels, and value 25 starts it at 50. A window
	// of 1 would give 2 pixels, so the nob is raised to the thickness of 20; 180 pixels of travel
	// are then shared by values 0 to 99, and 99 starts at 180.
	for (const NobCase_t &test : cases)
	{
		SCOPED_TRACE(testing::Message() << test.m_nWindow << " " << test.m_nValue);
		qgui::ScrollBarSlider &slider = MakeSlider(0, 100, test.m_nWindow);
		slider.SetValue(test.m_nValue);
		int start = -1, end = -1;
		slider.GetNobPos(start, end);
		EXPECT_EQ(start, test.m_nStart);
		EXPECT_EQ(end, test.m_nEnd);
	}
}

TEST_F(CScrollBarTest, PaintsTheNobOnlyWhenPartOfTheRangeIsHidden)
{
	const NobCase_t cases[] = {
		{10, 45, 90, 110},
		{100, 0, 0, 0},
		{150, 0, 0, 0},
	};
	for (const NobCase_t &test : cases)
	{
		SCOPED_TRACE(test.m_nWindow);
		qgui::ScrollBarSlider &slider = MakeSlider(0, 100, test.m_nWindow);
		slider.SetValue(test.m_nValue);
		// Drops what was drawn while the slider was set up, so the count below is for a single
		// frame.
		m_Surface.Forget();
		RunFrame();
		const std::vector<qguitest::SurfaceCall_t> fills = NobFills(slider.GetPanelHandle());
		// An end of 0 marks the cases without a nob: the window is as large as the range or
		// larger.
		if (test.m_nEnd == 0)
		{
			EXPECT_TRUE(fills.empty());
			continue;
		}
		ASSERT_EQ(fills.size(), 1u);
		EXPECT_EQ(fills[0].m_n[0], 0);
		EXPECT_EQ(fills[0].m_n[1], test.m_nStart);
		// The fill stops one pixel short of the slider's width of 20.
		EXPECT_EQ(fills[0].m_n[2], 19);
		EXPECT_EQ(fills[0].m_n[3], test.m_nEnd);
	}
}

TEST_F(CScrollBarTest, ClickingTheTrackPagesByOneWindow)
{
	qgui::ScrollBar &bar = MakeBar(true);
	bar.SetRangeWindow(10);
	bar.SetRange(0, 100);
	RunFrame();
	// The slider's track runs from y 117 to 148 on screen; the nob covers its first 17 pixels.
	MoveTo(105, 142);
	Press();
	Release();
	EXPECT_EQ(bar.GetValue(), 10) << "below the nob";
	MoveTo(105, 141);
	Press();
	Release();
	EXPECT_EQ(bar.GetValue(), 20);
	int start = -1, end = -1;
	bar.GetSlider()->GetNobPos(start, end);
	// The next press is on the track's first pixel. That is above the nob just when the nob has
	// moved down; otherwise the press would land on it and start a drag instead of paging.
	ASSERT_GT(start, 0);
	MoveTo(105, 117);
	Press();
	Release();
	EXPECT_EQ(bar.GetValue(), 10) << "above the nob";
}

TEST_F(CScrollBarTest, DraggingPastEitherEndStopsAtTheRangesEnds)
{
	qgui::ScrollBar &bar = MakeBar(true);
	bar.SetRangeWindow(10);
	bar.SetRange(0, 100);
	RunFrame();
	// Five pixels into the track, which is on the nob at value 0, so the press takes hold of it
	// instead of paging.
	MoveTo(105, 122);
	Press();
	Forget();
	MoveTo(105, 400);
	EXPECT_EQ(bar.GetValue(), 90);
	// The slider's message needs one more frame to pass through the bar to the target.
	RunFrame();
	EXPECT_FALSE(Moves().empty());
	MoveTo(105, 130);
	EXPECT_GT(bar.GetValue(), 0);
	EXPECT_LT(bar.GetValue(), 90);
	MoveTo(105, 0);
	EXPECT_EQ(bar.GetValue(), 0);
	Release();
	MoveTo(105, 400);
	EXPECT_EQ(bar.GetValue(), 0) << "the drag ended with the release";
}

TEST_F(CScrollBarTest, HeldArrowScrollsAtOnceThenAfter400MsThenEvery50Ms)
{
	qgui::ScrollBar &bar = MakeBar(true);
	bar.SetRangeWindow(10);
	// The range is long enough that the few steps of 20 stay far from its end, where clamping
	// would hide a repeat.
	bar.SetRange(0, 1000);
	// Listens to the button itself, so that a click message would show up in the last check.
	bar.GetButton(1)->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
	// Over the down arrow, at y 147 to 163 on screen.
	GuiInput().InternalCursorMoved(105, 155);
	for (int i = 0; i < 5; ++i)
		RunGuiFrame(0.01);
	// Resting the cursor on the arrow must not scroll.
	ASSERT_EQ(bar.GetValue(), 0);

	GuiInput().InternalMousePressed(MOUSE_LEFT);
	const long pressed = GuiMachine().GetTimeMillis();
	std::vector<long> scrolledAt;
	int lastValue = bar.GetValue();
	for (int i = 0; i < 55; ++i)
	{
		RunGuiFrame(0.01);
		if (bar.GetValue() != lastValue)
		{
			EXPECT_EQ(bar.GetValue(), lastValue + 20);
			scrolledAt.push_back(GuiMachine().GetTimeMillis() - pressed);
			lastValue = bar.GetValue();
		}
	}
	// The clock moves 10 ms a frame and a repeat comes on the first frame after its wait has
	// passed. The first step is at 10, the next is due at 410 and comes at 420, and then 50 ms
	// more gives 470, seen at 480, and 530, seen at 540.
	const std::vector<long> expected = {10, 420, 480, 540};
	EXPECT_EQ(scrolledAt, expected);

	GuiInput().InternalMouseReleased(MOUSE_LEFT);
	// These 200 ms would hold several repeats if the release had not ended them.
	for (int i = 0; i < 20; ++i)
		RunGuiFrame(0.01);
	EXPECT_EQ(bar.GetValue(), lastValue) << "the repeat stops with the release";
	EXPECT_TRUE(m_pTarget->MessagesNamed("ScrollButtonPressed").empty()) << "the arrow never clicks";
}

struct ThicknessCase_t
{
	const char *m_pszWide;
	bool m_bVertical;
	int m_nWide;
	int m_nTall;
};

TEST_F(CScrollBarTest, SchemeThicknessResizesTheBarAcrossItsAxis)
{
	// The thickness applies to the width of a vertical bar and the height of a horizontal one,
	// while the length stays 64. A missing key and a text that is no number both give 17.
	const ThicknessCase_t cases[] = {
		{"24", true, 24, 64},
		{"24", false, 64, 24},
		{nullptr, true, 17, 64},
		{"wide", false, 64, 17},
	};
	for (const ThicknessCase_t &test : cases)
	{
		SCOPED_TRACE(testing::Message() << (test.m_pszWide ? test.m_pszWide : "none") << " " << test.m_bVertical);
		// The last case's bar goes before the scheme is reloaded, so that the next one is built
		// wholly under the new scheme.
		m_pBar.reset();
		UseScheme(test.m_pszWide);
		qgui::ScrollBar &bar = MakeBar(test.m_bVertical);
		EXPECT_EQ(bar.GetWide(), test.m_nWide);
		EXPECT_EQ(bar.GetTall(), test.m_nTall);
	}
}
} // namespace scrollbartest
