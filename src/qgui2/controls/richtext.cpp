/*
 * Keeps a character stream and, beside it, format runs that say from which index a colour, indent
 * or clickable state holds. Changes to the text mark the line breaks stale; OnThink recomputes
 * them and then fits the scroll bar. PaintBackground draws from the bar's line down and places
 * child click panels over links, whose clicks come back as an index into the stream.
 * RecalculateLineBreaks, PaintBackground and PixelToCursorSpace walk the text by matching rules,
 * so they must change together. The selection is an anchor and an end index, with anchor -1 for
 * none.
 */
#include "qgui2/controls/richtext.h"

#include "interfaces/iqfilesystem.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqguisystem.h"
#include "interfaces/qguicursors.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/clickpanel.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/scrollbar.h"
#include "qgui2/controls/textediting.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace qgui
{
namespace richtextimpl
{
constexpr std::size_t RICHTEXT_DESCRIPTION_SIZE = 1024;
// The most characters a piece of InsertStringWithUrls, a clicked text or a "GetText" answer holds.
constexpr int RICHTEXT_PIECE_CHARS = 511;
// The narrow form of a clicked text, in bytes.
constexpr std::size_t RICHTEXT_OPEN_TEXT_BYTES = 512;
constexpr int RICHTEXT_WHEEL_LINES = 3;
constexpr const char *RICHTEXT_COPY_ITEM = "C&opy";

bool IsLineEnd(wchar_t ch)
{
	return ch == L'\r' || ch == L'\n';
}

// Whether a link begins at the text: a scheme prefix, two backslashes, or "www." with a "." later on.
bool LinkStartsAt(const char *pszText)
{
	static const char *const s_Prefixes[] = {"http://", "ftp://", "mailto:", "\\\\"};
	for (const char *pszPrefix : s_Prefixes)
	{
		if (strncasecmp(pszText, pszPrefix, std::strlen(pszPrefix)) == 0)
			return true;
	}
	if (strncasecmp(pszText, "www.", 4) == 0)
		return std::strchr(pszText + 4, '.') != nullptr;
	return false;
}
} // namespace richtextimpl

RichText::RichText(Panel *pParent, const char *pszName) : Panel(pParent, pszName)
{
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("RichText", "Panel");
		pMap->m_Entries.push_back(PanelMessage("DoCutSelected", &RichText::CutSelected));
		pMap->m_Entries.push_back(PanelMessage("DoCopySelected", &RichText::CopySelected));
		pMap->m_Entries.push_back(
			PanelMessage("SetText", static_cast<void (RichText::*)(const wchar_t *)>(&RichText::SetText), "text"));
		pMap->m_Entries.push_back(PanelMessage("ScrollBarSliderMoved", &RichText::OnSliderMoved));
		pMap->m_Entries.push_back(PanelMessage("ClickPanel", &RichText::OnClickPanel, "index"));
		RegisterPanelAnimationMap("RichText", "Panel");
		return true;
	}();
	(void)s_bRegistered;

	// The format stream is never left empty, as the insert methods read its last run without
	// asking. The line breaks end in a sentinel, which makes their count the number of lines, and
	// the pieces array keeps one entry per break.
	m_FormatStream.AddToTail(FormatRun_t{});
	m_LineBreaks.AddToTail(LINE_BREAK_SENTINEL);
	m_LineBreakPieces.AddToTail(0);

	m_pVertScrollBar = new ScrollBar(this, "ScrollBar", true);
	m_pVertScrollBar->AddActionSignalTarget(this);
	AddActionSignalTarget(this);
	SetCursor(CURSOR_TEXT);
	m_nCursorPos = m_TextStream.Count();
	m_bRecalcLineBreaks = true;
}

RichText::~RichText()
{
	delete[] m_pszInitialText;
	m_pszInitialText = nullptr;
	delete m_pEditMenu;
	m_pEditMenu = nullptr;
	m_TextStream.Purge();
	m_LineBreaks.Purge();
	m_FormatStream.Purge();
}

PanelMessageMap *RichText::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("RichText");
	return s_pMap;
}

PanelAnimationMap *RichText::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("RichText");
	return s_pMap;
}

// Null gives an empty text. All earlier runs go, and one run in the current foreground colour
// covers the new text. The maximum length is not applied here; only InsertChar looks at it.
void RichText::SetText(const wchar_t *pwszText)
{
	FormatRun_t run;
	run.m_Color = GetFgColor();
	m_FormatStream.RemoveAll();
	m_FormatStream.AddToTail(run);
	m_TextStream.RemoveAll();
	for (int i = 0; pwszText && pwszText[i]; ++i)
		m_TextStream.AddToTail(pwszText[i]);
	CursorTextStart();
	SelectNone();
	InvalidateLineBreakStream();
	InvalidateLayout();
}

void RichText::SetText(const char *pszText)
{
	// The whole text is converted, as the text image does, so that a long "textfile" shows in full rather than
	// its first 1024 characters only.
	const std::vector<wchar_t> wide = textediting::WidenNarrowText(pszText, INT_MAX - 1);
	SetText(wide.data());
}

void RichText::InsertChar(wchar_t ch)
{
	if (ch == L'\r')
		return;
	// Checked before the append, so the text may stand one past the maximum: with 100, the 102nd
	// character finds 101, 50 are removed and the text goes on at 52.
	if (m_nMaxChars > 0 && m_TextStream.Count() > m_nMaxChars)
		TrimTextToMaximum();
	m_TextStream.AddToTail(ch);
	// Points at the last real break, the entry before the sentinel, so the next recalculation
	// redoes the last line only. With fewer than two breaks it is 0 or less, which asks for a full
	// pass.
	m_nRecalculateLineBreaksIndex = m_LineBreaks.Count() - 2;
	Repaint();
}

void RichText::InsertString(const wchar_t *pwszText)
{
	for (int i = 0; pwszText && pwszText[i]; ++i)
		InsertChar(pwszText[i]);
	InvalidateLayout();
	// InsertChar only notes where to resume; this flag makes OnThink do the work, once for the
	// whole string.
	m_bRecalcLineBreaks = true;
	Repaint();
}

void RichText::InsertString(const char *pszText)
{
	if (!pszText)
		return;
	const std::vector<wchar_t> wide = textediting::WidenNarrowText(pszText, INT_MAX - 1);
	InsertString(wide.data());
}

