// The pop-up menu driven through the host's input and frames: item IDs, the
// scroll bar's threshold, key navigation (wrapping, skipping empty rows,
// type-ahead, swallowed keys), user data of disabled rows, where a cascade
// menu opens, "MenuClose" and a selection travelling up a cascade chain.
#include "menufixtures.h"

#include "engine/gui/inputservice.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menuitem.h"
#include "qgui2/controls/scrollbar.h"
#include "support/testsupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace menutest
{
// A menu counting its layouts.
class CLayoutCountingMenu : public qgui::Menu
{
public:
	CLayoutCountingMenu() : qgui::Menu(nullptr, "menu") {}
	// Counts before handing on to the base class, which does the real work. Tests set the counter
	// back to 0 after the menu is shown, so the layouts of opening it stay out of the count.
	void PerformLayout() override
	{
		++m_nLayouts;
		qgui::Menu::PerformLayout();
	}
	int m_nLayouts = 0;
};

// The fixture holds one menu at a time. The target records what the menu and its rows announce,
// and the holder, as the parent, sees what climbs out of the menu. The recordings grow through a
// whole test, so a count taken in a later round of a loop includes the earlier rounds.
class CMenuTest : public qguitest::CMenuHolderTest
{
protected:
	// A hidden menu in the holder at (100, 100), telling the target.
	qgui::Menu &MakeMenu() { return Place(std::make_unique<qgui::Menu>(nullptr, "menu")); }
	// The same, counting its layouts.
	CLayoutCountingMenu &MakeCountingMenu()
	{
		return static_cast<CLayoutCountingMenu &>(Place(std::make_unique<CLayoutCountingMenu>()));
	}
	qgui::Menu &Place(std::unique_ptr<qgui::Menu> pMenu)
	{
		// The menu held before is destroyed here, so a reference from an earlier MakeMenu,
		// MakeMenuOf or MakeMenuOfCount must not be used after the next call.
		m_pMenu = std::move(pMenu);
		m_pMenu->SetParentHandle(m_pHolder->GetPanelHandle());
		m_pMenu->SetPos(100, 100);
		m_pMenu->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		return *m_pMenu;
	}
	// A row sending its own text as the command to the target; answers its ID.
	int AddRow(qgui::Menu &menu, const char *pszText, const KeyValues *pUserData = nullptr)
	{
		// The menu copies the user data, so the caller still owns and destroys what it passed.
		const int itemID = menu.AddMenuItem(pszText, pszText, nullptr, pUserData);
		if (qgui::MenuItem *pItem = menu.GetMenuItem(itemID))
			pItem->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		return itemID;
	}
	// A menu of those rows.
	qgui::Menu &MakeMenuOf(const std::vector<const char *> &rows)
	{
		qgui::Menu &menu = MakeMenu();
		for (const char *pszRow : rows)
			AddRow(menu, pszRow);
		return menu;
	}
	// A menu of that many rows named "row<n>".
	qgui::Menu &MakeMenuOfCount(int nRows)
	{
		// IDs are given in order from 0 in a new menu, so "row<n>" has the ID n and the last row
		// nRows - 1. The tests rely on this to address rows by number.
		qgui::Menu &menu = MakeMenu();
		for (int i = 0; i < nRows; ++i)
			AddRow(menu, ("row" + std::to_string(i)).c_str());
		return menu;
	}
	void Show(qgui::Menu &menu)
	{
		menu.SetVisible(true);
		RunFrame();
	}
	// Sends the typed event alone, without press and release. That is enough to move the
	// highlight, but a test that needs the menu in keyboard mode has to send the press too.
	void TypeCode(KeyCode_t code)
	{
		GuiInput().InternalKeyCodeTyped(code);
		RunFrame();
	}
	void TypeChar(wchar_t ch)
	{
		GuiInput().InternalKeyTyped(ch);
		RunFrame();
	}
	size_t MenuCloses() const { return m_pTarget->MessagesNamed("MenuClose").size(); }
	size_t Highlights() const { return m_pTarget->MessagesNamed("MenuItemHighlight").size(); }
};

TEST_F(CMenuTest, TheMenuAnswersItsOwnClassNameAndStartsHidden)
{
	qgui::Menu &menu = MakeMenu();
	EXPECT_STREQ(menu.GetClassName(), "Menu");
	EXPECT_FALSE(menu.IsVisible());
	ASSERT_NE(menu.GetScrollBar(), nullptr);
	EXPECT_STREQ(menu.GetScrollBar()->GetName(), "MenuScrollBar");
	EXPECT_FALSE(menu.GetScrollBar()->IsVisible());
}

TEST_F(CMenuTest, ItemIDsStartAtZeroAndStartAgainAfterDeletingAllItems)
{
	qgui::Menu &menu = MakeMenuOf({"One", "Two", "Three"});
	EXPECT_EQ(menu.GetMenuID(0), 0);
	EXPECT_EQ(menu.GetMenuID(1), 1);
	EXPECT_EQ(menu.GetMenuID(2), 2);
	EXPECT_EQ(menu.GetMenuID(3), -1);
	EXPECT_EQ(menu.GetItemCount(), 3);

	menu.DeleteAllItems();
	RunFrame();
	EXPECT_EQ(menu.GetItemCount(), 0);
	EXPECT_FALSE(menu.IsValidMenuID(0));
	EXPECT_EQ(menu.GetMenuItem(1), nullptr);
	// After the deletion the numbering starts at 0 again, so an ID kept from before would now name
	// another row.
	EXPECT_EQ(AddRow(menu, "Again"), 0);
	EXPECT_EQ(AddRow(menu, "More"), 1);
	wchar_t wszText[16];
	menu.GetItemText(0, wszText, sizeof(wszText));
	EXPECT_STREQ(wszText, L"Again");
}

TEST_F(CMenuTest, InvalidIDsAnswerNothing)
{
	qgui::Menu &menu = MakeMenuOf({"One"});
	// -1 stands for no row, 1 is one past the single row, and 1 << 20 is 1048576, whose low 16
	// bits are 0: cut to 16 bits it would wrongly hit the existing row 0.
	for (int itemID : {-1, 1, 65535, 1 << 20})
	{
		SCOPED_TRACE(itemID);
		EXPECT_FALSE(menu.IsValidMenuID(itemID));
		EXPECT_EQ(menu.GetMenuItem(itemID), nullptr);
		EXPECT_EQ(menu.GetItemUserData(itemID), nullptr);
		wchar_t wszText[8] = L"xyz";
		menu.GetItemText(itemID, wszText, sizeof(wszText));
		EXPECT_STREQ(wszText, L"");
		// The new message is handed over even with an invalid ID: the test keeps no pointer to
		// destroy it.
		menu.UpdateMenuItem(itemID, "ignored", new KeyValues("Command", "command", "x"));
		menu.ActivateItem(itemID);
	}
	EXPECT_EQ(menu.GetInvalidItemID(), -1);
}

// 99 is the default number of visible rows: 99 rows fit without a bar, and the hundredth brings
// the bar and is itself hidden. The height is 99 * 22 + 2 = 2180 in both cases, as the hidden row
// takes no space.
TEST_F(CMenuTest, TheScrollBarShowsOnlyWhenTheRowsExceedTheVisibleCount)
{
	struct ScrollCase_t
	{
		int m_nRows;
		bool m_bBar;
	};
	for (const ScrollCase_t &c : {ScrollCase_t{99, false}, ScrollCase_t{100, true}})
	{
		SCOPED_TRACE(c.m_nRows);
		qgui::Menu &menu = MakeMenuOfCount(c.m_nRows);
		Show(menu);
		EXPECT_EQ(menu.GetScrollBar()->IsVisible(), c.m_bBar);
		EXPECT_EQ(menu.GetVisibleItemLimit(), 99);
		const int barWide = c.m_bBar ? menu.GetScrollBar()->GetWide() : 0;
		EXPECT_EQ(menu.GetMenuItem(0)->GetWide() + barWide + 2, menu.GetWide()) << "rows, bar and the border's insets";
		EXPECT_EQ(menu.GetTall(), 99 * 22 + 2) << "99 rows of 22 shown, the rest hidden";
		EXPECT_EQ(menu.GetMenuItem(c.m_nRows - 1)->IsVisible(), !c.m_bBar);
	}
}

// With 3 rows Down goes from 2 to 0. With 100 or 101 rows there is a bar, and the highlight stays
// at the end instead of jumping the window back to the top.
TEST_F(CMenuTest, DownOnTheLastRowWrapsWithoutAScrollBarAndStaysWithOne)
{
	struct WrapCase_t
	{
		int m_nRows;
		int m_nAfterDown;
	};
	for (const WrapCase_t &c : {WrapCase_t{3, 0}, WrapCase_t{100, 99}, WrapCase_t{101, 100}})
	{
		SCOPED_TRACE(c.m_nRows);
		qgui::Menu &menu = MakeMenuOfCount(c.m_nRows);
		Show(menu);
		ASSERT_EQ(GuiInput().GetFocus(), menu.GetPanelHandle());
		menu.SetCurrentlyHighlightedItem(c.m_nRows - 1);
		RunFrame();
		TypeCode(KEY_DOWN);
		EXPECT_EQ(menu.GetCurrentlyHighlightedItem(), c.m_nAfterDown);
	}
}

TEST_F(CMenuTest, UpWithNothingHighlightedPicksTheLastRow)
{
	qgui::Menu &menu = MakeMenuOf({"One", "Two", "Three"});
	Show(menu);
	ASSERT_EQ(menu.GetCurrentlyHighlightedItem(), -1);
	TypeCode(KEY_UP);
	EXPECT_EQ(menu.GetCurrentlyHighlightedItem(), 2);
	EXPECT_EQ(m_pTarget->MessagesNamed("MenuItemHighlight"),
			  std::vector<std::string>{"menuitemhighlight itemid=2 panel=?"});
}

// Down from 0 passes the empty rows 1 and 2 and lands on 3, and Up takes the same way back. With
// empty rows alone the search has to end instead of going round for ever; which row it ends on is
// left open, as long as the ID is valid.
TEST_F(CMenuTest, UpAndDownSkipEmptyRowsAndStopWhenEveryRowIsEmpty)
{
	qgui::Menu &menu = MakeMenuOf({"One", "", "", "Four"});
	Show(menu);
	menu.SetCurrentlyHighlightedItem(0);
	TypeCode(KEY_DOWN);
	EXPECT_EQ(menu.GetCurrentlyHighlightedItem(), 3);
	TypeCode(KEY_UP);
	EXPECT_EQ(menu.GetCurrentlyHighlightedItem(), 0);

	qgui::Menu &empty = MakeMenuOf({"", "", ""});
	Show(empty);
	TypeCode(KEY_DOWN);
	EXPECT_TRUE(empty.IsValidMenuID(empty.GetCurrentlyHighlightedItem())) << "the move ended on a row";
}

TEST_F(CMenuTest, UpAndDownInAMenuWithoutRowsDoNothing)
{
	qgui::Menu &menu = MakeMenu();
	Show(menu);
	ASSERT_EQ(GuiInput().GetFocus(), menu.GetPanelHandle());
	for (KeyCode_t code : {KEY_UP, KEY_DOWN})
	{
		TypeCode(code);
		EXPECT_EQ(menu.GetCurrentlyHighlightedItem(), -1);
	}
	TypeChar(L'a');
	EXPECT_EQ(menu.GetCurrentlyHighlightedItem(), -1);
	EXPECT_EQ(Highlights(), 0u);
	EXPECT_TRUE(menu.IsVisible());
}

TEST_F(CMenuTest, TypeAheadFindsTheNextRowOfThatLetterOrStays)
{
	struct TypeCase_t
	{
		wchar_t m_ch;
		int m_nExpected;
	};
	// The search starts after the highlighted row 1 and goes round. "b" therefore skips "banana"
	// itself and finds "Berry" at 2, "a" wraps to 0, and "z" matches nothing and leaves the
	// highlight at 1. Case is ignored in the key and in the row.
	const TypeCase_t cases[] = {{L'b', 2}, {L'B', 2}, {L'z', 1}, {L'a', 0}};
	for (const TypeCase_t &c : cases)
	{
		SCOPED_TRACE(static_cast<char>(c.m_ch));
		qgui::Menu &menu = MakeMenuOf({"Apple", "banana", "Berry"});
		Show(menu);
		menu.SetCurrentlyHighlightedItem(1);
		TypeChar(c.m_ch);
		EXPECT_EQ(menu.GetCurrentlyHighlightedItem(), c.m_nExpected);
	}
}

TEST_F(CMenuTest, ADisabledRowHasNoUserData)
{
	qgui::Menu &menu = MakeMenu();
	KeyValues *pData = new KeyValues("data", "value", 7);
	const int first = AddRow(menu, "First", pData);
	const int second = AddRow(menu, "Second", pData);
	pData->Destroy();
	ASSERT_NE(menu.GetItemUserData(first), nullptr);
	EXPECT_EQ(menu.GetItemUserData(first)->GetInt("value"), 7) << "a copy of the data";

	// Disabling hides the data without deleting it: the second row answers it again once enabled.
	// A null from GetItemUserData therefore does not prove that a row has none.
	menu.SetItemEnabled(first, false);
	EXPECT_EQ(menu.GetItemUserData(first), nullptr);
	menu.SetItemEnabled("SECOND", false);
	EXPECT_EQ(menu.GetItemUserData(second), nullptr) << "names compare without case";
	menu.SetItemEnabled("second", true);
	EXPECT_NE(menu.GetItemUserData(second), nullptr);
}

// The menu starts at x = 200. A work area of 640 leaves room to the right, one of 300 does not,
// and the sub-menu flips to the left. On the right it starts 1 pixel past the row's end, on the
// left it ends 2 pixels before the row's start, and both times it sits 1 pixel higher than the
// row.
TEST_F(CMenuTest, ACascadeMenuOpensBesideItsRowOrOnTheLeftAtTheWorkAreaEdge)
{
	struct CascadeCase_t
	{
		int m_nWorkWide;
		bool m_bLeft;
	};
	for (const CascadeCase_t &c : {CascadeCase_t{640, false}, CascadeCase_t{300, true}})
	{
		SCOPED_TRACE(c.m_nWorkWide);
		m_Surface.m_nWorkspaceBounds[0] = 0;
		m_Surface.m_nWorkspaceBounds[1] = 0;
		m_Surface.m_nWorkspaceBounds[2] = c.m_nWorkWide;
		m_Surface.m_nWorkspaceBounds[3] = 480;
		qgui::Menu &menu = MakeMenu();
		menu.SetPos(200, 100);
		AddRow(menu, "First");
		qgui::Menu *pSub = new qgui::Menu(nullptr, "sub");
		AddRow(*pSub, "Inner");
		const int cascade = menu.AddCascadingMenuItem("More", nullptr, pSub);
		Show(menu);
		qgui::MenuItem *pRow = menu.GetMenuItem(cascade);
		pRow->OpenCascadeMenu();
		RunFrame();
		ASSERT_TRUE(pSub->IsVisible());
		int rowX = 0;
		int rowY = 0;
		pRow->LocalToScreen(rowX, rowY);
		int subX = 0;
		int subY = 0;
		pSub->GetPos(subX, subY);
		if (c.m_bLeft)
			EXPECT_EQ(subX + pSub->GetWide(), rowX - 2);
		else
			EXPECT_EQ(subX, rowX + pRow->GetWide() + 1);
		EXPECT_EQ(subY, rowY - 1);
	}
}

// Hiding a menu that is already hidden changes nothing and so sends nothing; the message marks the
// step from shown to hidden. The count therefore goes 0, 0, 1, 1.
TEST_F(CMenuTest, OnlyHidingAShownMenuAnnouncesMenuClose)
{
	qgui::Menu &menu = MakeMenuOf({"One"});
	menu.SetVisible(false);
	RunFrame();
	EXPECT_EQ(MenuCloses(), 0u);
	Show(menu);
	EXPECT_EQ(MenuCloses(), 0u);
	menu.SetVisible(false);
	RunFrame();
	EXPECT_EQ(MenuCloses(), 1u);
	menu.SetVisible(false);
	RunFrame();
	EXPECT_EQ(MenuCloses(), 1u);
}

TEST_F(CMenuTest, EscapeClosesAndEnterActivatesTheHighlightedRow)
{
	qgui::Menu &menu = MakeMenuOf({"One", "Two"});
	const int second = 1;
	Show(menu);
	menu.SetCurrentlyHighlightedItem(second);
	TypeCode(KEY_ENTER);
	EXPECT_EQ(m_pTarget->MessagesNamed("Command").size(), 1u);
	EXPECT_EQ(menu.GetActiveItem(), second);
	EXPECT_FALSE(menu.IsVisible()) << "the selection closed the menu";

	Show(menu);
	TypeCode(KEY_ESCAPE);
	EXPECT_FALSE(menu.IsVisible());
}

TEST_F(CMenuTest, OtherKeysAreSwallowedUnlessAltIsHeld)
{
	qgui::Menu &menu = MakeMenuOf({"One", "Two"});
	Show(menu);
	ASSERT_EQ(GuiInput().GetFocus(), menu.GetPanelHandle());
	for (KeyCode_t code : {KEY_A, KEY_TAB, KEY_HOME})
		TypeCode(code);
	EXPECT_TRUE(m_pHolder->MessagesNamed("KeyCodeTyped").empty());
	EXPECT_EQ(MenuCloses(), 0u);

	// Alt has to be down before the other key is typed. With it held the key goes on to the parent
	// and the menu closes. Alt is released afterwards, so the input state is not left changed.
	GuiInput().InternalKeyCodePressed(KEY_LEFT_ALT);
	RunFrame();
	TypeCode(KEY_A);
	GuiInput().InternalKeyCodeReleased(KEY_LEFT_ALT);
	RunFrame();
	EXPECT_EQ(m_pHolder->MessagesNamed("KeyCodeTyped"),
			  std::vector<std::string>{"keycodetyped code=" + std::to_string(static_cast<int>(KEY_A))});
	EXPECT_EQ(MenuCloses(), 1u);
}

TEST_F(CMenuTest, ASelectionDeepInACascadeClosesTheChainAndReachesTheTopMenusParent)
{
	qgui::Menu &top = MakeMenu();
	qgui::Menu *pMiddle = new qgui::Menu(nullptr, "middle");
	qgui::Menu *pBottom = new qgui::Menu(nullptr, "bottom");
	const int leaf = AddRow(*pBottom, "Leaf");
	pMiddle->AddCascadingMenuItem("Deeper", nullptr, pBottom);
	top.AddCascadingMenuItem("More", nullptr, pMiddle);
	void *pSelected = nullptr;
	// The holder is the top menu's parent, so a selection seen here has passed through the three
	// menus. The item pointer must still be the leaf's and not that of a cascading row on the way.
	m_pHolder->m_fnOnMessage = [&pSelected](KeyValues &message) {
		if (std::string(message.GetName()) == "MenuItemSelected")
			pSelected = message.GetPointer("panel");
	};
	Show(top);
	top.GetMenuItem(0)->OpenCascadeMenu();
	pMiddle->GetMenuItem(0)->OpenCascadeMenu();
	RunFrame();
	ASSERT_TRUE(pMiddle->IsVisible());
	ASSERT_TRUE(pBottom->IsVisible());

	pBottom->RequestFocus();
	RunFrame();
	pBottom->SetCurrentlyHighlightedItem(leaf);
	TypeCode(KEY_ENTER);
	// One frame for each menu the selection climbs through.
	for (int i = 0; i < 4; ++i)
		RunFrame();
	EXPECT_EQ(m_pTarget->MessagesNamed("Command").size(), 1u);
	EXPECT_FALSE(pBottom->IsVisible());
	EXPECT_FALSE(pMiddle->IsVisible());
	EXPECT_FALSE(top.IsVisible());
	// Compared as a Panel, since the message carries the panel's address, which for a derived
	// class need not equal the item's own.
	EXPECT_EQ(pSelected, static_cast<qgui::Panel *>(pBottom->GetMenuItem(leaf)));
	EXPECT_EQ(m_pHolder->MessagesNamed("MenuItemSelected").size(), 1u);
}

TEST_F(CMenuTest, TheWidthFollowsTheWidestRowUnlessFixedAndNeverGoesBelowTheMinimum)
{
	struct WidthCase_t
	{
		int m_nFixed;
		int m_nMinimum;
		int m_nExpected;
	};
	// 0 stands for the widest row's content width and 8 beside it.
	const WidthCase_t cases[] = {{0, 0, 0}, {0, 300, 300}, {200, 0, 200}, {200, 300, 200}};
	// The fixed width wins over both others: 200 stays 200 even with a minimum of 300. Without it
	// the width is the content's plus 8, raised to the minimum where that is larger.
	for (const WidthCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "fixed " << c.m_nFixed << " minimum " << c.m_nMinimum);
		qgui::Menu &menu = MakeMenuOf({"One", "A much longer row", "Two"});
		menu.SetFixedWidth(c.m_nFixed);
		menu.SetMinimumWidth(c.m_nMinimum);
		Show(menu);
		int wide = 0;
		int tall = 0;
		menu.GetMenuItem(1)->GetContentSize(wide, tall);
		const int expected = c.m_nExpected ? c.m_nExpected : wide + 8;
		EXPECT_EQ(menu.GetWide(), expected);
		EXPECT_EQ(menu.GetMenuItem(0)->GetWide(), expected - 2) << "the rows fill the border's inside";
		EXPECT_EQ(menu.GetTall(), 3 * 22 + 2);
	}
}

