// The tooltip through its owner panel and the host's input and clock: the
// display delay, showing on entry and hiding on exit, the placement beside the
// pointer within the screen, the shape of the shared window for short and long
// texts, the tooltip's colours, and the one shared window's life.
#include "controlsfixture.h"

#include "engine/gui/inputservice.h"
#include "engine/gui/machine.h"
#include "engine/gui/uisystem.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguischeme.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/safepanelref.h"
#include "qgui2/controls/textentry.h"
#include "qgui2/controls/tooltip.h"

#include <memory>
#include <string>

namespace tooltiptest
{
class CTooltipTest : public qguitest::CControlsTest
{
protected:
	void TearDown() override
	{
		m_pOwner.reset();
		qguitest::CControlsTest::TearDown();
	}

	// A panel below the root with a tooltip of that text and delay.
	static std::unique_ptr<qgui::Panel> MakeOwner(HPanel parent, const char *pszText, int x, int y, int wide,
												  int tall, int nDelay = qgui::Tooltip::DEFAULT_DELAY_MS)
	{
		auto pPanel = std::make_unique<qgui::Panel>(nullptr, "owner");
		pPanel->SetParentHandle(parent);
		pPanel->SetBounds(x, y, wide, tall);
		pPanel->GetTooltip()->SetText(pszText);
		pPanel->GetTooltip()->SetTooltipDelay(nDelay);
		return pPanel;
	}
	// The owner at (100, 100), 200 by 100.
	qgui::Tooltip &MakeTip(const char *pszText, int nDelay = qgui::Tooltip::DEFAULT_DELAY_MS)
	{
		m_pOwner = MakeOwner(Root(), pszText, 100, 100, 200, 100, nDelay);
		RunFrame();
		return *m_pOwner->GetTooltip();
	}
	// The owner covering the screen, so that the pointer is over it anywhere (and
	// it hears the pointer enter at the first frame).
	qgui::Tooltip &MakeScreenTip(const char *pszText)
	{
		m_pOwner = MakeOwner(Root(), pszText, 0, 0, m_Surface.m_nWide, m_Surface.m_nTall, 0);
		RunFrame();
		return *m_pOwner->GetTooltip();
	}
	void MoveTo(int x, int y)
	{
		GuiInput().InternalCursorMoved(x, y);
		RunFrame();
	}
	// The shared window, found below the panel the tooltip last showed for.
	static qgui::TextEntry *WindowOf(qgui::Panel &owner)
	{
		return dynamic_cast<qgui::TextEntry *>(owner.FindChildByName("tooltip"));
	}
	qgui::TextEntry *Window() { return WindowOf(*m_pOwner); }
	bool Shown()
	{
		qgui::TextEntry *pWindow = Window();
		return pWindow && pWindow->IsVisible();
	}
	static std::string TextOf(qgui::TextEntry &window)
	{
		char text[512] = {};
		window.GetText(text, static_cast<int>(sizeof(text)));
		return text;
	}