void RichText::TrimTextToMaximum()
{
	// Half the maximum goes from a text one past it (a maximum of 1 still loses a character). A text further past
	// it (the maximum lowered below the text) loses as much more, so one pass leaves it where an ordinary trim
	// would, instead of halving again on every append.
	const int nHalf = std::max(m_nMaxChars / 2, 1);
	// With the maximum lowered to 20 under 101 characters, 90 go and 11 stay, just as 10 of 21 go
	// in an ordinary trim.
	const int nRemove =
		std::min(std::max(nHalf, m_TextStream.Count() - m_nMaxChars - 1 + nHalf), m_TextStream.Count());
	const int nKeep = m_TextStream.Count() - nRemove;
	if (nRemove > 0)
	{
		// The storage stays allocated for the appends to come.
		const std::vector<wchar_t> kept(m_TextStream.begin() + nRemove, m_TextStream.end());
		m_TextStream.RemoveAll();
		if (nKeep > 0)
		{
			m_TextStream.GrowVector(nKeep);
			std::memcpy(m_TextStream.Base(), kept.data(), static_cast<std::size_t>(nKeep) * sizeof(wchar_t));
		}
	}

	// The last run in force at the cut becomes the first, at 0.
	int nFirst = 0;
	// A run starting right at the cut counts, as it rules the first kept character. With runs at
	// 0, 30 and 70 and a cut of 50, the run at 30 moves to 0 and the one at 70 to 20.
	for (int i = 0; i < m_FormatStream.Count() && m_FormatStream[i].m_nTextStart <= nRemove; ++i)
		nFirst = i;
	CUtlVector<FormatRun_t> runs;
	for (int i = nFirst; i < m_FormatStream.Count(); ++i)
	{
		FormatRun_t run = m_FormatStream[i];
		run.m_nTextStart = i == nFirst ? 0 : run.m_nTextStart - nRemove;
		runs.AddToTail(run);
	}
	m_FormatStream = runs;

	m_nCursorPos = std::clamp(m_nCursorPos - nRemove, 0, m_TextStream.Count());
	// The ends are held at 0 from below, as an anchor of -1 would mean no selection.
	if (m_nSelectionAnchor >= 0)
	{
		m_nSelectionAnchor = std::max(m_nSelectionAnchor - nRemove, 0);
		m_nSelectionEnd = std::max(m_nSelectionEnd - nRemove, 0);
	}
	InvalidateLineBreakStream();
	InvalidateLayout();
	m_bInvalidVerticalScrollbarSlider = true;
}

// Callers copy the last run, change one attribute and hand it in. A second change at the same
// index replaces the run, so starts stay ascending, which the binary search in
// GenerateRenderStateAt needs. A clickable start and a colour change at index 10 thus leave one
// run holding both.
void RichText::AddFormatRun(const FormatRun_t &run)
{
	FormatRun_t &last = m_FormatStream.Tail();
	if (last.m_nTextStart == run.m_nTextStart)
		last = run;
	else
		m_FormatStream.AddToTail(run);
}

void RichText::InsertColorChange(Color color)
{
	const FormatRun_t &last = m_FormatStream.Tail();
	if (last.m_Color == color)
		return;
	FormatRun_t run = last;
	run.m_Color = color;
	run.m_nTextStart = m_TextStream.Count();
	AddFormatRun(run);
}

void RichText::InsertIndentChange(int pixelsIndent)
{
	pixelsIndent = std::clamp(pixelsIndent, 0, 255);
	const FormatRun_t &last = m_FormatStream.Tail();
	if (last.m_nPixelsIndent == pixelsIndent)
		return;
	FormatRun_t run = last;
	run.m_nPixelsIndent = pixelsIndent;
	run.m_nTextStart = m_TextStream.Count();
	AddFormatRun(run);
}

// Inside a clickable text no new run is added and the text simply goes on. The full invalidation
// makes the next pass number all link pieces again.
void RichText::InsertClickableTextStart()
{
	const FormatRun_t &last = m_FormatStream.Tail();
	if (!last.m_bClickable)
	{
		FormatRun_t run = last;
		run.m_bClickable = true;
		run.m_nTextStart = m_TextStream.Count();
		AddFormatRun(run);
	}
	InvalidateLineBreakStream();
	InvalidateLayout();
}

void RichText::InsertClickableTextEnd()
{
	const FormatRun_t &last = m_FormatStream.Tail();
	if (!last.m_bClickable)
		return;
	FormatRun_t run = last;
	run.m_bClickable = false;
	run.m_nTextStart = m_TextStream.Count();
	AddFormatRun(run);
}

// Cuts the text into links and the stretches between them: "see mailto:x now" gives "see ", the
// link and " now". A link ends at white space. One cut at the length limit goes on as ordinary
// text, unless the remainder itself begins like a link.
void RichText::InsertStringWithUrls(const char *pszText, Color linkColor, Color normalColor)
{
	InsertColorChange(normalColor);
	if (!pszText)
		return;
	const char *pszPos = pszText;
	std::string piece;
	while (*pszPos)
	{
		const bool bLink = richtextimpl::LinkStartsAt(pszPos);
		const char *pszEnd = pszPos;
		int nChars = 0;
		if (bLink)
		{
			while (*pszEnd && !std::isspace(static_cast<unsigned char>(*pszEnd)) &&
				   nChars < richtextimpl::RICHTEXT_PIECE_CHARS)
			{
				++pszEnd;
				++nChars;
			}
		}
		else
		{
			// The first character is taken untested, as it is known not to begin a link; this also
			// guarantees progress.
			do
			{
				++pszEnd;
				++nChars;
			} while (*pszEnd && !richtextimpl::LinkStartsAt(pszEnd) && nChars < richtextimpl::RICHTEXT_PIECE_CHARS);
		}
		// A piece cut at its length limit ends before a whole character, never inside a multi-byte sequence.
		while (pszEnd > pszPos + 1 && (static_cast<unsigned char>(*pszEnd) & 0xC0) == 0x80)
			--pszEnd;
		piece.assign(pszPos, pszEnd);
		pszPos = pszEnd;
		if (bLink)
		{
			// Both changes fall on the same index and merge into one run, as do the two after the
			// insertion.
			InsertClickableTextStart();
			InsertColorChange(linkColor);
			InsertString(piece.c_str());
			InsertColorChange(normalColor);
			InsertClickableTextEnd();
		}
		else
		{
			InsertString(piece.c_str());
		}
	}
}

