#include "cl_dll/hud/numeric/hudbitmapnumericdisplay.h"

#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/numeric/hudnumericglow.h"
#include "ostrum1/text/numberconvert.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bitmapdigitlayout
{
// Beyond any screen. Positions and digit sizes are held within it, so that no
// sum of them overflows however large a layout sets them.
constexpr int DIGIT_PIXEL_LIMIT = 32767;

// Pixels truncated toward zero and held within the limit; NaN gives 0.
int ClampDigitPixels(float flPixels)
{
	return std::clamp(FloatToIntTruncated(flPixels), -DIGIT_PIXEL_LIMIT, DIGIT_PIXEL_LIMIT);
}
} // namespace bitmapdigitlayout

CHudBitmapNumericDisplay::CHudBitmapNumericDisplay(qgui::Panel *pParent, const char *pszName)
	: qgui::Panel(pParent, pszName)
{
	static const bool s_bRegistered = [] {
		using Self = CHudBitmapNumericDisplay;
		qgui::RegisterPanelMessageMap("CHudBitmapNumericDisplay", "qgui::Panel");
		qgui::PanelAnimationMap *pMap = qgui::RegisterPanelAnimationMap("CHudBitmapNumericDisplay", "qgui::Panel");
		qgui::AddPanelAnimationMember<&Self::m_flAlphaOverride>(pMap, "Alpha", "m_flAlphaOverride", "float", "255");
		qgui::AddPanelAnimationMember<&Self::m_TextColor>(pMap, "TextColor", "m_TextColor", "Color", "FgColor");
		qgui::AddPanelAnimationMember<&Self::m_flBlur>(pMap, "Blur", "m_flBlur", "float", "0");
		qgui::AddPanelAnimationMember<&Self::digit_xpos>(pMap, "digit_xpos", "digit_xpos", "proportional_float", "0");
		qgui::AddPanelAnimationMember<&Self::digit_ypos>(pMap, "digit_ypos", "digit_ypos", "proportional_float", "0");
		qgui::AddPanelAnimationMember<&Self::digit_height>(pMap, "digit_height", "digit_height", "proportional_float",
														   "16");
		return true;
	}();
	(void)s_bRegistered;
	SetParent(g_pClientMode ? g_pClientMode->GetViewport() : nullptr);
}

qgui::PanelMessageMap *CHudBitmapNumericDisplay::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CHudBitmapNumericDisplay");
	return s_pMap;
}

qgui::PanelAnimationMap *CHudBitmapNumericDisplay::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CHudBitmapNumericDisplay");
	return s_pMap;
}

void CHudBitmapNumericDisplay::Paint()
{
	// "Alpha" fades the number; the panel keeps the faded colour.
	SetFgColor(ScaleAlphaOf(GetFgColor(), m_flAlphaOverride / 255.0f));
	if (!m_bDisplayValue)
		return;
	const Color clr = GetFgColor();
	const int x = FloatToIntTruncated(digit_xpos);
	const int y = FloatToIntTruncated(digit_ypos);
	PaintNumbers(x, y, m_iValue, clr);
	// The same pictures again once per whole unit of blur, then once more
	// faded by what is left: each pass brightens them.
	ForEachGlowPass(m_flBlur, [&](float flFade) { PaintNumbers(x, y, m_iValue, ScaleAlphaOf(clr, flFade)); });
}

void CHudBitmapNumericDisplay::PaintBackground()
{
	// The whole-number part of "Alpha"/255: 1 at full alpha, 0 below it. Kept a
	// float: any "Alpha" a script sets, infinite or not a number, stays defined.
	const float flFactor = std::trunc(m_flAlphaOverride / 255.0f);
	SetBgColor(ScaleAlphaOf(GetBgColor(), flFactor));
	qgui::Panel::PaintBackground();
}

void CHudBitmapNumericDisplay::PaintNumbers(int xpos, int ypos, int value, const Color &clr)
{
	PaintDigits(xpos, ypos, value, clr, 1);
}

void CHudBitmapNumericDisplay::PaintDigits(int xpos, int ypos, int value, const Color &clr, int nSignificant)
{
	if (!m_pDigitPictures[0])
	{
		for (int i = 0; i < 10; ++i)
		{
			char szName[24];
			std::snprintf(szName, sizeof(szName), "number_%d", i);
			m_pDigitPictures[i] = gHUD.GetIcon(szName);
		}
		if (!m_pDigitPictures[0])
			return;
	}
	const int nPictureTall = m_pDigitPictures[0]->Height();
	// A picture of no height cannot be scaled to the digit height.
	if (nPictureTall <= 0)
		return;
	value = std::clamp(value, 0, MAX_SHOWN_VALUE);
	// The sizes and the place are held within the pixel limit, past which
	// nothing shows anyway, so that no step from digit to digit overflows.
	using bitmapdigitlayout::ClampDigitPixels;
	using bitmapdigitlayout::DIGIT_PIXEL_LIMIT;
	const float flScale = digit_height / static_cast<float>(nPictureTall);
	const int nDigitWide = ClampDigitPixels(static_cast<float>(m_pDigitPictures[0]->Width()) * flScale);
	const int nDigitTall = ClampDigitPixels(static_cast<float>(nPictureTall) * flScale);
	xpos = std::clamp(xpos, -DIGIT_PIXEL_LIMIT, DIGIT_PIXEL_LIMIT);
	ypos = std::clamp(ypos, -DIGIT_PIXEL_LIMIT, DIGIT_PIXEL_LIMIT);

	static constexpr int s_Divisors[] = {10000, 1000, 100, 10, 1};
	int nDigits = 1;
	for (int i = 0; i < 4; ++i)
		nDigits += value >= s_Divisors[i] ? 1 : 0;
	nDigits = std::max(nDigits, nSignificant);
	xpos -= nDigits * nDigitWide;

	// Digits from the divisor 10^(nSignificant - 1) down are drawn even when 0.
	int nLowestForced = 1;
	for (int i = 1; i < nSignificant && nLowestForced < s_Divisors[0]; ++i)
		nLowestForced *= 10;
	bool bDrawing = false;
	for (const int nDivisor : s_Divisors)
	{
		const int nDigit = value / nDivisor;
		value %= nDivisor;
		if (!bDrawing && nDigit == 0 && nDivisor > nLowestForced)
			continue;
		bDrawing = true;
		if (const CHudTexture *pPicture = m_pDigitPictures[nDigit])
			pPicture->DrawSelf(xpos, ypos, nDigitWide, nDigitTall, clr);
		xpos += nDigitWide;
	}
}
