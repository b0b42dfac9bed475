// The menu button driven through the host's input: opening and closing its
// menu with clicks and Enter, the "MenuClose" it passes on when the menu
// closes by itself, where the menu opens and how the work area bounds it.
#include "menufixtures.h"

#include "engine/gui/inputservice.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menubutton.h"
#include "qgui2/controls/menuitem.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace menubuttontest
{
class CMenuButtonTest : public qguitest::CSettledInputTest
{
protected:
	void SetUp() override
	{
		qguitest::CSettledInputTest::SetUp();
		m_pHolder = new guitest::CRecordingPanel("holder", Root(), 20, 30, 600, 440);
	}

	// A menu button at (100, 200) in the holder (at (120, 230) on the screen),
	// 80 by 24, telling the target; with a menu of three rows unless told not to.
	std::unique_ptr<qgui::MenuButton> MakeButton(bool bWithMenu = true, int x = 100, int y = 200)
	{
		auto pButton = std::make_unique<qgui::MenuButton>(nullptr, "menubutton", "Menu");
		pButton->SetParentHandle(m_pHolder->GetPanelHandle());
		pButton->SetBounds(x, y, 80, 24);
		pButton->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		if (bWithMenu)
		{
			qgui::Menu *pMenu = new qgui::Menu(nullptr, "dropdown");
			for (const char *pszRow : {"One", "Two", "Three"})
			{
				const int itemID = pMenu->AddMenuItem(pszRow, pszRow, nullptr);
				pMenu->GetMenuItem(itemID)->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
			}
			pButton->SetMenu(pMenu);
		}
		RunFrame();
		return pButton;
	}
	bool MenuShown(qgui::MenuButton &button) { return button.GetMenu() && button.GetMenu()->IsVisible(); }
	size_t MenuCloses() const { return m_pTarget->MessagesNamed("MenuClose").size(); }

	guitest::CRecordingPanel *m_pHolder = nullptr;
};

TEST_F(CMenuButtonTest, AClickOpensTheMenuDepressedAndASecondClickClosesIt)
{
	std::unique_ptr<qgui::MenuButton> pButton = MakeButton();
	MoveTo(140, 240);
	Click();
	ASSERT_TRUE(MenuShown(*pButton));
	EXPECT_TRUE(pButton->IsDepressed()) << "the open menu holds the button down";
	EXPECT_EQ(GuiInput().GetFocus(), pButton->GetMenu()->GetPanelHandle());

	pButton->DoClick();
	RunFrame();
	EXPECT_FALSE(MenuShown(*pButton));
	EXPECT_FALSE(pButton->IsDepressed());
	EXPECT_EQ(m_pTarget->MessagesNamed("Command").size(), 0u) << "opening and closing choose nothing";
}

TEST_F(CMenuButtonTest, TheMenuClosingByItselfMakesTheButtonAnnounceMenuClose)
{
	struct CloseCase_t
	{
		const char *m_pszHow;
		std::vector<KeyCode_t> m_Keys;
		size_t m_nCommands;
	};
	const CloseCase_t cases[] = {
		{"escape", {KEY_ESCAPE}, 0},
		{"choosing the first row", {KEY_DOWN, KEY_ENTER}, 1},
	};
	for (const CloseCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszHow);
		m_pTarget->m_Received.clear();
		std::unique_ptr<qgui::MenuButton> pButton = MakeButton();
		pButton->DoClick();
		RunFrame();
		ASSERT_TRUE(MenuShown(*pButton));
		EXPECT_EQ(MenuCloses(), 0u);
		for (KeyCode_t key : c.m_Keys)
			TypeCode(key);
		RunFrame();
		EXPECT_FALSE(MenuShown(*pButton));
		EXPECT_FALSE(pButton->IsDepressed());
		EXPECT_EQ(MenuCloses(), 1u);
		EXPECT_EQ(m_pTarget->MessagesNamed("Command").size(), c.m_nCommands);
	}
}

