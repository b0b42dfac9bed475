// The text entry's half of the platform input method: the composition shown at
// the cursor, the candidate menu, the input-language switches and indicator,
// and the edit menu's language and mode cascades.
#include "qgui2/controls/textentry.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menuitem.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <iterator>
#include <vector>

namespace qgui
{
namespace textentryinputmethod
{
// Characters of a candidate's text and of its numbered row, terminators included.
constexpr int CANDIDATE_TEXT_SIZE = 64;
constexpr int CANDIDATE_LABEL_SIZE = 63;
// The most records taken from one of the input method's lists.
constexpr int INPUT_METHOD_LIST_MAX = 256;
// The indicator's room around its characters.
constexpr int INDICATOR_PADDING = 4;

// The short name the keyboard has without an input method: no indicator.
bool IsPlainEnglish(const wchar_t *pwszName)
{
	// The tests run left to right and stop at the first mismatch, so an empty or one-letter name
	// is never read past its terminator. "en" and "EN" match; "ENG" fails on the third character.
	return std::towupper(pwszName[0]) == L'E' && std::towupper(pwszName[1]) == L'N' && pwszName[2] == L'\0';
}

// Adds the space before the glyph, the glyph itself and the space after it, which is how far the
// pen moves on; a or c may be negative where glyphs overhang.
int CharWidth(HFont font, wchar_t ch)
{
	int a = 0, b = 0, c = 0;
	surface()->GetCharABCwide(font, ch, a, b, c);
	return a + b + c;
}

// "%i %s" of the candidate into a row label of CANDIDATE_LABEL_SIZE characters.
void FormatCandidateLabel(IQGuiInput *pInput, int index, int number, wchar_t (&label)[CANDIDATE_LABEL_SIZE])
{
	// Zeroed first, so a candidate that writes nothing gives a row with only its number. The size
	// passed on the next line is in bytes, not characters.
	wchar_t text[CANDIDATE_TEXT_SIZE] = {};
	pInput->GetCandidate(index, text, sizeof(text));
	text[CANDIDATE_TEXT_SIZE - 1] = L'\0';
	// Only the number goes through swprintf, which fails instead of shortening when the result
	// does not fit. The text is then cut by hand: "10 " uses 3 characters, leaving 62 - 3 = 59 for
	// the candidate, with the terminator at index 62 at the latest.
	std::swprintf(label, CANDIDATE_LABEL_SIZE, L"%i ", number);
	const std::size_t nUsed = std::wcslen(label);
	const std::size_t nRoom = CANDIDATE_LABEL_SIZE - 1 - nUsed;
	const std::size_t nText = std::min(std::wcslen(text), nRoom);
	std::wmemcpy(label + nUsed, text, nText);
	label[nUsed + nText] = L'\0';
}

// A "#" name stands for the localised string of its token; an unknown token,
// or a name without "#", is shown as it stands.
const wchar_t *LocalizedRecordName(const wchar_t *pwszName)
{
	// The "#" is left out of the lookup but stays in the name that is returned when the lookup
	// fails. The pointer returned is either the caller's own buffer or the localised string, so it
	// must be used while both still exist.
	if (pwszName[0] != L'#' || !localize())
		return pwszName;
	char szToken[INPUT_METHOD_NAME_SIZE * 2] = {};
	localize()->ConvertUnicodeToANSI(pwszName + 1, szToken, sizeof(szToken));
	const wchar_t *pwszLocalized = localize()->Find(szToken);
	return pwszLocalized ? pwszLocalized : pwszName;
}

// One checkable row per record of the list, each sending its handle to the
// entry; null when the list is empty.
template <class Record>
Menu *BuildChoiceMenu(TextEntry *pEntry, int (IQGuiInput::*pfnList)(Record *, int), const char *pszMenuName,
					  const char *pszItemName, const char *pszMessage)
{
	IQGuiInput *pInput = input();
	// The list function is called twice: with a null buffer for the count, then with a buffer of
	// that size to fill. The second answer is clamped to the buffer, so the row loop stays inside
	// the records even if the two answers differ.
	const int nCount = std::min((pInput->*pfnList)(nullptr, 0), INPUT_METHOD_LIST_MAX);
	if (nCount <= 0)
		return nullptr;
	std::vector<Record> records(static_cast<std::size_t>(nCount));
	const int nFilled = std::clamp((pInput->*pfnList)(records.data(), nCount), 0, nCount);
	if (nFilled == 0)
		return nullptr;

	Panel *pTarget = pEntry;
	Menu *pMenu = new Menu(pTarget, pszMenuName);
	for (int i = 0; i < nFilled; ++i)
	{
		Record &record = records[static_cast<std::size_t>(i)];
		record.m_wszName[INPUT_METHOD_NAME_SIZE - 1] = L'\0';
		KeyValues *pMessage = new KeyValues(pszMessage, "handle", record.m_nHandle);
		const int itemID =
			pMenu->AddCheckableMenuItem(pszItemName, LocalizedRecordName(record.m_wszName), pMessage, pTarget);
		if (itemID != pMenu->GetInvalidItemID() && itemID >= 0)
			pMenu->SetMenuItemChecked(itemID, record.m_bActive);
	}
	return pMenu;
}
} // namespace textentryinputmethod

void TextEntry::OnInputLanguageChosen(int handle)
{
	if (input())
		input()->ActivateInputLanguage(handle);
}

void TextEntry::OnConversionModeChosen(int handle)
{
	if (input())
		input()->SetConversionMode(handle);
}

void TextEntry::OnSentenceModeChosen(int handle)
{
	if (input())
		input()->SetSentenceMode(handle);
}

void TextEntry::OnCompositionString(const wchar_t *pwszText)
{
	const wchar_t *pwszSource = pwszText ? pwszText : L"";
	// Reads at most 255 characters, so the terminator always has a place in the 256-character
	// array. A null text counts as empty and clears the composition. Nothing enters the text
	// stream here; that happens only for the length of a paint pass.
	const std::size_t nLength = wcsnlen(pwszSource, COMPOSITION_STRING_SIZE - 1);
	std::wmemcpy(m_wszComposition, pwszSource, nLength);
	m_wszComposition[nLength] = L'\0';
	Repaint();
}

void TextEntry::ShowCandidates()
{
	using namespace textentryinputmethod;
	// Any earlier menu is dropped first, so the entry holds one candidate menu at most, and an
	// empty list leaves none on screen.
	HideCandidates();
	IQGuiInput *pInput = input();
	const int nCount = pInput ? pInput->GetCandidateListCount() : 0;
	if (nCount <= 0)
		return;

	Panel *pSelf = this;
	m_pCandidateMenu = new Menu(pSelf, "IMECandidatesMenu");
	// Must come before the rows are made, as it may move the page so that the selected candidate
	// is on it.
	const int nStart = CandidatePageStart();
	const int nPageSize = pInput->GetCandidateListPageSize();
	const int nSelected = pInput->GetCandidateListSelectedItem();
	const int nFirstNumber = pInput->CandidateListStartsAtOne() ? 1 : 0;
	// Stops at the end of the page or of the list, whichever comes first. With 12 candidates, a
	// page size of 9 and a start of 9, rows are made for 9, 10 and 11, numbered 1 to 3 when
	// numbering starts at one.
	for (int i = std::max(nStart, 0); i < nStart + nPageSize && i < nCount; ++i)
	{
		wchar_t label[CANDIDATE_LABEL_SIZE];
		FormatCandidateLabel(pInput, i, i - nStart + nFirstNumber, label);
		const int itemID = m_pCandidateMenu->AddMenuItem("Candidate", label, static_cast<KeyValues *>(nullptr), pSelf);
		if (i == nSelected && itemID >= 0)
			m_pCandidateMenu->SetCurrentlyHighlightedItem(itemID);
	}

	// Should showing the menu move the key focus away, the entry has hidden
	// it again by the time the menu is shown.
	Menu *pMenu = m_pCandidateMenu;
	pMenu->SetVisible(true);
	// HideCandidates clears the member and marks the menu for deletion, so a difference here means
	// this menu must not be set up any further.
	if (m_pCandidateMenu != pMenu)
		return;
	pMenu->SetParent(pSelf);
	pMenu->AddActionSignalTarget(pSelf);
	// The keys stay with the entry.
	pMenu->SetKeyBoardInputEnabled(false);
	// Comes before the placing because PlaceCandidateMenu reads the menu's size to keep it on the
	// screen.
	pMenu->InvalidateLayout(true);
	PlaceCandidateMenu();
}

void TextEntry::HideCandidates()
{
	if (!m_pCandidateMenu)
		return;
	m_pCandidateMenu->SetVisible(false);
	m_pCandidateMenu->MarkForDeletion();
	// Clearing the pointer makes a second call do nothing and is what ShowCandidates checks after
	// showing its menu.
	m_pCandidateMenu = nullptr;
}

void TextEntry::UpdateCandidates()
{
	using namespace textentryinputmethod;
	if (!m_pCandidateMenu)
		return;
	IQGuiInput *pInput = input();
	const int nCount = pInput ? pInput->GetCandidateListCount() : 0;
	if (nCount <= 0)
	{
		HideCandidates();
		return;
	}
	const int nPageSize = pInput->GetCandidateListPageSize();
	// Rows are reused only when the menu has one for each place on the page. A menu built for a
	// short page, say 3 rows with a page size of 9, is built anew on each update.
	if (m_pCandidateMenu->GetItemCount() != nPageSize)
	{
		ShowCandidates();
		return;
	}

	const int nStart = CandidatePageStart();
	const int nSelected = pInput->GetCandidateListSelectedItem();
	const int nFirstNumber = pInput->CandidateListStartsAtOne() ? 1 : 0;
	for (int row = 0; row < nPageSize; ++row)
	{
		const int itemID = m_pCandidateMenu->GetMenuID(row);
		MenuItem *pItem = m_pCandidateMenu->GetMenuItem(itemID);
		if (!pItem)
			continue;
		const int index = nStart + row;
		if (index < 0 || index >= nCount)
		{
			// A full menu that moves to a short last page keeps its spare rows hidden, ready to be
			// shown again when a later page fills them.
			pItem->SetVisible(false);
			continue;
		}
		wchar_t label[CANDIDATE_LABEL_SIZE];
		FormatCandidateLabel(pInput, index, row + nFirstNumber, label);
		pItem->SetText(label);
		pItem->SetVisible(true);
		if (index == nSelected)
			m_pCandidateMenu->SetCurrentlyHighlightedItem(itemID);
	}
	m_pCandidateMenu->InvalidateLayout(true);
	PlaceCandidateMenu();
}

// Callers must have checked that input() is not null, since it is used here without a test.
int TextEntry::CandidatePageStart()
{
	IQGuiInput *pInput = input();
	int nStart = pInput->GetCandidateListPageStart();
	const int nPageSize = pInput->GetCandidateListPageSize();
	const int nSelected = pInput->GetCandidateListSelectedItem();
	if (nPageSize > 0 && (nSelected < nStart || nSelected > nStart + nPageSize - 1))
	{
		// Integer division rounds down to the page holding the selection: with a page size of 9,
		// candidate 13 gives 13 / 9 * 9 = 9. The test above also keeps a page size of 0 out of the
		// division.
		nStart = (nSelected / nPageSize) * nPageSize;
		pInput->SetCandidateListPageStart(nStart);
	}
	return nStart;
}

void TextEntry::PlaceCandidateMenu()
{
	if (!m_pCandidateMenu)
		return;
	int x = 0, y = 0;
	CursorToPixelSpace(m_nCursorPos, x, y);
	// Only the cursor's x is kept; the menu hangs from the bottom edge of the entry, whichever
	// line the cursor is on.
	y = GetTall();
	LocalToScreen(x, y);
	int screenWide = 0, screenTall = 0;
	surface()->GetScreenSize(screenWide, screenTall);
	int menuWide = 0, menuTall = 0;
	m_pCandidateMenu->GetSize(menuWide, menuTall);
	// Without room below, the menu moves above the entry. With a screen 600 tall, the entry's
	// bottom at 590, its height 20 and a menu of 100, y becomes 590 - 100 - 20 = 470, so the menu
	// ends at the entry's top edge, 570.
	if (y + menuTall > screenTall)
		y = y - menuTall - GetTall();
	if (x + menuWide > screenWide)
		x -= menuWide;
	m_pCandidateMenu->SetPos(x, y);
}

void TextEntry::SetLanguageIndicatorLeft(bool bState)
{
	m_bLanguageIndicatorLeft = bState;
	Repaint();
}

void TextEntry::StepInputLanguage(bool bForward)
{
	if (!input())
		return;
	if (bForward)
		input()->SelectNextInputLanguage();
	else
		input()->SelectPreviousInputLanguage();
}

void TextEntry::ToggleInputLanguage()
{
	IQGuiInput *pInput = input();
	if (!pInput)
		return;
	const int hCurrent = pInput->GetCurrentInputLanguage();
	const int hDefault = pInput->GetDefaultInputLanguage();
	if (hCurrent == hDefault)
	{
		pInput->ActivateInputLanguage(m_hSavedInputLanguage);
		return;
	}
	// Remembered before the switch, so that the next call, made with the default language active,
	// goes back to this one.
	m_hSavedInputLanguage = hCurrent;
	pInput->ActivateInputLanguage(hDefault);
}

void TextEntry::AddInputMethodMenus(Menu *pEditMenu)
{
	using namespace textentryinputmethod;
	if (!pEditMenu || !input())
		return;
	Panel *pSelf = this;
	KeyValues *const pNoMessage = nullptr;
	// BuildChoiceMenu answers null for an empty list, and the cascade is then left out; the same
	// holds for the two below.
	if (Menu *pLanguages = BuildChoiceMenu(this, &IQGuiInput::GetInputLanguages, "LanguageMenu", "Language",
										   "DoLanguageChanged"))
		pEditMenu->AddCascadingMenuItem("Language", "#TextEntry_Language", pNoMessage, pSelf, pLanguages);
	if (Menu *pModes = BuildChoiceMenu(this, &IQGuiInput::GetConversionModes, "ConversionModeMenu", "ConversionMode",
									   "DoConversionModeChanged"))
		pEditMenu->AddCascadingMenuItem("ConversionMode", "#TextEntry_ConversionMode", pNoMessage, pSelf, pModes);
	if (Menu *pModes = BuildChoiceMenu(this, &IQGuiInput::GetSentenceModes, "SentenceModeMenu", "SentenceMode",
									   "DoSentenceModeChanged"))
		pEditMenu->AddCascadingMenuItem("SentenceMode", "#TextEntry_SentenceMode", pNoMessage, pSelf, pModes);
}

int TextEntry::MeasureLanguageIndicator()
{
	using namespace textentryinputmethod;
	// Reset before the early returns, because PaintLanguageIndicator takes a width of 0 to mean
	// that there is nothing to draw.
	m_nLanguageIndicatorWide = 0;
	m_wszLanguageShortName[0] = L'\0';
	if (!m_bUnicode || !input())
		return 0;
	input()->GetInputLanguageName(m_wszLanguageShortName, sizeof(m_wszLanguageShortName));
	m_wszLanguageShortName[std::size(m_wszLanguageShortName) - 1] = L'\0';
	if (m_wszLanguageShortName[0] == L'\0' || IsPlainEnglish(m_wszLanguageShortName))
		return 0;
	// Two characters of 7 pixels give 4 + 14 = 18. The painter fills 16 of these and starts the
	// letters one pixel in.
	int nWide = INDICATOR_PADDING;
	for (const wchar_t *pch = m_wszLanguageShortName; *pch; ++pch)
		nWide += CharWidth(m_hSmallFont, *pch);
	m_nLanguageIndicatorWide = nWide;
	return nWide;
}

void TextEntry::PaintLanguageIndicator(int x)
{
	if (!HasFocus() || !m_bUnicode || m_nLanguageIndicatorWide <= 0)
		return;
	const int tall = GetTall();
	const Color textColor = GetFgColor();
	Color backColor = GetBgColor();
	// The indicator swaps the entry's colours, and the letters take the background colour. Full
	// alpha keeps them visible when the background is transparent.
	backColor[3] = 255;
	surface()->DrawSetColor(textColor);
	surface()->DrawFilledRect(x, 2, x + m_nLanguageIndicatorWide - 2, tall - 2);
	surface()->DrawSetTextFont(m_hSmallFont);
	surface()->DrawSetTextColor(backColor);
	surface()->DrawSetTextPos(x + 1, std::max(2, (tall - surface()->GetFontTall(m_hSmallFont)) / 2));
	for (const wchar_t *pch = m_wszLanguageShortName; *pch; ++pch)
		surface()->DrawUnicodeChar(*pch);
}

int TextEntry::InsertCompositionForPaint()
{
	const int nLength = static_cast<int>(wcsnlen(m_wszComposition, COMPOSITION_STRING_SIZE - 1));
	const int nOld = m_TextStream.Count();
	m_nCursorPos = std::clamp(m_nCursorPos, 0, nOld);
	// Saved even when there is no composition, since RemoveCompositionAfterPaint restores the
	// cursor from it in either case.
	m_nCursorBeforeComposition = m_nCursorPos;
	if (nLength == 0)
		return 0;
	const int at = m_nCursorPos;
	m_TextStream.GrowVector(nLength);
	// Fetched after the growth, which may move the storage. The tail is then copied from its last
	// character backwards because the ranges can overlap: "abcd" with the cursor at 2 and "XY"
	// composed becomes "abXYcd", with the cursor at 4.
	wchar_t *pText = m_TextStream.Base();
	std::move_backward(pText + at, pText + nOld, pText + nOld + nLength);
	std::copy_n(m_wszComposition, nLength, pText + at);
	m_nCursorPos += nLength;
	// For this pass the selection and the line breaks keep pointing at the
	// same characters: those from the cursor on move by the composed count. A
	// break at the cursor moves only when the cursor shows at the end of the
	// line before it, where the composition then stands.
	if (m_nSelectionAnchor >= at)
		m_nSelectionAnchor += nLength;
	if (m_nSelectionEnd >= at)
		m_nSelectionEnd += nLength;
	for (int i = 0; i < m_LineBreaks.Count(); ++i)
	{
		int &lineBreak = m_LineBreaks[i];
		// With the cursor at 5 and 3 characters composed, a break at 8 moves to 11. One at 5
		// stays, or moves to 8 when the cursor shows at the end of the line. The sentinel must
		// keep its value to go on marking the end of the list.
		if (lineBreak != LINE_BREAK_SENTINEL && (lineBreak > at || (lineBreak == at && m_bCursorAtEndOfLine)))
			lineBreak += nLength;
	}
	return nLength;
}

int TextEntry::DrawCompositionChar(wchar_t ch, HFont font, int x, int y)
{
	// Measured and shown as the entry's own characters ("*" while hidden), in
	// the colour the rest of the text is painted in.
	const int wide = MeasureCharacter(ch);
	const wchar_t shown = m_bHideText ? L'*' : ch;
	const int tall = GetTall();
	const Color textColor = IsEnabled() ? GetFgColor() : m_DisabledFgColor;
	surface()->DrawSetTextFont(font);
	surface()->DrawSetTextColor(textColor);
	if (input() && input()->IsCompositionHighlighted())
	{
		surface()->DrawSetColor(textColor);
		// The highlight covers the entry's full height and is drawn before the character, which
		// then appears in the background colour on top of it.
		surface()->DrawFilledRect(x, 0, x + wide, tall);
		surface()->DrawSetTextColor(GetBgColor());
	}
	surface()->DrawSetTextPos(x, y);
	surface()->DrawUnicodeChar(shown);
	surface()->DrawSetTextColor(textColor);
	surface()->DrawSetColor(textColor);
	// The underline is one pixel high and sits near the entry's bottom edge, not under the
	// character's own line.
	surface()->DrawFilledRect(x, tall - 2, x + wide, tall - 1);
	return wide;
}

void TextEntry::PlaceCompositionWindow(int cx, int cy)
{
	if (!input())
		return;
	// Converts the two parameters in place, so the input method receives screen coordinates.
	LocalToScreen(cx, cy);
	input()->SetCompositionWindowPos(cx, cy);
}

// Undoes one InsertCompositionForPaint and needs the count it answered. The two must be paired
// within a paint pass, or composed characters would stay in the text as if typed.
void TextEntry::RemoveCompositionAfterPaint(int nInserted)
{
	const int at = m_nCursorBeforeComposition;
	const int nRemoved = std::clamp(nInserted, 0, m_TextStream.Count() - at);
	m_nCursorPos = at;
	if (nRemoved == 0)
		return;
	RemoveTextRange(at, at + nRemoved);
	// What InsertCompositionForPaint moved lies past the cursor now; nothing
	// it left stands there.
	if (m_nSelectionAnchor > at)
		m_nSelectionAnchor -= nRemoved;
	if (m_nSelectionEnd > at)
		m_nSelectionEnd -= nRemoved;
	for (int i = 0; i < m_LineBreaks.Count(); ++i)
	{
		int &lineBreak = m_LineBreaks[i];
		// Reverses the shift: with the cursor at 5 and 3 characters taken out, a break at 11
		// returns to 8 and one moved to 8 returns to 5, while a break left at 5 is not touched.
		if (lineBreak != LINE_BREAK_SENTINEL && lineBreak > at)
			lineBreak -= nRemoved;
	}
}
} // namespace qgui
