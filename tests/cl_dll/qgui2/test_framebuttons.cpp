// The title-bar buttons: the close button's colours and borders in the
// focused and unfocused look, its press that leaves the focus with the frame,
// and the system-menu button with its menu, its double click and its
// enabled and disabled look.
#include "qgui2/controls/framebutton.h"

#include "framefixture.h"

#include "interfaces/iqguischeme.h"
#include "qgui2/controls/framesystembutton.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menuitem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace framebuttontest
{
using qguitest::CRecordingFrame;

class CFrameButtonTest : public qguitest::CFrameTest
{
protected:
	// Looks the border up by name in the default scheme. The tests compare the returned pointers,
	// so a match means the same border object and not merely a similar one.
	IQGuiBorder *SchemeBorder(const char *pszName)
	{
		return m_Schemes.GetIScheme(m_Schemes.GetDefaultScheme())->GetBorder(pszName);
	}
	// Plays the full sequence: a normal press and release, then a double press in place of the
	// second press, and its release. Each step is settled before the next, so the press is handled
	// with the cursor already in place. The coordinates are screen positions.
	void DoubleClick(int x, int y)
	{
		GuiInput().InternalCursorMoved(x, y);
		Settle();
		GuiInput().InternalMousePressed(MOUSE_LEFT);
		Settle();
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		Settle();
		GuiInput().InternalMouseDoublePressed(MOUSE_LEFT);
		Settle();
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		Settle();
	}
};

TEST_F(CFrameButtonTest, TheUnfocusedLookUsesTheDisabledColoursAndBorderWhateverTheState)
{
	struct LookCase_t
	{
		const char *m_pszWhat;
		bool m_bUnfocused;
		bool m_bDepressed;
		Color m_Fg;
		Color m_Bg;
		const char *m_pszBorder;
	};
	const Color white(255, 255, 255, 255), blue(0, 0, 200, 255), light(120, 120, 120, 255), mid(80, 80, 80, 255);
	// The two unfocused rows expect identical results although one is pressed, while the focused
	// rows differ in their border alone.
	const LookCase_t cases[] = {
		{"focused", false, false, white, blue, "TitleButtonBorder"},
		{"focused, pressed", false, true, white, blue, "TitleButtonDepressedBorder"},
		{"unfocused", true, false, light, mid, "TitleButtonDisabledBorder"},
		{"unfocused, pressed", true, true, light, mid, "TitleButtonDisabledBorder"},
	};
	auto pButton = std::make_unique<qgui::FrameButton>(nullptr, "button", "r");
	pButton->SetParentHandle(Root());
	int wide = 0, tall = 0;
	pButton->GetSize(wide, tall);
	EXPECT_EQ(wide, 18);
	EXPECT_EQ(tall, 18);
	EXPECT_TRUE(pButton->HasUnfocusedLook()) << "a new button looks unfocused";
	// Gives the button a frame in which to take up the scheme before its colours and borders are
	// read.
	RunFrame();
	// If the two names led to the same border, the checks below could not tell the focused look
	// from the unfocused one.
	ASSERT_NE(SchemeBorder("TitleButtonBorder"), SchemeBorder("TitleButtonDisabledBorder"));
	for (const LookCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		pButton->SetUnfocusedLook(c.m_bUnfocused);
		pButton->ForceDepressed(c.m_bDepressed);
		// A pressed row is both depressed and armed, as when the mouse is held down over the
		// button. Both are set again in each row, so nothing is left from the last one.
		pButton->SetArmed(c.m_bDepressed);
		EXPECT_EQ(pButton->GetButtonFgColor(), c.m_Fg);
		EXPECT_EQ(pButton->GetButtonBgColor(), c.m_Bg);
		EXPECT_EQ(pButton->GetBorder(pButton->IsDepressed(), pButton->IsArmed(), false, false),
				  SchemeBorder(c.m_pszBorder));
	}
}

TEST_F(CFrameButtonTest, TheCloseButtonClosesTheFrameWithoutTakingItsFocus)
{
	// The frame's origin of (100, 100) puts the 18 pixel close button at (375, 108) on the screen,
	// so the cursor position (384, 117) is its middle.
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200);
	SetKeyFocus(pFrame->GetPanelHandle());
	Settle();
	// The close button stands at 300 - 5 - 20 = 275, 8 in the frame.
	GuiInput().InternalCursorMoved(384, 117);
	Settle();
	GuiInput().InternalMousePressed(MOUSE_LEFT);
	Settle();
	// Checked between press and release, while the frame is still open. Afterwards the frame is
	// hidden and its focus would prove nothing.
	EXPECT_EQ(GuiInput().GetFocus(), pFrame->GetPanelHandle()) << "the press leaves the focus with the frame";
	EXPECT_NE(pFrame->GetFocusNavGroup().GetCurrentFocus(), TitleButton(*pFrame, "r"))
		<< "and the button did not ask for it";
	EXPECT_TRUE(pFrame->IsVisible());
	// The release, not the press, triggers the command, and the count below makes sure that it is
	// sent once.
	GuiInput().InternalMouseReleased(MOUSE_LEFT);
	Settle();
	EXPECT_FALSE(pFrame->IsVisible()) << "the release closed it";
	EXPECT_EQ(std::count(pFrame->m_Commands.begin(), pFrame->m_Commands.end(), "Close"), 1);
}

