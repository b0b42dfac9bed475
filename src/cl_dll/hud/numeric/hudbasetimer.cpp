/*
 * Draws a minutes-and-seconds clock on top of the numeric display's machinery. Setters store the
 * time, Paint fades the foreground colour and hands PaintTime to the base's glow painter, and the
 * base then draws its label. Painting reads the foreground colour, so the two colour setters
 * decide which scripted colour shows.
 */
#include "cl_dll/hud/numeric/hudbasetimer.h"

#include "cl_dll/hud/numeric/hudnumericglow.h"
#include "cl_dll/hud/numeric/hudnumericlayoutvariables.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/text/numberconvert.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

#include <cstdio>

CHudBaseTimer::CHudBaseTimer(qgui::Panel *pParent, const char *pszName) : CHudNumericDisplay(pParent, pszName)
{
	// The static's initialiser runs at the first construction only, so later timers reuse the maps
	// registered then.
	static const bool s_bRegistered = [] {
		using Self = CHudBaseTimer;
		qgui::RegisterPanelMessageMap("CHudBaseTimer", "CHudNumericDisplay");
		qgui::PanelAnimationMap *pMap = qgui::RegisterPanelAnimationMap("CHudBaseTimer", "CHudNumericDisplay");
		qgui::AddPanelAnimationMember<&Self::m_flBlur>(pMap, "Blur", "m_flBlur", "float", "0");
		qgui::AddPanelAnimationMember<&Self::m_flAlphaOverride>(pMap, "Alpha", "m_flAlphaOverride", "float", "255");
		qgui::AddPanelAnimationMember<&Self::m_TextColor>(pMap, "TextColor", "m_TextColor", "Color", "FgColor");
		qgui::AddPanelAnimationMember<&Self::m_FlashColor>(pMap, "SecondaryColor", "m_FlashColor", "Color", "FgColor");
		AddHudNumericLayoutVariables<Self>(pMap);
		return true;
	}();
	(void)s_bRegistered;
	SetLabelText(L"");
}

qgui::PanelMessageMap *CHudBaseTimer::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudBaseTimer");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudBaseTimer::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudBaseTimer");
	return s_pMap;
}

void CHudBaseTimer::SetToPrimaryColor()
{
	// This also replaces the faded alpha that Paint left in the foreground colour.
	SetFgColor(m_TextColor);
}

void CHudBaseTimer::SetToSecondaryColor()
{
	SetFgColor(m_FlashColor);
}

void CHudBaseTimer::PaintTime(HFont font, int xpos, int ypos, int iMinutes, int iSeconds)
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	pSurface->DrawSetTextFont(font);
	char szText[NUMBER_TEXT_LENGTH + 1];
	// Seconds are padded to two digits, so 2 and 5 give "2:05". The buffer holds five characters
	// and the terminator: "12:05" fits, while 100 minutes and 5 seconds give "100:0".
	std::snprintf(szText, sizeof(szText), "%d:%.2d", iMinutes, iSeconds);
	DrawNumberText(xpos, ypos, szText);
}

void CHudBaseTimer::Paint()
{
	if (!qgui::surface())
		return;
	// "Alpha" fades the timer; the panel keeps the faded colour.
	SetFgColor(ScaleAlphaOf(GetFgColor(), m_flAlphaOverride / 255.0f));
	const int x = FloatToIntTruncated(digit_xpos);
	const int y = FloatToIntTruncated(digit_ypos);
	// The drawing function runs once with the number font and then once per glow pass with the
	// glow font; PaintTime therefore sets the font itself but leaves the colour alone.
	PaintGlowingText(m_hNumberFont, m_hNumberGlowFont, m_flBlur,
					 [&](HFont font) { PaintTime(font, x, y, m_iMinutes, m_iSeconds); });
	// The qualified call runs the base's version even if a derived class overrides PaintLabel.
	CHudNumericDisplay::PaintLabel();
}