TEST_F(CMenuTest, RightOpensTheHighlightedCascadeAndLeftClosesIt)
{
	qgui::Menu &menu = MakeMenuOf({"One"});
	qgui::Menu *pSub = new qgui::Menu(nullptr, "sub");
	AddRow(*pSub, "Inner");
	const int cascade = menu.AddCascadingMenuItem("More", nullptr, pSub);
	Show(menu);
	menu.SetCurrentlyHighlightedItem(cascade);
	RunFrame();
	// A key press puts the menu in keyboard mode, where a cascading row's click opens its menu.
	GuiInput().InternalKeyCodePressed(KEY_RIGHT);
	GuiInput().InternalKeyCodeTyped(KEY_RIGHT);
	GuiInput().InternalKeyCodeReleased(KEY_RIGHT);
	RunFrame();
	EXPECT_EQ(menu.GetMenuMode(), qgui::MENU_MODE_KEYBOARD);
	ASSERT_TRUE(pSub->IsVisible());
	EXPECT_EQ(GuiInput().GetFocus(), pSub->GetPanelHandle());
	EXPECT_TRUE(m_pTarget->MessagesNamed("Command").empty());

	TypeCode(KEY_LEFT);
	EXPECT_FALSE(pSub->IsVisible());
	EXPECT_TRUE(menu.IsVisible()) << "Left closes only the cascade menu";
}

