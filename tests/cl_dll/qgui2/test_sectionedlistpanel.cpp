// The sectioned list driven through the host's frames and input: display order
// by sort rule, the layout of sections and rows, reused rows, header colours,
// the wheel, arrow and page keys, selection by press, cell bounds, scrolling
// to an item, edit mode, records without data, a full item pool, removed rows
// and replaced image lists.
#include "sectionedlistfixture.h"

#include "interfaces/qguikeycodes.h"
#include "qgui2/controls/imagelist.h"
#include "qgui2/controls/label.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace sectionedlisttest
{
// Items go to the two sections in turn, so item IDs 0, 2 and 4 belong to the sorted section and 1,
// 3 and 5 to the other. A list that simply showed its items by ID would fail here. Sections come
// in the order they were added, which puts the sorted one in the first three places.
TEST_F(CSectionedListTest, ASortedSectionIsAscendingWhateverTheOrderOfAdditionAndAnUnsortedOneKeepsThatOrder)
{
	const std::vector<std::vector<int>> additions = {{1, 2, 3}, {3, 1, 2}, {2, 3, 1}, {3, 2, 1}};
	for (const std::vector<int> &scores : additions)
	{
		SCOPED_TRACE(testing::Message() << "scores added " << scores[0] << scores[1] << scores[2]);
		qgui::SectionedListPanel &list = MakeList();
		AddSection(1, "sorted", &ScoreBelow);
		AddSection(2, "unsorted");
		std::vector<int> sortedIDs;
		std::vector<int> unsortedIDs;
		for (int score : scores)
		{
			sortedIDs.push_back(AddScored(1, "s", score));
			unsortedIDs.push_back(AddScored(2, "u", score));
		}
		Settle();
		std::vector<int> shown = Order();
		ASSERT_EQ(shown.size(), 6u);
		std::vector<int> shownScores;
		for (int row = 0; row < 3; ++row)
			shownScores.push_back(list.GetItemData(shown[row])->GetInt("score"));
		EXPECT_EQ(shownScores, (std::vector<int>{1, 2, 3}));
		EXPECT_EQ(std::vector<int>(shown.begin() + 3, shown.end()), unsortedIDs) << "in order of addition";
		for (int row = 1; row < 6; ++row)
			EXPECT_LT(RowY(shown[row - 1]), RowY(shown[row])) << "rows are laid out in display order";
	}
}

// The expected order comes from a plain model: each item in turn is inserted before the first
// placed item the rule puts it ahead of. The rule decides where ties go. With equal scores a and
// then b, strictly below gives a, b, while at most gives b, a. At most is not the strict ordering
// std::sort demands, so the list cannot simply hand such a rule to it.
TEST_F(CSectionedListTest, TiesArePlacedAsInsertingTheItemsOneByOneWouldPlaceThem)
{
	struct SortCase_t
	{
		const char *m_pszRule;
		qgui::SectionSortFunc_t m_pfnSort;
	};
	const SortCase_t cases[] = {{"strictly below", &ScoreBelow}, {"at most", &ScoreAtMost}};
	for (const SortCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszRule);
		qgui::SectionedListPanel &list = MakeList();
		AddSection(4, "ties", c.m_pfnSort);
		// Many ties, in an order that is neither ascending nor descending.
		std::vector<int> added;
		// In each run of five the formula gives the scores 0 to 4 once, in a shifted order: 0, 2,
		// 4, 1, 3 and then 1, 3 and so on. Over 48 items a score comes nine or ten times.
		for (int i = 0; i < 48; ++i)
			added.push_back(AddScored(4, "t", (i * 7 + i / 5) % 5));

		// Each item before the first placed item it must precede, else at the end.
		std::vector<int> expected;
		for (int itemID : added)
		{
			auto position = std::find_if(expected.begin(), expected.end(),
										 [&](int placed) { return c.m_pfnSort(&list, itemID, placed); });
			expected.insert(position, itemID);
		}
		Settle();
		EXPECT_EQ(Order(), expected);
		// A changed item is placed again, from scratch.
		KeyValues *pData = list.GetItemData(added[10])->DeepCopy();
		pData->SetInt("score", 2);
		list.ModifyItem(added[10], 4, pData);
		// The copy belongs to the test and goes before the rows are sorted again, so the list must
		// be working from a record of its own.
		pData->Destroy();
		std::vector<int> replaced;
		// The modified item keeps its turn in the order of addition; it is not treated as if it
		// had been added last.
		for (int itemID : added)
		{
			auto position = std::find_if(replaced.begin(), replaced.end(),
										 [&](int placed) { return c.m_pfnSort(&list, itemID, placed); });
			replaced.insert(position, itemID);
		}
		// Sorts at once, so the order can be read without running frames.
		list.RebuildSortedRows();
		EXPECT_EQ(Order(), replaced);
	}
}

