// The layout and drawing of close captions: word wrap at the last blank and
// inside a long word, the style, colour and line-break markup, the oldest
// captions let go when they no longer fit, the box that shrinks and fades
// before painting stops, and the marker box of a missing caption.
#include "cl_dll/hud/closecaption/closecaptionfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace closecaptiontest
{
// One laid-out run as a test reads it.
struct CaptionRunSeen_t
{
	// The words of the run without the blank it was wrapped at, so the expected texts below have
	// no trailing space.
	std::wstring m_Text;
	// Counted from the start of the caption's own text area, not from the panel: the first run of
	// an item is at 0, 0.
	int x;
	int y;
	// Includes the blank a line was wrapped at although m_Text leaves it out: "aaaa" wrapped
	// before "bbbb" is 40 wide, five characters of 8.
	int nWide;
};

// Tests either read the runs of a single item straight after LayOut, with no painting, or call
// MakeCaption themselves and judge the surface calls that painting leaves.
class CloseCaptionLayoutTest : public CloseCaptionTest
{
protected:
	// The element with room for the given characters a line, and the text laid out as one item.
	const CCaptionItem &LayOut(const wchar_t *pszText, int nCharsALine = 40, bool bFromPlayer = false)
	{
		// The width counts only on the first call of a test, since later calls reuse the element.
		// The 24 extra pixels are the box's margins, 12 a side, so 7 characters a line give 7 * 8
		// + 24 = 80.
		if (!m_pCaption)
			MakeCaption(nCharsALine * CAPTION_CHAR_WIDE + 24);
		// Empties the element of the previous text, so the new one is item 0. The reference
		// returned belongs to the element and should be read before the next call.
		m_pCaption->Reset();
		m_pCaption->ProcessCaption(pszText, 2.0f, "test", bFromPlayer);
		EXPECT_EQ(m_pCaption->GetNumItems(), 1);
		CCaptionItem *pItem = m_pCaption->GetItem(0);
		m_pCaption->LayoutItem(pItem);
		return *pItem;
	}
	// Copies the runs in layout order, so a test can compare them by value after the element has
	// moved on.
	static std::vector<CaptionRunSeen_t> Runs(const CCaptionItem &item)
	{
		std::vector<CaptionRunSeen_t> runs;
		for (int i = 0; i < item.GetNumWorkUnits(); ++i)
		{
			const CCaptionWorkUnit &unit = *item.GetWorkUnit(i);
			runs.push_back({unit.GetText(), unit.GetX(), unit.GetY(), unit.GetWide()});
		}
		return runs;
	}
};

TEST_F(CloseCaptionLayoutTest, ALineTooLongWrapsAtItsLastBlankAndALongWordBreaksWhereItNoLongerFits)
{
	// At 7 characters a line there are 56 pixels. "aa bb cccc" needs 80, so it breaks at its last
	// blank that fits: "aa bb" plus that blank is 48. "abcdefghij" has no blank and is cut after
	// 56 pixels, while "abcdefg" fills the line exactly and stays whole.
	const struct
	{
		const wchar_t *pszText;
		std::vector<CaptionRunSeen_t> runs;
	} rows[] = {
		{L"aaaa bbbb", {{L"aaaa", 0, 0, 40}, {L"bbbb", 0, 16, 32}}},
		{L"aa bb cccc", {{L"aa bb", 0, 0, 48}, {L"cccc", 0, 16, 32}}},
		{L"abcdefghij", {{L"abcdefg", 0, 0, 56}, {L"hij", 0, 16, 24}}},
		{L"abcdefg", {{L"abcdefg", 0, 0, 56}}},
	};
	for (const auto &row : rows)
	{
		const CCaptionItem &item = LayOut(row.pszText, 7);
		const std::vector<CaptionRunSeen_t> runs = Runs(item);
		ASSERT_EQ(runs.size(), row.runs.size()) << std::string(row.pszText, row.pszText + wcslen(row.pszText));
		// The item's total width is the right edge of its widest line, counted with the wrapped
		// blank: 40, 48, 56 and 56 for the four rows.
		int nWidest = 0;
		for (size_t i = 0; i < runs.size(); ++i)
		{
			EXPECT_EQ(runs[i].m_Text, row.runs[i].m_Text) << i;
			EXPECT_EQ(runs[i].x, row.runs[i].x) << i;
			EXPECT_EQ(runs[i].y, row.runs[i].y) << i;
			EXPECT_EQ(runs[i].nWide, row.runs[i].nWide) << i;
			nWidest = std::max(nWidest, runs[i].x + runs[i].nWide);
		}
		EXPECT_TRUE(item.IsSizeComputed());
		EXPECT_EQ(item.GetTotalHeight(), static_cast<int>(row.runs.size()) * CAPTION_LINE_TALL);
		EXPECT_EQ(item.GetTotalWidth(), nWidest);
	}
}

TEST_F(CloseCaptionLayoutTest, BoldAndItalicTagsToggleTheFontOfTheRunsThatFollow)
{
	const CCaptionItem &item = LayOut(L"<B>bold<B>plain<I>it<B>both");
	const std::vector<CaptionRunSeen_t> runs = Runs(item);
	ASSERT_EQ(runs.size(), 4u);
	// Each x is the sum of the widths before it, as tags take no room: "bold" is 32, "plain" adds
	// 40 to make 72, "it" adds 16 to make 88. The last tag turns bold on while italic is still on,
	// which gives the combined font.
	const struct
	{
		bool bBold;
		bool bItalic;
		int x;
		const char *pszFont;
	} expected[] = {{true, false, 0, "CloseCaption_Bold"},
					{false, false, 32, "CloseCaption_Normal"},
					{false, true, 72, "CloseCaption_Italic"},
					{true, true, 88, "CloseCaption_BoldItalic"}};
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(item.GetWorkUnit(i)->IsBold(), expected[i].bBold) << i;
		EXPECT_EQ(item.GetWorkUnit(i)->IsItalic(), expected[i].bItalic) << i;
		EXPECT_EQ(runs[i].x, expected[i].x) << i;
	}
	// Without a pre-display delay the item can be drawn at once, with no clock to move.
	m_pCaption->GetItem(0)->SetPreDisplayTime(0.0f);
	PaintCaption();
	const std::vector<CaptionTextDrawn_t> texts = TextsDrawn();
	ASSERT_EQ(texts.size(), 4u);
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(texts[i].m_hFont, SchemeFont(expected[i].pszFont)) << i;
		EXPECT_NE(texts[i].m_hFont, 0u);
	}
	EXPECT_EQ(texts[3].m_Text, L"both");
}

