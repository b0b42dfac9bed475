// qgui::Label: the static text control. It shows one text (a text image) and
// any further images in a row, aligned inside the panel by one of nine
// alignments, takes its hotkey from an "&" marker in the text, can hand the
// focus to an associated control, and draws an embossed look when disabled.
#pragma once

#include "interfaces/qguihandles.h"
#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/panel.h"
#include "qgui2/controls/safepanelref.h"

#include <cstdint>

class KeyValues;

namespace qgui
{
class IImage;
class TextImage;

// Where the row of images sits inside the label ("textAlignment").
enum ContentAlignment_t
{
	CONTENT_NORTH_WEST = 0,
	CONTENT_NORTH = 1,
	CONTENT_NORTH_EAST = 2,
	CONTENT_WEST = 3,
	CONTENT_CENTER = 4,
	CONTENT_EAST = 5,
	CONTENT_SOUTH_WEST = 6,
	CONTENT_SOUTH = 7,
	CONTENT_SOUTH_EAST = 8,
};

class Label : public Panel
{
public:
	Label(Panel *pParent, const char *pszName, const char *pszText);
	Label(Panel *pParent, const char *pszName, const wchar_t *pwszText);
	~Label() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void OnSizeChanged(int newWide, int newTall) override;
	bool RequestInfo(KeyValues *pOutputData) override;
	void SetEnabled(bool bState) override;
	void SetFgColor(Color color) override;
	Color GetFgColor() override;
	Panel *HasHotkey(wchar_t key) override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void ApplySettings(KeyValues *pInResourceData) override;
	// "labelText" is the whole unlocalized text ("#" and the token name for a token), never cut.
	void GetSettings(KeyValues *pOutResourceData) override;
	const char *GetDescription() override;
	void OnMousePressed(MouseCode_t code) override;
	void Paint() override;
	void PerformLayout() override;
	void OnRequestFocus(HPanel subFocus, HPanel defaultPanel) override;

	// Added after the Panel's operations, in this order.
	virtual void SetText(const wchar_t *pwszText);
	// A "#token" text shows the token's localized text.
	virtual void SetText(const char *pszText);
	// Size in bytes; always terminated, so at most size / sizeof(wchar_t) - 1
	// characters.
	virtual void GetText(wchar_t *pwszBuffer, int nBufferSizeBytes);
	virtual void GetText(char *pszBuffer, int nBufferSize);
	virtual void GetContentSize(int &wide, int &tall);
	virtual void SetContentAlignment(int alignment);
	virtual void SetTextInset(int xInset, int yInset);
	virtual void SetDisabledFgColor1(Color color);
	virtual void SetDisabledFgColor2(Color color);
	virtual Color GetDisabledFgColor1();
	virtual Color GetDisabledFgColor2();
	// 0 normal, 1 dull, 2 bright; the colour follows at the next scheme application.
	virtual void SetTextColorState(int state);
	virtual void SetFont(HFont font);
	virtual HFont GetFont();
	virtual void SetHotkey(wchar_t key);
	// The label itself clears the association.
	virtual void SetAssociatedControl(Panel *pControl);
	// Returns the new entry's index.
	virtual int AddImage(IImage *pImage, int preOffset);
	// Grows the row to the index; a negative index is ignored.
	virtual void SetImageAtIndex(int index, IImage *pImage, int preOffset);
	virtual void SetImagePreOffset(int index, int preOffset);
	virtual IImage *GetImageAtIndex(int index);
	virtual int GetImageCount();
	virtual void ClearImages();
	// A fixed x position and a largest width for the entry; -1 for none.
	// Grows the row to the index; a negative index is ignored.
	virtual void SetImageBounds(int index, int x, int width);
	virtual TextImage *GetTextImage();
	// -1 takes the text out of the row. Returns the previous index.
	virtual int SetTextImageIndex(int newIndex);
	virtual void SizeToContents();
	// The lowered character after the first "&" marker; 0 for none.
	virtual wchar_t CalculateHotkey(const wchar_t *pwszText);
	virtual wchar_t CalculateHotkey(const char *pszText);
	// The rectangle the row occupies inside the panel.
	virtual void ComputeAlignment(int &x0, int &y0, int &x1, int &y1);
	virtual void OnSetText(const wchar_t *pwszText);
	// Dashes of filled rectangles in the surface's current colour, along the
	// longer side of the box.
	virtual void DrawDashedLine(int x0, int y0, int x1, int y1, int dashLength, int gapLength);
	virtual void OnHotkey();
	virtual void EnsureImageCapacity(int index);
	virtual void OnDialogVariablesChanged(KeyValues *pVariables);

	int GetContentAlignment() const { return m_nContentAlignment; }
	int GetTextColorState() const { return m_nTextColorState; }
	Panel *GetAssociatedControl() const { return m_AssociatedControl.Get(); }

private:
	// One entry of the row. A missing image is skipped, its offset included.
	struct LabelImageSlot_t
	{
		IImage *m_pImage = nullptr;
		std::int16_t m_nPreOffset = 0;
		// Drawn at this x (the running position restarts there); -1 for none.
		std::int16_t m_nXPos = -1;
		// Narrowed to this width when wider; -1 for none.
		std::int16_t m_nWidth = -1;
	};

	void ConstructLabel();
	void SetFontByName(const char *pszFontName);
	void FocusAssociatedControl();

	int m_nContentAlignment = CONTENT_WEST;
	TextImage *m_pTextImage = nullptr;
	CUtlVector<LabelImageSlot_t> m_ImageSlots;
	int m_nTextInsetX = 0;
	int m_nTextInsetY = 0;
	Color m_DisabledFgColor1;
	Color m_DisabledFgColor2;
	Color m_SelectedTextColor;
	int m_nTextImageIndex = 0;
	int m_nTextColorState = 0;
	SafePanelRef m_AssociatedControl;
	char *m_pszPendingAssociate = nullptr;
	char *m_pszFontName = nullptr;
	wchar_t m_wchHotkey = 0;
	bool m_bWrap = false;
	// Set while the associated control is being asked to take the focus.
	bool m_bFocusingAssociate = false;
};
} // namespace qgui