// Leaves a single sentinel line, so GetLineCount answers 1 until the next pass; index 0 makes that
// pass start over from the first character.
void RichText::InvalidateLineBreakStream()
{
	m_LineBreaks.RemoveAll();
	m_LineBreaks.AddToTail(LINE_BREAK_SENTINEL);
	m_LineBreakPieces.RemoveAll();
	m_LineBreakPieces.AddToTail(0);
	m_nRecalculateLineBreaksIndex = 0;
	m_bRecalcLineBreaks = true;
}

int RichText::CharWidth(wchar_t ch)
{
	if (textediting::IsTextControl(ch))
		return 0;
	IQGuiSurface *pSurface = surface();
	return pSurface ? pSurface->GetCharacterWidth(m_hFont, ch) : 0;
}

// Gives the state just before the character, leaving runs that start on it to ApplyFormatRunsAt.
// With runs at 0, 10 and 25, index 10 yields the run at 0 and m_nFormatRun 1, so the caller still
// sees a link that begins exactly there. At index 0 no run is in force and the panel's own
// foreground stands.
void RichText::GenerateRenderStateAt(int index, RenderState_t &state)
{
	state = RenderState_t{};
	state.m_TextColor = GetFgColor();
	// The runs starting before the index are in force; the ones starting at it come next.
	int nRun = 0;
	int nHigh = m_FormatStream.Count();
	while (nRun < nHigh)
	{
		const int nMid = (nRun + nHigh) / 2;
		if (m_FormatStream[nMid].m_nTextStart < index)
			nRun = nMid + 1;
		else
			nHigh = nMid;
	}
	state.m_nFormatRun = nRun;
	if (nRun > 0)
	{
		const FormatRun_t &run = m_FormatStream[nRun - 1];
		state.m_TextColor = run.m_Color;
		state.m_nPixelsIndent = run.m_nPixelsIndent;
		state.m_bClickable = run.m_bClickable;
	}
}

// Answers true only when the step goes from plain into clickable text, so a colour change inside a
// link does not count as a new link.
bool RichText::ApplyFormatRunsAt(int index, RenderState_t &state)
{
	const bool bWasClickable = state.m_bClickable;
	while (state.m_nFormatRun < m_FormatStream.Count() && m_FormatStream[state.m_nFormatRun].m_nTextStart <= index)
	{
		const FormatRun_t &run = m_FormatStream[state.m_nFormatRun];
		state.m_TextColor = run.m_Color;
		state.m_nPixelsIndent = run.m_nPixelsIndent;
		state.m_bClickable = run.m_bClickable;
		++state.m_nFormatRun;
	}
	return !bWasClickable && state.m_bClickable;
}

// m_nFormatRun names the next run, so the one before it is in force. Neighbouring clickable runs
// belong to one text: with clickable runs at 10 and 15, a state past 15 answers 10. The answer has
// meaning only while the state is clickable.
int RichText::ClickableTextStart(const RenderState_t &state)
{
	int nRun = state.m_nFormatRun - 1;
	if (nRun < 0)
		return 0;
	while (nRun > 0 && m_FormatStream[nRun - 1].m_bClickable)
		--nRun;
	return m_FormatStream[nRun].m_nTextStart;
}

// Panels are made on demand, hidden, and kept for later passes; the piece number is the index
// here. Capacity doubles, from 1 to 2 to 4.
ClickPanel *RichText::ClickPanelFor(int piece)
{
	while (m_ClickPanels.Count() <= piece)
	{
		if (m_ClickPanels.Count() == m_ClickPanels.NumAllocated())
			m_ClickPanels.EnsureCapacity(std::max(1, m_ClickPanels.NumAllocated() * 2));
		ClickPanel *pPanel = new ClickPanel(this);
		pPanel->SetVisible(false);
		m_ClickPanels.AddToTail(pPanel);
	}
	return m_ClickPanels[piece];
}

