// IQGuiSurface, "QGUI_Surface030": the engine's UI surface as the UI library's
// panels paint on it: the screen size, fonts by name with their heights and
// character widths, and text at a position in a colour.
#pragma once

#include "interfaces/surfacefont.h"

#define QGUI_SURFACE_INTERFACE_VERSION "QGUI_Surface030"

class IQGuiSurface
{
public:
	virtual void GetScreenSize(int &wide, int &tall) = 0;
	// The font of the scheme's name; 0 for an unknown one.
	virtual HFont GetFontByName(const char *pszName) = 0;
	virtual int GetFontTall(HFont font) = 0;
	// The width in pixels of a character in the font; 0 for no font.
	virtual int GetCharacterWidth(HFont font, int ch) = 0;
	virtual void GetTextSize(HFont font, const wchar_t *pszText, int &wide, int &tall) = 0;
	virtual void DrawSetTextFont(HFont font) = 0;
	virtual void DrawSetTextColor(int r, int g, int b, int a) = 0;
	virtual void DrawSetTextPos(int x, int y) = 0;
	virtual void DrawPrintText(const wchar_t *pszText, int length) = 0;

protected:
	~IQGuiSurface() = default;
};