TEST_F(CSectionedListTest, AnEmptySectionTakesNoRoomUnlessItIsAlwaysVisible)
{
	struct EmptyCase_t
	{
		bool m_bAlwaysVisible;
		int m_nThirdHeaderY;
	};
	// First header at 5, its one row, then the 8-pixel gap.
	const int afterFirst = 5 + HEADER_TALL + LINE_TALL + 8;
	// With a header of 23 and a line of 20, the third header is at 5 + 23 + 20 + 8 = 56 when the
	// empty section is skipped. When it is shown, its header and the gap after it add 31, which
	// gives 87.
	const EmptyCase_t cases[] = {{false, afterFirst}, {true, afterFirst + HEADER_TALL + 8}};
	for (const EmptyCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "always visible " << c.m_bAlwaysVisible);
		qgui::SectionedListPanel &list = MakeList();
		AddSection(1, "first");
		AddSection(2, "empty");
		AddSection(3, "third");
		// The argument is the section's position, not its ID: position 1 is the section with ID 2,
		// the one left without items.
		list.SetSectionAlwaysVisible(1, c.m_bAlwaysVisible);
		AddScored(1, "a", 1);
		const int thirdItem = AddScored(3, "c", 1);
		Settle();
		qgui::Panel *pEmpty = list.FindChildByName("empty");
		qgui::Panel *pThird = list.FindChildByName("third");
		ASSERT_NE(pEmpty, nullptr);
		ASSERT_NE(pThird, nullptr);
		EXPECT_EQ(pEmpty->IsVisible(), c.m_bAlwaysVisible);
		int x = 0, y = 0;
		pThird->GetPos(x, y);
		EXPECT_EQ(x, 5);
		EXPECT_EQ(y, c.m_nThirdHeaderY);
		EXPECT_EQ(RowY(thirdItem), c.m_nThirdHeaderY + HEADER_TALL);
		int wide = 0, tall = 0;
		list.GetContentSize(wide, tall);
		// The content ends with the gap that follows the last section as well.
		EXPECT_EQ(tall, c.m_nThirdHeaderY + HEADER_TALL + LINE_TALL + 8);
	}
}

TEST_F(CSectionedListTest, AnItemWithoutAColumnsKeyShowsAnEmptyCell)
{
	qgui::SectionedListPanel &list = MakeList();
	AddSection(1, "players");
	KeyValues *pData = new KeyValues("data");
	// The score key is left out on purpose, so the row must draw the name and nothing after it.
	pData->SetString("name", "alice");
	const int itemID = list.AddItem(1, pData);
	// The record is gone before the first frame paints, so the row's text has to come from the
	// list's own copy.
	pData->Destroy();
	const int fullID = AddScored(1, "bob", 42);
	Settle();
	m_Surface.Forget();
	RunFrame();
	std::vector<qgui::Panel *> rows = Rows();
	ASSERT_EQ(rows.size(), 2u);
	EXPECT_EQ(m_Surface.TextDrawnBy(rows[0]->GetPanelHandle()), L"alice");
	EXPECT_EQ(m_Surface.TextDrawnBy(rows[1]->GetPanelHandle()), L"bob42");
	EXPECT_EQ(list.GetItemSection(itemID), 1);
	EXPECT_EQ(list.GetItemSection(fullID), 1);
}

TEST_F(CSectionedListTest, ARecordOfNoneIsKeptAsNoDataAndTheRowShowsUnset)
{
	qgui::SectionedListPanel &list = MakeList();
	AddSection(1, "players");
	const int itemID = list.AddItem(1, nullptr);
	ASSERT_EQ(itemID, 0);
	EXPECT_EQ(list.GetItemData(itemID), nullptr);
	const int otherID = AddScored(1, "bob", 1);
	// A null record replaces the data the item had; it does not leave the old record in place.
	EXPECT_TRUE(list.ModifyItem(otherID, 1, nullptr));
	EXPECT_EQ(list.GetItemData(otherID), nullptr);
	Settle();
	for (qgui::Panel *pRow : Rows())
	{
		char text[32] = {};
		// The rows are labels, and a row without data keeps this text because nothing has filled
		// its cells.
		static_cast<qgui::Label *>(pRow)->GetText(text, sizeof(text));
		EXPECT_STREQ(text, "< unset >");
	}
}

TEST_F(CSectionedListTest, AfterDeleteAllItemsTheNextItemIsZeroInTheFirstHiddenRow)
{
	qgui::SectionedListPanel &list = MakeList();
	AddSection(1, "players");
	for (int i = 0; i < 3; ++i)
		AddScored(1, "p", i);
	Settle();
	list.SetSelectedItem(1);
	// The same row panels are compared again below, to show that emptying the list hides its rows
	// and keeps them for reuse.
	const std::vector<qgui::Panel *> before = Rows();
	ASSERT_EQ(before.size(), 3u);

	list.DeleteAllItems();
	EXPECT_EQ(list.GetItemCount(), 0);
	EXPECT_EQ(list.GetSelectedItem(), -1);
	for (qgui::Panel *pRow : before)
		EXPECT_FALSE(pRow->IsVisible());

	// Numbering starts over after the list is emptied, so the first new item gets ID 0 and the
	// next one 1.
	EXPECT_EQ(AddScored(1, "again", 7), 0);
	m_Surface.Forget();
	Settle();
	EXPECT_EQ(Rows(), before) << "no new row was made";
	EXPECT_TRUE(before[0]->IsVisible());
	EXPECT_FALSE(before[1]->IsVisible());
	EXPECT_FALSE(before[2]->IsVisible());
	// The score is drawn after the name, so just the five letters of the name are compared.
	EXPECT_EQ(m_Surface.TextDrawnBy(before[0]->GetPanelHandle()).substr(0, 5), L"again");
	EXPECT_EQ(AddScored(1, "next", 8), 1);
}

