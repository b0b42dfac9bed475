// The text entry's line breaks and drawing: words carried whole to the next
// line or broken where they overflow, line feeds, the cut single line with
// its three dots, selection cells in the focused and unfocused colours, the
// blinking cursor, hidden and disabled text, and the vertical scroll bar with
// the wheel.
#include "textentryfixture.h"

#include "engine/gui/uisystem.h"
#include "qgui2/controls/scrollbar.h"

#include <map>

namespace textentrytest
{
// Checks what a text entry draws by reading the surface's log of drawing calls. Paint logs a
// single frame, and the helpers then pick out the entry's own characters and filled rectangles, by
// row or by colour. These colours tell the parts apart: orange lies behind a selection with the
// focus and blue behind one without it, yellow is the cursor, and selected characters turn from
// white to black. Positions are worked out from the surface's fixed character width and the
// 3-pixel margin. Most line breaks are settled in a layout, so a frame runs before the rows are
// read.
const Color ORANGE(255, 155, 0, 255);
const Color BLUE(0, 0, 200, 255);
const Color YELLOW(255, 255, 0, 255);
const Color BLACK(0, 0, 0, 255);
const Color WHITE(255, 255, 255, 255);

class CTextEntryLayoutTest : public CTextEntryTest
{
protected:
	// One frame's drawing only.
	void Paint()
	{
		// Calls from earlier frames would otherwise add to this one's, and every row would hold
		// its text more than once.
		m_Surface.Forget();
		RunFrame();
	}
	// The characters the entry drew, one string per text row, top to bottom.
	std::vector<std::wstring> RowsDrawn() const
	{
		std::map<int, std::wstring> rows;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
		{
			if (call.m_hPanel == m_pEntry->GetPanelHandle())
				rows[call.m_n[1]] += call.m_Text;
		}
		std::vector<std::wstring> result;
		for (const auto &row : rows)
			result.push_back(row.second);
		return result;
	}
	std::vector<qguitest::SurfaceCall_t> FillsIn(const Color &color) const
	{
		std::vector<qguitest::SurfaceCall_t> fills;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
		{
			// Child panels such as the scroll bar draw to the same surface, so calls are told
			// apart by panel. The colour has to match in alpha too.
			if (call.m_hPanel == m_pEntry->GetPanelHandle() && call.m_Color == color)
				fills.push_back(call);
		}
		return fills;
	}
	// The colour each drawn character of the entry had, in order.
	std::vector<Color> CharColours() const
	{
		std::vector<Color> colours;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("Char"))
		{
			if (call.m_hPanel == m_pEntry->GetPanelHandle())
				colours.push_back(call.m_Color);
		}
		return colours;
	}
};

TEST_F(CTextEntryLayoutTest, WordsMoveWholeToTheNextLineAndOverlongWordsBreakWhereTheyOverflow)
{
	// 100 wide: 11 characters of 8 pixels fit after the 3-pixel margin.
	struct Case
	{
		const wchar_t *m_pwszText;
		std::vector<std::wstring> m_Rows;
	};
	// In the first case 5 + 8 = 13 characters are too many for 11, so the whole word moves down
	// and the blank stays behind. Sixteen "c" have no place to break and split into 11 and 5. In
	// "short words fit" the second blank is the twelfth character and opens the next row.
	const Case cases[] = {
		{L"aaaa bbbbbbbb", {L"aaaa ", L"bbbbbbbb"}},
		{L"cccccccccccccccc", {L"ccccccccccc", L"ccccc"}},
		{L"aaaa bbbbbbbbbbbbbbbb", {L"aaaa ", L"bbbbbbbbbbb", L"bbbbb"}},
		{L"ab\ncd", {L"ab", L"cd"}},
		// A long word right after a line feed starts its line: no blank line.
		{L"ab\ncccccccccccccccc", {L"ab", L"ccccccccccc", L"ccccc"}},
		// White space that overflows starts the next line.
		{L"short words fit", {L"short words", L" fit"}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::PrintToString(std::wstring(c.m_pwszText)));
		MakeEntry(100, 60, true).SetText(c.m_pwszText);
		Paint();
		EXPECT_EQ(RowsDrawn(), c.m_Rows);
		EXPECT_EQ(Entry().GetLineCount(), static_cast<int>(c.m_Rows.size())) << "the sentinel ends the last line";
	}
}

