/*
 * Holds the text as one stream of characters and edits, wraps, scrolls and paints it, with a
 * cursor, a selection given by an anchor and a moving end, and one undo copy. Input handlers
 * change the stream or the cursor, and an edit marks the line from which PerformLayout must find
 * the breaks again. The break list holds the index where each display line after the first begins,
 * ascending and closed by a sentinel, so its size is the line count. Painting, cursor placing and
 * mouse hits walk the stream from the same start index and must stay in step.
 */
#include "qgui2/controls/textentry.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqguisystem.h"
#include "interfaces/qguicursors.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/scrollbar.h"
#include "qgui2/controls/textediting.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace qgui
{
namespace textentryimpl
{
// The left margin of every display line.
constexpr int TEXT_INSET_X = 3;
constexpr int DESCRIPTION_SIZE = 1024;
// Characters a narrow text gives at most when it is set or inserted.
constexpr std::size_t NARROW_TEXT_MAX = 1024;
// Characters answered to "GetText" (and read for "GetState"), terminator included.
constexpr int REQUEST_TEXT_SIZE = 256;
constexpr int REQUEST_STATE_SIZE = 64;
// Characters the start index steps back when Backspace reaches it.
constexpr int BACKSPACE_SCROLL_BACK = 6;
// Lines a held button scrolls per tick while the mouse selects outside.
constexpr int DRAG_SCROLL_LINES = 3;
// Lines the wheel moves per notch.
constexpr int WHEEL_SCROLL_LINES = 3;
constexpr const char *WARNING_SOUND = "Resource\\warning.wav";

} // namespace textentryimpl

TextEntry::TextEntry(Panel *pParent, const char *pszName) : Panel(pParent, pszName)
{
	// The static initialiser runs its lambda on the first construction only, so later entries
	// share the one map instead of adding the same messages again.
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("TextEntry", "Panel");
		pMap->m_Entries.push_back(PanelMessage("DoCutSelected", &TextEntry::CutSelected));
		pMap->m_Entries.push_back(PanelMessage("DoCopySelected", &TextEntry::CopySelected));
		pMap->m_Entries.push_back(PanelMessage("DoPaste", &TextEntry::Paste));
		pMap->m_Entries.push_back(PanelMessage("DoLanguageChanged", &TextEntry::OnInputLanguageChosen, "handle"));
		pMap->m_Entries.push_back(
			PanelMessage("DoConversionModeChanged", &TextEntry::OnConversionModeChosen, "handle"));
		pMap->m_Entries.push_back(PanelMessage("DoSentenceModeChanged", &TextEntry::OnSentenceModeChosen, "handle"));
		pMap->m_Entries.push_back(PanelMessage("DoCompositionString", &TextEntry::OnCompositionString, "string"));
		pMap->m_Entries.push_back(PanelMessage("DoShowIMECandidates", &TextEntry::ShowCandidates));
		pMap->m_Entries.push_back(PanelMessage("DoHideIMECandidates", &TextEntry::HideCandidates));
		pMap->m_Entries.push_back(PanelMessage("DoUpdateIMECandidates", &TextEntry::UpdateCandidates));
		pMap->m_Entries.push_back(PanelMessage("SetText", &TextEntry::OnSetText, "text"));
		pMap->m_Entries.push_back(PanelMessage("ScrollBarSliderMoved", &TextEntry::OnSliderMoved));
		pMap->m_Entries.push_back(PanelMessage("SetState", &TextEntry::OnSetState, "state"));
		RegisterPanelAnimationMap("TextEntry", "Panel");
		return true;
	}();
	(void)s_bRegistered;

	// GetLineCount is the size of this list, so the sentinel makes an empty text count as one
	// display line before any layout has run.
	m_LineBreaks.AddToTail(LINE_BREAK_SENTINEL);
	SetCursor(CURSOR_TEXT);
	ResetCursorBlink();
	m_nCursorPos = m_TextStream.Count();
	if (input())
		m_hSavedInputLanguage = input()->GetDefaultInputLanguage();
}

TextEntry::~TextEntry()
{
	// The menus are children; one that already went is not deleted twice.
	if (m_pEditMenu && IsLivePanel(m_pEditMenu))
		delete m_pEditMenu;
	m_pEditMenu = nullptr;
	if (m_pCandidateMenu && IsLivePanel(m_pCandidateMenu))
		delete m_pCandidateMenu;
	m_pCandidateMenu = nullptr;
	m_TextStream.Purge();
	m_UndoTextStream.Purge();
	m_LineBreaks.Purge();
}

PanelMessageMap *TextEntry::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("TextEntry");
	return s_pMap;
}

PanelAnimationMap *TextEntry::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("TextEntry");
	return s_pMap;
}

// ---- measuring and lines ----

int TextEntry::MeasureCharacter(wchar_t ch)
{
	// Control characters must measure zero here because DrawChar draws nothing for them; a
	// different answer would put the cursor beside the painted text. A hidden text is measured as
	// the stars it is painted with.
	if (textediting::IsTextControl(ch) || !surface())
		return 0;
	int a = 0, b = 0, c = 0;
	surface()->GetCharABCwide(m_hFont, m_bHideText ? L'*' : ch, a, b, c);
	return a + b + c;
}

int TextEntry::MeasureTextRange(int from, int to)
{
	int wide = 0;
	// Both ends are held within the text, so a start index left over from a longer text can be
	// passed in.
	for (int i = std::max(from, 0); i < to && i < m_TextStream.Count(); ++i)
		wide += MeasureCharacter(m_TextStream[i]);
	return wide;
}

bool TextEntry::IsLineBreakAt(int index)
{
	for (int i = 0; i < m_LineBreaks.Count(); ++i)
	{
		if (m_LineBreaks[i] == index)
			return index != LINE_BREAK_SENTINEL;
		// The breaks ascend, so the first one above the index settles the answer.
		if (m_LineBreaks[i] > index)
			return false;
	}
	return false;
}

int TextEntry::GetCursorLine()
{
	// The breaks ascend: the count of those at or below the cursor.
	int line = static_cast<int>(std::upper_bound(m_LineBreaks.begin(), m_LineBreaks.end(), m_nCursorPos) -
								m_LineBreaks.begin());
	if (m_bCursorAtEndOfLine && m_nCursorPos != m_TextStream.Count() && line > 0)
		--line;
	return line;
}

int TextEntry::GetLineCount()
{
	return m_LineBreaks.Count();
}

// A restart index of 0 makes the next RecalculateLineBreaks drop the whole list and wrap from the
// first character. Call this when widths or the text as a whole change, not just one place in it.
void TextEntry::ResetLineBreaks()
{
	m_nRecalculateLineBreaksIndex = 0;
	m_LineBreaks.RemoveAll();
	m_LineBreaks.AddToTail(LINE_BREAK_SENTINEL);
}

void TextEntry::MarkRecalculateLineBefore(int editIndex)
{
	// Breaks after an earlier edit that no layout consumed yet are stale too:
	// the restart never lies after the earliest pending edit.
	if (m_nEarliestPendingEdit >= 0)
		editIndex = std::min(editIndex, m_nEarliestPendingEdit);
	m_nEarliestPendingEdit = editIndex;
	// Both forms give the index of the break that begins the cursor's line. With the cursor at the
	// end of the text that is the last break before the sentinel.
	int line = m_nCursorPos >= m_TextStream.Count() ? m_LineBreaks.Count() - 2 : GetCursorLine() - 1;
	line = std::clamp(line, 0, std::max(m_LineBreaks.Count() - 1, 0));
	// The last break before the edited index, at the latest.
	const int firstAtEdit =
		static_cast<int>(std::lower_bound(m_LineBreaks.begin(), m_LineBreaks.end(), editIndex) - m_LineBreaks.begin());
	// With breaks at 4, 9 and 15 and an edit at 11, the first break not below 11 has index 2, so
	// index 1, the break at 9, is the latest restart. Index 0 stands for a full pass.
	m_nRecalculateLineBreaksIndex = std::max(std::min(line, firstAtEdit - 1), 0);
}

void TextEntry::RecalculateLineBreaks()
{
	// Single-line and hidden texts are not wrapped; they stay with the list ResetLineBreaks left,
	// which is one line.
	if (!m_bMultiline || m_bHideText)
		return;
	m_nEarliestPendingEdit = -1;
	const int nLength = m_TextStream.Count();
	if (nLength == 0)
	{
		ResetLineBreaks();
		return;
	}

	int wide = GetWide() - 2;
	if (m_pScrollBar && m_pScrollBar->IsVisible())
		wide -= m_pScrollBar->GetWide();

	int start = 0;
	const int keep = m_nRecalculateLineBreaksIndex;
	// The breaks up to and including the kept one stay, and wrapping goes on from it: with breaks
	// 4, 9, 15 and keep 1, 4 and 9 stay and the loop starts at 9. The test against the length
	// refuses a break the text has since shrunk past. When the kept break is a line feed, its line
	// begins one character later, as in the loop below.
	if (keep > 0 && keep < m_LineBreaks.Count() && m_LineBreaks[keep] < nLength)
	{
		while (m_LineBreaks.Count() > keep + 1)
			m_LineBreaks.Remove(m_LineBreaks.Count() - 1);
		start = m_LineBreaks[keep];
		if (m_TextStream[start] == L'\n' || m_TextStream[start] == L'\r')
			++start;
	}
	else
		m_LineBreaks.RemoveAll();

	int x = textentryimpl::TEXT_INSET_X;
	int lineStart = start;
	int wordStart = -1;
	// Tells a word that can still move down from one that already fills its line from the left.
	// Moving the second kind would gain no room, so it is cut instead.
	bool bWordAtLineStart = false;
	for (int i = start; i < nLength; ++i)
	{
		const wchar_t ch = m_TextStream[i];
		const int charWide = MeasureCharacter(ch);
		if (textediting::IsTextWhiteSpace(ch))
			wordStart = -1;
		else if (wordStart < 0)
		{
			wordStart = i;
			bWordAtLineStart = i == lineStart;
		}

		const bool bNewLine = ch == L'\n' || ch == L'\r';
		if (!bNewLine && x + charWide < wide)
		{
			x += charWide;
			continue;
		}
		if (bNewLine)
		{
			// The next line starts after the feed, so a long word right after it
			// is not carried down.
			m_LineBreaks.AddToTail(i);
			lineStart = i + 1;
			x = textentryimpl::TEXT_INSET_X;
			continue;
		}
		// In "aaa bbb", when the last b does not fit, the break goes in at 4, i returns to 4 and
		// the loop measures on from 5 with the first b already counted.
		if (wordStart > lineStart && !bWordAtLineStart)
		{
			// The word moves down whole; measuring goes on after its first character.
			m_LineBreaks.AddToTail(wordStart);
			lineStart = wordStart;
			bWordAtLineStart = true;
			i = wordStart;
			x = textentryimpl::TEXT_INSET_X + MeasureCharacter(m_TextStream[i]);
			continue;
		}
		// A word too long for a line, or white space at the edge, is cut at this character. When
		// the character is itself the first of its line no break is added, since that would make
		// an empty line and carry the same character down again. The rest of a cut word counts as
		// a word standing at the line start.
		if (i > lineStart)
		{
			m_LineBreaks.AddToTail(i);
			lineStart = i;
			if (wordStart >= 0)
			{
				wordStart = i;
				bWordAtLineStart = true;
			}
		}
		x = textentryimpl::TEXT_INSET_X + charWide;
	}
	// GetLineCount, GetCursorLine and the search for a line's end all rely on the sentinel closing
	// the list.
	m_LineBreaks.AddToTail(LINE_BREAK_SENTINEL);
	LayoutScrollBar();
}