TEST_F(CMenuTest, ClosingAKeyboardCascadeLeavesItsMenuOpenWithTheRowArmed)
{
	for (KeyCode_t closeKey : {KEY_LEFT, KEY_ESCAPE})
	{
		SCOPED_TRACE(static_cast<int>(closeKey));
		qgui::Menu &menu = MakeMenuOf({"One"});
		qgui::Menu *pSub = new qgui::Menu(nullptr, "sub");
		AddRow(*pSub, "Inner");
		const int cascade = menu.AddCascadingMenuItem("More", nullptr, pSub);
		Show(menu);
		ASSERT_EQ(GuiInput().GetFocus(), menu.GetPanelHandle());
		// Starting from no highlight, the first Down picks row 0 and the second row 1, the
		// cascading one; Right opens its menu. The presses put the menu in keyboard mode, and the
		// focus must return to it when the sub-menu closes.
		for (KeyCode_t code : {KEY_DOWN, KEY_DOWN, KEY_RIGHT})
		{
			GuiInput().InternalKeyCodePressed(code);
			GuiInput().InternalKeyCodeTyped(code);
			GuiInput().InternalKeyCodeReleased(code);
			RunFrame();
		}
		ASSERT_EQ(menu.GetCurrentlyHighlightedItem(), cascade);
		ASSERT_TRUE(pSub->IsVisible());
		ASSERT_EQ(GuiInput().GetFocus(), pSub->GetPanelHandle());

		TypeCode(closeKey);
		// Frames enough for the sub-menu's "MenuClose" and what its row makes of it.
		for (int i = 0; i < 3; ++i)
			RunFrame();
		EXPECT_FALSE(pSub->IsVisible());
		EXPECT_TRUE(menu.IsVisible());
		EXPECT_EQ(GuiInput().GetFocus(), menu.GetPanelHandle());
		EXPECT_EQ(menu.GetCurrentlyHighlightedItem(), cascade);
		EXPECT_TRUE(menu.GetMenuItem(cascade)->IsArmed());
		// The sub-menu was given no target, so a "MenuClose" counted here would come from the
		// outer menu.
		EXPECT_EQ(MenuCloses(), 0u) << "the menu itself did not close";
	}
}

