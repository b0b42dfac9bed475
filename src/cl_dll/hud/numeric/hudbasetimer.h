// CHudBaseTimer: a HUD numeric display that shows minutes and seconds as
// "m:ss" in its own fonts, colours and places, under the label of its base.
#pragma once

#include "cl_dll/hud/numeric/hudnumericdisplay.h"

class CHudBaseTimer : public CHudNumericDisplay
{
public:
	CHudBaseTimer(qgui::Panel *pParent, const char *pszName);

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;

	void SetMinutes(int iMinutes) { m_iMinutes = iMinutes; }
	void SetSeconds(int iSeconds) { m_iSeconds = iSeconds; }
	// The foreground colour becomes "TextColor".
	void SetToPrimaryColor();
	// The foreground colour becomes "SecondaryColor".
	void SetToSecondaryColor();

	void Paint() override;
	// Minutes, a colon and two-digit seconds at x, y in the font; texts past five characters are cut.
	void PaintTime(HFont font, int xpos, int ypos, int iMinutes, int iSeconds);

protected:
	int m_iMinutes = 0;
	int m_iSeconds = 0;

	// The timer's own variables under the script names of its base's: scripts
	// set these, the label keeps the base's font and place.
	template <class TPanel> friend void AddHudNumericLayoutVariables(qgui::PanelAnimationMap *pMap);
	float m_flBlur = 0.0f;
	float m_flAlphaOverride = 255.0f;
	Color m_TextColor;
	Color m_FlashColor;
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