TEST_F(CloseCaptionLayoutTest, ColourTagsPushAndPopButTheFirstColourStays)
{
	const Color red(255, 0, 0, 255);
	const Color green(0, 255, 0, 255);
	const Color white(255, 255, 255, 255);
	// A bare clr tag pops a colour, but the first one pushed is never popped, so "still" stays
	// red. A malformed colour changes nothing and the text stays white. Of the two colours in
	// playerclr, the first is for the player's own captions and the second for everyone else's.
	const struct
	{
		const wchar_t *pszText;
		bool bFromPlayer;
		std::vector<Color> colors;
	} rows[] = {
		{L"plain<clr:255,0,0>red<clr>still", false, {white, red, red}},
		{L"<clr:255,0,0>a<clr:0,255,0>b<clr>c", false, {red, green, red}},
		{L"<clr:bad>a<clr:0,255,0>b", false, {white, green}},
		{L"<playerclr:255,255,255:255,0,0>mine", true, {white}},
		{L"<playerclr:255,255,255:255,0,0>theirs", false, {red}},
	};
	for (const auto &row : rows)
	{
		const CCaptionItem &item = LayOut(row.pszText, 40, row.bFromPlayer);
		ASSERT_EQ(item.GetNumWorkUnits(), static_cast<int>(row.colors.size()));
		for (int i = 0; i < item.GetNumWorkUnits(); ++i)
			EXPECT_EQ(item.GetWorkUnit(i)->GetColor(), row.colors[i]) << i;
	}
}

TEST_F(CloseCaptionLayoutTest, TwoLineBreaksInARowBreakOnceAndTheSecondAfterTheNextRun)
{
	// Three lines, not four: the repeated break adds no blank line between "a" and "b", and
	// together with the break written after "b" it moves "c" down by only one line, 16 to 32.
	const CCaptionItem &item = LayOut(L"a<cr><cr>b<cr>c");
	const std::vector<CaptionRunSeen_t> runs = Runs(item);
	ASSERT_EQ(runs.size(), 3u);
	EXPECT_EQ(runs[0].y, 0);
	EXPECT_EQ(runs[1].m_Text, L"b");
	EXPECT_EQ(runs[1].y, 16);
	EXPECT_EQ(runs[1].x, 0);
	EXPECT_EQ(runs[2].m_Text, L"c");
	EXPECT_EQ(runs[2].y, 32);
	EXPECT_EQ(item.GetTotalHeight(), 48);
}