void TextEntry::LayoutScrollBar()
{
	if (!m_pScrollBar)
		return;
	int left = 0, top = 0, right = 0, bottom = 0;
	GetInset(left, top, right, bottom);
	const int barWide = m_pScrollBar->GetWide();
	m_pScrollBar->SetBounds(GetWide() - right - barWide, top, barWide, GetTall() - top - bottom);

	const int visible = VisibleLineCount();
	const int count = GetLineCount();
	m_pScrollBar->SetRange(0, count);
	if (visible < count)
	{
		m_pScrollBar->SetRangeWindow(visible);
		m_pScrollBar->SetEnabled(true);
		m_pScrollBar->SetButtonPressedScrollValue(1);
		const int cursorLine = GetCursorLine();
		int value = m_pScrollBar->GetValue();
		if (cursorLine < value)
			value = cursorLine;
		else if (cursorLine >= value + visible)
			value = cursorLine - visible + 1;
		if (value != m_pScrollBar->GetValue())
			m_pScrollBar->SetValue(value);
	}
	else
	{
		// When all the lines fit, the window covers the whole range and the value goes back to 0,
		// so no line stays scrolled off the top.
		m_pScrollBar->SetRangeWindow(count);
		m_pScrollBar->SetEnabled(false);
		if (m_pScrollBar->GetValue() != 0)
			m_pScrollBar->SetValue(0);
	}
}

// ---- text ----

void TextEntry::SetText(const char *pszText)
{
	const std::vector<wchar_t> wide = textediting::WidenNarrowText(pszText, textentryimpl::NARROW_TEXT_MAX);
	SetText(wide.data());
}

void TextEntry::SetText(const wchar_t *pwszText)
{
	if (!pwszText)
		pwszText = L"";
	m_TextStream.RemoveAll();
	int index = 0;
	for (const wchar_t *pch = pwszText; *pch; ++pch)
	{
		// The stream keeps a line end as a feed alone; CopyRangeToClipboard puts the carriage
		// return back.
		if (*pch != L'\r')
			SetCharAt(*pch, index++);
	}
	CursorTextStart();
	// Must follow CursorTextStart, whose SelectCheck sets an anchor when the entry has the focus
	// and Shift is down.
	SelectNone();
	// SetCharAt raised the flag for each character. Clearing it keeps a set text from sending
	// "TextChanged" at the next AnnounceChange.
	m_bDataChanged = false;
	ResetLineBreaks();
	// A set text is not the user's edit: the undo copy becomes the text and
	// cursor as set, so an undo never brings back text typed before it.
	SaveUndoState();
	InvalidateLayout();
}

void TextEntry::SetCharAt(wchar_t ch, int index)
{
	if (ch == L'\n' || ch == L'\0')
		ResetLineBreaks();
	if (index < 0)
		return;
	// An index past the end fills the gap with nulls: index 4 in a text of 2 characters leaves
	// nulls at 2 and 3. Layout and repainting are left to the caller.
	while (m_TextStream.Count() <= index)
		m_TextStream.AddToTail(L'\0');
	m_TextStream[index] = ch;
	m_bDataChanged = true;
}

void TextEntry::GetText(wchar_t *pwszBuffer, int nBufferSizeBytes)
{
	textediting::CopyTextOut(m_TextStream, 0, pwszBuffer, nBufferSizeBytes);
}

void TextEntry::GetText(char *pszBuffer, int nBufferSize)
{
	if (!pszBuffer || nBufferSize <= 0)
		return;
	pszBuffer[0] = '\0';
	if (m_TextStream.Count() == 0)
		return;
	// The stream has no terminator of its own, so a closed copy is made for the conversion.
	std::vector<wchar_t> wide(m_TextStream.begin(), m_TextStream.end());
	wide.push_back(L'\0');
	if (localize())
		localize()->ConvertUnicodeToANSI(wide.data(), pszBuffer, static_cast<std::size_t>(nBufferSize));
	else
	{
		int i = 0;
		for (; i < nBufferSize - 1 && wide[static_cast<std::size_t>(i)]; ++i)
			pszBuffer[i] = static_cast<char>(wide[static_cast<std::size_t>(i)]);
		pszBuffer[i] = '\0';
	}
	// Closes the buffer whatever the conversion wrote into its last place.
	pszBuffer[nBufferSize - 1] = '\0';
}

// The warning flag is raised for a character the numeric rule refuses and is not cleared here, so
// a caller can gather it over a whole run and sound once. Characters refused by the other rules
// are dropped silently.
bool TextEntry::PassesCharacterRules(wchar_t ch, bool &bWarn)
{
	if (ch == L'\r' || ch == L'\t' || (ch == L'\n' && !m_bMultiline))
		return false;
	if (m_bNumericOnly && !((ch >= L'0' && ch <= L'9') || ch == L'.'))
	{
		bWarn = true;
		return false;
	}
	return m_bUnicode || ch <= 127;
}

void TextEntry::InsertChar(wchar_t ch)
{
	bool bWarn = false;
	if (!PassesCharacterRules(ch, bWarn))
	{
		if (bWarn)
			PlayWarningSound();
		return;
	}
	// A negative maximum means no limit. At the limit an ordinary entry refuses the character,
	// while a multiline scrollback entry with a maximum of at least 1 makes room by dropping its
	// oldest lines.
	if (m_nMaxChars >= 0 && m_TextStream.Count() >= m_nMaxChars)
	{
		if (!(m_nMaxChars >= 1 && m_bMultiline && m_bScrollbackMode))
		{
			PlayWarningSound();
			return;
		}
		// Lines are dropped when the text is already over the maximum, so it may stand one
		// character above it: with a maximum of 10, the eleventh character goes in and the twelfth
		// first drops lines.
		if (m_TextStream.Count() > m_nMaxChars)
			DropScrollbackLines();
		// A single over-long line has nothing left to drop: the character is refused.
		if (m_TextStream.Count() > m_nMaxChars)
		{
			PlayWarningSound();
			return;
		}
	}

	// Kept from before the cursor moves, because FinishInsertion needs the place where the text
	// changed.
	int editIndex = m_nCursorPos;
	if (m_bScrollbackMode)
	{
		editIndex = m_TextStream.Count();
		m_TextStream.AddToTail(ch);
		m_nCursorPos = m_TextStream.Count();
	}
	else
	{
		m_nCursorPos = std::clamp(m_nCursorPos, 0, m_TextStream.Count());
		m_TextStream.InsertBefore(m_nCursorPos, ch);
		++m_nCursorPos;
	}

	if (ch == L'\n')
	{
		// The new line must be in the break list before FinishInsertion lays out the scroll bar,
		// which takes its range and the cursor's line from that list.
		ResetLineBreaks();
		RecalculateLineBreaks();
	}
	FinishInsertion(editIndex, false);
}

// Returns how many characters of the run were used up, the refused ones included, so that Paste
// can hand the rest to the next entry. With bStopAtLimit the run ends as soon as the text is full;
// without it the remaining characters are refused one by one.
int TextEntry::InsertCharacterRun(const wchar_t *pwszRun, int nRun, bool bStopAtLimit)
{
	const bool bLimited = m_nMaxChars >= 0;
	if (m_bScrollbackMode)
	{
		// Scrollback appends and drops whole lines as it goes, which only the
		// character-by-character path does; the text stays near the maximum.
		int nUsed = 0;
		while (nUsed < nRun)
		{
			InsertChar(pwszRun[nUsed++]);
			if (bStopAtLimit && bLimited && m_TextStream.Count() >= m_nMaxChars)
				break;
		}
		return nUsed;
	}

	// Typing a run character by character would shift the text and break the
	// lines again per character. The run goes through the same rules first,
	// with the warning sounded at most once, then is put in with one shift
	// and one line-break pass from the line before the edit: the text, the
	// cursor, the breaks and the messages come out as typed one by one.
	const int nLength = m_TextStream.Count();
	std::vector<wchar_t> taken;
	bool bWarn = false;
	bool bFeed = false;
	int nUsed = 0;
	while (nUsed < nRun)
	{
		const wchar_t ch = pwszRun[nUsed++];
		if (PassesCharacterRules(ch, bWarn))
		{
			// With a maximum of 5, a text of 3 and the run "abcd", a and b are taken while c and d
			// are refused and raise the warning. With bStopAtLimit the loop ends after b, giving 2
			// used and no warning.
			if (bLimited && nLength + static_cast<long long>(taken.size()) >= m_nMaxChars)
				bWarn = true;
			else
			{
				taken.push_back(ch);
				bFeed = bFeed || ch == L'\n';
			}
		}
		if (bStopAtLimit && bLimited && nLength + static_cast<long long>(taken.size()) >= m_nMaxChars)
			break;
	}
	if (bWarn)
		PlayWarningSound();
	if (taken.empty())
		return nUsed;

	const int nAdded = static_cast<int>(taken.size());
	const int editIndex = std::clamp(m_nCursorPos, 0, nLength);
	m_TextStream.GrowVector(nAdded);
	// Copied from the last character down, since the old and new places overlap and going upward
	// would overwrite characters not yet moved.
	for (int i = nLength - 1; i >= editIndex; --i)
		m_TextStream[i + nAdded] = m_TextStream[i];
	std::copy(taken.begin(), taken.end(), m_TextStream.begin() + editIndex);
	m_nCursorPos = editIndex + nAdded;
	FinishInsertion(editIndex, bFeed);
	return nUsed;
}