	std::unique_ptr<qgui::Panel> m_pOwner;
};

TEST_F(CTooltipTest, WithNoDelayTheWindowShowsAtOnce)
{
	qgui::Tooltip &tip = MakeTip("Help");
	tip.SetTooltipDelay(0);
	EXPECT_EQ(tip.GetTooltipDelay(), 0);
	tip.ResetDelay();
	tip.ShowTooltip(m_pOwner.get());
	ASSERT_NE(Window(), nullptr) << "the shared window went below the panel shown for";
	EXPECT_TRUE(Window()->IsVisible()) << "no frame needed";
	EXPECT_EQ(TextOf(*Window()), "Help");

	tip.HideTooltip();
	EXPECT_FALSE(Window()->IsVisible());
	for (int i = 0; i < 3; ++i)
		RunGuiFrame(0.1);
	EXPECT_FALSE(Window()->IsVisible()) << "hiding ends the pending show";
}

TEST_F(CTooltipTest, ThePointerRestingOnTheOwnerShowsItAfterTheDelayAndLeavingHidesIt)
{
	qgui::Tooltip &tip = MakeTip("Opens the file");
	EXPECT_EQ(tip.GetTooltipDelay(), qgui::Tooltip::DEFAULT_DELAY_MS);
	MoveTo(150, 150);
	const long entered = GuiMachine().GetTimeMillis();
	long shownAfter = -1;
	for (int i = 0; i < 100 && shownAfter < 0; ++i)
	{
		RunGuiFrame(0.01);
		if (GuiMachine().GetTimeMillis() - entered == 300)
		{
			// Moving on the owner shows again but does not restart the delay.
			GuiInput().InternalCursorMoved(160, 155);
		}
		if (Shown())
			shownAfter = GuiMachine().GetTimeMillis() - entered;
	}
	EXPECT_EQ(shownAfter, 500);
	ASSERT_TRUE(Shown());
	int x = 0, y = 0;
	Window()->GetPos(x, y);
	EXPECT_EQ(x, 160);
	EXPECT_EQ(y, 175) << "20 pixels below the pointer";

	MoveTo(170, 160);
	Window()->GetPos(x, y);
	EXPECT_EQ(x, 170) << "a move places it again";
	EXPECT_EQ(y, 180);

	MoveTo(20, 20);
	EXPECT_FALSE(Shown()) << "leaving the owner hides it";
	for (int i = 0; i < 60; ++i)
		RunGuiFrame(0.01);
	EXPECT_FALSE(Shown());

	// Entering again starts the delay again.
	MoveTo(150, 150);
	RunGuiFrame(0.4);
	EXPECT_FALSE(Shown());
	RunGuiFrame(0.11);
	EXPECT_TRUE(Shown());
}

struct PlacementCase_t
{
	int m_nCursorX;
	int m_nCursorY;
	int m_nX;
	int m_nY;
};

TEST_F(CTooltipTest, TheWindowStaysOnTheScreenBesideThePointer)
{
	qgui::Tooltip &tip = MakeScreenTip("Tip text");
	// One line of 8 characters: 6 + 64 = 70 wide, 16 + 4 = 20 tall.
	tip.SetTooltipFormatToSingleLine();
	const PlacementCase_t cases[] = {
		{200, 200, 200, 220},
		{200, 439, 200, 459},
		// Near the bottom: above the pointer.
		{200, 450, 200, 430},
		{200, 470, 200, 450},
		{569, 200, 569, 220},
		// Near the right edge: left of the pointer, level with it.
		{570, 200, 500, 200},
		{600, 200, 530, 200},
		// Near both: left of the pointer and 20 above the window's height.
		{600, 470, 530, 430},
	};
	for (const PlacementCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "pointer at " << c.m_nCursorX << ", " << c.m_nCursorY);
		MoveTo(c.m_nCursorX, c.m_nCursorY);
		ASSERT_TRUE(Shown());
		int wide = 0, tall = 0, x = 0, y = 0;
		Window()->GetSize(wide, tall);
		EXPECT_EQ(wide, 70);
		EXPECT_EQ(tall, 20);
		Window()->GetPos(x, y);
		EXPECT_EQ(x, c.m_nX);
		EXPECT_EQ(y, c.m_nY);
	}
}

struct ShortTextCase_t
{
	const char *m_pszText;
	bool m_bOneLine;
};

TEST_F(CTooltipTest, AShortTextThatWouldWrapOnceStaysOnOneLine)
{
	// "Open a file" breaks into two lines in its first box (61 wide); "Save the
	// file" into three, which keeps the box.
	const ShortTextCase_t cases[] = {
		{"Open a file", true},
		{"Save the file", false},
	};
	for (const ShortTextCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszText);
		MakeScreenTip(c.m_pszText);
		MoveTo(100, 100);
		ASSERT_TRUE(Shown());
		int wide = 0, tall = 0;
		Window()->GetSize(wide, tall);
		EXPECT_EQ(Window()->IsMultiline(), !c.m_bOneLine);
		if (c.m_bOneLine)
		{
			const int nChars = static_cast<int>(std::string(c.m_pszText).size());
			EXPECT_EQ(wide, 6 + nChars * qguitest::CControlsSurface::CHAR_WIDE);
			EXPECT_EQ(tall, 20);
		}
		else
		{
			EXPECT_GE(wide, 2 * tall);
			EXPECT_GT(tall, 20);
		}
		m_pOwner.reset();
	}
}

