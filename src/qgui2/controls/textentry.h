// qgui::TextEntry: the editable text field. One line or many, with a cursor,
// a selection, keyboard and mouse editing, the system clipboard, one level of
// undo, an optional length limit, digits-only input, hidden (password) text,
// line breaking with a vertical scroll bar, horizontal scrolling of a single
// line, a right-button edit menu and the platform's input method. Its
// listeners hear "TextChanged" after an edit and "TextNewLine" on Enter.
#pragma once

#include "interfaces/surfacefont.h"
#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/panel.h"

#include <cstddef>

namespace qgui
{
class Menu;
class ScrollBar;

class TextEntry : public Panel
{
public:
	// Marks the end of the line-break list.
	static constexpr int LINE_BREAK_SENTINEL = 999999;
	// Characters the composition string holds, terminator included.
	static constexpr int COMPOSITION_STRING_SIZE = 256;

	TextEntry(Panel *pParent, const char *pszName);
	~TextEntry() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void OnSizeChanged(int newWide, int newTall) override;
	bool RequestInfo(KeyValues *pOutputData) override;
	void SetEnabled(bool bState) override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void ApplySettings(KeyValues *pInResourceData) override;
	void GetSettings(KeyValues *pOutResourceData) override;
	const char *GetDescription() override;
	void OnMouseCaptureLost() override;
	void OnSetFocus() override;
	void OnKillFocus() override;
	void OnCursorMoved(int x, int y) override;
	void OnCursorEntered() override;
	void OnCursorExited() override;
	void OnMousePressed(MouseCode_t code) override;
	void OnMouseDoublePressed(MouseCode_t code) override;
	void OnMouseReleased(MouseCode_t code) override;
	void OnMouseWheeled(int delta) override;
	void OnKeyCodeTyped(KeyCode_t code) override;
	void OnKeyTyped(wchar_t unichar) override;
	void OnKeyFocusTicked() override;
	void OnMouseFocusTicked() override;
	// All of the entry's drawing.
	void PaintBackground() override;
	void PerformLayout() override;

	// Added after the panel's operations, in this order.
	virtual void SetText(const char *pszText);
	virtual void SetText(const wchar_t *pwszText);
	// The size is in bytes; the copy is always terminated.
	virtual void GetText(wchar_t *pwszBuffer, int nBufferSizeBytes);
	virtual void GetText(char *pszBuffer, int nBufferSize);
	virtual void CursorLeft();
	virtual void CursorRight();
	virtual void CursorUp();
	virtual void CursorDown();
	virtual void CursorWordRight();
	virtual void CursorWordLeft();
	virtual void CursorLineStart();
	virtual void CursorLineEnd();
	virtual void CursorTextStart();
	virtual void CursorTextEnd();
	virtual void InsertChar(wchar_t ch);
	virtual void InsertString(const wchar_t *pwszText);
	virtual void InsertString(const char *pszText);
	virtual void Backspace();
	virtual void Delete();
	virtual void SelectNone();
	virtual void OpenEditMenu();
	virtual void CutSelected();
	virtual void CopySelected();
	virtual void Paste();
	// The input method's half (its own source file).
	virtual void OnInputLanguageChosen(int handle);
	virtual void OnConversionModeChosen(int handle);
	virtual void OnSentenceModeChosen(int handle);
	virtual void OnCompositionString(const wchar_t *pwszText);
	virtual void ShowCandidates();
	virtual void HideCandidates();
	virtual void UpdateCandidates();
	virtual void DeleteSelected();
	virtual void Undo();
	virtual void SaveUndoState();
	virtual void SetFont(HFont font);
	virtual void SetTextHidden(bool bHideText);
	virtual void SetEditable(bool bState);
	// Editable and enabled.
	virtual bool IsEditable();
	virtual void MoveCursorTo(int line, int pixelX);
	virtual void SetDisabledBgColor(Color color);
	virtual void SetMultiline(bool bState);
	virtual void SetVerticalScrollbar(bool bState);
	virtual void SetCatchEnterKey(bool bState);
	virtual void SetSendNewLines(bool bState);
	// -1: no limit. A longer text is not shortened.
	virtual void SetMaxChars(int maxChars);
	virtual int GetMaxChars();
	virtual void SetAutoAdvance(bool bState);
	virtual void SetScrollbackMode(bool bState);
	virtual void RecalculateLineBreaks();
	virtual void LayoutScrollBar();
	virtual void ResetCursorBlink();
	// Answers the width drawn.
	virtual int DrawChar(wchar_t ch, HFont font, int index, int x, int y);
	virtual bool DrawCursor(int x, int y);
	virtual void SetCharAt(wchar_t ch, int index);
	virtual void FireTextChanged();
	// False without a selection.
	virtual bool GetSelectedRange(int &cx0, int &cx1);
	virtual void CursorToPixelSpace(int cursorPos, int &cx, int &cy);
	virtual int PixelToCursorSpace(int cx, int cy);
	virtual void AddAnotherLine(int &cx, int &cy);
	virtual int GetYStart();
	virtual bool SelectCheck();
	virtual void OnSetText(const wchar_t *pwszText);
	virtual void OnSliderMoved();
	// The first character to draw; sets the line it stands on.
	virtual int GetStartDrawIndex(int &lineBreakIndexIndex);
	virtual void OnSetState(int state);