TEST_F(CloseCaptionLayoutTest, TheOldestCaptionsGoWhenTheyNoLongerFitAboveTheBox)
{
	// 100 tall: 76 for the captions, four lines of 16.
	MakeCaption(CAPTION_PANEL_WIDE, 100);
	const wchar_t *texts[] = {L"one", L"two", L"three", L"four", L"five"};
	for (const wchar_t *pszText : texts)
		m_pCaption->ProcessCaption(pszText, 2.0f, "test", false);
	PastPreDisplay();
	// The box grows to its height over GrowTime; the captions then fill it.
	PaintCaption();
	// Longer than the 0.25 s the box takes to grow, so the second paint has the full height. Five
	// lines need 80 of the 76 pixels, so one caption has to go.
	m_Globals.m_flCurTime += 0.5f;
	PaintCaption();
	// Painting only sets the oldest caption's time to live to zero; the item stays in the list
	// until the next tick.
	ASSERT_EQ(m_pCaption->GetNumItems(), 5);
	EXPECT_FLOAT_EQ(m_pCaption->GetItem(0)->GetTimeToLive(), 0.0f) << "let go";
	for (int i = 1; i < 5; ++i)
		EXPECT_GT(m_pCaption->GetItem(i)->GetTimeToLive(), 0.0f) << i;
	std::wstring drawn;
	for (const CaptionTextDrawn_t &text : TextsDrawn())
		drawn += text.m_Text + L"|";
	EXPECT_EQ(drawn, L"two|three|four|five|");
	Advance(0.1f);
	EXPECT_EQ(m_pCaption->GetNumItems(), 4) << "the tick deletes it";
}

TEST_F(CloseCaptionLayoutTest, CaptionsSitAtTheBottomOverTheBoxInTheirColourAndFadeIn)
{
	MakeCaption();
	m_pCaption->ProcessCaption(L"<clr:10,20,30>hello", 2.0f, "test", false);
	PastPreDisplay();
	// Hidden 0.2 s, then fading in over 0.15 s.
	const struct
	{
		float flAge;
		int nAlpha;
	} rows[] = {{0.1f, 0}, {0.275f, 127}, {0.5f, 255}};
	float flAged = 0.0f;
	for (const auto &row : rows)
	{
		// Sets the age through the remaining life: age is the initial life span less the time to
		// live. At 0.275 the fade is (0.275 - 0.2) / 0.15, one half, and 127.5 is cut to 127.
		m_pCaption->GetItem(0)->SetTimeToLive(m_pCaption->GetItem(0)->GetInitialLifeSpan() - row.flAge);
		flAged = row.flAge;
		// A tick of no length, so the new age takes effect without adding to it.
		Advance(0.0f);
		PaintCaption();
		const std::vector<CaptionTextDrawn_t> texts = TextsDrawn();
		ASSERT_EQ(texts.size(), 1u) << flAged;
		EXPECT_EQ(texts[0].m_Color, Color(10, 20, 30, row.nAlpha)) << flAged;
	}
	m_Globals.m_flCurTime += 1.0f;
	PaintCaption();
	const std::vector<CaptionTextDrawn_t> texts = TextsDrawn();
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, L"hello");
	EXPECT_EQ(texts[0].x, 12 + 3);
	EXPECT_EQ(texts[0].y, CAPTION_PANEL_TALL - CAPTION_LINE_TALL - 12);
	std::vector<qguitest::SurfaceCall_t> boxes = m_Surface.CallsNamed("FillRect");
	ASSERT_FALSE(boxes.empty()) << "the box";
	// The box may be filled in several rectangles, so its top edge is the smallest of their tops;
	// m_n holds left, top, right and bottom.
	int nTop = INT_MAX;
	for (const qguitest::SurfaceCall_t &call : boxes)
	{
		nTop = std::min(nTop, call.m_n[1]);
		EXPECT_EQ(call.m_Color.a(), 192) << "BgAlpha";
	}
	EXPECT_EQ(nTop, CAPTION_PANEL_TALL - CAPTION_LINE_TALL - 24);
}