// Walks the text, adding a break index whenever a line end or the width calls for one. A piece is
// the part of a clickable text on one line: a link wrapped over two lines has two pieces, each
// with its own panel, and both panels carry the link's first index. m_LineBreakPieces holds, per
// break, the number of the first piece from there on, so that work can resume at a later line.
void RichText::RecalculateLineBreaks()
{
	m_bRecalcLineBreaks = false;
	m_bRecalcRenderState = true;
	const int nCount = m_TextStream.Count();
	IQGuiSurface *pSurface = surface();
	if (nCount == 0 || !pSurface)
		return;

	int nWidth = GetWide();
	if (m_pVertScrollBar->IsVisible())
		nWidth -= m_pVertScrollBar->GetWide();

	// Appends keep the lines above the recalculation line; otherwise all go.
	int nStart = 0;
	int nPiece = 0;
	int nLastBreak = -1;
	const int nLine = m_nRecalculateLineBreaksIndex;
	if (nLine > 0 && nLine < m_LineBreaks.Count() - 1 && m_LineBreaks[nLine] <= nCount)
	{
		nStart = m_LineBreaks[nLine];
		nPiece = m_LineBreakPieces[nLine];
		nLastBreak = nStart;
		while (m_LineBreaks.Count() > nLine + 1)
		{
			m_LineBreaks.Remove(m_LineBreaks.Count() - 1);
			m_LineBreakPieces.Remove(m_LineBreakPieces.Count() - 1);
		}
	}
	else
	{
		m_LineBreaks.RemoveAll();
		m_LineBreakPieces.RemoveAll();
	}

	RenderState_t state;
	GenerateRenderStateAt(nStart, state);
	int nClickStart = state.m_bClickable ? ClickableTextStart(state) : 0;
	if (nLastBreak >= 0 && state.m_bClickable)
		ClickPanelFor(nPiece++)->SetTextIndex(nClickStart);

	// A break restarts measuring at its character with the formatting and pieces of just before it.
	struct Mark_t
	{
		RenderState_t m_State;
		int m_nPiece = 0;
		int m_nClickStart = 0;
	};
	Mark_t wordMark;
	int nWordStart = nStart;
	bool bInWord = false;
	bool bWordAtLineStart = true;
	bool bLineEmpty = true;
	int x = m_nDrawOffsetX + state.m_nPixelsIndent;
	const wchar_t *pText = m_TextStream.Base();
	for (int i = nStart; i < nCount;)
	{
		// Taken before the runs at this character apply, so that a break here can replay them.
		const Mark_t before{state, nPiece, nClickStart};
		const wchar_t ch = pText[i];
		const int nOldIndent = state.m_nPixelsIndent;
		if (ApplyFormatRunsAt(i, state))
		{
			nClickStart = i;
			ClickPanelFor(nPiece++)->SetTextIndex(i);
		}
		x += state.m_nPixelsIndent - nOldIndent;

		const bool bLineEnd = richtextimpl::IsLineEnd(ch);
		if (textediting::IsTextWhiteSpace(ch))
		{
			bInWord = false;
		}
		else if (!bInWord)
		{
			bInWord = true;
			nWordStart = i;
			wordMark = before;
			bWordAtLineStart = bLineEmpty;
		}

		const int nCharWide = textediting::IsTextControl(ch) ? 0 : pSurface->GetCharacterWidth(m_hFont, ch);
		// The indent is counted on the right side as well, and reaching the width exactly already
		// breaks. The test on nLastBreak lets the character that starts a new line through, be it
		// a line end or wider than the view; without it the loop would break at the same index for
		// ever.
		if (i != nLastBreak && (bLineEnd || x + nCharWide + state.m_nPixelsIndent >= nWidth))
		{
			// A word carried down whole restarts at its first character; anything else breaks here. The carried word
			// is measured again from its start on the new line (rather than resuming after the overflowing
			// character with only that one counted), so that no line ever runs past the width.
			const bool bCarry = bInWord && !bWordAtLineStart && !bLineEnd && nWordStart > nLastBreak;
			// In "hello world" with the r overflowing at index 8, the word began at 6, so the
			// break is 6. A word that fills its line from the start cannot be carried and is split
			// at the overflowing character.
			const int nBreak = bCarry ? nWordStart : i;
			const Mark_t &mark = bCarry ? wordMark : before;
			state = mark.m_State;
			nPiece = mark.m_nPiece;
			nClickStart = mark.m_nClickStart;
			// A line feed is the first character of the line it opens: an a, a line feed and a b
			// break at 1.
			m_LineBreaks.AddToTail(nBreak);
			// Stored before a continuing link takes its piece, so a walk starting at this line
			// begins with that piece.
			m_LineBreakPieces.AddToTail(nPiece);
			if (state.m_bClickable)
				ClickPanelFor(nPiece++)->SetTextIndex(nClickStart);
			nLastBreak = nBreak;
			x = m_nDrawOffsetX + state.m_nPixelsIndent;
			bLineEmpty = true;
			bInWord = false;
			i = nBreak;
			continue;
		}
		x += nCharWide;
		if (!bLineEnd)
			bLineEmpty = false;
		++i;
	}

	m_LineBreaks.AddToTail(LINE_BREAK_SENTINEL);
	m_LineBreakPieces.AddToTail(nPiece);
	m_bInvalidVerticalScrollbarSlider = true;
}

void RichText::OnThink()
{
	if (!m_bRecalcLineBreaks)
		return;
	RecalculateLineBreaks();
	if (m_bInvalidVerticalScrollbarSlider)
		LayoutVerticalScrollBar();
}

void RichText::LayoutVerticalScrollBar()
{
	m_bInvalidVerticalScrollbarSlider = false;
	if (!m_pVertScrollBar->IsVisible())
		return;

	int nMin = 0, nMax = 0;
	m_pVertScrollBar->GetRange(nMin, nMax);
	// Read before the range changes below. A view at its end follows new lines: range 50, window
	// 10 and value 40 count as the end, so 53 lines move the value to 43. Otherwise the value is
	// not set here.
	const bool bAtBottom =
		nMax != 0 && m_pVertScrollBar->GetValue() + m_pVertScrollBar->GetRangeWindow() + nMin == nMax;

	int nLeft = 0, nTop = 0, nRight = 0, nBottom = 0;
	GetInset(nLeft, nTop, nRight, nBottom);
	const int nBarWide = m_pVertScrollBar->GetWide();
	m_pVertScrollBar->SetBounds(GetWide() - nRight - nBarWide - 1, nTop - 1, nBarWide, GetTall() - nTop - nBottom);

	// At least 1, as it divides the height; without a surface the font height is 0.
	const int nLineTall = std::max(1, (surface() ? surface()->GetFontTall(m_hFont) : 0) + m_nLineSpacing);
	const int nVisible = GetTall() / nLineTall;
	const int nLines = GetLineCount();
	if (nLines <= nVisible)
	{
		m_pVertScrollBar->SetEnabled(false);
		m_pVertScrollBar->SetRange(0, nLines);
		m_pVertScrollBar->SetRangeWindow(nLines);
		m_pVertScrollBar->SetValue(0);
	}
	else
	{
		m_pVertScrollBar->SetRange(0, nLines);
		m_pVertScrollBar->SetRangeWindow(nVisible);
		m_pVertScrollBar->SetEnabled(true);
		m_pVertScrollBar->SetButtonPressedScrollValue(1);
		if (bAtBottom)
			m_pVertScrollBar->SetValue(nLines - nVisible);
	}
	m_pVertScrollBar->InvalidateLayout();
	m_pVertScrollBar->Repaint();
}

int RichText::GetStartDrawIndex(int &lineIndex)
{
	const int nLines = m_LineBreaks.Count();
	// A hidden bar keeps no position worth following: the view then draws from line 0.
	lineIndex = std::clamp(m_pVertScrollBar->IsVisible() ? m_pVertScrollBar->GetValue() : 0, 0, nLines - 1);
	if (lineIndex == 0)
		return 0;
	return std::min(m_LineBreaks[lineIndex - 1], m_TextStream.Count());
}

void RichText::FinishClickPanel(ClickPanel *pPanel, int x, int y)
{
	int nLeft = 0, nTop = 0;
	pPanel->GetPos(nLeft, nTop);
	const int nFontTall = surface() ? surface()->GetFontTall(m_hFont) : 0;
	pPanel->SetSize(std::max(0, x - nLeft), nFontTall + y - nTop);
	pPanel->SetVisible(true);
}