	// The number of line-break entries, the sentinel included.
	int GetLineCount();
	void SetToFullHeight();
	// Single line only.
	void SetToFullWidth();
	// With bResetCursorPos the cursor goes to the start.
	void SelectAll(bool bResetCursorPos = false);
	void SelectNoText();
	void SetDrawWidth(int width);
	int GetDrawWidth();
	void SetHorizontalScrolling(bool bState);
	// Characters above 127 are taken and the input method takes part.
	void SetUnicode(bool bState);
	void SetNumericInputOnly(bool bState);
	void SetLanguageIndicatorLeft(bool bState);
	// Forward: the next input language; else the previous.
	void StepInputLanguage(bool bForward);
	void ToggleInputLanguage();
	int GetTextLength() const { return m_TextStream.Count(); }
	int GetCursorPos() const { return m_nCursorPos; }
	bool IsMultiline() const { return m_bMultiline; }
	bool IsTextHidden() const { return m_bHideText; }

private:
	// The fields below are the entry's own; its sources may add what they need.
	CUtlVector<wchar_t> m_TextStream;
	CUtlVector<wchar_t> m_UndoTextStream;
	CUtlVector<int> m_LineBreaks;
	int m_nCursorPos = 0;
	bool m_bCursorAtEndOfLinePrevious = false;
	bool m_bCursorAtEndOfLine = false;
	int m_nUndoCursorPos = 0;
	bool m_bCursorIsHidden = false;
	bool m_bHideText = false;
	bool m_bEditable = true;
	bool m_bMouseSelecting = false;
	bool m_bMouseDraggedOutside = false;
	long m_nCursorNextBlinkTime = 0;
	int m_nCursorBlinkRate = 400;
	int m_nSelectionAnchor = -1;
	int m_nSelectionEnd = -1;
	int m_nMaxChars = -1;
	HFont m_hFont = 0;
	HFont m_hSmallFont = 0;
	bool m_bDataChanged = false;
	bool m_bMultiline = false;
	bool m_bVerticalScrollbar = false;
	ScrollBar *m_pScrollBar = nullptr;
	Color m_CursorColor;
	Color m_DisabledFgColor;
	Color m_DisabledBgColor;
	Color m_SelectionColor;
	Color m_SelectionTextColor;
	Color m_FocusSelectionColor;
	int m_nTopLine = 0;
	int m_nStartIndex = 0;
	bool m_bHorizontalScrolling = true;
	bool m_bCatchEnterKey = false;
	bool m_bScrollbackMode = false;
	bool m_bSendNewLines = false;
	int m_nDrawWidth = 0;
	Menu *m_pEditMenu = nullptr;
	int m_nRecalculateLineBreaksIndex = 0;
	// The smallest text index edited since the line breaks were last
	// recomputed; -1 when none is pending.
	int m_nEarliestPendingEdit = -1;
	// A paste is running (a paste chain coming back here stops).
	bool m_bPasteRunning = false;
	bool m_bAutoAdvance = false;
	bool m_bNumericOnly = false;
	bool m_bUnicode = false;
	wchar_t m_wszComposition[COMPOSITION_STRING_SIZE] = {};
	Menu *m_pCandidateMenu = nullptr;
	int m_hSavedInputLanguage = 0;
	bool m_bLanguageIndicatorLeft = false;
	int m_nLanguageIndicatorWide = 0;