void TextEntry::FinishInsertion(int editIndex, bool bBreakLinesAgain)
{
	// The test is for equality, so the focus moves on when the character that fills the entry goes
	// in.
	if (m_bAutoAdvance && m_nMaxChars >= 0 && m_TextStream.Count() == m_nMaxChars)
		RequestFocusNext();
	ScrollRight();
	m_bDataChanged = true;
	// The breaks after the edit still belong to the old text. The mark tells the next layout how
	// much of the list it may keep.
	MarkRecalculateLineBefore(editIndex);
	// A run with a line feed needs its new lines at once for the scroll bar. RecalculateLineBreaks
	// clears the pending mark, so the edit is marked again for the layout that follows.
	if (bBreakLinesAgain)
	{
		RecalculateLineBreaks();
		MarkRecalculateLineBefore(editIndex);
	}
	if (m_bMultiline)
		InvalidateLayout();
	LayoutScrollBar();
	ResetCursorBlink();
	Repaint();
}

// The undo copy is taken once for the whole string, so one Undo takes all of it out. IsEditable is
// not asked: a program may insert into an entry the user cannot edit. The character rules and the
// maximum still hold.
void TextEntry::InsertString(const wchar_t *pwszText)
{
	SaveUndoState();
	if (pwszText)
		InsertCharacterRun(pwszText, static_cast<int>(std::wcslen(pwszText)), false);
	AnnounceChange();
}

void TextEntry::InsertString(const char *pszText)
{
	const std::vector<wchar_t> wide = textediting::WidenNarrowText(pszText, textentryimpl::NARROW_TEXT_MAX);
	InsertString(wide.data());
}

// Shifts the tail down once and then cuts the surplus off the end: removing 1 to 3 from "abcde"
// leaves "ade". Cursor, selection, breaks and undo copy are the caller's to put right.
void TextEntry::RemoveTextRange(int from, int to)
{
	const int nLength = m_TextStream.Count();
	from = std::clamp(from, 0, nLength);
	to = std::clamp(to, from, nLength);
	const int nRemoved = to - from;
	if (nRemoved == 0)
		return;
	for (int i = from; i + nRemoved < nLength; ++i)
		m_TextStream[i] = m_TextStream[i + nRemoved];
	for (int i = 0; i < nRemoved; ++i)
		m_TextStream.Remove(m_TextStream.Count() - 1);
}

void TextEntry::Backspace()
{
	if (!IsEditable() || m_nCursorPos <= 0 || m_TextStream.Count() == 0)
		return;
	SaveUndoState();
	m_nCursorPos = std::min(m_nCursorPos, m_TextStream.Count());
	RemoveTextRange(m_nCursorPos - 1, m_nCursorPos);
	// The cursor still has its old value here. When it stands at the first shown character the
	// start steps back, so the text before it comes into view: start and cursor at 10 become start
	// 4 and cursor 9.
	if (m_nStartIndex == m_nCursorPos)
		m_nStartIndex = std::max(m_nStartIndex - textentryimpl::BACKSPACE_SCROLL_BACK, 0);
	--m_nCursorPos;
	m_nStartIndex = std::min(m_nStartIndex, m_nCursorPos);
	m_bDataChanged = true;
	ResetLineBreaks();
	if (m_bMultiline)
		InvalidateLayout();
	LayoutScrollBar();
	ResetCursorBlink();
	Repaint();
}

void TextEntry::Delete()
{
	if (!IsEditable() || m_TextStream.Count() == 0)
		return;
	// A selection is removed whole; without one the range is the single character after the
	// cursor, and at the end of the text there is nothing to delete.
	int x0 = 0, x1 = 0;
	if (!GetSelectedRange(x0, x1))
	{
		if (m_nCursorPos >= m_TextStream.Count())
			return;
		x0 = m_nCursorPos;
		x1 = m_nCursorPos + 1;
	}
	SaveUndoState();
	RemoveTextRange(x0, x1);
	ResetCursorBlink();
	SelectNone();
	// The range's start is where the removed text was, whichever end of the selection the cursor
	// stood at.
	m_nCursorPos = std::clamp(x0, 0, m_TextStream.Count());
	m_bDataChanged = true;
	ResetLineBreaks();
	MarkRecalculateLineBefore(x0);
	ScrollLeft();
	if (m_bMultiline)
		InvalidateLayout();
	LayoutScrollBar();
}

// Does nothing without a selection, so handlers can call it before putting text in. Whether the
// entry may be edited is checked in Delete.
void TextEntry::DeleteSelected()
{
	int x0 = 0, x1 = 0;
	if (!GetSelectedRange(x0, x1))
		return;
	Delete();
}

// There is one level of undo: each save replaces the last. It must run before the stream changes,
// and once per user action, or a run of edits could not be taken back together.
void TextEntry::SaveUndoState()
{
	m_UndoTextStream = m_TextStream;
	m_nUndoCursorPos = m_nCursorPos;
}

void TextEntry::Undo()
{
	// An entry the user cannot edit keeps its text.
	if (!IsEditable())
		return;
	m_TextStream = m_UndoTextStream;
	m_nCursorPos = std::clamp(m_nUndoCursorPos, 0, m_TextStream.Count());
	// The restored cursor may lie left of the first shown character, so the start is pulled back
	// to it.
	m_nStartIndex = std::min(m_nStartIndex, m_nCursorPos);
	ResetLineBreaks();
	InvalidateLayout();
	Repaint();
	SelectNone();
}

// The flag goes down before the message is posted, so a later AnnounceChange stays quiet until
// another edit raises it.
void TextEntry::FireTextChanged()
{
	m_bDataChanged = false;
	PostActionSignal(new KeyValues("TextChanged"));
}

// Handlers call this when they are done, so several edits made for one key, such as removing a
// selection and typing over it, give one message.
void TextEntry::AnnounceChange()
{
	if (m_bDataChanged)
		FireTextChanged();
}

void TextEntry::PlayWarningSound()
{
	if (surface())
		surface()->PlaySound(textentryimpl::WARNING_SOUND);
}

void TextEntry::DropScrollbackLines()
{
	// Dropping the first display line leaves the breaks of the others as they
	// were, so one pass finds every cut: lines are dropped (the cursor and the
	// selection following each) until the text fits, then removed at once.
	ResetLineBreaks();
	RecalculateLineBreaks();
	const int nFullLength = m_TextStream.Count();
	int nCut = 0;
	// With a maximum of 10, a length of 12 and a line feed at 4, the first line and its feed make
	// a cut of 5, leaving 7, and the loop stops. The last display line is not dropped, because the
	// loop ends before the sentinel.
	for (int line = 0; line + 1 < m_LineBreaks.Count() && nFullLength - nCut > m_nMaxChars; ++line)
	{
		const int lineEnd = m_LineBreaks[line];
		// A line feed that closes the dropped line goes with it.
		const bool bFeed = lineEnd < nFullLength && m_TextStream[lineEnd] == L'\n';
		const int nDropped = lineEnd + (bFeed ? 1 : 0) - nCut;
		if (nDropped <= 0)
			break;
		nCut += nDropped;
		const int nLength = nFullLength - nCut;
		m_nCursorPos = m_nCursorPos > nLength ? nLength : std::max(m_nCursorPos - nDropped, 0);
		// An end that would land on the new start or before it becomes -1, and GetSelectedRange
		// reads an anchor of -1 as no selection.
		if (m_nSelectionAnchor >= 0)
			m_nSelectionAnchor = m_nSelectionAnchor - nDropped <= 0 ? -1 : m_nSelectionAnchor - nDropped;
		if (m_nSelectionEnd >= 0)
			m_nSelectionEnd = m_nSelectionEnd - nDropped <= 0 ? -1 : m_nSelectionEnd - nDropped;
	}
	RemoveTextRange(0, nCut);
	m_nStartIndex = 0;
	ResetLineBreaks();
	RecalculateLineBreaks();
}

// ---- cursor movement ----

bool TextEntry::SelectCheck()
{
	// Must run before the cursor moves, because the anchor takes the old position: with the cursor
	// at 3, Shift+Right anchors at 3 and the key handler then sets the end to 4. Without Shift or
	// the focus, the move drops the selection.
	if (HasFocus() && IsShiftKeyDown())
	{
		if (m_nSelectionAnchor == -1)
			m_nSelectionAnchor = m_nCursorPos;
		return true;
	}
	m_nSelectionAnchor = -1;
	return false;
}

// A break takes an extra key press, as it shows at two places. With a break at 5, going left from
// 6 gives 5 at the start of the lower line, then 5 at the end of the upper line, then 4. The
// previous flag tells which of the two was showing.
void TextEntry::CursorLeft()
{
	SelectCheck();
	if (IsLineBreakAt(m_nCursorPos) && !m_bCursorAtEndOfLinePrevious)
		m_bCursorAtEndOfLine = true;
	else if (!m_bCursorAtEndOfLine && m_nCursorPos > 0)
		--m_nCursorPos;
	ScrollLeft();
	ResetCursorBlink();
	Repaint();
}