TEST_F(CMenuButtonTest, EveryCloseOfTheMenuIsAnnouncedOnce)
{
	std::unique_ptr<qgui::MenuButton> pButton = MakeButton();
	guitest::CRecordingPanel *pElsewhere = new guitest::CRecordingPanel("elsewhere", Root(), 0, 0, 10, 10);
	// Focus moving to another panel closes the open menu.
	pButton->DoClick();
	RunFrame();
	ASSERT_TRUE(MenuShown(*pButton));
	SetKeyFocus(pElsewhere->GetPanelHandle());
	Settle();
	EXPECT_FALSE(MenuShown(*pButton));
	EXPECT_EQ(MenuCloses(), 1u) << "losing the focus while shown";

	// A second click closes it.
	pButton->DoClick();
	RunFrame();
	ASSERT_TRUE(MenuShown(*pButton));
	pButton->DoClick();
	Settle();
	EXPECT_EQ(MenuCloses(), 2u) << "the second click";

	// A menu shown other than by a click is announced when it closes as well.
	pButton->GetMenu()->SetVisible(true);
	RunFrame();
	ASSERT_TRUE(MenuShown(*pButton));
	TypeCode(KEY_ESCAPE);
	RunFrame();
	EXPECT_FALSE(MenuShown(*pButton));
	EXPECT_EQ(MenuCloses(), 3u) << "a menu not opened by the button";
	SetKeyFocus(0);
}

TEST_F(CMenuButtonTest, AMenuDeletedByItsOwnerReadsAsNone)
{
	std::unique_ptr<qgui::MenuButton> pButton = MakeButton();
	delete pButton->GetMenu();
	EXPECT_EQ(pButton->GetMenu(), nullptr);
	pButton->DoClick();
	pButton->HideMenu();
	pButton->OnKillFocus();
	RunFrame();
	EXPECT_FALSE(pButton->IsDepressed());
}

TEST_F(CMenuButtonTest, TheMenuStaysInsideTheWorkAreaHorizontally)
{
	struct WorkAreaCase_t
	{
		int m_Workspace[4];
		// The button's x in the holder (the holder is at x 20 on the screen).
		int m_nButtonX;
		int m_nMenuX;
	};
	const WorkAreaCase_t cases[] = {
		// Room enough: the menu starts below the button.
		{{0, 0, 0, 0}, 100, 120},
		// A 200-wide menu below a button at 560 ends at the screen's right edge.
		{{0, 0, 0, 0}, 540, 640 - 200},
		{{0, 0, 600, 480}, 540, 600 - 200},
		// Left of the work area: moved right to its edge.
		{{50, 0, 590, 480}, -10, 50},
	};
	for (const WorkAreaCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "button x " << c.m_nButtonX << " work area wide " << c.m_Workspace[2]);
		std::copy(std::begin(c.m_Workspace), std::end(c.m_Workspace), m_Surface.m_nWorkspaceBounds);
		std::unique_ptr<qgui::MenuButton> pButton = MakeButton(true, c.m_nButtonX, 200);
		pButton->GetMenu()->SetFixedWidth(200);
		pButton->DoClick();
		RunFrame();
		ASSERT_TRUE(MenuShown(*pButton));
		int x = 0, y = 0, wide = 0, tall = 0;
		pButton->GetMenu()->GetBounds(x, y, wide, tall);
		EXPECT_EQ(wide, 200);
		EXPECT_EQ(x, c.m_nMenuX);
		EXPECT_EQ(y, 230 + 24 + 1) << "the height is never corrected";
		pButton->HideMenu();
	}
}

TEST_F(CMenuButtonTest, EnterOpensTheMenuOnlyWithoutModifiersAndOtherwiseGoesOnToTheParent)
{
	struct KeyCase_t
	{
		KeyCode_t m_Modifier;
		bool m_bOpens;
	};
	const KeyCase_t cases[] = {
		{KEY_NONE, true},
		{KEY_LEFT_CONTROL, false},
		{KEY_RIGHT_CONTROL, false},
		{KEY_LEFT_SHIFT, false},
		{KEY_RIGHT_ALT, false},
	};
	for (const KeyCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "modifier " << static_cast<int>(c.m_Modifier));
		m_pHolder->m_Received.clear();
		std::unique_ptr<qgui::MenuButton> pButton = MakeButton();
		SetKeyFocus(pButton->GetPanelHandle());
		if (c.m_Modifier != KEY_NONE)
			GuiInput().InternalKeyCodePressed(c.m_Modifier);
		TypeCode(KEY_ENTER);
		EXPECT_EQ(MenuShown(*pButton), c.m_bOpens);
		// The Enter that opened the menu must not also press the dialog's default button.
		EXPECT_EQ(m_pHolder->MessagesNamed("KeyCodeTyped").size(), c.m_bOpens ? 0u : 1u)
			<< "only an Enter the button did not use goes on to the parent";
		if (c.m_Modifier != KEY_NONE)
			GuiInput().InternalKeyCodeReleased(c.m_Modifier);
		pButton->HideMenu();
		SetKeyFocus(0);
		RunFrame();
	}
}