TEST_F(CSectionedListTest, SectionFgColourAddressesTheSectionByPositionNotID)
{
	struct ColourCase_t
	{
		int m_nPosition;
		bool m_bFirstRed;
		bool m_bSecondRed;
	};
	// Position 1 is the second section added, although its ID is 3. Positions 2 and -1 lie outside
	// the two sections and must leave both headers in their scheme colour.
	const ColourCase_t cases[] = {{1, false, true}, {0, true, false}, {2, false, false}, {-1, false, false}};
	const Color red(255, 0, 0, 255);
	const Color headerText(255, 255, 0, 255);
	for (const ColourCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "position " << c.m_nPosition);
		qgui::SectionedListPanel &list = MakeList();
		// IDs in the opposite order of addition.
		AddSection(7, "seven");
		AddSection(3, "three");
		AddScored(7, "a", 1);
		AddScored(3, "b", 1);
		Settle();
		list.SetSectionFgColor(c.m_nPosition, red);
		m_Surface.Forget();
		Settle();
		const char *names[] = {"seven", "three"};
		const bool reds[] = {c.m_bFirstRed, c.m_bSecondRed};
		for (int i = 0; i < 2; ++i)
		{
			SCOPED_TRACE(names[i]);
			const HPanel header = list.FindChildByName(names[i])->GetPanelHandle();
			int titles = 0;
			for (const qguitest::SurfaceCall_t &call : m_Surface.m_Calls)
			{
				// A title may reach the surface letter by letter or as a whole string, so both
				// kinds of call are looked at.
				if (call.m_hPanel != header || (call.m_strOp != "Char" && call.m_strOp != "PrintText"))
					continue;
				++titles;
				EXPECT_EQ(call.m_Color, reds[i] ? red : headerText);
			}
			// Without this check a header that drew no title at all would pass the loop above.
			EXPECT_GT(titles, 0);
		}
	}
}

TEST_F(CSectionedListTest, AWheelNotchScrollsSixtyPixels)
{
	struct WheelCase_t
	{
		int m_nStart;
		int m_nDelta;
		int m_nValue;
	};
	// A notch up is positive and lowers the value: 100 - 1 * 60 = 40, and from 10 two notches down
	// give 10 + 120 = 130. The content is 5 + 23 + 20 * 20 + 8 = 436 tall in a window of 100, so
	// the value could go up to 336 and no case is clamped.
	const WheelCase_t cases[] = {{0, -1, 60}, {100, 1, 40}, {10, -2, 130}, {70, 1, 10}};
	for (const WheelCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "from " << c.m_nStart << " delta " << c.m_nDelta);
		MakeList(300, 100);
		AddSection(1, "players");
		for (int i = 0; i < 20; ++i)
			AddScored(1, "p", i);
		Settle();
		ASSERT_TRUE(Bar()->IsVisible());
		Bar()->SetValue(c.m_nStart);
		Settle();
		// The wheel goes to the panel under the cursor, so the cursor has to be over the list
		// first.
		MoveToList(50, 50);
		GuiInput().InternalMouseWheeled(c.m_nDelta);
		Settle();
		EXPECT_EQ(Bar()->GetValue(), c.m_nValue);
		// The first row is at 28 in the content, so at a value of 60 its position in the window is
		// 28 - 60 = -32.
		EXPECT_EQ(RowY(m_pList->GetItemIDFromRow(0)), 5 + HEADER_TALL - c.m_nValue) << "the rows follow";
	}
}

TEST_F(CSectionedListTest, ArrowKeysMoveTheSelectionInsideTheRows)
{
	struct ArrowCase_t
	{
		const char *m_pszWhat;
		// -1 stands for no selection.
		int m_nStartRow;
		KeyCode_t m_Key;
		int m_nRow;
	};
	const ArrowCase_t cases[] = {
		{"up without a selection selects the last row", -1, KEY_UP, 4},
		{"down without a selection starts from the first row", -1, KEY_DOWN, 0},
		{"down at the last row keeps it", 4, KEY_DOWN, 4},
		{"up at the first row keeps it", 0, KEY_UP, 0},
		{"up", 3, KEY_UP, 2},
		{"down", 1, KEY_DOWN, 2},
		{"left is swallowed", 2, KEY_LEFT, 2},
		{"right is swallowed", 2, KEY_RIGHT, 2},
	};
	for (const ArrowCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		qgui::SectionedListPanel &list = MakeList();
		// Sorting makes rows and IDs differ. The scores 40, 10, 30, 0 and 20 get IDs 0 to 4 but
		// are shown as IDs 3, 1, 4, 2, 0, so a key that stepped through the IDs instead of the
		// rows would be caught.
		AddSection(1, "players", &ScoreBelow);
		for (int score : {40, 10, 30, 0, 20})
			AddScored(1, "p", score);
		Settle();
		if (c.m_nStartRow >= 0)
			list.SetSelectedItem(list.GetItemIDFromRow(c.m_nStartRow));
		else
			SetKeyFocus(list.GetPanelHandle());
		Settle();
		m_pTarget->m_Received.clear();
		m_pHolder->m_Received.clear();
		TypeCode(c.m_Key);
		EXPECT_EQ(list.GetSelectedItem(), list.GetItemIDFromRow(c.m_nRow));
		// A key that leaves the selection where it was must not report it again. Left and right
		// fall under this too.
		const bool bMoved = c.m_nStartRow != c.m_nRow;
		EXPECT_EQ(m_pTarget->MessagesNamed("ItemSelected").size(), bMoved ? 1u : 0u);
		EXPECT_TRUE(m_pHolder->MessagesNamed("KeyCodeTyped").empty()) << "the list used the key";
	}
}