TEST_F(CFrameButtonTest, DoubleClickingTheSystemButtonClosesTheFrameUnlessItIsUnresponsive)
{
	for (bool bResponsive : {true, false})
	{
		SCOPED_TRACE(bResponsive ? "responsive" : "unresponsive");
		// In this frame the screen point (116, 117) is (16, 17), the middle of the system button:
		// 7 + 9 and 8 + 9.
		std::unique_ptr<CRecordingFrame> pFrame = MakeFrame(100, 100, 300, 200);
		pFrame->SetMenuButtonResponsive(bResponsive);
		// The system button is made disabled and is enabled while the frame has the focus, so the
		// focus must be in place before the clicks.
		SetKeyFocus(pFrame->GetPanelHandle());
		Settle();
		auto *pSystem = SystemButton(*pFrame);
		// Were the button disabled, the unresponsive case would pass for the wrong reason.
		ASSERT_TRUE(pSystem->IsEnabled()) << "enabled while the frame has the focus";
		// The system button covers (7, 8) to (25, 26) in the frame.
		DoubleClick(116, 117);
		EXPECT_EQ(pFrame->IsVisible(), !bResponsive);
		if (!bResponsive)
		{
			EXPECT_FALSE(pFrame->GetSysMenu()->IsVisible()) << "no click opens the menu either";
		}
	}
}

TEST_F(CFrameButtonTest, TheSystemMenuOffersWhatTheTitleBarShows)
{
	struct MenuCase_t
	{
		bool m_bFeature;
		bool m_bMinimize;
	};
	for (const MenuCase_t &c : {MenuCase_t{false, false}, MenuCase_t{true, true}})
	{
		SCOPED_TRACE(c.m_bFeature ? "minimise shown" : "minimise hidden");
		// Set before the frame is made, since the minimise button's initial visibility depends on
		// it and the menu item is expected to follow that button.
		m_Surface.m_bMinimizeMaximize = c.m_bFeature;
		std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
		qgui::Menu *pMenu = pFrame->GetSysMenu();
		ASSERT_NE(pMenu, nullptr);
		EXPECT_EQ(pFrame->GetSysMenu(), pMenu) << "made once";
		// The count is the same in both cases: an action that is not available has its item
		// disabled, not removed.
		EXPECT_EQ(pMenu->GetItemCount(), 3);
		EXPECT_FALSE(pMenu->IsVisible());
		auto *pMinimize = dynamic_cast<qgui::MenuItem *>(pMenu->FindChildByName("Minimize", true));
		auto *pMaximize = dynamic_cast<qgui::MenuItem *>(pMenu->FindChildByName("Maximize", true));
		auto *pClose = dynamic_cast<qgui::MenuItem *>(pMenu->FindChildByName("Close", true));
		// The casts give null for a missing child as well as for one of another type, so this
		// check has to come before the items are used.
		ASSERT_TRUE(pMinimize && pMaximize && pClose);
		EXPECT_EQ(pMinimize->IsEnabled(), c.m_bMinimize);
		// Maximise stays disabled even with surface support, because its title button starts
		// hidden.
		EXPECT_FALSE(pMaximize->IsEnabled());
		EXPECT_TRUE(pClose->IsEnabled());

		// Choosing "Close" closes the frame.
		pClose->FireActionSignal();
		Settle();
		EXPECT_FALSE(pFrame->IsVisible());
	}
}