// The mirror of CursorLeft: with a break at 5, going right from 4 gives 5 at the end of the upper
// line, then 5 at the start of the lower one, then 6.
void TextEntry::CursorRight()
{
	SelectCheck();
	const int nLength = m_TextStream.Count();
	if (!IsLineBreakAt(m_nCursorPos))
	{
		if (m_nCursorPos < nLength)
			++m_nCursorPos;
		if (IsLineBreakAt(m_nCursorPos) && !m_bCursorAtEndOfLinePrevious)
			m_bCursorAtEndOfLine = true;
	}
	else if (m_bCursorAtEndOfLinePrevious)
		m_bCursorAtEndOfLine = false;
	else if (m_nCursorPos < nLength)
		++m_nCursorPos;
	ScrollRight();
	ResetCursorBlink();
	Repaint();
}

void TextEntry::CursorUp()
{
	SelectCheck();
	// The flag counts only where the cursor stands on a break.
	if (m_bCursorAtEndOfLinePrevious && IsLineBreakAt(m_nCursorPos))
	{
		if (GetCursorLine() == 1)
		{
			m_bCursorAtEndOfLine = true;
			ResetCursorBlink();
			Repaint();
			return;
		}
		// One character back lies within the upper line, where the cursor is seen, so its line and
		// x are taken from there.
		m_nCursorPos = std::max(m_nCursorPos - 1, 0);
	}
	int cx = 0, cy = 0;
	// The column is kept as a pixel position and not as a count of characters, since characters
	// differ in width.
	CursorToPixelSpace(m_nCursorPos, cx, cy);
	MoveCursorTo(GetCursorLine() - 1, cx);
	ResetCursorBlink();
	Repaint();
}

void TextEntry::CursorDown()
{
	SelectCheck();
	const bool bFromLineEnd = m_bCursorAtEndOfLinePrevious && IsLineBreakAt(m_nCursorPos);
	if (bFromLineEnd)
		m_nCursorPos = std::max(m_nCursorPos - 1, 0);
	int cx = 0, cy = 0;
	CursorToPixelSpace(m_nCursorPos, cx, cy);
	MoveCursorTo(GetCursorLine() + 1, cx);
	// The position was measured one character short of the line's end. Landing inside the next
	// line gives that character back; landing at its end needs no correction.
	if (!m_bCursorAtEndOfLine && bFromLineEnd)
		m_nCursorPos = std::min(m_nCursorPos + 1, m_TextStream.Count());
	LayoutScrollBar();
	ResetCursorBlink();
	Repaint();
}

void TextEntry::CursorWordRight()
{
	SelectCheck();
	m_nCursorPos = textediting::WordEndAfter(m_TextStream, m_nCursorPos);
	ScrollRight();
	LayoutScrollBar();
	ResetCursorBlink();
	Repaint();
}

void TextEntry::CursorWordLeft()
{
	SelectCheck();
	if (m_nCursorPos > 0)
	{
		m_nCursorPos = textediting::WordStartBefore(m_TextStream, m_nCursorPos);
		ScrollLeft();
		LayoutScrollBar();
	}
	ResetCursorBlink();
	Repaint();
}

void TextEntry::CursorLineStart()
{
	SelectCheck();
	if (m_bMultiline)
	{
		// A cursor shown at the end of the upper line belongs to it.
		const bool bEndShown = m_bCursorAtEndOfLine || m_bCursorAtEndOfLinePrevious;
		m_bCursorAtEndOfLine = bEndShown && IsLineBreakAt(m_nCursorPos);
		const int line = GetCursorLine();
		m_nCursorPos = line > 0 && line - 1 < m_LineBreaks.Count() ? m_LineBreaks[line - 1] : 0;
		m_nCursorPos = std::clamp(m_nCursorPos, 0, m_TextStream.Count());
	}
	else
		m_nCursorPos = std::clamp(m_nStartIndex, 0, m_TextStream.Count());
	m_bCursorAtEndOfLine = false;
	m_nStartIndex = m_bMultiline ? 0 : m_nCursorPos;
	LayoutScrollBar();
	ResetCursorBlink();
	Repaint();
}

void TextEntry::CursorLineEnd()
{
	SelectCheck();
	const int nLength = m_TextStream.Count();
	const bool bEndShown = m_bCursorAtEndOfLine || m_bCursorAtEndOfLinePrevious;
	m_bCursorAtEndOfLine = bEndShown && IsLineBreakAt(m_nCursorPos);
	const int line = GetCursorLine();
	int end = line < m_LineBreaks.Count() ? m_LineBreaks[line] : nLength;
	if (!m_bMultiline || end == LINE_BREAK_SENTINEL || end > nLength)
		end = nLength;
	m_nCursorPos = end;
	// The end of a wrapped line is also the first index of the next one. Without the flag the
	// cursor would be drawn at the start of the lower line.
	m_bCursorAtEndOfLine = true;
	ScrollRight();
	LayoutScrollBar();
	ResetCursorBlink();
	Repaint();
}

void TextEntry::CursorTextStart()
{
	SelectCheck();
	m_nCursorPos = 0;
	m_bCursorAtEndOfLine = false;
	m_nStartIndex = 0;
	LayoutScrollBar();
	ResetCursorBlink();
	Repaint();
}

void TextEntry::CursorTextEnd()
{
	SelectCheck();
	m_nCursorPos = m_TextStream.Count();
	m_bCursorAtEndOfLine = true;
	ScrollRight();
	LayoutScrollBar();
	ResetCursorBlink();
	Repaint();
}

void TextEntry::MoveCursorTo(int line, int pixelX)
{
	// A line above the first or below the last is brought into range, so Up on the first line and
	// Down on the last keep to that line.
	line = std::clamp(line, 0, std::max(GetLineCount() - 1, 0));
	const int nLength = m_TextStream.Count();
	int x = textentryimpl::TEXT_INSET_X;
	int currentLine = 0;
	for (int i = 0; i < nLength; ++i)
	{
		if (m_bMultiline && currentLine < m_LineBreaks.Count() && m_LineBreaks[currentLine] == i)
		{
			// The wanted line ended before pixelX was reached, so the cursor goes to the break and
			// is shown at the end of the upper line.
			if (currentLine == line)
			{
				m_nCursorPos = i;
				m_bCursorAtEndOfLine = true;
				LayoutScrollBar();
				return;
			}
			++currentLine;
			x = textentryimpl::TEXT_INSET_X;
		}
		const int charWide = MeasureCharacter(m_TextStream[i]);
		// The nearer side of a character wins: one 8 wide at x 3 is chosen for pixel 6, since 3 +
		// 4 is above it, while pixel 7 goes on to the next.
		if (currentLine == line && x + charWide / 2 > pixelX)
		{
			m_nCursorPos = i;
			m_bCursorAtEndOfLine = false;
			LayoutScrollBar();
			return;
		}
		x += charWide;
	}
	CursorTextEnd();
	LayoutScrollBar();
}

void TextEntry::ScrollLeft()
{
	if (!m_bMultiline && m_bHorizontalScrolling && m_nCursorPos < m_nStartIndex)
		m_nStartIndex = std::max(m_nCursorPos, 0);
	LayoutScrollBar();
}

void TextEntry::ScrollRight()
{
	if (!m_bMultiline && m_bHorizontalScrolling)
	{
		// The span start..cursor is measured once; each step takes off the
		// character the start passes, so a long line costs one pass.
		const int indicator = m_bLanguageIndicatorLeft ? m_nLanguageIndicatorWide : 0;
		const int nLimit = std::min(m_nCursorPos, m_TextStream.Count());
		int spanWide = textentryimpl::TEXT_INSET_X + indicator + MeasureTextRange(m_nStartIndex, nLimit);
		// spanWide is the x at which the cursor would be drawn. The start moves on until that lies
		// inside the entry or the start meets the cursor.
		while (m_nStartIndex < m_nCursorPos && spanWide >= GetWide() - 1)
		{
			if (m_nStartIndex >= 0 && m_nStartIndex < nLimit)
				spanWide -= MeasureCharacter(m_TextStream[m_nStartIndex]);
			++m_nStartIndex;
		}
	}
	LayoutScrollBar();
}

void TextEntry::ScrollLeftForResize()
{
	if (!m_bMultiline && m_bHorizontalScrolling)
	{
		// As ScrollRight: one measurement, then each step adds the character
		// the start takes back.
		const int indicator = m_bLanguageIndicatorLeft ? m_nLanguageIndicatorWide : 0;
		const int nLimit = std::min(m_nCursorPos, m_TextStream.Count());
		int spanWide = textentryimpl::TEXT_INSET_X + indicator + MeasureTextRange(m_nStartIndex, nLimit);
		while (m_nStartIndex > 0)
		{
			const int before = m_nStartIndex - 1;
			const int nextWide = spanWide + (before < nLimit ? MeasureCharacter(m_TextStream[before]) : 0);
			// Stops before the character that would push the cursor out at the right edge, so a
			// widened entry shows as much text before the cursor as fits.
			if (nextWide >= GetWide() - 1)
				break;
			spanWide = nextWide;
			--m_nStartIndex;
		}
	}
	LayoutScrollBar();
}

// Returns the first character to paint and, in the argument, the index of the break that ends its
// line. It also stores the top line and may advance the start index of a single-line entry, so it
// is more than a plain read.
int TextEntry::GetStartDrawIndex(int &lineBreakIndexIndex)
{
	lineBreakIndexIndex = 0;
	if (!m_bHorizontalScrolling)
		return 0;
	const int visible = VisibleLineCount();
	const int count = GetLineCount();
	const bool bBar = m_pScrollBar && m_pScrollBar->IsVisible();
	int top = m_nTopLine;
	if (!bBar || m_bMouseDraggedOutside)
	{
		if (count <= visible)
		{
			// Moves on by at most one character a call, so a cursor beyond the right edge is
			// approached over repeated calls.
			if (!m_bMultiline && m_nStartIndex < m_nCursorPos &&
				textentryimpl::TEXT_INSET_X + MeasureTextRange(m_nStartIndex, m_nCursorPos) >= GetWide())
				++m_nStartIndex;
			m_nTopLine = 0;
			return m_bMultiline ? 0 : m_nStartIndex;
		}
		const int cursorLine = GetCursorLine();
		if (!bBar)
		{
			if (cursorLine < top)
				top = cursorLine;
			else if (cursorLine > top + visible - 1)
				top = cursorLine - visible + 1;
		}
		else
		{
			// Dragged outside, the bar steps toward the cursor once per mouse
			// tick (OnMouseFocusTicked); here it is only read, since measuring
			// and painting ask for the start several times a frame.
			top = m_pScrollBar->GetValue();
		}
	}
	else
		top = m_pScrollBar->GetValue();

	top = std::clamp(top, 0, std::max(count - 1, 0));
	int start = top > 0 && top - 1 < count ? m_LineBreaks[top - 1] : 0;
	// A sentinel or an index beyond the text is no place to paint from, so painting starts at the
	// first character.
	if (start == LINE_BREAK_SENTINEL || start > m_TextStream.Count())
		start = 0;
	m_nTopLine = top;
	lineBreakIndexIndex = top;
	return start;
}

