// qgui::RichText: the read-only formatted text view. A text stream with runs
// of colour, left indent and clickable text, wrapped into display lines and
// scrolled by a vertical bar that follows the bottom as text is appended. The
// mouse selects, control+C copies, the oldest half goes when the text passes
// its maximum, and clickable pieces are covered by ClickPanel children that
// make the view post "TextClicked" with the clicked text.
#pragma once

#include "interfaces/surfacefont.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"

#include <cstdint>

namespace qgui
{
class ClickPanel;
class Menu;
class ScrollBar;

class RichText : public Panel
{
public:
	// Marks the end of the line-break list.
	static constexpr int LINE_BREAK_SENTINEL = 999999;
	// The maximum length of a new view, in characters.
	static constexpr int DEFAULT_MAX_CHARS = 65536;

	RichText(Panel *pParent, const char *pszName);
	~RichText() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void OnSizeChanged(int newWide, int newTall) override;
	bool RequestInfo(KeyValues *pOutputData) override;
	void SetFgColor(Color color) override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void ApplySettings(KeyValues *pInResourceData) override;
	void GetSettings(KeyValues *pOutResourceData) override;
	const char *GetDescription() override;
	void OnMouseCaptureLost() override;
	void OnSetFocus() override;
	void OnKillFocus() override;
	void OnThink() override;
	void OnCursorMoved(int x, int y) override;
	void OnCursorEntered() override;
	void OnCursorExited() override;
	void OnMousePressed(MouseCode_t code) override;
	void OnMouseDoublePressed(MouseCode_t code) override;
	void OnMouseReleased(MouseCode_t code) override;
	void OnMouseWheeled(int delta) override;
	void OnKeyCodeTyped(KeyCode_t code) override;
	void OnMouseFocusTicked() override;
	// All of the view's drawing.
	void PaintBackground() override;
	void PerformLayout() override;

	// Added after the panel's operations, in this order.
	// The text is read-only: cutting copies.
	virtual void CutSelected();
	virtual void CopySelected();
	virtual void SetText(const wchar_t *pwszText);
	virtual void OnSliderMoved();
	// The clickable text beginning at that index was clicked.
	virtual void OnClickPanel(int index);
	// Asks the system to open the clicked text.
	virtual void OnTextClicked(const wchar_t *pwszText);

	// A known "#" token gives its localised text.
	void SetText(const char *pszText);
	// A carriage return is dropped; a full text first loses its oldest half.
	void InsertChar(wchar_t ch);
	void InsertString(const char *pszText);
	void InsertString(const wchar_t *pwszText);
	// Links ("http://", "ftp://", "mailto:", "\\\\", "www." with a later ".")
	// become clickable text in the link colour, the rest the normal colour.
	void InsertStringWithUrls(const char *pszText, Color linkColor, Color normalColor);
	void InsertColorChange(Color color);
	// Clamped to 0..255 pixels.
	void InsertIndentChange(int pixelsIndent);
	void InsertClickableTextStart();
	void InsertClickableTextEnd();
	// The size is in bytes; the copy is always terminated.
	void GetText(int offset, wchar_t *pwszBuffer, int nBufferSizeBytes);
	void SetFont(HFont font);
	// 0 or less: no limit.
	void SetMaxChars(int maxChars);
	void SetVerticalScrollbar(bool bState);
	// The number of line-break entries, the sentinel included.
	int GetLineCount();
	void SetToFullHeight();
	void CursorTextStart();
	void CursorTextEnd();
	void SelectAll();
	void SelectNoText();
	void SelectNone();
	void InvalidateLineBreakStream();

	int GetTextLength() const { return m_TextStream.Count(); }
	int GetMaxChars() const { return m_nMaxChars; }
	ScrollBar *GetScrollBar() { return m_pVertScrollBar; }

private:
	// One change of formatting, in force from its start index on.
	struct FormatRun_t
	{
		Color m_Color;
		int m_nPixelsIndent = 0;
		bool m_bClickable = false;
		int m_nTextStart = 0;
	};
	// Where drawing or measuring stands: the formatting in force and the next run to meet.
	struct RenderState_t
	{
		int x = 0;
		int y = 0;
		Color m_TextColor;
		int m_nPixelsIndent = 0;
		bool m_bClickable = false;
		int m_nFormatRun = 0;
	};

	// Removes the oldest half of the maximum length.
	void TrimTextToMaximum();
	// Appends a run at the text end, or changes the last one when it starts there.
	void AddFormatRun(const FormatRun_t &run);
	void RecalculateLineBreaks();
	void LayoutVerticalScrollBar();
	// The first character to draw: the start of the scroll bar's top line.
	int GetStartDrawIndex(int &lineIndex);
	// The formatting in force just before the character at index (runs starting there not applied yet).
	void GenerateRenderStateAt(int index, RenderState_t &state);
	// Applies the runs starting at index; answers whether a clickable run was entered.
	bool ApplyFormatRunsAt(int index, RenderState_t &state);
	// The start index of the clickable text in force at the state.
	int ClickableTextStart(const RenderState_t &state);
	// The panel of clickable piece n, made when missing.
	ClickPanel *ClickPanelFor(int piece);
	int CharWidth(wchar_t ch);
	int LineOfIndex(int index);
	int PixelToCursorSpace(int cx, int cy);
	void CursorWordLeft();
	void CursorWordRight();
	bool GetSelectedRange(int &cx0, int &cx1);
	void OpenEditMenu();
	void LoadTextFile(const char *pszFileName);
	void SetResourceText(const char *pszText);
	void FinishClickPanel(ClickPanel *pPanel, int x, int y);

	CUtlVector<wchar_t> m_TextStream;
	CUtlVector<int> m_LineBreaks;
	CUtlVector<FormatRun_t> m_FormatStream;
	bool m_bRecalcLineBreaks = true;
	int m_nRecalculateLineBreaksIndex = 0;
	bool m_bInvalidVerticalScrollbarSlider = true;
	int m_nCursorPos = 0;
	bool m_bMouseSelection = false;
	bool m_bMouseDraggedOutside = false;
	int m_nSelectionAnchor = -1;
	int m_nSelectionEnd = -1;
	int m_nMaxChars = DEFAULT_MAX_CHARS;
	HFont m_hFont = 0;
	Color m_SelectionColor;
	Color m_SelectionTextColor;
	CUtlVector<ClickPanel *> m_ClickPanels;
	// The colour of a new view's first run, which a foreground change replaces.
	Color m_DefaultTextColor;
	int m_nDrawOffsetX = 3;
	int m_nLineSpacing = 1;
	ScrollBar *m_pVertScrollBar = nullptr;
	Menu *m_pEditMenu = nullptr;
	char *m_pszInitialText = nullptr;
	bool m_bRecalcRenderState = true;
	RenderState_t m_CachedRenderState;
	// The first drawn character the cached state belongs to.
	int m_nCachedRenderIndex = -1;
	// For each line break, the clickable pieces laid out before the line it starts.
	CUtlVector<int> m_LineBreakPieces;
};
} // namespace qgui