TEST_F(CSectionedListTest, OtherKeysGoOnToTheParent)
{
	qgui::SectionedListPanel &list = MakeList();
	AddSection(1, "players");
	AddScored(1, "p", 1);
	Settle();
	list.SetSelectedItem(0);
	Settle();
	TypeCode(KEY_ENTER);
	// The holder is the list's parent and gets the key as an ordinary message. It is no action
	// signal, so no sender follows the code.
	EXPECT_EQ(m_pHolder->MessagesNamed("KeyCodeTyped"),
			  (std::vector<std::string>{"keycodetyped code=" + std::to_string(KEY_ENTER)}));
}

TEST_F(CSectionedListTest, PageKeysWalkAListHeightOfLinesCountingSectionChangesTwice)
{
	struct PageCase_t
	{
		const char *m_pszWhat;
		// Rows of the first of two sections (the other section has the rest of ten).
		int m_nFirstSectionRows;
		// -1 stands for no selection, and in the scroll value below for one that is not checked.
		int m_nStartRow;
		KeyCode_t m_Key;
		int m_nRow;
		int m_nScrollValue;
	};
	// 100 tall with headers 23 tall: four lines a page.
	const PageCase_t cases[] = {
		{"page down without a selection starts from the first row", 10, -1, KEY_PAGE_DOWN, 4, -1},
		{"page down", 10, 2, KEY_PAGE_DOWN, 6, -1},
		{"page down stops at the last row", 10, 8, KEY_PAGE_DOWN, 9, -1},
		{"page up", 10, 6, KEY_PAGE_UP, 2, -1},
		{"page up passing the top", 10, 2, KEY_PAGE_UP, 0, 0},
		{"page up without a selection", 10, -1, KEY_PAGE_UP, 0, 0},
		{"page down over a section change", 3, 1, KEY_PAGE_DOWN, 4, -1},
		{"page up over a section change", 3, 5, KEY_PAGE_UP, 2, -1},
	};
	// A page is 100 / 23 = 4 lines, rounded down. With three rows in the first section, page down
	// from row 1 counts 1 for row 2, 2 for row 3 because it opens the second section, and 1 for
	// row 4, where it stops. Page up from row 5 counts 1, 1 and 2 and stops at row 2.
	for (const PageCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		qgui::SectionedListPanel &list = MakeList(300, 100);
		AddSection(1, "first");
		AddSection(2, "second");
		for (int i = 0; i < 10; ++i)
			AddScored(i < c.m_nFirstSectionRows ? 1 : 2, "p", i);
		Settle();
		if (c.m_nStartRow >= 0)
			list.SetSelectedItem(list.GetItemIDFromRow(c.m_nStartRow));
		else
			SetKeyFocus(list.GetPanelHandle());
		// The list starts away from the top, so a value of 0 afterwards can be told from one that
		// was never touched.
		Bar()->SetValue(50);
		Settle();
		TypeCode(c.m_Key);
		EXPECT_EQ(list.GetSelectedItem(), list.GetItemIDFromRow(c.m_nRow));
		if (c.m_nScrollValue >= 0)
		{
			EXPECT_EQ(Bar()->GetValue(), c.m_nScrollValue);
		}
		// The selected row is inside the window.
		const int y = RowY(list.GetSelectedItem());
		EXPECT_GE(y, 0);
		EXPECT_LE(y, 100 - HEADER_TALL);
	}
}

TEST_F(CSectionedListTest, APressOnTheEmptyAreaClearsTheSelection)
{
	qgui::SectionedListPanel &list = MakeList();
	AddSection(1, "players");
	AddScored(1, "a", 1);
	AddScored(1, "b", 2);
	Settle();
	// This is y = 53 in the list, 5 pixels into the second row, which runs from 48 to 68.
	MoveToList(40, 5 + HEADER_TALL + LINE_TALL + 5);
	Click();
	EXPECT_EQ(list.GetSelectedItem(), 1);
	// Action signals carry their sender as "panel".
	EXPECT_EQ(m_pTarget->MessagesNamed("ItemLeftClick"),
			  (std::vector<std::string>{"itemleftclick itemid=1 panel=?"}));
	EXPECT_EQ(m_pTarget->MessagesNamed("ItemSelected"), (std::vector<std::string>{"itemselected itemid=1 panel=?"}));

	// The two rows end at 68, so the cursor is now on empty ground below them.
	MoveToList(40, 180);
	Click();
	EXPECT_EQ(list.GetSelectedItem(), -1);
	// The messages have not been cleared since the first click, so its selection is still at the
	// front and the clearing one, with -1, follows it.
	EXPECT_EQ(m_pTarget->MessagesNamed("ItemSelected"),
			  (std::vector<std::string>{"itemselected itemid=1 panel=?", "itemselected itemid=-1 panel=?"}));
	Click();
	EXPECT_EQ(m_pTarget->MessagesNamed("ItemSelected").size(), 2u) << "nothing selected stays so quietly";
}