void RichText::PaintBackground()
{
	IQGuiSurface *pSurface = surface();
	if (!pSurface)
		return;
	int nWide = 0, nTall = 0;
	GetSize(nWide, nTall);
	pSurface->DrawSetColor(GetBgColor());
	pSurface->DrawFilledRect(0, 0, nWide, nTall);
	pSurface->DrawSetTextFont(m_hFont);
	// The panels are hidden first, so links scrolled out of view leave no clickable area behind.
	for (ClickPanel *pPanel : m_ClickPanels)
		pPanel->SetVisible(false);

	const int nCount = m_TextStream.Count();
	if (nCount == 0)
		return;

	int nLine = 0;
	const int nStart = GetStartDrawIndex(nLine);
	// Reused while the top index is unchanged; a recalculation of the breaks sets the flag, since
	// the runs may have changed under the same index.
	if (m_bRecalcRenderState || m_nCachedRenderIndex != nStart)
	{
		GenerateRenderStateAt(nStart, m_CachedRenderState);
		m_nCachedRenderIndex = nStart;
		m_bRecalcRenderState = false;
	}
	RenderState_t state = m_CachedRenderState;
	const int nFontTall = pSurface->GetFontTall(m_hFont);
	const int nLineTall = nFontTall + m_nLineSpacing;
	// Pieces are numbered as in RecalculateLineBreaks, so the order of opening must match: first
	// the link continued on a new line, then one that begins at the character.
	int nPiece = nLine > 0 ? m_LineBreakPieces[nLine - 1] : 0;
	int nNextBreak = nLine;
	int x = m_nDrawOffsetX + state.m_nPixelsIndent;
	int y = m_nLineSpacing;

	ClickPanel *pOpen = nullptr;
	// Whether the open piece drew a character: a piece of none (a link ending at a line feed) stays hidden.
	bool bPieceDrawn = false;
	auto openPiece = [&]() {
		pOpen = nPiece < m_ClickPanels.Count() ? m_ClickPanels[nPiece] : nullptr;
		++nPiece;
		bPieceDrawn = false;
		if (pOpen)
			pOpen->SetPos(x, y);
	};
	auto finishPiece = [&]() {
		if (pOpen && bPieceDrawn)
			FinishClickPanel(pOpen, x, y);
		pOpen = nullptr;
	};
	if (nLine > 0 && state.m_bClickable)
		openPiece();

	int nSelStart = 0, nSelEnd = 0;
	const bool bSelection = GetSelectedRange(nSelStart, nSelEnd);
	for (int i = nStart; i < nCount && y < nTall; ++i)
	{
		if (nNextBreak < m_LineBreaks.Count() && i == m_LineBreaks[nNextBreak])
		{
			// Closed while x and y still stand on the old line, before the pen moves down.
			finishPiece();
			++nNextBreak;
			x = m_nDrawOffsetX + state.m_nPixelsIndent;
			y += nLineTall;
			if (y >= nTall)
				break;
			if (state.m_bClickable)
				openPiece();
		}
		const int nOldIndent = state.m_nPixelsIndent;
		const bool bWasClickable = state.m_bClickable;
		const bool bEntered = ApplyFormatRunsAt(i, state);
		x += state.m_nPixelsIndent - nOldIndent;
		if (bWasClickable && !state.m_bClickable)
			finishPiece();
		if (bEntered)
			openPiece();

		const wchar_t ch = m_TextStream[i];
		const int nCharWide = CharWidth(ch);
		if (textediting::IsTextControl(ch))
			continue;
		if (bSelection && i >= nSelStart && i < nSelEnd)
		{
			pSurface->DrawSetColor(m_SelectionColor);
			pSurface->DrawFilledRect(x, y, x + nCharWide, y + nFontTall + 1);
			pSurface->DrawSetTextColor(m_SelectionTextColor);
		}
		else
		{
			pSurface->DrawSetTextColor(state.m_TextColor);
		}
		pSurface->DrawSetTextPos(x, y);
		pSurface->DrawUnicodeChar(ch);
		bPieceDrawn = true;
		x += nCharWide;
	}
	finishPiece();
}

void RichText::PerformLayout()
{
	Panel::PerformLayout();
	Repaint();
}

void RichText::OnSliderMoved()
{
	m_bRecalcRenderState = true;
	Repaint();
}

// The index is the first character of the clicked text, as RecalculateLineBreaks gave it to the
// panel. Wherever the link wrapped, its text is gathered from the start, up to 511 characters,
// then signalled to the listeners and handed to OnTextClicked.
void RichText::OnClickPanel(int index)
{
	const int nCount = m_TextStream.Count();
	if (index < 0 || index >= nCount)
		return;
	// Only the start of a clickable text is answered: an index from a panel laid out before the text was trimmed
	// may now fall inside another text or outside any.
	RenderState_t state;
	GenerateRenderStateAt(index, state);
	// A start is plain just before the index and clickable on it; anything else returns.
	if (state.m_bClickable || !ApplyFormatRunsAt(index, state))
		return;
	wchar_t wszText[richtextimpl::RICHTEXT_PIECE_CHARS + 1];
	int nChars = 0;
	for (int i = index; i < nCount && nChars < richtextimpl::RICHTEXT_PIECE_CHARS; ++i)
	{
		ApplyFormatRunsAt(i, state);
		if (!state.m_bClickable)
			break;
		wszText[nChars++] = m_TextStream[i];
	}
	wszText[nChars] = L'\0';
	PostActionSignal(new KeyValues("TextClicked", "text", wszText));
	OnTextClicked(wszText);
}

void RichText::OnTextClicked(const wchar_t *pwszText)
{
	char szText[richtextimpl::RICHTEXT_OPEN_TEXT_BYTES] = {};
	if (!pwszText || !localize() || !system())
		return;
	localize()->ConvertUnicodeToANSI(pwszText, szText, sizeof(szText));
	system()->ShellOpen("open", szText);
}

// Sorts and clamps the two ends: anchor 12 and end 5 give 5 and 12. Answers false for no
// selection, which leaves the outputs untouched, and for an empty one.
bool RichText::GetSelectedRange(int &cx0, int &cx1)
{
	if (m_nSelectionAnchor < 0)
		return false;
	const int nCount = m_TextStream.Count();
	cx0 = std::clamp(std::min(m_nSelectionAnchor, m_nSelectionEnd), 0, nCount);
	cx1 = std::clamp(std::max(m_nSelectionAnchor, m_nSelectionEnd), 0, nCount);
	return cx0 != cx1;
}

