// The sectioned list's rows through the host's frames and input: where item
// cells and header titles are drawn, titles running on over empty ones, the
// divider, the messages of clicks, image cells and the text and background
// colours by selection, focus, edit mode and the row's own colour, rows without
// data or with fewer columns, and double clicks that remove the row.
#include "sectionedlistfixture.h"

#include "interfaces/qguikeycodes.h"
#include "qgui2/controls/iimage.h"
#include "qgui2/controls/imagelist.h"
#include "qgui2/controls/label.h"

#include <string>
#include <vector>

namespace sectionedlistrowstest
{
using sectionedlisttest::CSectionedListTest;

// An 8 by 8 picture that counts how often it is drawn.
class CCountingImage final : public qgui::IImage
{
public:
	// Tests compare this count before and after some frames, so it only has to grow while the
	// image is shown; the exact number of paints is not checked.
	void Paint() override { ++m_nPaints; }
	void SetPos(int x, int y) override
	{
		m_nX = x;
		m_nY = y;
	}
	void GetContentSize(int &wide, int &tall) override { wide = tall = 8; }
	void GetSize(int &wide, int &tall) override { wide = tall = 8; }
	// Size and colour requests are ignored, so the picture stays 8 by 8 whatever the row asks of
	// it.
	void SetSize(int, int) override {}
	void SetColor(Color) override {}