TEST_F(CTooltipTest, ALongTextIsWrappedIntoABoxAboutTwiceAsWideAsTall)
{
	const char *const pszText = "Loads the saved game you choose from the list, replacing the game you are playing "
								"now; anything you did since your last save is lost unless you save first.";
	qgui::Tooltip &tip = MakeScreenTip(pszText);
	MoveTo(50, 50);
	ASSERT_TRUE(Shown());
	int wide = 0, tall = 0;
	Window()->GetSize(wide, tall);
	EXPECT_TRUE(Window()->IsMultiline());
	EXPECT_GT(Window()->GetLineCount(), 3);
	EXPECT_GE(wide, 2 * tall);
	EXPECT_LT(wide, 2 * tall + 2 * 17) << "no wider than a line's growth beyond twice the height";
	EXPECT_EQ(TextOf(*Window()), pszText);

	// The single-line format keeps it on one line, as wide as the text.
	tip.SetTooltipFormatToSingleLine();
	MoveTo(60, 50);
	Window()->GetSize(wide, tall);
	EXPECT_FALSE(Window()->IsMultiline());
	EXPECT_EQ(wide, 6 + static_cast<int>(std::string(pszText).size()) * qguitest::CControlsSurface::CHAR_WIDE);
	EXPECT_EQ(tall, 20);
	tip.SetTooltipFormatToMultiLine();
	MoveTo(50, 50);
	EXPECT_TRUE(Window()->IsMultiline());
}

TEST_F(CTooltipTest, ANullTextShowsAnEmptyWindow)
{
	std::unique_ptr<qgui::Panel> pOther = MakeOwner(Root(), "Other help", 400, 100, 100, 100);
	qgui::Tooltip &other = *pOther->GetTooltip();
	other.SetTooltipDelay(0);
	other.ShowTooltip(pOther.get());
	ASSERT_NE(WindowOf(*pOther), nullptr);
	EXPECT_EQ(TextOf(*WindowOf(*pOther)), "Other help");
	other.HideTooltip();

	m_pOwner = std::make_unique<qgui::Panel>(nullptr, "owner");
	m_pOwner->SetParentHandle(Root());
	m_pOwner->SetBounds(100, 100, 200, 100);
	qgui::Tooltip &tip = *m_pOwner->GetTooltip();
	tip.SetText(nullptr);
	EXPECT_STREQ(tip.GetText(), "");
	tip.SetTooltipDelay(0);
	tip.ShowTooltip(m_pOwner.get());
	ASSERT_TRUE(Shown());
	EXPECT_EQ(TextOf(*Window()), "") << "the other tooltip's text is replaced";
	EXPECT_EQ(Window()->GetTextLength(), 0);
}

TEST_F(CTooltipTest, TheShownWindowTakesTheTooltipColoursBorderAndText)
{
	MakeScreenTip("Colours");
	MoveTo(150, 150);
	ASSERT_TRUE(Shown());
	IQGuiScheme *pScheme = m_Schemes.GetIScheme(Window()->GetScheme());
	ASSERT_NE(pScheme, nullptr);
	RunFrame();
	EXPECT_EQ(Window()->GetBgColor(), Color(255, 255, 0, 255)) << "Tooltip.BgColor";
	EXPECT_EQ(Window()->GetFgColor(), Color(0, 0, 0, 255)) << "Tooltip.TextColor";
	EXPECT_EQ(Window()->GetBorder(), pScheme->GetBorder("ToolTipBorder"));
	EXPECT_FALSE(Window()->IsEditable());

	m_Surface.Forget();
	RunFrame();
	EXPECT_EQ(m_Surface.TextDrawnBy(Window()->GetPanelHandle()), L"Colours");
}