void RichText::CopySelected()
{
	int nStart = 0, nEnd = 0;
	if (GetSelectedRange(nStart, nEnd))
		textediting::CopyRangeToClipboard(m_TextStream, nStart, nEnd);
}

void RichText::CutSelected()
{
	// Removes nothing: the text is copied and the view takes the focus.
	CopySelected();
	RequestFocus();
}

int RichText::LineOfIndex(int index)
{
	int nLine = 0;
	while (nLine < m_LineBreaks.Count() - 1 && m_LineBreaks[nLine] <= index)
		++nLine;
	return nLine;
}

// Repeats the walk of PaintBackground from the top line. Past a line's right end it answers the
// next break, left of the text the line's first character, and below the last line the end of the
// text.
int RichText::PixelToCursorSpace(int cx, int cy)
{
	const int nCount = m_TextStream.Count();
	const int nFontTall = surface() ? surface()->GetFontTall(m_hFont) : 0;
	int nLine = 0;
	const int nStart = GetStartDrawIndex(nLine);
	RenderState_t state;
	GenerateRenderStateAt(nStart, state);
	int x = m_nDrawOffsetX + state.m_nPixelsIndent;
	int y = m_nLineSpacing;
	bool bOnLine = cy < y + nFontTall + 1;
	int nNextBreak = nLine;
	for (int i = nStart; i < nCount; ++i)
	{
		if (nNextBreak < m_LineBreaks.Count() && i == m_LineBreaks[nNextBreak])
		{
			if (bOnLine)
				return i;
			++nNextBreak;
			y += nFontTall + m_nLineSpacing;
			x = m_nDrawOffsetX + state.m_nPixelsIndent;
			bOnLine = cy >= y && cy < y + nFontTall + 1;
			// The lines below the mouse's row cannot hold it: the answer is the text end, as after the last line.
			if (!bOnLine && cy < y)
				return nCount;
		}
		const int nOldIndent = state.m_nPixelsIndent;
		ApplyFormatRunsAt(i, state);
		x += state.m_nPixelsIndent - nOldIndent;
		const int nCharWide = CharWidth(m_TextStream[i]);
		if (bOnLine)
		{
			if (cx < m_nDrawOffsetX)
				return i;
			// The middle of a character decides the side: at x 50 and width 8, 53 gives i and 54
			// gives i + 1.
			if (cx < x + nCharWide)
				return cx < x + nCharWide / 2 ? i : i + 1;
		}
		x += nCharWide;
	}
	return nCount;
}

void RichText::CursorWordLeft()
{
	m_nCursorPos = textediting::WordStartBefore(m_TextStream, m_nCursorPos);
}

void RichText::CursorWordRight()
{
	m_nCursorPos = textediting::WordEndAfter(m_TextStream, m_nCursorPos);
}

void RichText::OnMousePressed(MouseCode_t code)
{
	if (code == MOUSE_RIGHT)
	{
		OpenEditMenu();
		return;
	}
	if (code != MOUSE_LEFT || !input())
		return;
	SelectNone();
	int x = 0, y = 0;
	input()->GetCursorPos(x, y);
	ScreenToLocal(x, y);
	m_nCursorPos = PixelToCursorSpace(x, y);
	// With the capture, a drag goes on receiving moves and the release outside the panel.
	input()->SetMouseCapture(GetPanelHandle());
	m_bMouseSelection = true;
	m_nSelectionAnchor = m_nSelectionEnd = m_nCursorPos;
	RequestFocus();
	Repaint();
}

void RichText::OnMouseDoublePressed(MouseCode_t code)
{
	if (code != MOUSE_LEFT)
		return;
	OnMousePressed(code);
	CursorWordLeft();
	const int nWordStart = m_nCursorPos;
	CursorWordRight();
	m_nCursorPos = textediting::TrimWordSelectionEnd(m_TextStream, nWordStart, m_nCursorPos);
	m_nSelectionAnchor = nWordStart;
	m_nSelectionEnd = m_nCursorPos;
	m_bMouseSelection = true;
}

void RichText::OnCursorMoved(int x, int y)
{
	if (!m_bMouseSelection)
		return;
	const int nCursor = PixelToCursorSpace(x, y);
	if (nCursor == m_nCursorPos)
		return;
	m_nCursorPos = nCursor;
	m_nSelectionEnd = nCursor;
	Repaint();
}

void RichText::OnMouseReleased(MouseCode_t code)
{
	if (code != MOUSE_LEFT)
		return;
	m_bMouseSelection = false;
	if (input())
		input()->SetMouseCapture(0);
	// A click without a drag leaves both ends equal, which becomes no selection.
	if (m_nSelectionAnchor == m_nSelectionEnd)
		m_nSelectionAnchor = -1;
}

void RichText::OnMouseCaptureLost()
{
	m_bMouseSelection = false;
}

void RichText::OnCursorEntered()
{
	m_bMouseDraggedOutside = false;
}

void RichText::OnCursorExited()
{
	if (m_bMouseSelection)
		m_bMouseDraggedOutside = true;
}

void RichText::OnMouseFocusTicked()
{
	// While a drag is outside the panel, the position is polled on each tick and treated as a
	// move.
	if (!m_bMouseDraggedOutside || !input())
		return;
	int x = 0, y = 0;
	input()->GetCursorPos(x, y);
	ScreenToLocal(x, y);
	OnCursorMoved(x, y);
}

void RichText::OnMouseWheeled(int delta)
{
	if (!m_pVertScrollBar->IsVisible())
	{
		Panel::OnMouseWheeled(delta);
		return;
	}
	m_pVertScrollBar->SetValue(m_pVertScrollBar->GetValue() - richtextimpl::RICHTEXT_WHEEL_LINES * delta);
	m_bRecalcRenderState = true;
}

void RichText::OnSetFocus()
{
	Panel::OnSetFocus();
}