	int m_nPaints = 0;
	int m_nX = 0;
	int m_nY = 0;
};

// The characters one panel drew, each with its x and colour.
struct DrawnChar_t
{
	wchar_t m_ch;
	int m_nX;
	Color m_Color;
};

// Adds helpers to the fixture that read back the recorded surface calls. The record keeps growing
// over frames, so a test calls m_Surface.Forget() before the frames it wants to judge; otherwise
// FirstDrawn would find a drawing from an older state.
class CSectionedRowsTest : public CSectionedListTest
{
protected:
	// Flattens the panel's text calls into single characters, in the order they were recorded. A
	// text drawn in several frames appears several times.
	std::vector<DrawnChar_t> CharsDrawnBy(qgui::Panel *pPanel)
	{
		std::vector<DrawnChar_t> chars;
		for (const qguitest::SurfaceCall_t &call : m_Surface.m_Calls)
		{
			if (call.m_hPanel != pPanel->GetPanelHandle() || (call.m_strOp != "Char" && call.m_strOp != "PrintText"))
				continue;
			// A call may carry a whole string, so each character's x is worked out from its index:
			// "abc" drawn at 100 gives 100, 108 and 116.
			for (size_t i = 0; i < call.m_Text.size(); ++i)
				chars.push_back({call.m_Text[i], call.m_n[0] + static_cast<int>(i) * 8, call.m_Color});
		}
		return chars;
	}
	// The x and colour of the first drawing of that character by the panel.
	const DrawnChar_t *FirstDrawn(const std::vector<DrawnChar_t> &chars, wchar_t ch)
	{
		// The result points into the caller's vector, so that vector has to be a named local that
		// outlives the pointer, not a temporary.
		for (const DrawnChar_t &drawn : chars)
		{
			if (drawn.m_ch == ch)
				return &drawn;
		}
		return nullptr;
	}
	// Gives null for no rows as well as for several, so the null check in the tests also proves
	// that the list has exactly one row.
	qgui::Panel *OnlyRow()
	{
		std::vector<qgui::Panel *> rows = Rows();
		return rows.size() == 1 ? rows[0] : nullptr;
	}
};

// The tested column sits between two plain ones: "name" fixes its start at 100, and "next" shows
// where it ends. This checks a cell's alignment apart from the width its column takes up.
TEST_F(CSectionedRowsTest, CellsArePlacedByTheirColumnsFlags)
{
	struct CellCase_t
	{
		const char *m_pszWhat;
		int m_nFlags;
		int m_nWidth;
		const char *m_pszText;
		// Expected x of the letter 'a'. Right-aligned, "abc" starts at 126 and "ab" at 134, so
		// both end at 150. Centred, 12 of the 26 spare pixels lie to the left of the text, giving
		// 112.
		int m_nTextX;
		// Expected start of the third column: 100 plus the fixed width of 50, or, for a width of
		// -1, 100 plus the 24 pixels of the text.
		int m_nNextColumnX;
	};
	// The second column starts at 100; "abc" is 24 wide and "ab" 16 (8 a character).
	const CellCase_t cases[] = {
		{"left", 0, 50, "abc", 100, 150},
		{"right-aligned", qgui::SectionedListPanel::COLUMN_RIGHT, 50, "abc", 100 + 50 - 24, 150},
		{"right-aligned, narrower text", qgui::SectionedListPanel::COLUMN_RIGHT, 50, "ab", 100 + 50 - 16, 150},
		{"centred", qgui::SectionedListPanel::COLUMN_CENTER, 50, "abc", 100 + 12, 150},
		{"content wide", 0, -1, "abc", 100, 124},
	};
	for (const CellCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		qgui::SectionedListPanel &list = MakeList();
		list.AddSection(1, "players");
		list.AddColumnToSection(1, "name", "Name", 0, 100);
		list.AddColumnToSection(1, "cell", "Cell", c.m_nFlags, c.m_nWidth);
		list.AddColumnToSection(1, "next", "Next", 0, 30);
		KeyValues *pData = new KeyValues("data");
		pData->SetString("name", "N");
		pData->SetString("cell", c.m_pszText);
		pData->SetString("next", "Z");
		list.AddItem(1, pData);
		// The test destroys its own record before the frames that draw the row, so the cells must
		// not depend on it by then.
		pData->Destroy();
		m_Surface.Forget();
		Settle();
		qgui::Panel *pRow = OnlyRow();
		ASSERT_NE(pRow, nullptr);
		const std::vector<DrawnChar_t> chars = CharsDrawnBy(pRow);
		// 'N', 'a' and 'Z' each occur in one cell only, so the first drawing of a letter tells
		// where its column's text begins.
		const DrawnChar_t *pName = FirstDrawn(chars, L'N');
		const DrawnChar_t *pCell = FirstDrawn(chars, L'a');
		const DrawnChar_t *pNext = FirstDrawn(chars, L'Z');
		ASSERT_TRUE(pName && pCell && pNext);
		EXPECT_EQ(pName->m_nX, 6) << "the first text column is inset";
		EXPECT_EQ(pCell->m_nX, c.m_nTextX);
		EXPECT_EQ(pNext->m_nX, c.m_nNextColumnX);
	}
}

TEST_F(CSectionedRowsTest, AHeaderTitleRunsOnOverLaterColumnsWithoutATitle)
{
	struct TitleCase_t
	{
		const char *m_pszWhat;
		const char *m_pszSecondTitle;
		int m_nSecondFlags;
		// Whether all eight characters have to be drawn. The first column alone holds five of them
		// (40 / 8); with the second column's 60 there is room for 100 pixels, more than the 64
		// needed.
		bool m_bWholeFirstTitle;
	};
	// "ABCDEFGH" is 64 wide, its column 40: it fits only with the second column's 60.
	const TitleCase_t cases[] = {
		{"empty second title", "", 0, true},
		{"hidden second title", "X", qgui::SectionedListPanel::COLUMN_HIDDEN, true},
		{"second title shown", "X", 0, false},
	};
	for (const TitleCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		qgui::SectionedListPanel &list = MakeList();
		list.AddSection(1, "players");
		list.AddColumnToSection(1, "name", "ABCDEFGH", 0, 40);
		list.AddColumnToSection(1, "score", c.m_pszSecondTitle, c.m_nSecondFlags, 60);
		AddScored(1, "p", 1);
		m_Surface.Forget();
		Settle();
		// The header panel carries the section's name, which is how the test finds it among the
		// list's children.
		qgui::Panel *pHeader = list.FindChildByName("players");
		ASSERT_NE(pHeader, nullptr);
		const std::wstring drawn = m_Surface.TextDrawnBy(pHeader->GetPanelHandle());
		// Only the presence of the complete title is compared, so a cut title may end in any way.
		EXPECT_EQ(drawn.find(L"ABCDEFGH") != std::wstring::npos, c.m_bWholeFirstTitle)
			<< std::string(drawn.begin(), drawn.end());
		// The mask 1 has to match COLUMN_HIDDEN, the only flag in the table; with another value
		// the hidden case would expect an 'X'.
		const bool bSecondShown = c.m_pszSecondTitle[0] && !(c.m_nSecondFlags & 1);
		EXPECT_EQ(drawn.find(L'X') != std::wstring::npos, bSecondShown);
	}
}

TEST_F(CSectionedRowsTest, TheHeaderDrawsItsTitlesInTheHeaderColourAndADividerUnderThem)
{
	qgui::SectionedListPanel &list = MakeList();
	AddSection(1, "players");
	AddScored(1, "p", 1);
	m_Surface.Forget();
	Settle();
	qgui::Panel *pHeader = list.FindChildByName("players");
	ASSERT_NE(pHeader, nullptr);
	int wide = 0, tall = 0;
	pHeader->GetSize(wide, tall);
	EXPECT_EQ(tall, HEADER_TALL);
	const Color divider(120, 120, 120, 255);
	bool bDivider = false;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
	{
		// The four numbers are two corners: the line is one pixel tall, starts one pixel in from
		// the left and leaves the header's bottom pixel row free.
		if (call.m_hPanel == pHeader->GetPanelHandle() && call.m_n[0] == 1 && call.m_n[1] == tall - 2 &&
			call.m_n[2] == wide - 2 && call.m_n[3] == tall - 1 && call.m_Color == divider)
			bDivider = true;
	}
	EXPECT_TRUE(bDivider);
	const std::vector<DrawnChar_t> chars = CharsDrawnBy(pHeader);
	const DrawnChar_t *pName = FirstDrawn(chars, L'N');
	const DrawnChar_t *pScore = FirstDrawn(chars, L'S');
	ASSERT_TRUE(pName && pScore);
	// Header titles start at the panel's edge, without the inset of 6 that the first text cell of
	// a row gets.
	EXPECT_EQ(pName->m_nX, 0);
	EXPECT_EQ(pScore->m_nX, 100);
	EXPECT_EQ(pName->m_Color, Color(255, 255, 0, 255));
}

TEST_F(CSectionedRowsTest, ARightClickAsksForTheContextMenuWithTheRowAndSelectsIt)
{
	qgui::SectionedListPanel &list = MakeList();
	AddSection(1, "players");
	AddScored(1, "a", 1);
	AddScored(1, "b", 2);
	Settle();
	std::vector<void *> subPanels;
	// MessagesNamed writes pointers as "?", so the row's pointer is picked up here while the
	// message is being delivered. The handler refers to a local vector and has to be removed
	// before the test ends.
	m_pTarget->m_fnOnMessage = [&subPanels](KeyValues &message) {
		if (Q_stricmp(message.GetName(), "ItemContextMenu") == 0)
			subPanels.push_back(message.GetPointer("SubPanel"));
	};
	// The offset passes the header and one line, so the cursor lands on the second row, whose item
	// ID is 1.
	MoveToList(40, 5 + HEADER_TALL + LINE_TALL + 5);
	GuiInput().InternalMousePressed(MOUSE_RIGHT);
	Settle();
	GuiInput().InternalMouseReleased(MOUSE_RIGHT);
	Settle();
	EXPECT_EQ(m_pTarget->MessagesNamed("ItemContextMenu"),
			  (std::vector<std::string>{"itemcontextmenu itemid=1 subpanel=? panel=?"}));
	ASSERT_EQ(subPanels.size(), 1u);
	EXPECT_EQ(subPanels[0], static_cast<void *>(Rows()[1]));
	EXPECT_EQ(list.GetSelectedItem(), 1);
	EXPECT_EQ(m_pTarget->MessagesNamed("ItemSelected"), (std::vector<std::string>{"itemselected itemid=1 panel=?"}));
	EXPECT_TRUE(m_pTarget->MessagesNamed("ItemLeftClick").empty());
	m_pTarget->m_fnOnMessage = nullptr;
}

TEST_F(CSectionedRowsTest, ADoubleClickReportsItselfAndPassesEnterToTheListsParent)
{
	struct DoubleCase_t
	{
		MouseCode_t m_Button;
		const char *m_pszMessage;
		size_t m_nEnters;
	};
	const DoubleCase_t cases[] = {{MOUSE_LEFT, "ItemDoubleLeftClick", 1}, {MOUSE_RIGHT, "ItemContextMenu", 0}};
	for (const DoubleCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszMessage);
		qgui::SectionedListPanel &list = MakeList();
		AddSection(1, "players");
		AddScored(1, "a", 1);
		Settle();
		// Drops what building the list and the previous case have sent, since the counts below
		// must come from this double click alone.
		m_pTarget->m_Received.clear();
		m_pHolder->m_Received.clear();
		MoveToList(40, 5 + HEADER_TALL + 5);
		GuiInput().InternalMouseDoublePressed(c.m_Button);
		Settle();
		GuiInput().InternalMouseReleased(c.m_Button);
		Settle();
		EXPECT_EQ(m_pTarget->MessagesNamed(c.m_pszMessage).size(), 1u);
		// In the right button case this shows that a double click there is not also reported as a
		// left one.
		EXPECT_EQ(m_pTarget->MessagesNamed("ItemDoubleLeftClick").size(), c.m_Button == MOUSE_LEFT ? 1u : 0u);
		// Builds m_nEnters copies of the text, so a count of 0 gives an empty vector and the
		// comparison then demands that no key arrived.
		const std::vector<std::string> enters(c.m_nEnters, "keycodetyped code=" + std::to_string(KEY_ENTER));
		EXPECT_EQ(m_pHolder->MessagesNamed("KeyCodeTyped"), enters);
		EXPECT_EQ(list.GetSelectedItem(), 0);
		SetKeyFocus(0);
	}
}