void TextEntry::CursorToPixelSpace(int cursorPos, int &cx, int &cy)
{
	int line = 0;
	const int start = GetStartDrawIndex(line);
	int x = textentryimpl::TEXT_INSET_X;
	int y = GetYStart();
	const int nLength = m_TextStream.Count();
	for (int i = start;; ++i)
	{
		if (m_bMultiline)
		{
			while (line < m_LineBreaks.Count() && m_LineBreaks[line] < i)
				++line;
			if (line < m_LineBreaks.Count() && m_LineBreaks[line] == i && i <= nLength)
			{
				// The flag belongs to the real cursor. Any other position asked for on a break is
				// placed at the start of the lower line.
				if (i == cursorPos && cursorPos == m_nCursorPos && m_bCursorAtEndOfLine)
					break;
				AddAnotherLine(x, y);
				++line;
			}
		}
		// A position before the first painted character stops at once and gets the place of that
		// character.
		if (i >= cursorPos || i >= nLength)
			break;
		x += MeasureCharacter(m_TextStream[i]);
	}
	// AddAnotherLine puts x back to the bare inset, so the width of a left indicator is added
	// once, after the walk.
	if (m_bLanguageIndicatorLeft)
		x += m_nLanguageIndicatorWide;
	cx = x;
	cy = y;
}

int TextEntry::PixelToCursorSpace(int cx, int cy)
{
	// The result is an index and this flag together; a caller that stores the index as the cursor
	// needs both to show it on the line that was hit.
	m_bCursorAtEndOfLine = false;
	int line = 0;
	const int start = GetStartDrawIndex(line);
	const int fontTall = surface() ? surface()->GetFontTall(m_hFont) : 0;
	int x = textentryimpl::TEXT_INSET_X + (m_bLanguageIndicatorLeft ? m_nLanguageIndicatorWide : 0);
	int y = GetYStart();
	bool bOnLine = false;
	if (cy < y)
	{
		bOnLine = true;
		m_bCursorAtEndOfLine = true;
	}
	else if (cy < y + fontTall + 1)
		bOnLine = true;
	const int nLength = m_TextStream.Count();
	for (int i = start; i < nLength; ++i)
	{
		if (m_bMultiline)
		{
			while (line < m_LineBreaks.Count() && m_LineBreaks[line] < i)
				++line;
			if (line < m_LineBreaks.Count() && m_LineBreaks[line] == i)
			{
				// The hit line ended before the mouse's x was reached: the mouse is to the right
				// of its text, so the cursor goes to the end of this line and not the start of the
				// next.
				if (bOnLine)
				{
					m_bCursorAtEndOfLine = true;
					return i;
				}
				AddAnotherLine(x, y);
				// Every line starts after a left indicator, as painted.
				if (m_bLanguageIndicatorLeft)
					x += m_nLanguageIndicatorWide;
				++line;
				bOnLine = cy >= y && cy < y + fontTall + 1;
			}
		}
		const int charWide = MeasureCharacter(m_TextStream[i]);
		if (bOnLine)
		{
			if (cx < x)
				return i;
			if (cx < x + charWide)
				return cx < x + charWide / 2 ? i : i + 1;
		}
		x += charWide;
	}
	// The mouse is below the last line or to the right of its text.
	return nLength;
}

void TextEntry::AddAnotherLine(int &cx, int &cy)
{
	cx = textentryimpl::TEXT_INSET_X;
	// A line is the font height plus one pixel. VisibleLineCount, PixelToCursorSpace and
	// SetToFullHeight count with the same height and must change with it.
	cy += (surface() ? surface()->GetFontTall(m_hFont) : 0) + 1;
}

int TextEntry::GetYStart()
{
	if (m_bMultiline)
		return 1;
	const int fontTall = surface() ? surface()->GetFontTall(m_hFont) : 0;
	// A single line is centred: a height of 24 and a font of 16 give 12 - 8 = 4.
	return GetTall() / 2 - fontTall / 2;
}

// ---- selection ----

bool TextEntry::GetSelectedRange(int &cx0, int &cx1)
{
	// Gives the range in ascending order and half open, whichever way it was selected: anchor 7
	// and end 3 give 3 and 7. The arguments may be left unset when the answer is false. The clamp
	// below covers ends left over from a longer text.
	if (m_nSelectionAnchor == -1 || m_nSelectionAnchor == m_nSelectionEnd)
		return false;
	const int nLength = m_TextStream.Count();
	cx0 = std::clamp(std::min(m_nSelectionAnchor, m_nSelectionEnd), 0, nLength);
	cx1 = std::clamp(std::max(m_nSelectionAnchor, m_nSelectionEnd), 0, nLength);
	return cx0 < cx1;
}

void TextEntry::SelectNone()
{
	// Clearing the anchor is enough, since GetSelectedRange asks it first; the moving end may keep
	// an old value.
	m_nSelectionAnchor = -1;
	Repaint();
}

void TextEntry::SelectAll(bool bResetCursorPos)
{
	if (m_TextStream.Count() == 0)
		m_nSelectionAnchor = -1;
	else
	{
		m_nSelectionAnchor = 0;
		m_nSelectionEnd = m_TextStream.Count();
	}
	if (bResetCursorPos)
	{
		m_nCursorPos = 0;
		m_nStartIndex = 0;
	}
	Repaint();
}

void TextEntry::SelectNoText()
{
	m_nSelectionAnchor = -1;
	m_nSelectionEnd = 0;
	Repaint();
}

// ---- clipboard and edit menu ----

void TextEntry::CopySelected()
{
	// Keeps a hidden text off the clipboard.
	if (m_bHideText)
		return;
	int x0 = 0, x1 = 0;
	if (GetSelectedRange(x0, x1))
		textediting::CopyRangeToClipboard(m_TextStream, x0, x1);
	RequestFocus();
	AnnounceChange();
}

void TextEntry::CutSelected()
{
	CopySelected();
	DeleteSelected();
	RequestFocus();
	AnnounceChange();
}

void TextEntry::Paste()
{
	// A paste chain that comes back to an entry still pasting stops there.
	if (m_bHideText || !IsEditable() || !system() || m_bPasteRunning)
		return;
	const int nClipboard = system()->GetClipboardTextCount();
	if (nClipboard <= 0)
		return;
	// The limit + 1 is counted in 64 bits and never asks for more than the
	// clipboard holds.
	long long nFetch = nClipboard;
	// One character over the maximum is fetched so that InsertCharacterRun finds the run too long
	// and sounds the warning: an empty entry with a maximum of 5 fetches 6. With auto-advance the
	// whole clipboard is needed, as the rest goes to the next entries.
	if (!m_bAutoAdvance && m_nMaxChars >= 1)
		nFetch = std::min(nFetch, static_cast<long long>(m_nMaxChars) + 1);
	std::vector<wchar_t> fetched(static_cast<std::size_t>(nFetch) + 1, L'\0');
	system()->GetClipboardText(0, fetched.data(), fetched.size() * sizeof(wchar_t));
	fetched.back() = L'\0';
	if (fetched[0] == L'\0')
		return;

	// Stays set while the rest is handed on, because the other entry's paste runs inside this one.
	m_bPasteRunning = true;
	SaveUndoState();
	const int nRun = static_cast<int>(std::wcslen(fetched.data()));
	const int nLengthBefore = m_TextStream.Count();
	const bool bAdvance = m_bAutoAdvance && m_nMaxChars >= 0;
	const int nUsed = InsertCharacterRun(fetched.data(), nRun, bAdvance);
	bool bWentOn = false;
	if (bAdvance && m_TextStream.Count() >= m_nMaxChars)
	{
		RequestFocusNext();
		// The next entry's Paste reads the clipboard, so the rest is put there for it. Two such
		// entries of 4 given "ABCD1234" take "ABCD" and "1234", and the full text goes back on the
		// clipboard afterwards.
		const wchar_t *pwszRest = fetched.data() + nUsed;
		system()->SetClipboardText(pwszRest, static_cast<int>(std::wcslen(pwszRest)));
		Panel *pParent = GetParent();
		const HPanel focus = pParent ? pParent->GetCurrentKeyFocus() : 0;
		// Only a paste that took characters goes on: a full entry passing the
		// rest along would go round a cycle of full entries for ever.
		if (focus && focus != GetPanelHandle() && m_TextStream.Count() > nLengthBefore)
		{
			KeyValues *pMessage = new KeyValues("DoPaste");
			PanelTree().SendMessage(focus, pMessage, GetPanelHandle());
			pMessage->Destroy();
			bWentOn = true;
		}
	}
	if (m_bAutoAdvance)
		system()->SetClipboardText(fetched.data(), nRun);
	m_bDataChanged = true;
	FireTextChanged();
	// When another entry went on with the paste, the focus stays where that left it.
	if (!bWentOn)
		RequestFocus();
	m_bPasteRunning = false;
}