// Keeps the selection when the focus goes during a right click within the selected lines, so the
// menu can still copy it. Only the height counts: with font height 14, spacing 1 and the selection
// on the third and fourth visible lines, y from 31 to 60 keeps it.
void RichText::OnKillFocus()
{
	IQGuiInput *pInput = input();
	int nStart = 0, nEnd = 0;
	bool bKeep = false;
	if (pInput && GetSelectedRange(nStart, nEnd) &&
		(pInput->IsMouseDown(MOUSE_RIGHT) || pInput->WasMousePressed(MOUSE_RIGHT) ||
		 pInput->WasMouseDoublePressed(MOUSE_RIGHT)))
	{
		int x = 0, y = 0;
		pInput->GetCursorPos(x, y);
		ScreenToLocal(x, y);
		int nTopLine = 0;
		GetStartDrawIndex(nTopLine);
		const int nFontTall = surface() ? surface()->GetFontTall(m_hFont) : 0;
		const int nLineTall = nFontTall + m_nLineSpacing;
		const int nFirstTop = m_nLineSpacing + (LineOfIndex(nStart) - nTopLine) * nLineTall;
		const int nLastTop = m_nLineSpacing + (LineOfIndex(nEnd) - nTopLine) * nLineTall;
		bKeep = y >= nFirstTop && y <= nLastTop + nFontTall;
	}
	if (!bKeep)
		SelectNone();
	Panel::OnKillFocus();
}

void RichText::OpenEditMenu()
{
	delete m_pEditMenu;
	m_pEditMenu = new Menu(this, "EditMenu");
	m_pEditMenu->AddMenuItem(richtextimpl::RICHTEXT_COPY_ITEM, richtextimpl::RICHTEXT_COPY_ITEM,
							 new KeyValues("DoCopySelected"), this);
	m_pEditMenu->SetVisible(false);
	m_pEditMenu->SetParent(this);
	m_pEditMenu->AddActionSignalTarget(this);

	int nStart = 0, nEnd = 0;
	m_pEditMenu->SetItemEnabled(richtextimpl::RICHTEXT_COPY_ITEM, GetSelectedRange(nStart, nEnd));
	m_pEditMenu->SetVisible(true);
	m_pEditMenu->RequestFocus();
	m_pEditMenu->InvalidateLayout(true);

	int x = 0, y = 0;
	textediting::GetEditMenuScreenPos(m_pEditMenu, x, y);
	// The position comes in screen coordinates, which a popup uses as they are and a child panel
	// does not.
	if (!m_pEditMenu->IsPopup())
		ScreenToLocal(x, y);
	m_pEditMenu->SetPos(x, y);
}

void RichText::OnKeyCodeTyped(KeyCode_t code)
{
	IQGuiInput *pInput = input();
	const bool bShift = pInput && (pInput->IsKeyDown(KEY_LEFT_SHIFT) || pInput->IsKeyDown(KEY_RIGHT_SHIFT));
	const bool bCtrl = pInput && (pInput->IsKeyDown(KEY_LEFT_CONTROL) || pInput->IsKeyDown(KEY_RIGHT_CONTROL));
	const bool bAlt = pInput && (pInput->IsKeyDown(KEY_LEFT_ALT) || pInput->IsKeyDown(KEY_RIGHT_ALT));
	bool bPassOn = false;
	if (bCtrl)
	{
		switch (code)
		{
		case KEY_C:
		case KEY_X:
		case KEY_INSERT:
			CopySelected();
			break;
		case KEY_HOME:
		case KEY_PAGE_UP:
			CursorTextStart();
			break;
		case KEY_END:
		case KEY_PAGE_DOWN:
			CursorTextEnd();
			break;
		default:
			bPassOn = true;
			break;
		}
	}
	else if (bAlt)
	{
		bPassOn = true;
	}
	else
	{
		switch (code)
		{
		case KEY_ENTER:
		case KEY_TAB:
		case KEY_ESCAPE:
		case KEY_LEFT_SHIFT:
		case KEY_RIGHT_SHIFT:
			bPassOn = true;
			break;
		case KEY_DELETE:
			if (bShift)
				CopySelected();
			break;
		case KEY_HOME:
			CursorTextStart();
			break;
		case KEY_END:
			CursorTextEnd();
			break;
		case KEY_PAGE_UP:
		case KEY_PAGE_DOWN:
			if (m_pVertScrollBar->IsVisible())
			{
				const int nStep = m_pVertScrollBar->GetRangeWindow() + 1;
				m_pVertScrollBar->SetValue(m_pVertScrollBar->GetValue() + (code == KEY_PAGE_UP ? -nStep : nStep));
				m_bRecalcRenderState = true;
				Repaint();
			}
			break;
		default:
			break;
		}
	}
	m_nSelectionEnd = m_nCursorPos;
	if (bPassOn)
		Panel::OnKeyCodeTyped(code);
}

bool RichText::RequestInfo(KeyValues *pOutputData)
{
	if (pOutputData && strcasecmp(pOutputData->GetName(), "GetText") == 0)
	{
		wchar_t wszText[richtextimpl::RICHTEXT_PIECE_CHARS + 1];
		GetText(0, wszText, sizeof(wszText));
		pOutputData->SetWideString("text", wszText);
		return true;
	}
	return Panel::RequestInfo(pOutputData);
}

void RichText::GetText(int offset, wchar_t *pwszBuffer, int nBufferSizeBytes)
{
	textediting::CopyTextOut(m_TextStream, offset, pwszBuffer, nBufferSizeBytes);
}

void RichText::SetFgColor(Color color)
{
	Panel::SetFgColor(color);
	// Recolours only a single run still in the default colour; a text with its own colours is left
	// alone.
	if (m_FormatStream.Count() == 1 && m_FormatStream[0].m_Color == m_DefaultTextColor)
		m_FormatStream[0].m_Color = color;
}

void RichText::SetFont(HFont font)
{
	m_hFont = font;
	InvalidateLayout();
	// Every width changes with the font.
	InvalidateLineBreakStream();
	Repaint();
}

void RichText::SetMaxChars(int maxChars)
{
	// Zero or less means no limit, and a longer text is cut only at the next appended character.
	m_nMaxChars = maxChars;
}

void RichText::SetVerticalScrollbar(bool bState)
{
	if (m_pVertScrollBar->IsVisible() != bState)
	{
		m_pVertScrollBar->SetVisible(bState);
		// The text's width changes with the bar.
		InvalidateLineBreakStream();
	}
	InvalidateLayout();
}

// The sentinel counts for the last line, so an empty text has 1. The number is as of the last
// pass.
int RichText::GetLineCount()
{
	return m_LineBreaks.Count();
}

