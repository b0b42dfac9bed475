// The text entry under the mouse: a click places the cursor and takes the
// focus, dragging selects (shift+click extends), a double click selects a
// word, and the right button opens the "EditMenu" of Cut, Copy and Paste
// beside the pointer, its rows enabled as the selection and settings allow.
// Dragged below a multi-line entry the bar steps a few lines a tick; a lost
// capture ends the drag; End on a long line scrolls in one pass.
#include "textentryfixture.h"

#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menuitem.h"
#include "qgui2/controls/scrollbar.h"

#include <string>

namespace textentrytest
{
// Each helper that sends mouse input runs a frame afterwards, so an expectation placed right after
// it sees the result. The pointer's position is kept by the host's input, which is why Press and
// Release take only a button and need a MoveTo before them.
class CTextEntryMouseTest : public CTextEntryTest
{
protected:
	static constexpr int ROW_Y = ENTRY_Y + 12;

	void MoveTo(int x, int y)
	{
		GuiInput().InternalCursorMoved(x, y);
		RunFrame();
	}
	void Press(MouseCode_t code)
	{
		GuiInput().InternalMousePressed(code);
		RunFrame();
	}
	void Release(MouseCode_t code)
	{
		GuiInput().InternalMouseReleased(code);
		RunFrame();
	}
	void ClickAt(int x, int y)
	{
		MoveTo(x, y);
		Press(MOUSE_LEFT);
		Release(MOUSE_LEFT);
	}
	// Screen y inside display line `line` of a multi-line entry.
	static int LineY(int line) { return ENTRY_Y + 1 + line * (qguitest::CControlsSurface::FONT_TALL + 1) + 4; }
	// Opens the edit menu with the right button and fires the row of that name.
	void FireRow(const char *pszRow)
	{
		// The menu is opened again on each call, so its rows reflect the selection and settings at
		// that moment. An ASSERT in here ends only this helper, not the test that called it.
		MoveTo(CharX(2), ROW_Y);
		Press(MOUSE_RIGHT);
		Release(MOUSE_RIGHT);
		qgui::Menu *pMenu = EditMenu();
		ASSERT_NE(pMenu, nullptr);
		qgui::MenuItem *pRow = nullptr;
		// Rows are found by position, then ID, then item. The loop ends at the first row whose
		// name matches.
		for (int row = 0; row < pMenu->GetItemCount() && !pRow; ++row)
		{
			qgui::MenuItem *pItem = pMenu->GetMenuItem(pMenu->GetMenuID(row));
			if (pItem && std::string(pItem->GetName()) == pszRow)
				pRow = pItem;
		}
		ASSERT_NE(pRow, nullptr) << pszRow;
		ASSERT_TRUE(pRow->IsEnabled()) << pszRow;
		pRow->FireActionSignal();
		RunFrame();
	}
	// The entry's edit menu, or null.
	qgui::Menu *EditMenu()
	{
		for (int i = 0; i < Entry().GetChildCount(); ++i)
		{
			qgui::Panel *pChild = Entry().GetChild(i);
			// A menu given up earlier can still be a child until it is deleted, so marked panels
			// are passed over.
			if (pChild && !pChild->IsMarkedForDeletion() && std::string(pChild->GetName()) == "EditMenu")
				return dynamic_cast<qgui::Menu *>(pChild);
		}
		return nullptr;
	}
	// "name:enabled" of each row, in order.
	std::vector<std::string> MenuRows(qgui::Menu &menu)
	{
		std::vector<std::string> rows;
		for (int row = 0; row < menu.GetItemCount(); ++row)
		{
			qgui::MenuItem *pItem = menu.GetMenuItem(menu.GetMenuID(row));
			if (pItem)
				rows.push_back(std::string(pItem->GetName()) + (pItem->IsEnabled() ? ":on" : ":off"));
		}
		return rows;
	}
};

TEST_F(CTextEntryMouseTest, AClickPlacesTheCursorBetweenCharactersAndTakesTheFocus)
{
	MakeEntry().SetText("hello");
	struct Case
	{
		int m_nX;
		int m_nCursor;
	};
	// Characters are 8 pixels wide, so 5 pixels into a slot is past its middle and the cursor goes
	// to the slot's far side, 3 instead of 2. Beyond the text it stops at the length, 5.
	const Case cases[] = {
		{CharX(2), 2},			// the left half of the third character
		{CharX(2) + 5, 3},		// its right half
		{ENTRY_X + 1, 0},		// left of the margin
		{ENTRY_X + 150, 5},		// past the end
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nX);
		// The focus is dropped before each click; otherwise the focus of the previous case would
		// satisfy the check below.
		SetKeyFocus(0);
		RunFrame();
		ClickAt(c.m_nX, ROW_Y);
		EXPECT_EQ(Entry().GetCursorPos(), c.m_nCursor);
		EXPECT_EQ(GuiInput().GetFocus(), Entry().GetPanelHandle());
		EXPECT_EQ(Selection(), std::make_pair(-1, -1)) << "a click alone selects nothing";
	}
}