TEST_F(CSectionedRowsTest, AnImageCellKeepsItsImageUntilTheRecordNamesAnotherValidOne)
{
	struct IconStep_t
	{
		const char *m_pszWhat;
		// -1 leaves the key out of the record.
		int m_nIcon;
		int m_nShownImage;
	};
	// The steps change the same row one after another, and each expectation builds on the step
	// before: image 1 survives the missing key, and image 2 survives both the 0 and the 9. They
	// can't be reordered freely.
	const IconStep_t steps[] = {
		{"icon 1", 1, 1},	   {"no icon key", -1, 1}, {"icon 2", 2, 2},
		{"icon 0 is none", 0, 2}, {"an index outside the list", 9, 2},
	};
	// Images are numbered from 1 in the list, so element 0 is never added and an array index
	// equals the image's index in the list.
	CCountingImage images[3];
	qgui::ImageList imageList(false);
	ASSERT_EQ(imageList.AddImage(&images[1]), 1);
	ASSERT_EQ(imageList.AddImage(&images[2]), 2);
	qgui::SectionedListPanel &list = MakeList();
	list.SetImageList(&imageList, false);
	list.AddSection(1, "players");
	list.AddColumnToSection(1, "icon", "", qgui::SectionedListPanel::COLUMN_IMAGE, 20);
	list.AddColumnToSection(1, "name", "Name", 0, 100);
	const int itemID = list.AddItem(1, nullptr);
	for (const IconStep_t &step : steps)
	{
		SCOPED_TRACE(step.m_pszWhat);
		KeyValues *pData = new KeyValues("data");
		pData->SetString("name", "n");
		if (step.m_nIcon >= 0)
			pData->SetInt("icon", step.m_nIcon);
		list.ModifyItem(itemID, 1, pData);
		pData->Destroy();
		Settle();
		// The frames before this let the new record take effect. Only paints in the frames after
		// it count, so an image shown in an earlier step is not mistaken for the current one.
		const int before[3] = {images[0].m_nPaints, images[1].m_nPaints, images[2].m_nPaints};
		Settle();
		for (int i = 1; i < 3; ++i)
			EXPECT_EQ(images[i].m_nPaints > before[i], i == step.m_nShownImage) << "image " << i;
	}
	// The image list and the images are locals of this test, so the panel that uses them has to go
	// first.
	m_pList.reset();
}

