// CHudNumericDisplay: a HUD panel that draws a number in the scheme's HUD
// number fonts, optionally a second, smaller number beside it and a short
// label; a building block for the HUD's counters, not an element itself.
#pragma once

#include "interfaces/surfacefont.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"

#include <functional>

class CHudNumericDisplay : public qgui::Panel
{
public:
	// Characters of the label, its terminator included.
	static constexpr int LABEL_LENGTH = 32;
	// The longest number text drawn; longer texts are cut to their first characters.
	static constexpr int NUMBER_TEXT_LENGTH = 5;

	// Whatever the parent given, the panel goes under the client mode's viewport.
	CHudNumericDisplay(qgui::Panel *pParent, const char *pszName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	void SetValue(int iValue) { m_iValue = iValue; }
	void SetSecondaryValue(int iValue) { m_iSecondaryValue = iValue; }
	void SetShouldDisplayValue(bool bState) { m_bDisplayValue = bState; }
	void SetShouldDisplaySecondaryValue(bool bState) { m_bDisplaySecondaryValue = bState; }
	// Numbers below 100 move right by the width of a "0", below 10 by two.
	void SetIndent(bool bState) { m_bIndent = bState; }
	// At most LABEL_LENGTH - 1 characters are kept.
	void SetLabelText(const wchar_t *pwszText);

	// This display's "Blur" back to 0; a timer's own "Blur", which its glow
	// uses, is left as it is.
	virtual void Reset();
	virtual void PaintLabel();
	// The value's decimal text in that font, its top left at x, y (shifted by the indent).
	virtual void PaintNumbers(HFont font, int xpos, int ypos, int value);

	void Paint() override;

protected:
	// Draws the text at x, y, character by character, in the text font and colour already set.
	static void DrawNumberText(int xpos, int ypos, const char *pszText);
	// A number with its glow, in the foreground colour: fnDraw with the font, then
	// with the glow font once per glow pass of the blur, the last pass faded by what is left.
	void PaintGlowingText(HFont hFont, HFont hGlowFont, float flBlur, const std::function<void(HFont)> &fnDraw);

	int m_iValue = 0;
	int m_iSecondaryValue = 0;
	wchar_t m_LabelText[LABEL_LENGTH] = {};
	bool m_bDisplayValue = true;
	bool m_bDisplaySecondaryValue = false;
	bool m_bIndent = false;

	// Scriptable through the layout and animation scripts.
	template <class TPanel> friend void AddHudNumericLayoutVariables(qgui::PanelAnimationMap *pMap);
	float m_flBlur = 0.0f;
	Color m_TextColor;
	Color m_Ammo2Color;
	HFont m_hNumberFont = 0;
	HFont m_hNumberGlowFont = 0;
	HFont m_hSmallNumberFont = 0;
	HFont m_hTextFont = 0;
	float text_xpos = 0.0f;
	float text_ypos = 0.0f;
	float digit_xpos = 0.0f;
	float digit_ypos = 0.0f;
	float digit2_xpos = 0.0f;
	float digit2_ypos = 0.0f;
};