void TextEntry::CreateEditMenu()
{
	// Built anew for each right click, so that its items fit the editable, hidden and Unicode
	// settings of that moment.
	if (m_pEditMenu && IsLivePanel(m_pEditMenu))
		delete m_pEditMenu;
	Panel *pSelf = this;
	m_pEditMenu = new Menu(pSelf, "EditMenu");
	if (IsEditable() && !m_bHideText)
		m_pEditMenu->AddMenuItem("Cut", "#TextEntry_Cut", new KeyValues("DoCutSelected"), pSelf);
	if (!m_bHideText)
		m_pEditMenu->AddMenuItem("Copy", "#TextEntry_Copy", new KeyValues("DoCopySelected"), pSelf);
	if (IsEditable())
		m_pEditMenu->AddMenuItem("Paste", "#TextEntry_Paste", new KeyValues("DoPaste"), pSelf);
	if (m_bUnicode)
		AddInputMethodMenus(m_pEditMenu);
	m_pEditMenu->SetVisible(false);
	m_pEditMenu->SetParent(pSelf);
	m_pEditMenu->AddActionSignalTarget(pSelf);
}

void TextEntry::OpenEditMenu()
{
	if (!m_pEditMenu || !IsLivePanel(m_pEditMenu))
		CreateEditMenu();
	int x0 = 0, x1 = 0;
	const bool bSelection = GetSelectedRange(x0, x1);
	m_pEditMenu->SetItemEnabled("Cut", bSelection);
	m_pEditMenu->SetItemEnabled("Copy", bSelection);
	m_pEditMenu->SetVisible(true);
	m_pEditMenu->RequestFocus();
	// Must come before the position is worked out, which depends on the menu's size.
	m_pEditMenu->InvalidateLayout(true);

	int x = 0, y = 0;
	textediting::GetEditMenuScreenPos(m_pEditMenu, x, y);
	m_pEditMenu->SetPos(x, y);
}

// ---- settings ----

void TextEntry::SetFont(HFont font)
{
	m_hFont = font;
	InvalidateLayout();
	Repaint();
}

void TextEntry::SetTextHidden(bool bHideText)
{
	m_bHideText = bHideText;
	// Hiding changes the width of the characters and turns wrapping off, so no earlier break
	// holds.
	ResetLineBreaks();
	InvalidateLayout();
	Repaint();
}

void TextEntry::SetEditable(bool bState)
{
	m_bEditable = bState;
}

bool TextEntry::IsEditable()
{
	return m_bEditable && IsEnabled();
}

void TextEntry::SetEnabled(bool bState)
{
	Panel::SetEnabled(bState);
	Repaint();
}

// Holds until the next ApplySchemeSettings, which puts the scheme's colour in its place.
void TextEntry::SetDisabledBgColor(Color color)
{
	m_DisabledBgColor = color;
}

void TextEntry::SetMultiline(bool bState)
{
	m_bMultiline = bState;
	ResetLineBreaks();
	InvalidateLayout();
}

void TextEntry::SetVerticalScrollbar(bool bState)
{
	m_bVerticalScrollbar = bState;
	if (bState)
	{
		// The bar is made on first need and later only hidden, so other code has to ask IsVisible
		// as well as test the pointer.
		if (!m_pScrollBar)
		{
			m_pScrollBar = new ScrollBar(this, "ScrollBar", true);
			m_pScrollBar->AddActionSignalTarget(this);
		}
		m_pScrollBar->SetVisible(true);
	}
	else if (m_pScrollBar)
		m_pScrollBar->SetVisible(false);
	InvalidateLayout();
}

void TextEntry::SetCatchEnterKey(bool bState)
{
	m_bCatchEnterKey = bState;
}

void TextEntry::SetSendNewLines(bool bState)
{
	m_bSendNewLines = bState;
}

// A negative value means no limit. Text already longer than the new maximum is kept; the limit
// applies to later insertions.
void TextEntry::SetMaxChars(int maxChars)
{
	m_nMaxChars = maxChars;
}

int TextEntry::GetMaxChars()
{
	return m_nMaxChars;
}

void TextEntry::SetAutoAdvance(bool bState)
{
	m_bAutoAdvance = bState;
}

void TextEntry::SetScrollbackMode(bool bState)
{
	m_bScrollbackMode = bState;
}

void TextEntry::SetToFullHeight()
{
	// The first layout gives the line count for the current width, and the second fits the new
	// height. Three lines of a 16 pixel font make 17 * 3 + 3 = 54.
	PerformLayout();
	const int fontTall = surface() ? surface()->GetFontTall(m_hFont) : 0;
	SetTall((fontTall + 1) * GetLineCount() + 3);
	PerformLayout();
}

void TextEntry::SetToFullWidth()
{
	if (m_bMultiline)
		return;
	const int fontTall = surface() ? surface()->GetFontTall(m_hFont) : 0;
	SetSize(6 + MeasureTextRange(0, m_TextStream.Count()), fontTall + 4);
}

// The width at which a single line without horizontal scrolling is cut with dots when it is not
// being edited. Zero or less stands for the panel's own width, and OnSizeChanged replaces the
// value.
void TextEntry::SetDrawWidth(int width)
{
	m_nDrawWidth = width;
}

int TextEntry::GetDrawWidth()
{
	return m_nDrawWidth;
}

void TextEntry::SetHorizontalScrolling(bool bState)
{
	m_bHorizontalScrolling = bState;
}

void TextEntry::SetUnicode(bool bState)
{
	m_bUnicode = bState;
}

void TextEntry::SetNumericInputOnly(bool bState)
{
	m_bNumericOnly = bState;
}

void TextEntry::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Panel::ApplySchemeSettings(pScheme);
	SetFgColor(GetSchemeColor("TextEntry.TextColor", pScheme));
	SetBgColor(GetSchemeColor("TextEntry.BgColor", pScheme));
	m_CursorColor = GetSchemeColor("TextEntry.CursorColor", pScheme);
	m_DisabledFgColor = GetSchemeColor("TextEntry.DisabledTextColor", pScheme);
	m_DisabledBgColor = GetSchemeColor("TextEntry.DisabledBgColor", pScheme);
	// The text colour is the default here, so SetFgColor has to come first.
	m_SelectionTextColor = GetSchemeColorDefault("TextEntry.SelectedTextColor", GetFgColor(), pScheme);
	m_SelectionColor = GetSchemeColor("TextEntry.SelectedBgColor", pScheme);
	// Despite the member's name, DrawChar uses this colour when the key focus is not within the
	// entry.
	m_FocusSelectionColor = GetSchemeColor("TextEntry.OutOfFocusSelectedBgColor", pScheme);
	SetBorder(pScheme->GetBorder("ButtonDepressedBorder"));
	m_hSmallFont = pScheme->GetFont("DefaultVerySmall", IsProportional());
	SetFont(pScheme->GetFont("Default", IsProportional()));
}

void TextEntry::ApplySettings(KeyValues *pInResourceData)
{
	Panel::ApplySettings(pInResourceData);
	if (!pInResourceData)
		return;
	// A key missing from the data puts its setting back to the default given here; it does not
	// leave the present one alone.
	SetTextHidden(pInResourceData->GetInt("textHidden", 0) != 0);
	SetEditable(pInResourceData->GetInt("editable", 1) != 0);
	SetMaxChars(pInResourceData->GetInt("maxchars", -1));
	SetNumericInputOnly(pInResourceData->GetInt("NumericInputOnly", 0) != 0);
	SetUnicode(pInResourceData->GetInt("unicode", 0) != 0);
}

void TextEntry::GetSettings(KeyValues *pOutResourceData)
{
	Panel::GetSettings(pOutResourceData);
	if (!pOutResourceData)
		return;
	pOutResourceData->SetInt("textHidden", m_bHideText ? 1 : 0);
	pOutResourceData->SetInt("editable", IsEditable() ? 1 : 0);
	pOutResourceData->SetInt("maxchars", m_nMaxChars);
	pOutResourceData->SetInt("NumericInputOnly", m_bNumericOnly ? 1 : 0);
	pOutResourceData->SetInt("unicode", m_bUnicode ? 1 : 0);
}

const char *TextEntry::GetDescription()
{
	// One buffer serves every entry, so the returned text lasts only until the next call.
	static char s_szDescription[textentryimpl::DESCRIPTION_SIZE];
	std::snprintf(s_szDescription, sizeof(s_szDescription),
				  "%s, bool textHidden, bool editable, bool unicode, bool NumericInputOnly, int maxchars",
				  Panel::GetDescription());
	return s_szDescription;
}

bool TextEntry::RequestInfo(KeyValues *pOutputData)
{
	if (pOutputData && !Q_stricmp(pOutputData->GetName(), "GetText"))
	{
		wchar_t wszText[textentryimpl::REQUEST_TEXT_SIZE];
		GetText(wszText, sizeof(wszText));
		pOutputData->SetWideString("text", wszText);
		return true;
	}
	if (pOutputData && !Q_stricmp(pOutputData->GetName(), "GetState"))
	{
		wchar_t wszText[textentryimpl::REQUEST_STATE_SIZE];
		GetText(wszText, sizeof(wszText));
		// Reads the leading number: "12ab" gives 12, and a text without one gives 0.
		pOutputData->SetInt("state", static_cast<int>(std::wcstol(wszText, nullptr, 10)));
		return true;
	}
	return Panel::RequestInfo(pOutputData);
}

void TextEntry::OnSetText(const wchar_t *pwszText)
{
	SetText(pwszText);
}

void TextEntry::OnSliderMoved()
{
	Repaint();
}

void TextEntry::OnSetState(int state)
{
	// Room enough for a 32-bit int, which takes at most 12 characters with its sign and
	// terminator.
	char szText[32];
	std::snprintf(szText, sizeof(szText), "%d", state);
	SetText(szText);
}

// ---- input ----

bool TextEntry::IsShiftKeyDown()
{
	return input() && (input()->IsKeyDown(KEY_LEFT_SHIFT) || input()->IsKeyDown(KEY_RIGHT_SHIFT));
}

bool TextEntry::IsControlKeyDown()
{
	return input() && (input()->IsKeyDown(KEY_LEFT_CONTROL) || input()->IsKeyDown(KEY_RIGHT_CONTROL));
}

bool TextEntry::IsAltKeyDown()
{
	return input() && (input()->IsKeyDown(KEY_LEFT_ALT) || input()->IsKeyDown(KEY_RIGHT_ALT));
}