TEST_F(CMenuTest, TheWheelAndTheHighlightScrollARowIntoView)
{
	qgui::Menu &menu = MakeMenuOfCount(120);
	// With 120 rows and 10 shown the bar runs from 0 to 110, and its value is the first row shown.
	// A value of 3 shows rows 3 to 12; highlighting row 50 puts it at the top, while for row 119
	// the bar stops at 110.
	menu.SetNumberOfVisibleItems(10);
	Show(menu);
	ASSERT_TRUE(menu.GetScrollBar()->IsVisible());
	EXPECT_TRUE(menu.GetMenuItem(0)->IsVisible());
	EXPECT_FALSE(menu.GetMenuItem(10)->IsVisible());

	GuiInput().InternalCursorMoved(110, 110);
	RunFrame();
	GuiInput().InternalMouseWheeled(-3);
	RunFrame();
	EXPECT_EQ(menu.GetScrollBar()->GetValue(), 3);
	EXPECT_FALSE(menu.GetMenuItem(2)->IsVisible());
	EXPECT_TRUE(menu.GetMenuItem(3)->IsVisible());
	EXPECT_TRUE(menu.GetMenuItem(12)->IsVisible());
	EXPECT_FALSE(menu.GetMenuItem(13)->IsVisible());

	// Away from the rows, so that no row the scrolling brings under the pointer takes the highlight.
	GuiInput().InternalCursorMoved(600, 20);
	RunFrame();
	menu.SetCurrentlyHighlightedItem(50);
	RunFrame();
	EXPECT_EQ(menu.GetScrollBar()->GetValue(), 50);
	EXPECT_TRUE(menu.GetMenuItem(50)->IsVisible());
	menu.SetCurrentlyHighlightedItem(119);
	RunFrame();
	EXPECT_EQ(menu.GetScrollBar()->GetValue(), 110) << "as far as the bar goes";
	EXPECT_TRUE(menu.GetMenuItem(119)->IsVisible());
	EXPECT_TRUE(menu.GetMenuItem(110)->IsVisible()) << "the last window is full";
}