TEST_F(CTextEntryLayoutTest, TypingIntoAWrappedEntryBreaksItsLinesAgain)
{
	MakeEntry(100, 60, true);
	Focus();
	// Eleven characters fill the row exactly. The twelfth, typed below, sends the whole word down,
	// and Backspace brings it back up.
	TypeText(L"aaaa bbbbbb");
	Paint();
	EXPECT_EQ(RowsDrawn(), (std::vector<std::wstring>{L"aaaa bbbbbb"}));
	TypeText(L"b");
	Paint();
	EXPECT_EQ(RowsDrawn(), (std::vector<std::wstring>{L"aaaa ", L"bbbbbbb"}));
	PressKey(KEY_BACKSPACE);
	Paint();
	EXPECT_EQ(RowsDrawn(), (std::vector<std::wstring>{L"aaaa bbbbbb"}));
}

TEST_F(CTextEntryLayoutTest, TwoCharactersTypedBeforeALayoutBreakTheLinesFromTheFirst)
{
	MakeEntry(100, 60, true).SetText("ab\ncd\nef");
	Focus();
	PressKey(KEY_DOWN);
	PressKey(KEY_END);
	ASSERT_EQ(Entry().GetCursorPos(), 5);
	// No frame runs here between typing and Paint, so one layout has to account for both
	// characters, starting from the "x".
	TypeText(L"xy");
	Paint();
	EXPECT_EQ(RowsDrawn(), (std::vector<std::wstring>{L"ab", L"cdxy", L"ef"}));
	EXPECT_EQ(Entry().GetLineCount(), 3);
}

// Typed one by one or inserted as one run, a line feed gives its lines at once, not at the next layout.
TEST_F(CTextEntryLayoutTest, ALineFeedPutInBreaksTheLinesAtOnceBeforeAnyLayout)
{
	for (const bool bRun : {false, true})
	{
		SCOPED_TRACE(bRun ? "inserted as a run" : "typed");
		// The typed pass needs this, as an Enter that is not caught puts no line feed into the
		// text.
		MakeEntry(100, 60, true).SetCatchEnterKey(true);
		Focus();
		Paint();
		ASSERT_EQ(Entry().GetLineCount(), 1);
		if (bRun)
			Entry().InsertString(L"ab\ncd");
		else
		{
			TypeText(L"ab");
			PressKey(KEY_ENTER);
			TypeText(L"cd");
		}
		EXPECT_EQ(EntryText(), L"ab\ncd");
		// This is read before Paint on purpose, since a frame would break the lines anyway and
		// prove nothing.
		EXPECT_EQ(Entry().GetLineCount(), 2);
		Paint();
		EXPECT_EQ(RowsDrawn(), (std::vector<std::wstring>{L"ab", L"cd"}));
	}
}

TEST_F(CTextEntryLayoutTest, ACutSingleLineShowsItsBeginningAndThreeDots)
{
	struct Case
	{
		int m_nLength;
		bool m_bFocused;
		bool m_bEditable;
		bool m_bZeroWidthDots;
		const wchar_t *m_pwszDrawn;
	};
	// Twelve characters fit, so 20 are cut to nine and the three dots. The focus alone does not
	// prevent the cut: only an entry that is also editable draws its text in full.
	const Case cases[] = {
		{20, false, true, false, L"abcdefghi..."},
		{12, false, true, false, L"abcdefghijkl"},
		{20, true, false, false, L"abcdefghi..."},
		{20, true, true, false, L"abcdefghijklmnopqrst"},
		// The dots take no room: the cut would drop one character, so three go.
		{13, false, true, true, L"abcdefghij..."},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_nLength << " focused " << c.m_bFocused << " editable "
										<< c.m_bEditable << " zero dots " << c.m_bZeroWidthDots);
		// Set anew for each case, so that dots without width do not carry over to a case that
		// counts on their room.
		m_Surface.m_ZeroWidthChars = c.m_bZeroWidthDots ? L"." : L"";
		// With horizontal scrolling on, the view would follow the cursor instead of cutting the
		// text.
		MakeEntry(100, 24).SetHorizontalScrolling(false);
		Entry().SetText(std::string("abcdefghijklmnopqrst").substr(0, static_cast<size_t>(c.m_nLength)).c_str());
		Entry().SetEditable(c.m_bEditable);
		SetKeyFocus(c.m_bFocused ? Entry().GetPanelHandle() : 0);
		Paint();
		EXPECT_EQ(m_Surface.TextDrawnBy(Entry().GetPanelHandle()), c.m_pwszDrawn);
	}
	m_Surface.m_ZeroWidthChars.clear();
}