void TextEntry::MovePageLines(bool bUp)
{
	const int before = m_pScrollBar ? m_pScrollBar->GetValue() : 0;
	if (m_bMultiline)
	{
		const int lines = VisibleLineCount();
		for (int i = 0; i < lines; ++i)
		{
			if (bUp)
				CursorUp();
			else
				CursorDown();
			// The arrow moves read the previous flag, which the key handler sets once per key, so
			// each step has to hand its own flag to the next.
			m_bCursorAtEndOfLinePrevious = m_bCursorAtEndOfLine;
		}
	}
	if (m_pScrollBar)
	{
		const int window = m_pScrollBar->GetRangeWindow();
		const int after = m_pScrollBar->GetValue();
		m_pScrollBar->SetValue(bUp ? 2 * before - after - window - 1 : 2 * before - after + window + 1);
	}
}

void TextEntry::OnKeyCodeTyped(KeyCode_t code)
{
	// The arrow, Home and End moves need to know where the cursor was showing, so the flag is
	// saved before it is cleared. A move that ends at a line's end sets it again.
	m_bCursorAtEndOfLinePrevious = m_bCursorAtEndOfLine;
	m_bCursorAtEndOfLine = false;
	const bool bShift = IsShiftKeyDown();
	bool bPassOn = false;
	if (IsControlKeyDown())
	{
		switch (code)
		{
		case KEY_A:
			SelectAll(false);
			// The selection's end is set to the cursor after the switch. Without this move the
			// selection would shrink back to wherever the cursor stood.
			m_nCursorPos = std::clamp(m_nSelectionEnd, 0, m_TextStream.Count());
			break;
		case KEY_C:
		case KEY_INSERT:
			CopySelected();
			break;
		case KEY_V:
			DeleteSelected();
			Paste();
			break;
		case KEY_X:
			CopySelected();
			DeleteSelected();
			break;
		case KEY_Z:
			Undo();
			break;
		case KEY_ENTER:
			// A read-only or disabled entry takes no line feed.
			if (m_bMultiline && IsEditable())
			{
				DeleteSelected();
				SaveUndoState();
				InsertChar(L'\n');
			}
			// Sent whether or not a feed went into the text.
			if (m_bSendNewLines)
				PostActionSignal(new KeyValues("TextNewLine"));
			break;
		case KEY_HOME:
			CursorTextStart();
			break;
		case KEY_END:
			CursorTextEnd();
			break;
		case KEY_PAGE_UP:
		case KEY_PAGE_DOWN:
			if (m_bUnicode)
				StepInputLanguage(code == KEY_PAGE_UP);
			break;
		case KEY_UP:
		case KEY_DOWN:
			if (m_bUnicode)
				ToggleInputLanguage();
			else
				bPassOn = true;
			break;
		case KEY_LEFT:
			CursorWordLeft();
			break;
		case KEY_RIGHT:
			CursorWordRight();
			break;
		default:
			bPassOn = true;
			break;
		}
	}
	else if (IsAltKeyDown())
		bPassOn = !(code == KEY_BACKQUOTE && m_bUnicode);
	else
	{
		switch (code)
		{
		case KEY_ENTER:
			if (m_bMultiline && m_bCatchEnterKey)
			{
				// The entry still catches Enter when read-only or disabled, but
				// takes no line feed.
				if (IsEditable())
				{
					DeleteSelected();
					SaveUndoState();
					InsertChar(L'\n');
				}
			}
			else
				bPassOn = true;
			if (m_bSendNewLines)
				PostActionSignal(new KeyValues("TextNewLine"));
			break;
		case KEY_BACKSPACE:
		{
			int x0 = 0, x1 = 0;
			if (GetSelectedRange(x0, x1))
				DeleteSelected();
			else
				Backspace();
			break;
		}
		case KEY_TAB:
		case KEY_ESCAPE:
		case KEY_LEFT_SHIFT:
		case KEY_RIGHT_SHIFT:
			bPassOn = true;
			break;
		case KEY_INSERT:
			if (bShift)
			{
				DeleteSelected();
				Paste();
			}
			else
				bPassOn = true;
			break;
		case KEY_DELETE:
			if (bShift)
			{
				CopySelected();
				DeleteSelected();
			}
			else
				Delete();
			break;
		case KEY_HOME:
			if (m_bMultiline)
				CursorLineStart();
			else
				CursorTextStart();
			break;
		case KEY_END:
			CursorLineEnd();
			break;
		case KEY_PAGE_UP:
		case KEY_PAGE_DOWN:
			MovePageLines(code == KEY_PAGE_UP);
			break;
		case KEY_UP:
		case KEY_DOWN:
			if (!m_bMultiline)
				bPassOn = true;
			else if (code == KEY_UP)
				CursorUp();
			else
				CursorDown();
			break;
		case KEY_LEFT:
			CursorLeft();
			break;
		case KEY_RIGHT:
			CursorRight();
			break;
		default:
			// Function keys go to the parent class. Other keys count as handled, since characters
			// arrive through OnKeyTyped.
			bPassOn = code >= KEY_F1 && code <= KEY_F12;
			break;
		}
	}

	// The moving end follows the cursor after each key. With the anchor at -1 this selects
	// nothing.
	m_nSelectionEnd = m_nCursorPos;
	AnnounceChange();
	if (bPassOn)
	{
		// A key passed on has not moved the cursor, so the clearing at the top is taken back and
		// the cursor stays on the line where it was seen.
		m_bCursorAtEndOfLine = m_bCursorAtEndOfLinePrevious;
		Panel::OnKeyCodeTyped(code);
	}
}

void TextEntry::OnKeyTyped(wchar_t unichar)
{
	m_bCursorAtEndOfLinePrevious = m_bCursorAtEndOfLine;
	m_bCursorAtEndOfLine = false;
	// Enter, Backspace and the like are dealt with in OnKeyCodeTyped; their control characters
	// must not act a second time here.
	if (textediting::IsTextControl(unichar) || unichar == L'\t')
		return;
	if (!IsEditable())
	{
		Panel::OnKeyTyped(unichar);
		return;
	}
	// The selection goes first, so that the typed character takes its place.
	DeleteSelected();
	SaveUndoState();
	InsertChar(unichar);
	m_nSelectionEnd = m_nCursorPos;
	AnnounceChange();
}

void TextEntry::OnMousePressed(MouseCode_t code)
{
	if (code == MOUSE_LEFT)
	{
		// Runs before the cursor moves, so that a Shift click extends the selection from the old
		// position.
		SelectCheck();
		int x = 0, y = 0;
		if (input())
			input()->GetCursorPos(x, y);
		ScreenToLocal(x, y);
		m_nCursorPos = PixelToCursorSpace(x, y);
		if (m_nCursorPos == 0)
			m_bCursorAtEndOfLine = false;
		// With the capture the entry still hears of the mouse when a drag leaves it;
		// OnMouseReleased gives it back.
		if (input())
			input()->SetMouseCapture(GetPanelHandle());
		m_bMouseSelecting = true;
		if (m_nSelectionAnchor == -1)
			m_nSelectionAnchor = m_nCursorPos;
		m_nSelectionEnd = m_nCursorPos;
		ResetCursorBlink();
		RequestFocus();
		Repaint();
	}
	else if (code == MOUSE_RIGHT)
	{
		CreateEditMenu();
		OpenEditMenu();
	}
}

void TextEntry::OnMouseDoublePressed(MouseCode_t code)
{
	if (code != MOUSE_LEFT)
		return;
	OnMousePressed(code);
	CursorWordLeft();
	const int wordStart = m_nCursorPos;
	CursorWordRight();
	m_nCursorPos = textediting::TrimWordSelectionEnd(m_TextStream, wordStart, m_nCursorPos);
	// Set after the word moves, since their SelectCheck rewrites the anchor. In "one two three", a
	// double click at 5 goes left to 4, right to 8 and is trimmed to 7, which selects "two".
	m_nSelectionAnchor = wordStart;
	m_nSelectionEnd = m_nCursorPos;
	m_bMouseSelecting = true;
}

void TextEntry::OnMouseReleased(MouseCode_t)
{
	m_bMouseSelecting = false;
	m_bMouseDraggedOutside = false;
	if (input())
		input()->SetMouseCapture(0);
	// A click without a drag leaves the anchor on the cursor. If it stayed there, typing would
	// move the selection's end and so select the typed character.
	if (m_nSelectionAnchor == m_nSelectionEnd)
		m_nSelectionAnchor = -1;
	Repaint();
}

void TextEntry::OnMouseCaptureLost()
{
	m_bMouseSelecting = false;
}

void TextEntry::FollowMouseSelection()
{
	int x = 0, y = 0;
	if (input())
		input()->GetCursorPos(x, y);
	ScreenToLocal(x, y);
	const int previous = m_nCursorPos;
	m_nCursorPos = PixelToCursorSpace(x, y);
	// The mouse is at the left edge of a scrolled line. Putting the cursor one before the start
	// makes ScrollLeft take one character back, so a start of 5 becomes 4 with the cursor on it;
	// each further call goes one more.
	if (!m_bMultiline && m_bHorizontalScrolling && m_nStartIndex > 0 && m_nCursorPos == m_nStartIndex)
	{
		m_nCursorPos = m_nStartIndex - 1;
		ScrollLeft();
		m_nCursorPos = m_nStartIndex;
	}
	if (m_nCursorPos != previous)
	{
		m_nSelectionEnd = m_nCursorPos;
		Repaint();
	}
}

void TextEntry::OnCursorMoved(int, int)
{
	if (m_bMouseSelecting)
		FollowMouseSelection();
}

void TextEntry::OnCursorEntered()
{
	m_bMouseDraggedOutside = false;
}

void TextEntry::OnCursorExited()
{
	if (m_bMouseSelecting)
		m_bMouseDraggedOutside = true;
}

void TextEntry::OnMouseFocusTicked()
{
	if (!m_bMouseSelecting || !m_bMouseDraggedOutside)
		return;
	// A mouse held still outside sends no moves, so the tick repeats the step and keeps the
	// selection growing.
	FollowMouseSelection();
	// The one place the bar moves while the selection is dragged outside: by
	// at most a few lines a tick, toward the cursor's line.
	if (!m_bHorizontalScrolling || !m_pScrollBar || !m_pScrollBar->IsVisible())
		return;
	const int visible = VisibleLineCount();
	if (GetLineCount() <= visible)
		return;
	const int cursorLine = GetCursorLine();
	const int value = m_pScrollBar->GetValue();
	int next = value;
	if (cursorLine < value)
		next = std::max(value - textentryimpl::DRAG_SCROLL_LINES, cursorLine);
	else if (cursorLine > value + visible - 1)
		next = std::min(value + textentryimpl::DRAG_SCROLL_LINES, cursorLine - visible + 1);
	if (next != value)
	{
		m_pScrollBar->SetValue(next);
		Repaint();
	}
}