TEST_F(CSectionedRowsTest, CellTextColoursFollowSelectionFocusEditModeAndTheRowsOwnColour)
{
	enum Focus_t
	{
		FOCUS_ROW,
		FOCUS_ELSEWHERE,
		FOCUS_EDITOR,
	};
	struct ColourCase_t
	{
		const char *m_pszWhat;
		bool m_bSelected;
		Focus_t m_Focus;
		bool m_bOwnColour;
		// Expected colour of the 'n' in the plain column; m_Bright is that of the '7' in the
		// COLUMN_BRIGHT column.
		Color m_Plain;
		Color m_Bright;
		// The background of a selected row; none is drawn for the others.
		Color m_Background;
	};
	const Color offWhite(221, 221, 221, 255), white(255, 255, 255, 255), black(0, 0, 0, 255);
	const Color lightGrey(120, 120, 120, 255), midGrey(80, 80, 80, 255), orange(255, 155, 0, 255);
	const Color own(10, 200, 30, 255);
	// The row's own colour replaces both the plain and the bright one, and holds on a selected row
	// while the focus is elsewhere. With the focus on the row, black wins. Edit mode keeps the
	// unselected text colours but has a black background.
	const ColourCase_t cases[] = {
		{"unselected", false, FOCUS_ELSEWHERE, false, offWhite, white, Color()},
		{"selected with the focus", true, FOCUS_ROW, false, black, black, orange},
		{"selected, focus elsewhere", true, FOCUS_ELSEWHERE, false, lightGrey, lightGrey, midGrey},
		{"selected in edit mode", true, FOCUS_EDITOR, false, offWhite, white, black},
		{"own colour", false, FOCUS_ELSEWHERE, true, own, own, Color()},
		{"own colour, selected with the focus", true, FOCUS_ROW, true, black, black, orange},
		{"own colour, selected, focus elsewhere", true, FOCUS_ELSEWHERE, true, own, own, midGrey},
	};
	for (const ColourCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		qgui::SectionedListPanel &list = MakeList();
		list.AddSection(1, "players");
		list.AddColumnToSection(1, "name", "Name", 0, 100);
		list.AddColumnToSection(1, "score", "Score", qgui::SectionedListPanel::COLUMN_BRIGHT, 50);
		const int itemID = AddScored(1, "n", 7);
		Settle();
		if (c.m_bOwnColour)
			list.SetItemFgColor(itemID, own);
		if (c.m_bSelected)
			list.SetSelectedItem(itemID);
		Settle();
		auto pEditor = std::make_unique<qgui::Panel>(nullptr, "editor");
		// FOCUS_ROW needs no branch, as selecting the item is expected to bring the focus to the
		// row. The editor opens on column 1, the score, whose '7' must still be drawn.
		if (c.m_Focus == FOCUS_EDITOR)
			list.EnterEditMode(itemID, 1, pEditor.get());
		else if (c.m_Focus == FOCUS_ELSEWHERE)
			SetKeyFocus(m_pTarget->GetPanelHandle());
		Settle();
		// The frames before this carry out the selection, focus or edit change; only those after
		// it are judged, so colours from the transition don't count.
		m_Surface.Forget();
		Settle();
		qgui::Panel *pRow = OnlyRow();
		ASSERT_NE(pRow, nullptr);
		const std::vector<DrawnChar_t> chars = CharsDrawnBy(pRow);
		const DrawnChar_t *pPlain = FirstDrawn(chars, L'n');
		const DrawnChar_t *pBright = FirstDrawn(chars, L'7');
		ASSERT_TRUE(pPlain && pBright);
		EXPECT_EQ(pPlain->m_Color, c.m_Plain);
		EXPECT_EQ(pBright->m_Color, c.m_Bright);

		std::vector<Color> backgrounds;
		int wide = 0, tall = 0;
		pRow->GetSize(wide, tall);
		// A background is a fill covering the whole row from corner to corner. The frames may
		// record several, so the last one is compared for a selected row, while a single one fails
		// an unselected row.
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
		{
			if (call.m_hPanel == pRow->GetPanelHandle() && call.m_n[0] == 0 && call.m_n[1] == 0 &&
				call.m_n[2] == wide && call.m_n[3] == tall)
				backgrounds.push_back(call.m_Color);
		}
		if (c.m_bSelected)
		{
			ASSERT_FALSE(backgrounds.empty());
			EXPECT_EQ(backgrounds.back(), c.m_Background);
		}
		else
		{
			EXPECT_TRUE(backgrounds.empty());
		}
		// Edit mode ends before the editor panel is destroyed at the end of this pass.
		list.LeaveEditMode();
		SetKeyFocus(0);
	}
}