TEST_F(CSectionedListTest, CellBoundsWalkTheColumnsThatHaveACellInTheRow)
{
	struct CellCase_t
	{
		int m_nColumn;
		int m_nX;
		int m_nWide;
	};
	// An image column without an image list has no cell in the row; a negative
	// width takes the cell's content ("12345" is 40 wide).
	const CellCase_t cases[] = {{0, 150 + 40, 0}, {1, 0, 100}, {2, 100, 50}, {3, 150, 40}, {7, 190, 0}};
	qgui::SectionedListPanel &list = MakeList();
	list.AddSection(1, "players");
	list.AddColumnToSection(1, "icon", "", qgui::SectionedListPanel::COLUMN_IMAGE, 30);
	list.AddColumnToSection(1, "name", "Name", 0, 100);
	list.AddColumnToSection(1, "score", "Score", 0, 50);
	list.AddColumnToSection(1, "ping", "Ping", 0, -1);
	KeyValues *pData = new KeyValues("data");
	pData->SetString("name", "alice");
	pData->SetString("ping", "12345");
	// One record serves two items. The bounds are asked of item 1, so y must include the row above
	// it.
	list.AddItem(1, pData);
	list.AddItem(1, pData);
	pData->Destroy();
	Settle();
	for (const CellCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "column " << c.m_nColumn);
		int x = -1, y = -1, wide = -1, tall = -1;
		// The answer is true for a column without a cell as well; it is the item that has to
		// exist.
		EXPECT_TRUE(list.GetCellBounds(1, c.m_nColumn, x, y, wide, tall));
		EXPECT_EQ(x, c.m_nX);
		EXPECT_EQ(y, 5 + HEADER_TALL + LINE_TALL);
		EXPECT_EQ(wide, c.m_nWide);
		EXPECT_EQ(tall, LINE_TALL);
	}
	int x = -1, y = -1, wide = -1, tall = -1;
	EXPECT_FALSE(list.GetCellBounds(9, 1, x, y, wide, tall)) << "an unknown item";
	// The four outputs start at -1, which adds up to -4, so a sum of 0 shows that they are cleared
	// on failure and not left as they were.
	EXPECT_EQ(x + y + wide + tall, 0);
	list.DeleteAllItems();
	x = y = wide = tall = -1;
	EXPECT_FALSE(list.GetCellBounds(0, 1, x, y, wide, tall)) << "an emptied list";
	EXPECT_EQ(x + y + wide + tall, 0);
}

TEST_F(CSectionedListTest, ScrollToItemBringsTheRowIntoTheWindow)
{
	struct ScrollCase_t
	{
		int m_nStart;
		int m_nRow;
		int m_nValue;
	};
	// Rows at 28 + 20 r in the content; a window 100 tall keeps a header's height free.
	const ScrollCase_t cases[] = {
		{0, 9, 28 + 180 - 100 + HEADER_TALL},
		{120, 0, 28},
		{40, 3, 40},
		{0, 2, 0},
	};
	// Row 9 is at 208 and has to come up to 100 - 23 = 77 in the window, so the value becomes 208
	// - 77 = 131. Row 0 lies above a window scrolled to 120, so the value becomes its own top, 28.
	// Row 3 at 88 shows at 48 from a value of 40, and row 2 shows at 68 from 0; both are in view
	// and nothing moves.
	for (const ScrollCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "row " << c.m_nRow << " from " << c.m_nStart);
		qgui::SectionedListPanel &list = MakeList(300, 100);
		AddSection(1, "players");
		for (int i = 0; i < 10; ++i)
			AddScored(1, "p", i);
		Settle();
		Bar()->SetValue(c.m_nStart);
		Settle();
		// The bar is set within the call, so no frame is run before the check.
		list.ScrollToItem(list.GetItemIDFromRow(c.m_nRow));
		EXPECT_EQ(Bar()->GetValue(), c.m_nValue);
	}
	qgui::SectionedListPanel &list = MakeList(300, 200);
	AddSection(1, "players");
	AddScored(1, "p", 0);
	Settle();
	list.ScrollToItem(0);
	EXPECT_EQ(Bar()->GetValue(), 0) << "content that fits needs no scrolling";
	EXPECT_FALSE(Bar()->IsVisible());
}