void TextEntry::OnMouseWheeled(int delta)
{
	if (m_pScrollBar && m_pScrollBar->IsVisible())
	{
		// A positive delta goes toward the first line. The cursor is left where it was, even when
		// it scrolls out of view.
		m_pScrollBar->SetValue(m_pScrollBar->GetValue() - textentryimpl::WHEEL_SCROLL_LINES * delta);
		Repaint();
		return;
	}
	Panel::OnMouseWheeled(delta);
}

// ---- focus, blink, layout ----

void TextEntry::OnSetFocus()
{
	IQGuiInput *pInput = input();
	// The key may be held, just pressed or just typed when the focus arrives, so all three are
	// asked. Coming in by Tab puts the cursor at the end and drops an old selection.
	if (pInput && (pInput->IsKeyDown(KEY_TAB) || pInput->WasKeyPressed(KEY_TAB) || pInput->WasKeyTyped(KEY_TAB)))
	{
		m_nCursorPos = m_TextStream.Count();
		m_nSelectionAnchor = -1;
		ScrollRight();
	}
	Panel::OnSetFocus();
}

void TextEntry::OnKillFocus()
{
	m_wszComposition[0] = L'\0';
	HideCandidates();
	AnnounceChange();
	IQGuiInput *pInput = input();
	if (pInput && (pInput->IsMouseDown(MOUSE_RIGHT) || pInput->WasMousePressed(MOUSE_RIGHT) ||
				   pInput->WasMouseDoublePressed(MOUSE_RIGHT)))
	{
		int x = 0, y = 0;
		pInput->GetCursorPos(x, y);
		// A right click inside the entry gives the focus to the edit menu. The selection has to
		// survive that, since Cut and Copy work on it.
		if (IsWithin(x, y))
			return;
	}
	if (IsEditable())
		SelectNone();
	Repaint();
}

// Shows the cursor and starts a full interval, so it stays visible while the user types or moves
// it.
void TextEntry::ResetCursorBlink()
{
	m_bCursorIsHidden = false;
	m_nCursorNextBlinkTime = (system() ? system()->GetTimeMillis() : 0) + m_nCursorBlinkRate;
}

void TextEntry::OnKeyFocusTicked()
{
	if (!system())
		return;
	const long now = system()->GetTimeMillis();
	if (now > m_nCursorNextBlinkTime)
	{
		m_bCursorIsHidden = !m_bCursorIsHidden;
		m_nCursorNextBlinkTime = now + m_nCursorBlinkRate;
		Repaint();
	}
}

void TextEntry::OnSizeChanged(int newWide, int newTall)
{
	Panel::OnSizeChanged(newWide, newTall);
	ResetLineBreaks();
	// The draw width still holds the last panel width or a set value, so it is compared before
	// being replaced. Only an entry grown beyond it has room to take characters back at the left.
	if (m_nDrawWidth < newWide)
		ScrollLeftForResize();
	m_nDrawWidth = newWide;
	InvalidateLayout();
}

void TextEntry::PerformLayout()
{
	Panel::PerformLayout();
	RecalculateLineBreaks();
	// RecalculateLineBreaks returns early for single-line, hidden and empty texts without touching
	// the bar, so it is laid out here as well.
	if (m_bVerticalScrollbar)
		LayoutScrollBar();
	Repaint();
}

// ---- painting ----

int TextEntry::VisibleLineCount()
{
	const int fontTall = surface() ? surface()->GetFontTall(m_hFont) : 0;
	// The added pixel is the gap between lines, and it also keeps the divisor from being zero
	// without a surface. A height of 100 and a font of 16 give 5 lines.
	return GetTall() / (fontTall + 1);
}

bool TextEntry::ContainsKeyFocus()
{
	return HasFocusWithin();
}

int TextEntry::DrawChar(wchar_t ch, HFont font, int index, int x, int y)
{
	if (textediting::IsTextControl(ch))
		return 0;
	const wchar_t shown = m_bHideText ? L'*' : ch;
	int a = 0, b = 0, c = 0;
	surface()->GetCharABCwide(font, shown, a, b, c);
	const int wide = a + b + c;
	int x0 = 0, x1 = 0;
	if (GetSelectedRange(x0, x1))
	{
		if (index >= x0 && index < x1)
		{
			surface()->DrawSetColor(ContainsKeyFocus() ? m_SelectionColor : m_FocusSelectionColor);
			surface()->DrawFilledRect(x, y, x + wide, y + surface()->GetFontTall(font) + 1);
			surface()->DrawSetTextColor(m_SelectionTextColor);
		}
		else if (index == x1)
			surface()->DrawSetTextColor(IsEnabled() ? GetFgColor() : m_DisabledFgColor);
	}
	surface()->DrawSetTextPos(x, y);
	surface()->DrawUnicodeChar(shown);
	return wide;
}

bool TextEntry::DrawCursor(int x, int y)
{
	if (m_bCursorIsHidden)
		return false;
	surface()->DrawSetColor(m_CursorColor);
	surface()->DrawFilledRect(x, y, x + 1, y + surface()->GetFontTall(m_hFont));
	return true;
}

void TextEntry::PaintBackground()
{
	if (!surface())
		return;
	const int wide = GetWide();
	surface()->DrawSetColor(IsEnabled() ? GetBgColor() : m_DisabledBgColor);
	surface()->DrawFilledRect(0, 0, wide, GetTall());

	const int indicator = MeasureLanguageIndicator();
	int x = textentryimpl::TEXT_INSET_X + (m_bLanguageIndicatorLeft ? indicator : 0);
	int y = GetYStart();
	const Color textColor = IsEnabled() ? GetFgColor() : m_DisabledFgColor;
	surface()->DrawSetTextFont(m_hFont);
	surface()->DrawSetTextColor(textColor);

	// Composed characters are painted as part of the stream, so the length is read after this
	// call, and the same count goes to RemoveCompositionAfterPaint at the end.
	const int nComposed = InsertCompositionForPaint();
	const int composedFrom = m_nCursorBeforeComposition;
	const int nLength = m_TextStream.Count();
	if (m_bMultiline || m_bHorizontalScrolling)
	{
		int line = 0;
		const int start = GetStartDrawIndex(line);
		for (int i = start; i < nLength; ++i)
		{
			if (m_bMultiline)
			{
				// Steps over the breaks as CursorToPixelSpace and PixelToCursorSpace do; a change
				// to one walk needs the same in the others, or clicks and the cursor would miss
				// the painted characters.
				while (line < m_LineBreaks.Count() && m_LineBreaks[line] < i)
					++line;
				if (line < m_LineBreaks.Count() && m_LineBreaks[line] == i)
				{
					AddAnotherLine(x, y);
					if (m_bLanguageIndicatorLeft)
						x += indicator;
					++line;
				}
			}
			const wchar_t ch = m_TextStream[i];
			if (nComposed > 0 && i >= composedFrom && i < composedFrom + nComposed)
				x += DrawCompositionChar(ch, m_hFont, x, y);
			else
				x += DrawChar(ch, m_hFont, i, x, y);
		}
	}
	else
	{
		int nShown = nLength;
		bool bDots = false;
		// While the user edits, the text is painted uncut; otherwise one that is too wide ends in
		// three dots.
		if (!IsEditable() || !HasFocus())
		{
			const int drawWide = (m_nDrawWidth > 0 ? m_nDrawWidth : wide) - indicator;
			int end = x;
			int firstOut = nLength;
			for (int i = 0; i < nLength; ++i)
			{
				const int charWide = MeasureCharacter(m_TextStream[i]);
				if (end + charWide > drawWide)
				{
					firstOut = i;
					break;
				}
				end += charWide;
			}
			if (firstOut < nLength)
			{
				const int dotsWide = 3 * MeasureCharacter(L'.');
				nShown = firstOut;
				// With 50 pixels, characters 8 wide and dots 4 wide, five characters end at 43.
				// The dots need 12 more, so one character is given up and the text ends at 35,
				// with the dots at 47.
				while (nShown > 0 && end + dotsWide > drawWide)
				{
					--nShown;
					end -= MeasureCharacter(m_TextStream[nShown]);
				}
				// The dots stand for at least three characters: of 6 with 4 that fit, 3 are shown.
				if (nLength - nShown < 3)
					nShown = std::max(nLength - 3, 0);
				bDots = true;
			}
		}
		for (int i = 0; i < nShown; ++i)
		{
			const wchar_t ch = m_TextStream[i];
			if (nComposed > 0 && i >= composedFrom && i < composedFrom + nComposed)
				x += DrawCompositionChar(ch, m_hFont, x, y);
			else
				x += DrawChar(ch, m_hFont, i, x, y);
		}
		if (bDots)
		{
			// A selection reaching past the last shown character would otherwise leave its colour
			// on the dots.
			surface()->DrawSetTextColor(textColor);
			for (int i = 0; i < 3; ++i)
			{
				surface()->DrawSetTextPos(x, y);
				surface()->DrawUnicodeChar(L'.');
				x += MeasureCharacter(L'.');
			}
		}
	}

	if (IsEnabled() && IsEditable() && HasFocus())
	{
		int cx = 0, cy = 0;
		CursorToPixelSpace(m_nCursorPos, cx, cy);
		DrawCursor(cx, cy);
		if (nComposed > 0)
			PlaceCompositionWindow(cx, cy);
	}
	// Must follow the placing of the cursor, since CursorToPixelSpace has to measure the stream as
	// it was painted.
	RemoveCompositionAfterPaint(nComposed);
	PaintLanguageIndicator(m_bLanguageIndicatorLeft ? 0 : wide - indicator);
}
} // namespace qgui