// OnThink is called directly to settle pending breaks, because the height rests on the line count:
// 3 lines, font height 14 and spacing 1 give 1 + 15 * 3 + 2 = 48.
void RichText::SetToFullHeight()
{
	PerformLayout();
	OnThink();
	const int nFontTall = surface() ? surface()->GetFontTall(m_hFont) : 0;
	SetTall(m_nLineSpacing + (m_nLineSpacing + nFontTall) * GetLineCount() + 2);
	PerformLayout();
}

void RichText::CursorTextStart()
{
	m_nCursorPos = 0;
	m_bInvalidVerticalScrollbarSlider = true;
	m_pVertScrollBar->SetValue(0);
	Repaint();
}

void RichText::CursorTextEnd()
{
	m_nCursorPos = m_TextStream.Count();
	m_bInvalidVerticalScrollbarSlider = true;
	int nMin = 0, nMax = 0;
	m_pVertScrollBar->GetRange(nMin, nMax);
	m_pVertScrollBar->SetValue(nMax);
	Repaint();
}

void RichText::SelectAll()
{
	m_nCursorPos = 0;
	m_nSelectionAnchor = 0;
	m_nSelectionEnd = m_TextStream.Count();
}

void RichText::SelectNoText()
{
	m_nSelectionAnchor = 0;
	m_nSelectionEnd = 0;
}

void RichText::SelectNone()
{
	m_nSelectionAnchor = -1;
	Repaint();
}

void RichText::OnSizeChanged(int newWide, int newTall)
{
	Panel::OnSizeChanged(newWide, newTall);
	m_bInvalidVerticalScrollbarSlider = true;
	InvalidateLineBreakStream();
	InvalidateLayout();
}

void RichText::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	// The base's foreground must not claim a first run that the view's own text colour is due to take.
	const bool bInitialRun = m_FormatStream.Count() == 1 && m_FormatStream[0].m_Color == m_DefaultTextColor;
	Panel::ApplySchemeSettings(pScheme);
	if (IsProportional() && surface())
	{
		int nScreenWide = 0, nScreenTall = 0, nBaseWide = 0, nBaseTall = 0;
		surface()->GetScreenSize(nScreenWide, nScreenTall);
		surface()->GetProportionalBase(nBaseWide, nBaseTall);
		// A screen 1920 wide on a base of 640 scales by 3, giving a left offset of 9 and a spacing
		// of 3. Fractions are cut off last: a scale of 1.5 gives 4 and 1.
		const double flScale = nBaseWide > 0 ? static_cast<double>(nScreenWide) / nBaseWide : 1.0;
		m_nDrawOffsetX = static_cast<int>(3 * flScale);
		m_nLineSpacing = static_cast<int>(flScale);
	}
	// Comes after the new offsets, as its invalidation lets the breaks take them up.
	SetFont(pScheme->GetFont("Default", IsProportional()));
	SetFgColor(GetSchemeColor("RichText.TextColor", pScheme));
	if (bInitialRun && m_FormatStream.Count() == 1)
		m_FormatStream[0].m_Color = GetFgColor();
	SetBgColor(GetSchemeColor("RichText.BgColor", pScheme));
	m_SelectionTextColor = GetSchemeColorDefault("RichText.SelectedTextColor", GetFgColor(), pScheme);
	m_SelectionColor = GetSchemeColor("RichText.SelectedBgColor", pScheme);
	SetBorder(pScheme->GetBorder("ButtonDepressedBorder"));
}

// Frees the old copy before reading the text, so the text must not be m_pszInitialText itself; nor
// may it be null.
void RichText::SetResourceText(const char *pszText)
{
	delete[] m_pszInitialText;
	const std::size_t nLength = std::strlen(pszText);
	m_pszInitialText = new char[nLength + 1];
	std::memcpy(m_pszInitialText, pszText, nLength + 1);
}

void RichText::LoadTextFile(const char *pszFileName)
{
	IQFileSystem *pFiles = filesystem();
	FileHandle_t file = pFiles ? pFiles->Open(pszFileName, "rt") : FILESYSTEM_INVALID_HANDLE;
	if (file == FILESYSTEM_INVALID_HANDLE)
	{
		Warning("RichText: textfile parameter '%s' not found.\n", pszFileName);
		return;
	}
	// Capped so that the added terminator still fits and the size can be passed as an int.
	const std::int64_t nSize = std::clamp<std::int64_t>(pFiles->Size(file), 0, INT_MAX - 1);
	std::vector<char> text(static_cast<std::size_t>(nSize) + 1, '\0');
	const int nRead = pFiles->Read(text.data(), static_cast<int>(nSize), file);
	// Ends the text where the read stopped, which may be short of the size; a negative count gives
	// an empty text.
	text[static_cast<std::size_t>(std::clamp<std::int64_t>(nRead, 0, nSize))] = '\0';
	SetResourceText(text.data());
	SetText(m_pszInitialText);
	pFiles->Close(file);
}

// A non-empty "text" wins over "textfile"; with neither, the shown text stays. An absent
// "maxchars" lifts the limit.
void RichText::ApplySettings(KeyValues *pInResourceData)
{
	if (!pInResourceData)
		return;
	Panel::ApplySettings(pInResourceData);
	SetMaxChars(pInResourceData->GetInt("maxchars", -1));
	const char *pszText = pInResourceData->GetString("text", "");
	if (pszText[0])
	{
		SetResourceText(pszText);
		SetText(m_pszInitialText);
	}
	else if (const char *pszFile = pInResourceData->GetString("textfile", nullptr))
	{
		LoadTextFile(pszFile);
	}
}

// Writes the text as the resource gave it, without later insertions; a loaded file comes out as
// "text".
void RichText::GetSettings(KeyValues *pOutResourceData)
{
	Panel::GetSettings(pOutResourceData);
	pOutResourceData->SetInt("maxchars", m_nMaxChars);
	if (m_pszInitialText)
		pOutResourceData->SetString("text", m_pszInitialText);
}

const char *RichText::GetDescription()
{
	static char s_szDescription[richtextimpl::RICHTEXT_DESCRIPTION_SIZE];
	std::snprintf(s_szDescription, sizeof(s_szDescription), "%s, string text", Panel::GetDescription());
	return s_szDescription;
}
} // namespace qgui