// The editor is a panel the test owns and lends to the list. EnterEditMode takes it as a child and
// lays it over the cell; LeaveEditMode hides it and takes it out of the list again, which has to
// happen before the editor is deleted at the end of the case.
TEST_F(CSectionedListTest, EditModeCoversTheGivenColumnAndPassesKeysAndTheWheelToTheParent)
{
	struct EditCase_t
	{
		int m_nColumn;
		int m_nX;
		int m_nWide;
	};
	const EditCase_t cases[] = {{2, 150, 40}, {1, 100, 50}, {0, 0, 100}};
	for (const EditCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "column " << c.m_nColumn);
		qgui::SectionedListPanel &list = MakeList();
		AddSection(1, "players");
		list.AddColumnToSection(1, "ping", "Ping", 0, 40);
		AddScored(1, "a", 1);
		const int edited = AddScored(1, "b", 2);
		Settle();
		// Another item than the edited one is selected, so a down key wrongly used by the list
		// would move the selection to item 1.
		list.SetSelectedItem(0);
		auto pEditor = std::make_unique<qgui::Panel>(nullptr, "editor");
		list.EnterEditMode(edited, c.m_nColumn, pEditor.get());
		Settle();
		EXPECT_TRUE(list.IsInEditMode());
		EXPECT_EQ(pEditor->GetParent(), &list);
		EXPECT_TRUE(pEditor->IsVisible());
		int x = 0, y = 0, wide = 0, tall = 0;
		pEditor->GetBounds(x, y, wide, tall);
		EXPECT_EQ(x, c.m_nX);
		EXPECT_EQ(y, 5 + HEADER_TALL + LINE_TALL);
		EXPECT_EQ(wide, c.m_nWide);
		// The editor is as tall as a header, 23, and so reaches 3 pixels below its row of 20.
		EXPECT_EQ(tall, HEADER_TALL);

		m_pHolder->m_Received.clear();
		// With the focus on the editor, the key has to travel from it through the list to the
		// holder.
		SetKeyFocus(pEditor->GetPanelHandle());
		TypeCode(KEY_DOWN);
		MoveToList(x + 5, y + 5);
		GuiInput().InternalMouseWheeled(1);
		Settle();
		EXPECT_EQ(list.GetSelectedItem(), 0) << "the keys do not move the selection";
		EXPECT_EQ(m_pHolder->MessagesNamed("KeyCodeTyped"),
				  (std::vector<std::string>{"keycodetyped code=" + std::to_string(KEY_DOWN)}));
		EXPECT_EQ(m_pHolder->MessagesNamed("MouseWheeled"), (std::vector<std::string>{"mousewheeled delta=1"}));

		list.LeaveEditMode();
		EXPECT_FALSE(list.IsInEditMode());
		EXPECT_FALSE(pEditor->IsVisible());
		EXPECT_EQ(pEditor->GetParent(), nullptr);
		// The editor dies at the end of this pass and must not still hold the key focus.
		SetKeyFocus(0);
	}
}

TEST_F(CSectionedListTest, RemovingAnItemFreesItsIDAndItsRow)
{
	qgui::SectionedListPanel &list = MakeList();
	AddSection(1, "players");
	AddScored(1, "a", 1);
	AddScored(1, "b", 2);
	AddScored(1, "c", 3);
	Settle();
	list.SetSelectedItem(1);
	EXPECT_TRUE(list.RemoveItem(1));
	EXPECT_FALSE(list.RemoveItem(1));
	EXPECT_FALSE(list.IsItemIDValid(1));
	EXPECT_EQ(list.GetSelectedItem(), -1) << "the freed ID is not answered as the selection";
	// The order loses the item at once, while the row's panel is gone only after the frames below.
	EXPECT_EQ(Order(), (std::vector<int>{0, 2}));
	Settle();
	EXPECT_EQ(Rows().size(), 2u) << "the row is deleted";
	EXPECT_EQ(AddScored(1, "d", 4), 1) << "the freed ID comes first";
	// This is one past the largest ID in use: with the items 0, 1 and 2 it is 3, and so it suits
	// as the end of a loop.
	EXPECT_EQ(list.GetHighestItemID(), 3);
	// Besides the IDs just outside the range, two are chosen for their low 16 bits: 65537 would be
	// cut to 1 and 1 << 20 to 0, both valid items. An ID must therefore be checked before it is
	// narrowed.
	for (int itemID : {-1, 3, 65536 + 1, 1 << 20})
	{
		EXPECT_FALSE(list.IsItemIDValid(itemID)) << itemID;
		EXPECT_FALSE(list.ModifyItem(itemID, 1, nullptr)) << itemID;
		EXPECT_EQ(list.GetItemData(itemID), nullptr) << itemID;
		EXPECT_EQ(list.GetItemSection(itemID), -1) << itemID;
	}
}

