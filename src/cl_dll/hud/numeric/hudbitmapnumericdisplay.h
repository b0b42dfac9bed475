// CHudBitmapNumericDisplay: a HUD panel that draws a number with the HUD's
// digit pictures "number_0" to "number_9", right-aligned on its digit
// position and scaled to its digit height.
#pragma once

#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/panel.h"

class CHudTexture;

class CHudBitmapNumericDisplay : public qgui::Panel
{
public:
	// The largest value drawn; larger values draw as it. Values below 0 draw as 0.
	static constexpr int MAX_SHOWN_VALUE = 99999;

	// Whatever the parent given, the panel goes under the client mode's viewport.
	CHudBitmapNumericDisplay(qgui::Panel *pParent, const char *pszName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	void SetValue(int iValue) { m_iValue = iValue; }
	void SetShouldDisplayValue(bool bState) { m_bDisplayValue = bState; }

	// The value with one significant digit, its right edge at x.
	virtual void PaintNumbers(int xpos, int ypos, int value, const Color &clr);

	void Paint() override;
	// Shown only at full "Alpha".
	void PaintBackground() override;

protected:
	// The value's digits without leading zeros but at least nSignificant of
	// them, right-aligned on x; nothing until the HUD has the picture of 0.
	void PaintDigits(int xpos, int ypos, int value, const Color &clr, int nSignificant);

	float m_flAlphaOverride = 255.0f;
	Color m_TextColor;
	float m_flBlur = 0.0f;
	float digit_xpos = 0.0f;
	float digit_ypos = 0.0f;
	float digit_height = 0.0f;
	// Found by name at the first paint that finds the picture of 0.
	CHudTexture *m_pDigitPictures[10] = {};
	int m_iValue = 0;
	bool m_bDisplayValue = true;
};