TEST_F(CMenuTest, ADividerLineSeparatesTheRowsFromAShownScrollBar)
{
	for (int nRows : {5, 12})
	{
		SCOPED_TRACE(nRows);
		qgui::Menu &menu = MakeMenuOfCount(nRows);
		menu.SetNumberOfVisibleItems(10);
		Show(menu);
		m_Surface.Forget();
		RunFrame();
		// The line is one pixel wide at the bar's left side and runs from one pixel above the
		// panel's top down to its height. Its place is worked out in both cases, so that the menu
		// of 5 rows is shown to draw none there.
		const int lineX = menu.GetWide() - menu.GetScrollBar()->GetWide();
		int lines = 0;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
		{
			if (call.m_hPanel == menu.GetPanelHandle() && call.m_n[0] == lineX && call.m_n[2] == lineX + 1 &&
				call.m_n[1] == -1 && call.m_n[3] == menu.GetTall() && call.m_Color == Color(0, 0, 0, 255))
				++lines;
		}
		EXPECT_EQ(lines, nRows > 10 ? 1 : 0);
	}
}

TEST_F(CMenuTest, ThePointerHighlightsAndArmsTheRowUnderIt)
{
	qgui::Menu &menu = MakeMenuOf({"One", "Two", "Three"});
	Show(menu);
	int rowX = 0;
	int rowY = 0;
	menu.GetMenuItem(1)->LocalToScreen(rowX, rowY);
	GuiInput().InternalCursorMoved(rowX + 5, rowY + 5);
	RunFrame();
	RunFrame();
	EXPECT_EQ(menu.GetMenuMode(), qgui::MENU_MODE_MOUSE);
	EXPECT_EQ(menu.GetCurrentlyHighlightedItem(), 1);
	EXPECT_TRUE(menu.GetMenuItem(1)->IsItemArmed());

	GuiInput().InternalCursorMoved(rowX + 5, rowY + 22 + 5);
	RunFrame();
	RunFrame();
	EXPECT_EQ(menu.GetCurrentlyHighlightedItem(), 2);
	EXPECT_TRUE(menu.GetMenuItem(2)->IsItemArmed());
	EXPECT_FALSE(menu.GetMenuItem(1)->IsItemArmed());
	EXPECT_EQ(m_pTarget->MessagesNamed("MenuItemHighlight"),
			  (std::vector<std::string>{"menuitemhighlight itemid=1 panel=?", "menuitemhighlight itemid=2 panel=?"}));
}