TEST_F(CTooltipTest, TheSharedWindowGoesWithTheLastTooltipAndTheNextMakesANewOne)
{
	std::unique_ptr<qgui::Panel> pFirst = MakeOwner(Root(), "First", 0, 0, 100, 100);
	std::unique_ptr<qgui::Panel> pSecond = MakeOwner(Root(), "Second", 200, 0, 100, 100);
	pFirst->GetTooltip()->SetTooltipDelay(0);
	pSecond->GetTooltip()->SetTooltipDelay(0);
	pFirst->GetTooltip()->ShowTooltip(pFirst.get());
	const qgui::SafePanelRef window(WindowOf(*pFirst));
	ASSERT_TRUE(window);
	pSecond->GetTooltip()->ShowTooltip(pSecond.get());
	EXPECT_EQ(WindowOf(*pSecond), window.Get()) << "one window for every tooltip";
	EXPECT_EQ(WindowOf(*pFirst), nullptr) << "it moved to the panel shown for";
	EXPECT_EQ(TextOf(*WindowOf(*pSecond)), "Second");

	// Deleting the panel the window stands below leaves the window to the other tooltip.
	pSecond.reset();
	ASSERT_TRUE(window);
	pFirst->GetTooltip()->ShowTooltip(pFirst.get());
	EXPECT_EQ(WindowOf(*pFirst), window.Get());
	EXPECT_TRUE(window->IsVisible());
	EXPECT_EQ(TextOf(*WindowOf(*pFirst)), "First") << "showing puts the tooltip's own text in";

	pFirst.reset();
	EXPECT_FALSE(window) << "deleted with the last tooltip";

	qgui::Tooltip &next = MakeTip("Next", 0);
	next.ShowTooltip(m_pOwner.get());
	ASSERT_NE(Window(), nullptr) << "the next tooltip made a new window";
	EXPECT_TRUE(Window()->IsVisible());
	EXPECT_EQ(TextOf(*Window()), "Next");
}
TEST_F(CTooltipTest, ManyShortLinesAreSizedOnceAndNoWiderThanTheScreen)
{
	// 40 lines of "ab" are 40 * 17 + 3 tall at any width: no box of them is twice
	// as wide as tall within the screen.
	std::string text;
	for (int i = 0; i < 40; ++i)
		text += i ? "\nab" : "ab";
	qgui::Tooltip &tip = MakeTip(text.c_str(), 0);
	// Each fitting of the window to its text asks the font's height once.
	const long before = m_Surface.m_nFontTallQueries;
	tip.ShowTooltip(m_pOwner.get());
	ASSERT_TRUE(Shown());
	const long sizing = m_Surface.m_nFontTallQueries - before;
	EXPECT_LE(sizing, 2 * 10 + 6) << "a search over the screen width, not a step per pixel";
	int wide = 0, tall = 0;
	Window()->GetSize(wide, tall);
	EXPECT_EQ(wide, m_Surface.m_nWide) << "the width stops at the screen's";
	EXPECT_EQ(tall, 40 * 17 + 3);

	// Showing again each frame with nothing changed does not size the window again.
	const long shown = m_Surface.m_nFontTallQueries;
	for (int i = 0; i < 10; ++i)
		tip.PerformShowTooltip();
	EXPECT_EQ(m_Surface.m_nFontTallQueries, shown);
	tip.ShowTooltip(m_pOwner.get());
	EXPECT_EQ(m_Surface.m_nFontTallQueries, shown) << "nor does showing the same text again";

	// A new text is sized again.
	tip.SetText("Loads the saved game you choose from the list, replacing the game you are playing now.");
	tip.ShowTooltip(m_pOwner.get());
	EXPECT_GT(m_Surface.m_nFontTallQueries, shown);
	Window()->GetSize(wide, tall);
	EXPECT_GE(wide, 2 * tall);
	EXPECT_LT(wide, m_Surface.m_nWide);
}
} // namespace tooltiptest

namespace tooltipunboundtest
{
TEST(CTooltipUnboundTest, ATooltipMadeWhileTheUiIsUnboundDoesWithoutAWindow)
{
	qgui::ReleaseInterfaces();
	auto pOwner = std::make_unique<qgui::Panel>(nullptr, "owner");
	qgui::Tooltip *pTip = pOwner->GetTooltip();
	ASSERT_NE(pTip, nullptr);
	pTip->SetText("Help");
	EXPECT_STREQ(pTip->GetText(), "Help");
	pTip->SetTooltipDelay(0);
	pTip->ResetDelay();
	pTip->ShowTooltip(pOwner.get());
	pTip->PerformShowTooltip();
	pTip->HideTooltip();
	EXPECT_EQ(pOwner->FindChildByName("tooltip"), nullptr);
	pOwner.reset();
}
} // namespace tooltipunboundtest