	// Editing helpers (textentry.cpp).
	// A character's width in the text font: 0 for control characters, that
	// of "*" while the text is hidden.
	int MeasureCharacter(wchar_t ch);
	// The width of the characters [from, to).
	int MeasureTextRange(int from, int to);
	// Whether a display line ends at that index (the sentinel excluded).
	bool IsLineBreakAt(int index);
	// The display line of the cursor.
	int GetCursorLine();
	// Only the sentinel stays; the next layout recomputes from the start.
	void ResetLineBreaks();
	// The line-break recomputation restarts on the line before the cursor's,
	// and never later than a break at or after the edited index.
	void MarkRecalculateLineBefore(int editIndex);
	// Posts "TextChanged" when an edit is still unannounced.
	void AnnounceChange();
	// The rules a character meets before the length limit: carriage returns,
	// tabs and (on one line) line feeds are skipped, digits-only input refuses
	// anything but digits and "." (bWarn set), and without unicode characters
	// above 127 are dropped silently.
	bool PassesCharacterRules(wchar_t ch, bool &bWarn);
	// Types the characters of the run at the cursor as InsertChar would one by
	// one, with one shift of the text and one line-break pass; with
	// bStopAtLimit it stops after the character that brings the text to the
	// maximum length. Answers how many characters of the run were used.
	int InsertCharacterRun(const wchar_t *pwszRun, int nRun, bool bStopAtLimit);
	// The steps that end an insertion at editIndex: auto-advance when the
	// entry is full, the scroll, the line breaks marked for recomputation
	// from the line before the edit (with bBreakLinesAgain also recomputed
	// at once), then the layout, the scroll bar, the cursor blink, the paint.
	void FinishInsertion(int editIndex, bool bBreakLinesAgain);
	void PlayWarningSound();
	bool IsShiftKeyDown();
	bool IsControlKeyDown();
	bool IsAltKeyDown();
	// Removes the characters [from, to) in place.
	void RemoveTextRange(int from, int to);
	// Scrollback: drops whole display lines from the front until the text is
	// no longer than the maximum or forms a single line.
	void DropScrollbackLines();
	void CreateEditMenu();
	// The mouse-selection step: the cursor follows the mouse.
	void FollowMouseSelection();
	// Page Up / Page Down: the cursor by a page of lines, then the bar.
	void MovePageLines(bool bUp);
	// How many whole lines of the font fit in the entry's height.
	int VisibleLineCount();
	// This entry or one of its children holds the key focus.
	bool ContainsKeyFocus();
	void ScrollLeft();
	void ScrollRight();
	void ScrollLeftForResize();

	// Input method (textentryinputmethod.cpp).
	// Appends the "Language", "ConversionMode" and "SentenceMode" cascades,
	// each only when its list is not empty.
	void AddInputMethodMenus(Menu *pEditMenu);
	// Asks for the current language's short name and sets the indicator width
	// (0 without unicode, for an empty name and for "EN"); answers it.
	int MeasureLanguageIndicator();
	// The indicator at x, while focused with unicode on and a width measured.
	void PaintLanguageIndicator(int x);
	// Puts the composition string into the text at the cursor for one paint
	// pass and moves the cursor past it; answers how many characters went in.
	int InsertCompositionForPaint();
	// One composition character at (x, y), highlighted when the input method
	// asks for it, with its underline; answers its width.
	int DrawCompositionChar(wchar_t ch, HFont font, int x, int y);
	// Gives the input method the cursor's screen position (from the panel
	// point cx, cy) for its composition window.
	void PlaceCompositionWindow(int cx, int cy);
	// Takes out what InsertCompositionForPaint put in and restores the cursor.
	void RemoveCompositionAfterPaint(int nInserted);
	// Puts the candidate menu under the text cursor, inside the screen.
	void PlaceCandidateMenu();
	// The candidate page holds the selected candidate (the input method is told).
	int CandidatePageStart();
	wchar_t m_wszLanguageShortName[10] = {};
	int m_nCursorBeforeComposition = 0;
};
} // namespace qgui