TEST_F(CFrameButtonTest, ANewSystemMenuReplacesTheOldOne)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
	// This reference turns null once its panel is deleted, so the old menu can still be asked
	// about after it is gone.
	qgui::SafePanelRef oldMenu(pFrame->GetSysMenu());
	// Replacing a menu deletes the old one, so handing back the current menu must be recognised,
	// or the frame would delete the menu it keeps.
	pFrame->SetSysMenu(pFrame->GetSysMenu());
	Settle();
	EXPECT_TRUE(oldMenu.Get()) << "the same menu again changes nothing";
	qgui::Menu *pNew = new qgui::Menu(nullptr, "custom");
	pFrame->SetSysMenu(pNew);
	// The deletion is checked only after Settle, which leaves room for it to be carried out later
	// than the SetSysMenu call.
	Settle();
	EXPECT_EQ(oldMenu.Get(), nullptr) << "the old menu was deleted";
	EXPECT_EQ(pFrame->GetSysMenu(), pNew);
	EXPECT_EQ(SystemButton(*pFrame)->GetMenu(), pNew);
}

TEST_F(CFrameButtonTest, AfterTheSystemMenuWasTakenAwayANewOneGoesToTheSystemButton)
{
	std::unique_ptr<CRecordingFrame> pFrame = MakeFrame();
	pFrame->SetSysMenu(nullptr);
	Settle();
	EXPECT_EQ(SystemButton(*pFrame)->GetMenu(), nullptr);
	// With no menu set, GetSysMenu makes one on demand. The system button lost its menu above, so
	// the new one has to be handed to it as well.
	qgui::Menu *pMade = pFrame->GetSysMenu();
	ASSERT_NE(pMade, nullptr);
	EXPECT_EQ(SystemButton(*pFrame)->GetMenu(), pMade);
}

TEST_F(CFrameButtonTest, TheSystemButtonShowsItsColourByItsEnabledState)
{
	auto pButton = std::make_unique<qgui::FrameSystemButton>(nullptr, "system");
	pButton->SetParentHandle(Root());
	EXPECT_FALSE(pButton->IsEnabled()) << "made disabled";
	EXPECT_STREQ(pButton->GetClassName(), "FrameSystemButton");
	EXPECT_TRUE(pButton->IsMouseClickEnabled(MOUSE_RIGHT));
	EXPECT_TRUE(pButton->IsResponsive());
	RunFrame();
	// The colours are read after a frame has run, since they come from the scheme.
	EXPECT_EQ(pButton->GetBgColor(), Color(80, 80, 80, 255)) << "the disabled colour";
	EXPECT_EQ(pButton->GetBorder(false, false, false, false), nullptr);
	// No frame is run after this, so the colour must change within the SetEnabled call itself.
	pButton->SetEnabled(true);
	EXPECT_EQ(pButton->GetBgColor(), Color(255, 255, 255, 255)) << "the enabled colour";
	EXPECT_EQ(pButton->GetButtonBgColor(), Color(255, 255, 255, 255));
}
} // namespace framebuttontest
