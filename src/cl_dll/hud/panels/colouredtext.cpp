/*
 * Draws printf-style text through the surface: the text is formatted into a fixed buffer, widened,
 * then printed with the font, colour and position set just before.
 */
#include "cl_dll/hud/panels/colouredtext.h"

#include "cl_dll/hud/panels/paneltext.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void DrawColouredText(HFont font, int x, int y, int r, int g, int b, int a, const char *pszFormat, ...)
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!font || !pSurface || !pszFormat)
		return;
	char szText[COLOURED_TEXT_MAX];
	va_list args;
	va_start(args, pszFormat);
	// The size passed includes the terminator, so a 600-character result is cut to 511 and still
	// ends in a null.
	std::vsnprintf(szText, sizeof(szText), pszFormat, args);
	va_end(args);
	const std::wstring text = WidenPanelText(szText);
	pSurface->DrawSetTextFont(font);
	pSurface->DrawSetTextColor(r, g, b, a);
	pSurface->DrawSetTextPos(x, y);
	pSurface->DrawPrintText(text.c_str(), static_cast<int>(text.size()));
}

int ColouredTextLineHeight(HFont font)
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!font || !pSurface)
		return 0;
	int nWide = 0;
	int nTall = 0;
	pSurface->GetTextSize(font, L"text", nWide, nTall);
	return nTall;
}