TEST_F(CTextEntryMouseTest, DraggingSelectsAndShiftClickExtends)
{
	MakeEntry().SetText("hello world");
	// The press sets the fixed end at 1 and the move carries the other end to 4. Shift+click later
	// keeps the fixed end and moves the other, giving 1 to 8.
	MoveTo(CharX(1), ROW_Y);
	Press(MOUSE_LEFT);
	MoveTo(CharX(4), ROW_Y);
	EXPECT_EQ(Selection(), std::make_pair(1, 4));
	Release(MOUSE_LEFT);
	EXPECT_EQ(Selection(), std::make_pair(1, 4)) << "kept after the release";
	EXPECT_EQ(GuiInput().GetMouseCapture(), 0u);

	// Shift has to be down over the whole click, as the press is what decides between extending
	// and starting afresh.
	GuiInput().InternalKeyCodePressed(KEY_LEFT_SHIFT);
	ClickAt(CharX(8), ROW_Y);
	GuiInput().InternalKeyCodeReleased(KEY_LEFT_SHIFT);
	EXPECT_EQ(Selection(), std::make_pair(1, 8));

	ClickAt(CharX(6), ROW_Y);
	EXPECT_EQ(Selection(), std::make_pair(-1, -1)) << "a plain click drops it";
}

TEST_F(CTextEntryMouseTest, ADoubleClickSelectsTheWordUnderThePointer)
{
	MakeEntry().SetText("hello world again");
	// Slot 8 is the "r" of "world", which covers 6 to 10. The range's end is exclusive, hence 11,
	// the index of the space.
	MoveTo(CharX(8), ROW_Y);
	GuiInput().InternalMouseDoublePressed(MOUSE_LEFT);
	RunFrame();
	Release(MOUSE_LEFT);
	EXPECT_EQ(Selection(), std::make_pair(6, 11)) << "the space after the word is left out";
}

TEST_F(CTextEntryMouseTest, TheRightButtonOpensTheEditMenuWithRowsForTheSelection)
{
	struct Case
	{
		bool m_bSelect;
		bool m_bEditable;
		bool m_bHidden;
		std::vector<std::string> m_Rows;
	};
	// An entry that cannot be edited has no Cut or Paste row at all, and one with hidden text has
	// no Cut or Copy row. With neither setting, rows that lack a selection stay but are disabled.
	const Case cases[] = {
		{false, true, false, {"Cut:off", "Copy:off", "Paste:on"}},
		{true, true, false, {"Cut:on", "Copy:on", "Paste:on"}},
		{true, false, false, {"Copy:on"}},
		{true, true, true, {"Paste:on"}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "select " << c.m_bSelect << " editable " << c.m_bEditable << " hidden "
										<< c.m_bHidden);
		MakeEntry().SetText("hello");
		Entry().SetEditable(c.m_bEditable);
		Entry().SetTextHidden(c.m_bHidden);
		if (c.m_bSelect)
			Entry().SelectAll();
		MoveTo(CharX(2), ROW_Y);
		Press(MOUSE_RIGHT);
		Release(MOUSE_RIGHT);
		qgui::Menu *pMenu = EditMenu();
		ASSERT_NE(pMenu, nullptr);
		EXPECT_TRUE(pMenu->IsVisible());
		EXPECT_EQ(MenuRows(*pMenu), c.m_Rows);
		EXPECT_EQ(Selection() != std::make_pair(-1, -1), c.m_bSelect) << "the menu's focus keeps the selection";
		int x = 0, y = 0;
		pMenu->GetPos(x, y);
		EXPECT_EQ(x, CharX(2));
		EXPECT_EQ(y, ROW_Y);
	}
}

TEST_F(CTextEntryMouseTest, TheEditMenuOpensLeftAndAboveThePointerAtTheScreenEdge)
{
	m_pEntry = std::make_unique<qgui::TextEntry>(nullptr, "entry");
	m_pEntry->SetParentHandle(Root());
	// The entry reaches to x 640 and y 480, so the pointer at 630, 470 is ten pixels short of
	// both. It is built here because it needs bounds of its own.
	m_pEntry->SetBounds(500, 440, 140, 40);
	RunFrame();
	MoveTo(630, 470);
	Press(MOUSE_RIGHT);
	Release(MOUSE_RIGHT);
	qgui::Menu *pMenu = EditMenu();
	ASSERT_NE(pMenu, nullptr);
	int x = 0, y = 0, wide = 0, tall = 0;
	pMenu->GetBounds(x, y, wide, tall);
	// The menu must be larger than those ten pixels, or it could fit without being moved to the
	// other side of the pointer.
	ASSERT_GT(wide, 10);
	ASSERT_GT(tall, 10);
	EXPECT_EQ(x, 630 - wide);
	EXPECT_EQ(y, 470 - tall);
}