TEST_F(CTextEntryLayoutTest, AScrollingSingleLineFollowsTheCursorToTheEnd)
{
	MakeEntry(100, 24).SetText("abcdefghijklmnopqrst");
	Focus();
	PressKey(KEY_END);
	// The cursor stands behind the twentieth character, past the twelve that fit, so the start has
	// to move.
	Paint();
	const std::wstring drawn = m_Surface.TextDrawnBy(Entry().GetPanelHandle());
	ASSERT_FALSE(drawn.empty());
	EXPECT_EQ(drawn.back(), L't');
	EXPECT_NE(drawn.front(), L'a') << "the start scrolled right";
	PressKey(KEY_HOME);
	Paint();
	EXPECT_EQ(m_Surface.TextDrawnBy(Entry().GetPanelHandle()).front(), L'a');
}

TEST_F(CTextEntryLayoutTest, SelectedCellsTakeTheFocusedOrUnfocusedSelectionColour)
{
	MakeEntry().SetText("hello");
	Focus();
	PressKey(KEY_END);
	PressKey(KEY_LEFT);
	for (int i = 0; i < 3; ++i)
		PressKeyWith(KEY_LEFT_SHIFT, KEY_LEFT);
	Paint();
	const std::vector<qguitest::SurfaceCall_t> cells = FillsIn(ORANGE);
	ASSERT_EQ(cells.size(), 3u);
	for (int i = 0; i < 3; ++i)
	{
		// The cursor went from 4 back to 1, so the cells cover columns 1 to 3, and the first
		// begins one character to the right of the margin.
		EXPECT_EQ(cells[i].m_n[0], 3 + (i + 1) * qguitest::CControlsSurface::CHAR_WIDE);
		EXPECT_EQ(cells[i].m_n[2] - cells[i].m_n[0], qguitest::CControlsSurface::CHAR_WIDE);
		EXPECT_EQ(cells[i].m_n[3] - cells[i].m_n[1], qguitest::CControlsSurface::FONT_TALL + 1);
	}
	EXPECT_EQ(CharColours(), (std::vector<Color>{WHITE, BLACK, BLACK, BLACK, WHITE}));

	// A read-only entry keeps its selection without the focus, in the other colour.
	Entry().SetEditable(false);
	SetKeyFocus(0);
	Paint();
	EXPECT_TRUE(FillsIn(ORANGE).empty());
	EXPECT_EQ(FillsIn(BLUE).size(), 3u);

	// An editable one drops it when the focus goes.
	Entry().SetEditable(true);
	// The entry must have the focus again before it can lose it.
	Focus();
	SetKeyFocus(0);
	RunFrame();
	EXPECT_EQ(Selection(), std::make_pair(-1, -1));
}

