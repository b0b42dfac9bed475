/*
 * Paints a HUD number with an optional glow, a smaller second number and a label, all straight
 * onto the engine surface. Paint goes through PaintGlowingText to PaintNumbers, which formats the
 * value and passes the text to DrawNumberText. The surface's font, colour and text position are
 * shared state, so each step sets what it needs before drawing characters. Derived displays can
 * reuse the glow painter with a drawing function of their own.
 */
#include "cl_dll/hud/numeric/hudnumericdisplay.h"

#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/hud/numeric/hudnumericglow.h"
#include "cl_dll/hud/numeric/hudnumericlayoutvariables.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/text/numberconvert.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

#include <cstdio>

CHudNumericDisplay::CHudNumericDisplay(qgui::Panel *pParent, const char *pszName) : qgui::Panel(pParent, pszName)
{
	static const bool s_bRegistered = [] {
		using Self = CHudNumericDisplay;
		qgui::RegisterPanelMessageMap("CHudNumericDisplay", "qgui::Panel");
		qgui::PanelAnimationMap *pMap = qgui::RegisterPanelAnimationMap("CHudNumericDisplay", "qgui::Panel");
		qgui::AddPanelAnimationMember<&Self::m_flBlur>(pMap, "Blur", "m_flBlur", "float", "0");
		qgui::AddPanelAnimationMember<&Self::m_TextColor>(pMap, "TextColor", "m_TextColor", "Color", "FgColor");
		qgui::AddPanelAnimationMember<&Self::m_Ammo2Color>(pMap, "Ammo2Color", "m_Ammo2Color", "Color", "FgColor");
		AddHudNumericLayoutVariables<Self>(pMap);
		return true;
	}();
	(void)s_bRegistered;
	// The client mode is read only here, so a panel constructed while there is none gets a null
	// parent.
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
}

qgui::PanelMessageMap *CHudNumericDisplay::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudNumericDisplay");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudNumericDisplay::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudNumericDisplay");
	return s_pMap;
}

void CHudNumericDisplay::SetLabelText(const wchar_t *pwszText)
{
	int i = 0;
	// Copying stops after 31 characters, leaving room for the terminator. A null text copies
	// nothing and so clears the label.
	for (; pwszText && i < LABEL_LENGTH - 1 && pwszText[i]; ++i)
		m_LabelText[i] = pwszText[i];
	m_LabelText[i] = L'\0';
	m_LabelText[LABEL_LENGTH - 1] = L'\0';
}

void CHudNumericDisplay::Reset()
{
	m_flBlur = 0.0f;
}

void CHudNumericDisplay::DrawNumberText(int xpos, int ypos, const char *pszText)
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	pSurface->DrawSetTextPos(xpos, ypos);
	// Going through unsigned char keeps a byte above 127 from turning negative where char is
	// signed.
	for (const char *pch = pszText; *pch; ++pch)
		pSurface->DrawUnicodeChar(static_cast<wchar_t>(static_cast<unsigned char>(*pch)));
}

void CHudNumericDisplay::PaintGlowingText(HFont hFont, HFont hGlowFont, float flBlur,
										  const std::function<void(HFont)> &fnDraw)
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	pSurface->DrawSetTextColor(GetFgColor());
	fnDraw(hFont);
	// A blur of 2.5 draws the glow font three times: twice at full colour, then once at half the
	// foreground's alpha. Full passes reuse the colour set above; the faded one leaves its colour
	// on the surface, so whatever is drawn next must set its own.
	ForEachGlowPass(flBlur, [&](float flFade) {
		if (flFade < 1.0f)
			pSurface->DrawSetTextColor(ScaleAlphaOf(GetFgColor(), flFade));
		fnDraw(hGlowFont);
	});
}

void CHudNumericDisplay::PaintNumbers(HFont font, int xpos, int ypos, int value)
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	pSurface->DrawSetTextFont(font);
	// Room for five characters and the terminator: 123456 is drawn as "12345", and the minus sign
	// of a negative value counts as one of the five.
	char szText[NUMBER_TEXT_LENGTH + 1];
	std::snprintf(szText, sizeof(szText), "%d", value);
	if (m_bIndent)
	{
		// Signed on purpose: negative values take both widths too.
		const int nCharWide = pSurface->GetCharacterWidth(font, '0');
		// The two tests add up: 7 moves by two widths, 42 by one and 100 not at all, which keeps
		// the last digits aligned when digits are equally wide.
		if (value < 100)
			xpos = SaturatedSum(xpos, nCharWide);
		if (value < 10)
			xpos = SaturatedSum(xpos, nCharWide);
	}
	DrawNumberText(xpos, ypos, szText);
}

void CHudNumericDisplay::PaintLabel()
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	pSurface->DrawSetTextFont(m_hTextFont);
	pSurface->DrawSetTextColor(GetFgColor());
	pSurface->DrawSetTextPos(FloatToIntTruncated(text_xpos), FloatToIntTruncated(text_ypos));
	for (const wchar_t *pwch = m_LabelText; *pwch; ++pwch)
		pSurface->DrawUnicodeChar(*pwch);
}

void CHudNumericDisplay::Paint()
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	if (m_bDisplayValue)
	{
		const int x = FloatToIntTruncated(digit_xpos);
		const int y = FloatToIntTruncated(digit_ypos);
		// PaintNumbers is virtual, so a derived class that overrides it changes the glow passes
		// along with the number itself.
		PaintGlowingText(m_hNumberFont, m_hNumberGlowFont, m_flBlur,
						 [&](HFont font) { PaintNumbers(font, x, y, m_iValue); });
	}
	if (m_bDisplaySecondaryValue)
	{
		// The second number has no glow, and its colour is set anew because a faded glow pass may
		// have been the last to set it.
		pSurface->DrawSetTextColor(GetFgColor());
		PaintNumbers(m_hSmallNumberFont, FloatToIntTruncated(digit2_xpos), FloatToIntTruncated(digit2_ypos),
					 m_iSecondaryValue);
	}
	// The label is drawn even when both numbers are switched off.
	PaintLabel();
}
