// The text entry under the mouse: a click places the cursor and takes the
// focus, dragging selects (shift+click extends), a double click selects a
// word, and the right button opens the "EditMenu" of Cut, Copy and Paste
// beside the pointer, its rows enabled as the selection and settings allow.
#include "textentryfixture.h"

#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menuitem.h"

namespace textentrytest
{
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
	// The entry's edit menu, or null.
	qgui::Menu *EditMenu()
	{
		for (int i = 0; i < Entry().GetChildCount(); ++i)
		{
			qgui::Panel *pChild = Entry().GetChild(i);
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
	const Case cases[] = {
		{CharX(2), 2},			// the left half of the third character
		{CharX(2) + 5, 3},		// its right half
		{ENTRY_X + 1, 0},		// left of the margin
		{ENTRY_X + 150, 5},		// past the end
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nX);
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
	MoveTo(CharX(1), ROW_Y);
	Press(MOUSE_LEFT);
	MoveTo(CharX(4), ROW_Y);
	EXPECT_EQ(Selection(), std::make_pair(1, 4));
	Release(MOUSE_LEFT);
	EXPECT_EQ(Selection(), std::make_pair(1, 4)) << "kept after the release";
	EXPECT_EQ(GuiInput().GetMouseCapture(), 0u);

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
	m_pEntry->SetBounds(500, 440, 140, 40);
	RunFrame();
	MoveTo(630, 470);
	Press(MOUSE_RIGHT);
	Release(MOUSE_RIGHT);
	qgui::Menu *pMenu = EditMenu();
	ASSERT_NE(pMenu, nullptr);
	int x = 0, y = 0, wide = 0, tall = 0;
	pMenu->GetBounds(x, y, wide, tall);
	ASSERT_GT(wide, 10);
	ASSERT_GT(tall, 10);
	EXPECT_EQ(x, 630 - wide);
	EXPECT_EQ(y, 470 - tall);
}

TEST_F(CTextEntryMouseTest, TheEditMenuMessagesCutCopyAndPaste)
{
	MakeEntry().SetText("hello");
	Entry().SelectAll();
	Entry().PostMessage(&Entry(), new KeyValues("DoCopySelected"));
	RunFrame();
	EXPECT_EQ(ClipboardText(), L"hello");
	Entry().PostMessage(&Entry(), new KeyValues("DoCutSelected"));
	RunFrame();
	EXPECT_EQ(EntryText(), L"");
	EXPECT_EQ(GuiInput().GetFocus(), Entry().GetPanelHandle()) << "the entry takes the focus";
	Entry().PostMessage(&Entry(), new KeyValues("DoPaste"));
	Entry().PostMessage(&Entry(), new KeyValues("DoPaste"));
	RunFrame();
	EXPECT_EQ(EntryText(), L"hellohello");
	RunFrame();
	EXPECT_EQ(TargetMessages("TextChanged"), 3u) << "the cut and each paste";
}
} // namespace textentrytest