TEST_F(CMenuTest, ACommandToTheMenuGoesToItsTargets)
{
	qgui::Menu &menu = MakeMenu();
	std::string command;
	m_pTarget->m_fnOnMessage = [&command](KeyValues &message) {
		if (std::string(message.GetName()) == "Command")
			command = message.GetString("command");
	};
	menu.OnCommand("close");
	RunFrame();
	EXPECT_EQ(command, "close");
}

// IDs run from 0 to 65534, which makes 65535 rows; 65535 itself is not given out and is an invalid
// ID in the tests above. The row after that is refused with -1, and the count stays as it was.
TEST_F(CMenuTest, AMenuOutOfItemIDsRefusesTheRowWithAWarning)
{
	qgui::Menu &menu = MakeMenu();
	int last = -1;
	for (int i = 0; i < 65535; ++i)
		last = menu.AddMenuItem("r", "r", nullptr);
	ASSERT_EQ(last, 65534);
	testsupport::CSpewCapture spew;
	EXPECT_EQ(menu.AddMenuItem("one too many", "x", nullptr), -1);
	EXPECT_NE(spew.Text().find("one too many"), std::string::npos);
	EXPECT_EQ(menu.GetItemCount(), 65535);
}

TEST_F(CMenuTest, ASchemeReachingEveryRowLaysTheMenuOutOnce)
{
	CLayoutCountingMenu &menu = MakeCountingMenu();
	for (int i = 0; i < 300; ++i)
		AddRow(menu, ("row" + std::to_string(i)).c_str());
	menu.SetNumberOfVisibleItems(300);
	Show(menu);
	menu.m_nLayouts = 0;
	// The second argument asks for the scheme to be applied again, which reaches the rows as well.
	// The layouts this calls for must be merged: at most 2 are allowed, where one per row would
	// make 300.
	menu.InvalidateLayout(false, true);
	RunFrame();
	EXPECT_LE(menu.m_nLayouts, 2) << "not once per row";
	int wide = 0;
	int tall = 0;
	menu.GetMenuItem(299)->GetContentSize(wide, tall);
	EXPECT_EQ(menu.GetWide(), wide + 8) << "the width still follows the rows";
}