TEST_F(CTextEntryMouseTest, TheEditMenuRowsCutCopyAndPaste)
{
	MakeEntry().SetText("hello");
	Entry().SelectAll();
	FireRow("Copy");
	EXPECT_EQ(ClipboardText(), L"hello");
	// Cut works on the selection that SelectAll made, so Copy must have left it in place.
	FireRow("Cut");
	EXPECT_EQ(EntryText(), L"");
	EXPECT_EQ(GuiInput().GetFocus(), Entry().GetPanelHandle()) << "the entry takes the focus";
	FireRow("Paste");
	FireRow("Paste");
	EXPECT_EQ(EntryText(), L"hellohello");
	// One more frame lets the last paste's message arrive. Neither SetText nor Copy adds to the
	// count of three.
	RunFrame();
	EXPECT_EQ(TargetMessages("TextChanged"), 3u) << "the cut and each paste";
}

TEST_F(CTextEntryMouseTest, AClickOnAMultilineEntryFindsTheLineAndTheCharacter)
{
	MakeEntry(200, 60, true).SetText("ab\ncdef\ngh");
	struct Case
	{
		int m_nLine;
		int m_nSlot;
		int m_nCursor;
	};
	const Case cases[] = {
		{0, 1, 1},
		{1, 0, 3},
		{1, 2, 5},
		{1, 9, 7},	// past the line's end: before its line feed
		{2, 1, 9},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "line " << c.m_nLine << " slot " << c.m_nSlot);
		ClickAt(CharX(c.m_nSlot), LineY(c.m_nLine));
		EXPECT_EQ(Entry().GetCursorPos(), c.m_nCursor);
	}
}

TEST_F(CTextEntryMouseTest, DraggingBelowTheEntryScrollsTheBarAFewLinesEachTick)
{
	// Thirty lines of one digit are far more than 60 pixels can show, so the bar has a range to
	// move through.
	std::string text = "0";
	for (int i = 1; i < 30; ++i)
		text += "\n" + std::to_string(i % 10);
	MakeEntry(200, 60, true).SetText(text.c_str());
	Entry().SetVerticalScrollbar(true);
	RunFrame();
	qgui::ScrollBar *pBar = dynamic_cast<qgui::ScrollBar *>(Entry().FindChildByName("ScrollBar"));
	ASSERT_NE(pBar, nullptr);
	ASSERT_TRUE(pBar->IsVisible());
	MoveTo(CharX(0), LineY(0));
	Press(MOUSE_LEFT);
	ASSERT_EQ(pBar->GetValue(), 0);
	// The pointer stays 140 pixels below the entry from here on. MoveTo runs one frame, and each
	// further frame moves the bar by 3 without new mouse input.
	MoveTo(CharX(0), ENTRY_Y + 200);
	EXPECT_EQ(pBar->GetValue(), 3) << "one tick";
	RunFrame();
	EXPECT_EQ(pBar->GetValue(), 6) << "the next tick";
	RunFrame();
	EXPECT_EQ(pBar->GetValue(), 9);
	EXPECT_GT(Selection().second, 0) << "the selection follows";
	Release(MOUSE_LEFT);
	RunFrame();
	EXPECT_EQ(pBar->GetValue(), 9) << "no tick moves it after the release";
}

TEST_F(CTextEntryMouseTest, LosingTheMouseCaptureEndsTheDragSelection)
{
	MakeEntry().SetText("hello world");
	MoveTo(CharX(1), ROW_Y);
	Press(MOUSE_LEFT);
	MoveTo(CharX(3), ROW_Y);
	ASSERT_EQ(Selection(), std::make_pair(1, 3));
	// The capture goes to another panel and is then cleared while the left button is still down,
	// so only the loss of capture can have ended the drag.
	GuiInput().SetMouseCapture(m_pTarget->GetPanelHandle());
	RunFrame();
	GuiInput().SetMouseCapture(0);
	MoveTo(CharX(7), ROW_Y);
	EXPECT_EQ(Selection(), std::make_pair(1, 3)) << "the mouse no longer drags it";
}

TEST_F(CTextEntryMouseTest, EndOnALongLineScrollsInOnePass)
{
	constexpr int nLength = 4000;
	constexpr int nShown = 24; // 3 + 24 * 8 stays inside 200 - 1 pixels
	MakeEntry().SetText(std::wstring(nLength, L'a').c_str());
	Focus();
	// Reset after the focus frame, so that only the work done for the End key is counted.
	m_Surface.m_nCharWidthQueries = 0;
	PressKey(KEY_END);
	int line = 0;
	EXPECT_EQ(Entry().GetStartDrawIndex(line), nLength - nShown);
	// Measuring the 24 shown characters again at each of 3976 scroll steps would take 95424
	// queries, above the limit of 80000.
	EXPECT_LT(m_Surface.m_nCharWidthQueries, 20L * nLength) << "not a measurement per scrolled character";

	m_Surface.m_nCharWidthQueries = 0;
	Entry().SetSize(400, 24);
	RunFrame();
	// 3 + 49 * 8 = 395 fits inside 399 pixels and a fiftieth character would reach 403, so the
	// start moves back from 3976 to 3951.
	EXPECT_EQ(Entry().GetStartDrawIndex(line), nLength - 49) << "a wider entry takes characters back";
	EXPECT_LT(m_Surface.m_nCharWidthQueries, 20L * nLength);
}
} // namespace textentrytest