TEST_F(CSectionedRowsTest, FewerColumnsAfterNewSectionsLeaveTheRowWithTheirCellsOnly)
{
	qgui::SectionedListPanel &list = MakeList();
	AddSection(1, "players");
	list.AddColumnToSection(1, "extra", "Extra", 0, 40);
	KeyValues *pData = new KeyValues("data");
	pData->SetString("name", "a");
	pData->SetInt("score", 1);
	pData->SetString("extra", "x");
	const int itemID = list.AddItem(1, pData);
	pData->Destroy();
	Settle();
	// The row is a Label that holds one image per cell, so its image count tells how many columns
	// it was laid out with.
	qgui::Label *pRow = static_cast<qgui::Label *>(OnlyRow());
	ASSERT_NE(pRow, nullptr);
	ASSERT_EQ(pRow->GetImageCount(), 3);

	// Removing the sections leaves the item and its row panel in place: the same ID and pointer
	// are used afterwards. The section comes back with two columns, and InvalidateItem makes the
	// row lay itself out for them.
	list.RemoveAllSections();
	AddSection(1, "players");
	list.InvalidateItem(itemID);
	Settle();
	m_Surface.Forget();
	// A single frame is recorded because the drawn text is compared as a whole.
	RunFrame();
	EXPECT_EQ(pRow->GetImageCount(), 2);
	EXPECT_EQ(m_Surface.TextDrawnBy(pRow->GetPanelHandle()), L"a1") << "the dropped column's cell is not drawn";
	EXPECT_FALSE(pRow->IsLayoutInvalid()) << "a layout does not ask for another one";
}