TEST_F(CMenuTest, MovingTheHighlightPastManyEmptyRowsHighlightsOnceAndLaysOutOnce)
{
	CLayoutCountingMenu &menu = MakeCountingMenu();
	AddRow(menu, "First");
	for (int i = 0; i < 200; ++i)
		AddRow(menu, "");
	const int last = AddRow(menu, "Last");
	Show(menu);
	menu.SetCurrentlyHighlightedItem(0);
	RunFrame();
	const size_t before = Highlights();
	menu.m_nLayouts = 0;
	// The next row with text has to be found first and the highlight moved once, from 0 to 201
	// past 200 empty rows. Moving it row by row would send 201 messages instead of one.
	TypeCode(KEY_DOWN);
	EXPECT_EQ(menu.GetCurrentlyHighlightedItem(), last);
	EXPECT_TRUE(menu.GetMenuItem(last)->IsItemArmed());
	EXPECT_FALSE(menu.GetMenuItem(0)->IsItemArmed());
	EXPECT_EQ(Highlights() - before, 1u) << "the skipped rows are never highlighted";
	EXPECT_LE(menu.m_nLayouts, 2) << "not once per skipped row";
}

TEST_F(CMenuTest, DownAtTheEndOfTheScrollWindowScrollsOneRowAndTakesTheRowBroughtIn)
{
	qgui::Menu &menu = MakeMenuOfCount(20);
	menu.SetNumberOfVisibleItems(5);
	Show(menu);
	menu.SetCurrentlyHighlightedItem(4);
	RunFrame();
	// Rows 0 to 4 fill the window, so Down needs row 5. The bar moves by 1 and rows 1 to 5 are
	// shown, one step rather than a jump that would put row 5 at the top.
	TypeCode(KEY_DOWN);
	EXPECT_EQ(menu.GetCurrentlyHighlightedItem(), 5);
	EXPECT_EQ(menu.GetScrollBar()->GetValue(), 1);
	EXPECT_TRUE(menu.GetMenuItem(5)->IsVisible());
	EXPECT_FALSE(menu.GetMenuItem(0)->IsVisible());
}

TEST_F(CMenuTest, RowsHiddenByScrollingComeBackWhenEveryRowFits)
{
	qgui::Menu &menu = MakeMenuOfCount(30);
	menu.SetNumberOfVisibleItems(10);
	Show(menu);
	menu.SetCurrentlyHighlightedItem(25);
	RunFrame();
	ASSERT_FALSE(menu.GetMenuItem(0)->IsVisible());
	// With room for 40 the bar goes, and the rows that scrolling hid must be shown again by the
	// menu itself.
	menu.SetNumberOfVisibleItems(40);
	RunFrame();
	EXPECT_FALSE(menu.GetScrollBar()->IsVisible());
	for (int itemID : {0, 5, 25, 29})
	{
		SCOPED_TRACE(itemID);
		EXPECT_TRUE(menu.GetMenuItem(itemID)->IsVisible());
	}
	EXPECT_EQ(menu.GetTall(), 30 * 22 + 2);

	qgui::Menu &small = MakeMenuOf({"One", "Two", "Three"});
	// Hidden by the test before the menu is shown. The menu may bring back what its own scrolling
	// hid, but not this row.
	small.GetMenuItem(1)->SetVisible(false);
	Show(small);
	small.SetCurrentlyHighlightedItem(0);
	RunFrame();
	EXPECT_FALSE(small.GetMenuItem(1)->IsVisible()) << "a row its owner hid in a menu that never scrolled";
	TypeCode(KEY_DOWN);
	EXPECT_EQ(small.GetCurrentlyHighlightedItem(), 2) << "the hidden row is skipped";
}

TEST_F(CMenuTest, ANullCommandTextStillSendsACommand)
{
	struct NullCommandCase_t
	{
		const char *m_pszForm;
		int (*m_fnAdd)(qgui::Menu &menu);
	};
	const NullCommandCase_t cases[] = {
		{"plain", [](qgui::Menu &menu) {
			 // The cast names the overload that takes a command text; a bare nullptr does not say
			 // which pointer type is meant.
			 return menu.AddMenuItem("Row", static_cast<const char *>(nullptr), nullptr);
		 }},
		{"named", [](qgui::Menu &menu) {
			 return menu.AddMenuItem("row", L"Row", static_cast<const char *>(nullptr), nullptr);
		 }},
		{"checkable", [](qgui::Menu &menu) {
			 return menu.AddCheckableMenuItem("Row", static_cast<const char *>(nullptr), nullptr);
		 }},
	};
	for (const NullCommandCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszForm);
		qgui::Menu &menu = MakeMenu();
		const int itemID = c.m_fnAdd(menu);
		menu.GetMenuItem(itemID)->AddActionSignalTargetHandle(m_pTarget->GetPanelHandle());
		const size_t before = m_pTarget->MessagesNamed("Command").size();
		menu.ActivateItem(itemID);
		RunFrame();
		EXPECT_EQ(m_pTarget->MessagesNamed("Command").size(), before + 1);
	}
}