TEST_F(CMenuButtonTest, AWholeEnterKeystrokeOnTheFocusedButtonLeavesTheMenuOpen)
{
	std::unique_ptr<qgui::MenuButton> pButton = MakeButton();
	SetKeyFocus(pButton->GetPanelHandle());
	// The host sends a key's press and its typing together, then its release.
	GuiInput().InternalKeyCodePressed(KEY_ENTER);
	GuiInput().InternalKeyCodeTyped(KEY_ENTER);
	RunFrame();
	GuiInput().InternalKeyCodeReleased(KEY_ENTER);
	RunFrame();
	EXPECT_TRUE(MenuShown(*pButton));
	EXPECT_TRUE(pButton->IsDepressed());
	pButton->HideMenu();
	SetKeyFocus(0);
}

TEST_F(CMenuButtonTest, AButtonWithoutAMenuIgnoresClicks)
{
	std::unique_ptr<qgui::MenuButton> pButton = MakeButton(false);
	pButton->SetCommand("go");
	MoveTo(140, 240);
	Click();
	pButton->DoClick();
	RunFrame();
	EXPECT_FALSE(pButton->IsDepressed());
	EXPECT_EQ(m_pTarget->MessagesNamed("Command").size(), 0u);
	EXPECT_FALSE(pButton->CanBeDefaultButton());
}

TEST_F(CMenuButtonTest, TheOpenDirectionPicksTheMenuAnchor)
{
	struct DirectionCase_t
	{
		int m_nDirection;
		int m_nX;
		// -1: the menu's bottom lies one pixel above the button's top (230).
		int m_nY;
	};
	// The button is at (120, 230) on the screen, 24 tall; its parent at (20, 30); the cursor at (300, 150).
	const DirectionCase_t cases[] = {
		{qgui::MENU_OPEN_UP, 120, -1},
		{qgui::MENU_OPEN_DOWN, 120, 230 + 24 + 1},
		{qgui::MENU_OPEN_AT_CURSOR, 301, 151},
		// From the parent's position, 7 pixels lower.
		{qgui::MENU_OPEN_DOWN_FROM_PARENT, 20, 30 + 24 + 7 + 1},
	};
	for (const DirectionCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "direction " << c.m_nDirection);
		std::unique_ptr<qgui::MenuButton> pButton = MakeButton();
		pButton->SetOpenDirection(c.m_nDirection);
		pButton->SetOpenOffsetY(7);
		MoveTo(300, 150);
		pButton->DoClick();
		RunFrame();
		ASSERT_TRUE(MenuShown(*pButton));
		int x = 0, y = 0, wide = 0, tall = 0;
		pButton->GetMenu()->GetBounds(x, y, wide, tall);
		EXPECT_EQ(x, c.m_nX);
		if (c.m_nY < 0)
		{
			EXPECT_GT(tall, 2 * 16);
			EXPECT_EQ(y + tall, 230 - 1);
		}
		else
		{
			EXPECT_EQ(y, c.m_nY);
		}
		pButton->HideMenu();
	}
}

TEST_F(CMenuButtonTest, TheCursorEnteringTellsTheParentWhichButtonItIs)
{
	std::unique_ptr<qgui::MenuButton> pButton = MakeButton();
	MoveTo(140, 240);
	RunFrame();
	const std::string expected = "cursorenteredmenubutton vpanel=" + std::to_string(pButton->GetPanelHandle());
	EXPECT_EQ(m_pHolder->MessagesNamed("CursorEnteredMenuButton"), std::vector<std::string>{expected});
	EXPECT_TRUE(pButton->IsArmed());
}
} // namespace menubuttontest
