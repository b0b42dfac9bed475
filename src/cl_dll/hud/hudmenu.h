// CHudMenu: the server's text menu on the left of the screen. Lines starting
// with "->" and a number are items the player picks with the slot keys; the
// choice goes to the server as "menuselect N" and the opening, the pick and
// the closing play as HUD animation sequences.
#pragma once

#include "cl_dll/hud/hudelement.h"
#include "interfaces/surfacefont.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"

class CBitReader;

// Characters of each menu text buffer, terminator included.
constexpr int HUD_MENU_TEXT_CHARS = 512;

// The raw menu text as received, parts appended while more parts are announced.
extern char g_szMenuRawText[HUD_MENU_TEXT_CHARS];
// The localised menu text the processed lines index into.
extern wchar_t g_wszMenuText[HUD_MENU_TEXT_CHARS];

// One line of the menu text.
struct HudMenuLine_t
{
	// 0 for a plain text line, else the number written after "->".
	int m_iMenuItem;
	int m_iStartChar;
	int m_nChars;
	int m_nWidth;
	int m_nTall;
};

class CHudMenu : public CHudElement, public qgui::Panel
{
public:
	explicit CHudMenu(const char *pszElementName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	void Init() override;
	void Reset() override;
	bool ShouldDraw() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void Paint() override;

	// The menu shows and its slot keys are still the menu's.
	bool IsMenuOpen();
	// Sends "menuselect N" for a valid item and closes the menu; others are ignored.
	void SelectMenuItem(int iItem);
	// The "ShowMenu" message: valid slots, display time, more-parts flag, text.
	void MsgFunc_ShowMenu(CBitReader &msg);

	// The lines of the current menu text.
	const CUtlVector<HudMenuLine_t> &GetLines() const { return m_ProcessedLines; }
	int GetWidestLine() const { return m_nWidestLine; }
	int GetTotalHeight() const { return m_nTotalHeight; }
	int GetSelectedItem() const { return m_iSelectedItem; }
	float GetShutoffTime() const { return m_flShutoffTime; }

private:
	// Breaks the wide menu text into lines and measures them.
	void ProcessText();
	// The first nChars characters of the line one by one from (x, y).
	void DrawLineChars(const HudMenuLine_t &line, int nChars, int x, int y, HFont hFont, const Color &clr);

	CUtlVector<HudMenuLine_t> m_ProcessedLines;
	int m_nWidestLine = 0;
	int m_nTotalHeight = 0;
	bool m_bMenuDisplayed = false;
	int m_iValidSlots = 0;
	float m_flShutoffTime = -1.0f;
	int m_iWaitingForMore = 0;
	int m_iSelectedItem = -1;
	bool m_bMenuTakesInput = false;

	float m_flOpenCloseTime = 1.0f;
	float m_flBlur = 0.0f;
	float m_flTextScan = 1.0f;
	float m_flAlphaOverride = 255.0f;
	float m_flSelectionAlphaOverride = 255.0f;
	HFont m_hTextFont = 0;
	HFont m_hItemFont = 0;
	HFont m_hItemFontPulsing = 0;
	Color m_MenuColor;
	Color m_ItemColor;
	Color m_BoxColor;
};