TEST_F(CloseCaptionLayoutTest, WhenTheLastCaptionGoesTheBoxShrinksAndFadesOverGrowTimeThenPaintingStops)
{
	MakeCaption();
	m_pCaption->ProcessCaption(L"two<cr>lines", 2.0f, "test", false);
	PastPreDisplay();
	PaintCaption();
	// Lets the growth finish, so the shrinking below starts from a settled height of 32.
	m_Globals.m_flCurTime += 1.0f;
	PaintCaption();
	// Settled: 32 pixels of text.
	const auto boxTop = [this] {
		int nTop = INT_MAX;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
			nTop = std::min(nTop, call.m_n[1]);
		return nTop;
	};
	// Returns -1 when nothing was filled, which keeps a box painted at alpha 0 apart from no box
	// at all.
	const auto boxAlpha = [this] {
		const std::vector<qguitest::SurfaceCall_t> boxes = m_Surface.CallsNamed("FillRect");
		return boxes.empty() ? -1 : static_cast<int>(boxes.front().m_Color.a());
	};
	EXPECT_EQ(boxTop(), CAPTION_PANEL_TALL - 32 - 24);

	m_pCaption->GetItem(0)->SetTimeToLive(0.0f);
	Advance(0.0f);
	ASSERT_EQ(m_pCaption->GetNumItems(), 0);
	// GrowTime 0.25: the goal is set at this paint, halfway at 0.125 s, reached at 0.25 s.
	PaintCaption();
	EXPECT_EQ(boxTop(), CAPTION_PANEL_TALL - 32 - 24);
	EXPECT_EQ(boxAlpha(), 192);
	EXPECT_TRUE(TextsDrawn().empty());
	m_Globals.m_flCurTime += 0.125f;
	PaintCaption();
	EXPECT_EQ(boxTop(), CAPTION_PANEL_TALL - 24 - 24) << "halfway from 32 to one line";
	EXPECT_EQ(boxAlpha(), 96);
	// At the end of GrowTime the box is still painted, one line tall at alpha 0; only a later
	// paint draws nothing.
	m_Globals.m_flCurTime += 0.125f;
	PaintCaption();
	EXPECT_EQ(boxTop(), CAPTION_PANEL_TALL - 16 - 24);
	EXPECT_EQ(boxAlpha(), 0);
	m_Globals.m_flCurTime += 0.1f;
	PaintCaption();
	EXPECT_TRUE(m_Surface.m_Calls.empty()) << "painting stops";
}

TEST_F(CloseCaptionLayoutTest, AMissingCaptionIsDrawnWhiteOnADarkYellowBox)
{
	cc_captiontrace.SetValue(2);
	MakeCaption();
	m_pCaption->EmitCaption("CCTestLayout.NoSuchToken", 2.0f, false);
	ASSERT_EQ(m_pCaption->GetNumItems(), 1);
	PastPreDisplay();
	// Takes the caption past its fade-in, so the text is expected at full alpha.
	Advance(0.5f);
	PaintCaption();
	const std::vector<CaptionTextDrawn_t> texts = TextsDrawn();
	ASSERT_EQ(texts.size(), 1u);
	EXPECT_EQ(texts[0].m_Text, L"--> Missing Caption[CCTestLayout.NoSuchToken]");
	EXPECT_EQ(texts[0].m_Color, Color(255, 255, 255, 255));
	// Picked out by colour among the other fills. The flag makes the test fail if no such box was
	// drawn, when the loop would check nothing.
	bool bMarker = false;
	for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("FillRect"))
	{
		if (call.m_Color != Color(100, 100, 40, 255))
			continue;
		bMarker = true;
		EXPECT_EQ(call.m_n[0], texts[0].x);
		EXPECT_EQ(call.m_n[1], texts[0].y);
		// The marker ends 2 pixels past the text: 45 characters of 8 are 360, so it is 362 wide.
		EXPECT_EQ(call.m_n[2], texts[0].x + static_cast<int>(texts[0].m_Text.size()) * CAPTION_CHAR_WIDE + 2);
		EXPECT_EQ(call.m_n[3], texts[0].y + CAPTION_LINE_TALL);
	}
	EXPECT_TRUE(bMarker);
}
} // namespace closecaptiontest