TEST_F(CSectionedRowsTest, ARowWithoutDataShowsUnsetAloneAndGetsItsCellsBackWithData)
{
	struct UnsetCase_t
	{
		const char *m_pszWhat;
		// With two columns the second cell has to vanish as well; with one, a single cell gives
		// way to a single text.
		bool m_bScoreColumn;
		const wchar_t *m_pwszBefore;
		const wchar_t *m_pwszAfter;
	};
	const UnsetCase_t cases[] = {
		{"two columns", true, L"a1", L"b2"},
		{"one column", false, L"a", L"b"},
	};
	for (const UnsetCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		qgui::SectionedListPanel &list = MakeList();
		list.AddSection(1, "players");
		list.AddColumnToSection(1, "name", "Name", 0, 100);
		if (c.m_bScoreColumn)
			list.AddColumnToSection(1, "score", "Score", 0, 50);
		const int itemID = AddScored(1, "a", 1);
		Settle();
		m_Surface.Forget();
		RunFrame();
		qgui::Panel *pRow = OnlyRow();
		ASSERT_NE(pRow, nullptr);
		EXPECT_EQ(m_Surface.TextDrawnBy(pRow->GetPanelHandle()), c.m_pwszBefore);

		// A null record is accepted: the call returns true and the item stays, only without data.
		ASSERT_TRUE(list.ModifyItem(itemID, 1, nullptr));
		Settle();
		m_Surface.Forget();
		RunFrame();
		// Spaces are skipped, not drawn as characters.
		EXPECT_EQ(m_Surface.TextDrawnBy(pRow->GetPanelHandle()), L"<unset>");
		EXPECT_FALSE(pRow->IsLayoutInvalid()) << "the unchanged text asks for no other layout";

		KeyValues *pData = new KeyValues("data");
		pData->SetString("name", "b");
		// The record has a score in both cases; without a score column it is simply not drawn,
		// hence the plain "b".
		pData->SetInt("score", 2);
		ASSERT_TRUE(list.ModifyItem(itemID, 1, pData));
		pData->Destroy();
		Settle();
		m_Surface.Forget();
		RunFrame();
		EXPECT_EQ(m_Surface.TextDrawnBy(pRow->GetPanelHandle()), c.m_pwszAfter);
	}
}