TEST_F(CSectionedListTest, AFullItemPoolRefusesTheItemWithoutEndingTheProgram)
{
	qgui::SectionedListPanel &list = MakeList();
	AddSection(1, "players");
	int last = -1;
	// The pool holds 0xFFFF items with the IDs 0 to 0xFFFE. Null records are enough, since only
	// the IDs matter here.
	for (int i = 0; i < 0xFFFF; ++i)
		last = list.AddItem(1, nullptr);
	ASSERT_EQ(last, 0xFFFE);
	// A refused item is answered with -1 and leaves the count as it was.
	EXPECT_EQ(list.AddItem(1, nullptr), -1);
	EXPECT_EQ(list.GetItemCount(), 0xFFFF);
	EXPECT_TRUE(list.RemoveItem(5));
	EXPECT_EQ(list.AddItem(1, nullptr), 5) << "a freed ID is taken again";
}
TEST_F(CSectionedListTest, ColumnsAreFoundBySectionIDWithNamesAndTitlesCutToTheirRoom)
{
	qgui::SectionedListPanel &list = MakeList();
	list.AddSection(5, "five");
	const std::string longName(40, 'n');
	const std::wstring longTitle(70, L't');
	EXPECT_TRUE(list.AddColumnToSection(5, longName.c_str(), longTitle.c_str(), 16, 70));
	EXPECT_FALSE(list.AddColumnToSection(6, "score", L"Score", 0, 50)) << "no such section";
	EXPECT_EQ(list.GetColumnCountBySection(5), 1);
	EXPECT_EQ(list.GetColumnCountBySection(6), 0);
	// A name keeps 31 characters and a title 63; what goes beyond is cut off without making the
	// call fail.
	EXPECT_EQ(std::string(list.GetColumnNameBySection(5, 0)), longName.substr(0, 31));
	EXPECT_EQ(std::wstring(list.GetColumnTextBySection(5, 0)), longTitle.substr(0, 63));
	EXPECT_EQ(list.GetColumnFlagsBySection(5, 0), 16);
	EXPECT_EQ(list.GetColumnWidthBySection(5, 0), 70);
	// One index below and one past the single column. Pointers come back null and numbers 0, so a
	// caller can't tell a bad index from a column without flags by the flags alone.
	for (int column : {-1, 1})
	{
		SCOPED_TRACE(testing::Message() << "column " << column);
		EXPECT_EQ(list.GetColumnNameBySection(5, column), nullptr);
		EXPECT_EQ(list.GetColumnTextBySection(5, column), nullptr);
		EXPECT_EQ(list.GetColumnFlagsBySection(5, column), 0);
		EXPECT_EQ(list.GetColumnWidthBySection(5, column), 0);
	}
	// The name to match is as long as the stored, cut one and differs from it just in case.
	const std::string upperName(31, 'N');
	EXPECT_TRUE(list.ModifyColumn(5, upperName.c_str(), L"Renamed")) << "names match in any case";
	EXPECT_EQ(std::wstring(list.GetColumnTextBySection(5, 0)), L"Renamed");
	EXPECT_FALSE(list.ModifyColumn(5, "missing", L"x"));
	EXPECT_FALSE(list.ModifyColumn(6, upperName.c_str(), L"x"));

	const std::string longNarrowTitle(70, 'u');
	EXPECT_TRUE(list.AddColumnToSection(5, "narrow", longNarrowTitle.c_str(), 0, 20));
	EXPECT_EQ(std::wstring(list.GetColumnTextBySection(5, 1)), std::wstring(63, L'u'))
		<< "a narrow title keeps as many characters as a wide one";
}

TEST_F(CSectionedListTest, ARemovedItemsRowIsHiddenAtOnce)
{
	qgui::SectionedListPanel &list = MakeList();
	AddSection(1, "players");
	AddScored(1, "a", 1);
	AddScored(1, "b", 2);
	Settle();
	const std::vector<qgui::Panel *> rows = Rows();
	ASSERT_EQ(rows.size(), 2u);
	ASSERT_TRUE(list.RemoveItem(1));
	// No frame runs between the removal and this check: hiding is immediate, while the deletion of
	// the panel waits for a frame.
	EXPECT_FALSE(rows[1]->IsVisible()) << "not drawn nor pressed until it is deleted";
	EXPECT_TRUE(rows[0]->IsVisible());
}

TEST_F(CSectionedListTest, EditModeEndsWhenTheEditedItemGoes)
{
	struct EditGoneCase_t
	{
		const char *m_pszWhat;
		// -1 deletes all the items.
		int m_nRemoved;
		bool m_bStillEditing;
	};
	const EditGoneCase_t cases[] = {
		{"the edited item is removed", 1, false},
		{"another item is removed", 0, true},
		{"all the items are deleted", -1, false},
	};
	for (const EditGoneCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		qgui::SectionedListPanel &list = MakeList();
		AddSection(1, "players");
		AddScored(1, "a", 1);
		const int edited = AddScored(1, "b", 2);
		Settle();
		auto pEditor = std::make_unique<qgui::Panel>(nullptr, "editor");
		list.EnterEditMode(edited, 1, pEditor.get());
		Settle();
		ASSERT_TRUE(list.IsInEditMode());
		// The list has to let go of the editor by itself in these calls; LeaveEditMode comes only
		// after the checks.
		if (c.m_nRemoved < 0)
			list.DeleteAllItems();
		else
			list.RemoveItem(c.m_nRemoved);
		EXPECT_EQ(list.IsInEditMode(), c.m_bStillEditing);
		EXPECT_EQ(pEditor->IsVisible(), c.m_bStillEditing);
		// For the case still editing, this gives the editor back before it is deleted. In the
		// other two cases edit mode is already over, and a second call must do no harm.
		list.LeaveEditMode();
		SetKeyFocus(0);
	}
}