TEST_F(CTextEntryLayoutTest, TheCursorBlinksEvery400Milliseconds)
{
	MakeEntry().SetText("ab");
	Focus();
	PressKey(KEY_END);
	Paint();
	const std::vector<qguitest::SurfaceCall_t> shown = FillsIn(YELLOW);
	ASSERT_EQ(shown.size(), 1u);
	// The entry is 24 high, and the cursor is centred in it like the line of text.
	const int y = 24 / 2 - qguitest::CControlsSurface::FONT_TALL / 2;
	EXPECT_EQ(shown[0].m_n[0], 3 + 2 * qguitest::CControlsSurface::CHAR_WIDE);
	EXPECT_EQ(shown[0].m_n[1], y);
	EXPECT_EQ(shown[0].m_n[2], shown[0].m_n[0] + 1);
	EXPECT_EQ(shown[0].m_n[3], y + qguitest::CControlsSurface::FONT_TALL);

	// 450 milliseconds exceed one interval but not two, so the cursor changes once here and once
	// more in the second step.
	RunGuiFrame(0.45);
	Paint();
	EXPECT_TRUE(FillsIn(YELLOW).empty()) << "hidden after the interval";
	RunGuiFrame(0.45);
	Paint();
	EXPECT_EQ(FillsIn(YELLOW).size(), 1u);
	SetKeyFocus(0);
	Paint();
	EXPECT_TRUE(FillsIn(YELLOW).empty()) << "no cursor without the focus";
}

TEST_F(CTextEntryLayoutTest, HiddenTextDrawsStarsAndDisabledTextItsOwnColours)
{
	MakeEntry().SetText("pass");
	Entry().SetTextHidden(true);
	Paint();
	EXPECT_EQ(m_Surface.TextDrawnBy(Entry().GetPanelHandle()), L"****");

	Entry().SetTextHidden(false);
	Entry().SetEnabled(false);
	Paint();
	EXPECT_EQ(FillsIn(Color(80, 80, 80, 255)).size(), 1u) << "the disabled background";
	EXPECT_EQ(CharColours(), std::vector<Color>(4, Color(120, 120, 120, 255)));
}

TEST_F(CTextEntryLayoutTest, TheScrollBarCoversTheLinesAndTheWheelMovesIt)
{
	MakeEntry(200, 60, true).SetText("1\n2\n3\n4\n5\n6\n7\n8\n9\n0");
	Entry().SetVerticalScrollbar(true);
	RunFrame();
	qgui::ScrollBar *pBar = dynamic_cast<qgui::ScrollBar *>(Entry().FindChildByName("ScrollBar"));
	// The cast also gives null for a child of another type, and the assertion ends the test before
	// the pointer is used.
	ASSERT_NE(pBar, nullptr);
	EXPECT_TRUE(pBar->IsVisible());
	EXPECT_TRUE(pBar->IsEnabled());
	int min = -1, max = -1;
	pBar->GetRange(min, max);
	EXPECT_EQ(min, 0);
	EXPECT_EQ(max, 10);
	// Three of the ten lines fit into the height of 60.
	EXPECT_EQ(pBar->GetRangeWindow(), 3);
	EXPECT_EQ(pBar->GetValue(), 0);

	// The wheel is meant for the panel under the mouse, so the mouse is moved over the entry
	// first.
	GuiInput().InternalCursorMoved(ENTRY_X + 20, ENTRY_Y + 20);
	RunFrame();
	GuiInput().InternalMouseWheeled(-1);
	RunFrame();
	// One notch down moves three lines, from 0 to 3, which brings "4" to the top.
	EXPECT_EQ(pBar->GetValue(), 3);
	Paint();
	const std::vector<std::wstring> rows = RowsDrawn();
	ASSERT_FALSE(rows.empty());
	EXPECT_EQ(rows.front(), L"4") << "the top line follows the bar";

	Entry().SetText("one line");
	RunFrame();
	EXPECT_FALSE(pBar->IsEnabled()) << "all lines fit";
}

TEST_F(CTextEntryLayoutTest, WithoutABarTheViewFollowsTheCursorLine)
{
	MakeEntry(200, 60, true).SetText("1\n2\n3\n4\n5\n6\n7\n8\n9\n0");
	Focus();
	Paint();
	EXPECT_EQ(RowsDrawn().front(), L"1");
	PressKeyWith(KEY_LEFT_CONTROL, KEY_END);
	Paint();
	// The cursor's line comes into view as the last of the three rows that fit.
	EXPECT_EQ(RowsDrawn(), (std::vector<std::wstring>{L"8", L"9", L"0"}));
	EXPECT_EQ(Entry().GetLineCount(), 10);
}
} // namespace textentrytest