TEST_F(CSectionedRowsTest, ADoubleClickWhoseEnterRemovesTheRowOrTheListStopsThere)
{
	struct GoneCase_t
	{
		const char *m_pszWhat;
		bool m_bDeleteList;
	};
	const GoneCase_t cases[] = {{"the parent deletes the list", true}, {"the parent replaces the item", false}};
	for (const GoneCase_t &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		// The returned reference is left unused because the handler may delete the list;
		// everything below goes through m_pList, which is then null.
		MakeList();
		AddSection(1, "players");
		AddScored(1, "a", 1);
		Settle();
		// Runs while the row is still handling the double click, within
		// InternalMouseDoublePressed. The handler can therefore be removed right after that call,
		// before its captured case goes out of scope.
		m_pHolder->m_fnOnMessage = [this, &c](KeyValues &message) {
			if (Q_stricmp(message.GetName(), "KeyCodeTyped") != 0 || !m_pList)
				return;
			if (c.m_bDeleteList)
			{
				m_pList.reset();
				return;
			}
			// Reusing ID 0 is the point of this case: a row that went on to select its remembered
			// ID after the Enter would select the new item instead of failing visibly.
			m_pList->RemoveItem(0);
			// The new item takes the freed ID.
			EXPECT_EQ(AddScored(1, "b", 2), 0);
		};
		m_pHolder->m_Received.clear();
		MoveToList(40, 5 + HEADER_TALL + 5);
		GuiInput().InternalMouseDoublePressed(MOUSE_LEFT);
		m_pHolder->m_fnOnMessage = nullptr;
		Settle();
		// The release arrives when the pressed row no longer exists, and must cause no second
		// Enter.
		GuiInput().InternalMouseReleased(MOUSE_LEFT);
		Settle();
		EXPECT_EQ(m_pHolder->MessagesNamed("KeyCodeTyped").size(), 1u);
		// The list may be missing only in the case that deletes it.
		if (m_pList)
			EXPECT_EQ(m_pList->GetSelectedItem(), -1) << "the removed row does not select the new item";
		else
			EXPECT_TRUE(c.m_bDeleteList);
		SetKeyFocus(0);
	}
}
} // namespace sectionedlistrowstest