TEST_F(CSectionedListTest, AnOwnedImageListIsDeletedWhenAnotherReplacesIt)
{
	// The leak checker of the test build reports the first list when it is not deleted.
	qgui::SectionedListPanel &list = MakeList();
	qgui::ImageList *pFirst = new qgui::ImageList(false);
	list.SetImageList(pFirst, true);
	// The replaced list and the new one are the same here, so deleting the old one without
	// comparing them would leave the panel with a dead pointer.
	list.SetImageList(pFirst, true);
	EXPECT_EQ(list.GetImageList(), pFirst) << "setting the same list again keeps it";
	qgui::ImageList *pSecond = new qgui::ImageList(false);
	// From here on pFirst points to a deleted list and must not be used; pSecond belongs to the
	// panel.
	list.SetImageList(pSecond, true);
	EXPECT_EQ(list.GetImageList(), pSecond);
}

TEST_F(CSectionedListTest, RemovingAllSectionsEmptiesTheListButKeepsTheItems)
{
	qgui::SectionedListPanel &list = MakeList();
	AddSection(1, "players");
	AddScored(1, "a", 1);
	AddScored(1, "b", 2);
	Settle();
	ASSERT_NE(list.FindChildByName("players"), nullptr);
	list.RemoveAllSections();
	// The count covers the items shown in sections, so it falls to 0 although both IDs below are
	// still valid.
	EXPECT_EQ(list.GetItemCount(), 0);
	EXPECT_EQ(list.GetColumnCountBySection(1), 0);
	EXPECT_TRUE(list.IsItemIDValid(0));
	EXPECT_TRUE(list.IsItemIDValid(1));
	Settle();
	// The header is looked for after frames have run, because its deletion is not immediate.
	EXPECT_EQ(list.FindChildByName("players"), nullptr) << "the header is deleted";
}

TEST_F(CSectionedListTest, LineSpacingComesFromTheResourceKey)
{
	struct SpacingCase_t
	{
		const char *m_pszWhat;
		bool m_bPresent;
		int m_nSpacing;
		int m_nRowTall;
	};
	// A missing key and a 0 both give the default of 20. Other values are held between 1 and 1024,
	// so -5 gives 1 and two billion gives 1024, which keeps sums over many rows from overflowing.
	const SpacingCase_t cases[] = {
		{"absent", false, 0, 20},
		{"zero", true, 0, 20},
		{"thirty", true, 30, 30},
		{"huge", true, 2000000000, 1024},
		{"negative", true, -5, 1},
		{"the largest kept", true, 1024, 1024},
	};
	for (const SpacingCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		qgui::SectionedListPanel &list = MakeList();
		KeyValues *pSettings = new KeyValues("list");
		if (c.m_bPresent)
			pSettings->SetInt("linespacing", c.m_nSpacing);
		list.ApplySettings(pSettings);
		pSettings->Destroy();
		// The bounds are given after the settings, whose record names no position or size.
		list.SetBounds(LIST_X, LIST_Y, 300, 200);
		AddSection(1, "players");
		const int first = AddScored(1, "a", 1);
		const int second = AddScored(1, "b", 2);
		Settle();
		int x = 0, y = 0, wide = 0, tall = 0;
		ASSERT_TRUE(list.GetCellBounds(first, 0, x, y, wide, tall));
		EXPECT_EQ(tall, c.m_nRowTall);
		// Rows follow each other without a gap, so the distance between two of them is the line
		// height itself.
		EXPECT_EQ(RowY(second) - RowY(first), c.m_nRowTall);
	}
}

TEST_F(CSectionedListTest, TheScrollBarShowsOnlyWhenAllowedAndTheRowsDoNotFit)
{
	struct BarCase_t
	{
		bool m_bAllowed;
		int m_nItems;
		bool m_bShown;
	};
	// Twenty rows make 5 + 23 + 400 + 8 = 436 pixels and need the bar in a window of 100; two make
	// 76 and fit.
	const BarCase_t cases[] = {{true, 20, true}, {false, 20, false}, {true, 2, false}};
	for (const BarCase_t &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "allowed " << c.m_bAllowed << ", " << c.m_nItems << " items");
		qgui::SectionedListPanel &list = MakeList(300, 100);
		list.SetVerticalScrollbar(c.m_bAllowed);
		AddSection(1, "players");
		for (int i = 0; i < c.m_nItems; ++i)
			AddScored(1, "p", i);
		Settle();
		EXPECT_EQ(Bar()->IsVisible(), c.m_bShown);
		int wide = 0, tall = 0;
		list.GetContentSize(wide, tall);
		EXPECT_EQ(wide, 300);
		// The height counts the full content whether or not the bar is shown, so it can exceed the
		// list's own height.
		EXPECT_EQ(tall, 5 + HEADER_TALL + LINE_TALL * c.m_nItems + 8);
		if (!c.m_bShown)
			continue;
		int x = 0, y = 0;
		Bar()->GetPos(x, y);
		EXPECT_EQ(x, 300 - Bar()->GetWide() - 2);
		int min = -1, max = -1;
		Bar()->GetRange(min, max);
		// The range is the whole content and the window the list's height, so the largest value is
		// their difference, 436 - 100 = 336, where the end of the content meets the bottom of the
		// list.
		EXPECT_EQ(max, tall);
		EXPECT_EQ(Bar()->GetRangeWindow(), 100);
		EXPECT_EQ(Rows()[0]->GetWide(), 300 - 10 - Bar()->GetWide()) << "the rows leave room for the bar";
	}
}
} // namespace sectionedlisttest