TEST_F(CMenuTest, UpdateMenuItemChangesTextCommandAndUserDataOfAValidRow)
{
	struct UpdateCase_t
	{
		bool m_bWide;
		bool m_bOwnData;
	};
	for (const UpdateCase_t &c : {UpdateCase_t{false, false}, UpdateCase_t{true, true}})
	{
		SCOPED_TRACE(testing::Message() << "wide " << c.m_bWide << " own data " << c.m_bOwnData);
		qgui::Menu &menu = MakeMenu();
		KeyValues *pOld = new KeyValues("data", "value", 1);
		const int itemID = AddRow(menu, "Old", pOld);
		pOld->Destroy();
		KeyValues *pNew = new KeyValues("data", "value", 2);
		// In the second case the row is given its own stored data back. The update then has to
		// copy it before letting go of the old, or it would read freed memory; the value stays 1.
		const KeyValues *pData = c.m_bOwnData ? menu.GetItemUserData(itemID) : pNew;
		// Handed over to the menu, which is why the test does not destroy it, unlike the data.
		KeyValues *pMessage = new KeyValues("Command", "command", "changed");
		if (c.m_bWide)
			menu.UpdateMenuItem(itemID, L"New", pMessage, pData);
		else
			menu.UpdateMenuItem(itemID, "New", pMessage, pData);
		pNew->Destroy();
		wchar_t wszText[16];
		menu.GetItemText(itemID, wszText, sizeof(wszText));
		EXPECT_STREQ(wszText, L"New");
		ASSERT_NE(menu.GetItemUserData(itemID), nullptr);
		EXPECT_EQ(menu.GetItemUserData(itemID)->GetInt("value"), c.m_bOwnData ? 1 : 2);
		std::string command;
		m_pTarget->m_fnOnMessage = [&command](KeyValues &message) {
			if (std::string(message.GetName()) == "Command")
				command = message.GetString("command");
		};
		menu.ActivateItem(itemID);
		RunFrame();
		EXPECT_EQ(command, "changed");
		// The function refers to the local command, which ends with this round, so it is taken off
		// the target first.
		m_pTarget->m_fnOnMessage = nullptr;
	}
}

TEST_F(CMenuTest, LosingTheFocusOutsideTheMenuAnnouncesOneClose)
{
	qgui::Menu &menu = MakeMenuOf({"One", "Two"});
	Show(menu);
	ASSERT_EQ(GuiInput().GetFocus(), menu.GetPanelHandle());
	// The holder lies outside the menu, so the menu hides itself. Losing the focus and being
	// hidden are two events, yet they must make one announcement.
	SetKeyFocus(m_pHolder->GetPanelHandle());
	RunFrame();
	RunFrame();
	EXPECT_FALSE(menu.IsVisible());
	EXPECT_EQ(MenuCloses(), 1u);
}

TEST_F(CMenuTest, FocusMovingToTheParentMenuKeepsACascadeOpenOnlyInMouseMode)
{
	struct FocusCase_t
	{
		bool m_bKeyboard;
		bool m_bStaysOpen;
	};
	for (const FocusCase_t &c : {FocusCase_t{false, true}, FocusCase_t{true, false}})
	{
		SCOPED_TRACE(c.m_bKeyboard);
		qgui::Menu &top = MakeMenuOf({"One"});
		qgui::Menu *pSub = new qgui::Menu(nullptr, "sub");
		AddRow(*pSub, "Inner");
		// A target of its own for the sub-menu, made anew each round, so its closes are counted
		// apart from the top menu's and start at 0.
		auto *pSubTarget = new guitest::CRecordingPanel("subtarget", Root(), 0, 0, 0, 0);
		pSub->AddActionSignalTargetHandle(pSubTarget->GetPanelHandle());
		const int cascade = top.AddCascadingMenuItem("More", nullptr, pSub);
		Show(top);
		top.GetMenuItem(cascade)->OpenCascadeMenu();
		RunFrame();
		ASSERT_TRUE(pSub->IsVisible());
		ASSERT_EQ(GuiInput().GetFocus(), pSub->GetPanelHandle());
		// Without this call the sub-menu is in mouse mode, where the focus may pass to the parent
		// menu and the sub-menu stays. In keyboard mode the same move means leaving the sub-menu,
		// so it closes.
		if (c.m_bKeyboard)
			pSub->OnKeyModeSet();
		SetKeyFocus(top.GetPanelHandle());
		RunFrame();
		RunFrame();
		EXPECT_EQ(pSub->IsVisible(), c.m_bStaysOpen);
		EXPECT_EQ(pSubTarget->MessagesNamed("MenuClose").size(), c.m_bStaysOpen ? 0u : 1u);
		if (c.m_bStaysOpen)
		{
			EXPECT_TRUE(top.IsVisible());
		}
	}
}
} // namespace menutest
