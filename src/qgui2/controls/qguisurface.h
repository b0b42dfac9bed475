// qgui::ISurface: the engine's UI surface as the client's panels paint on it:
// screen size, fonts by name and their sizes, and text at a position in a
// colour. This first form is the drawing contract only; the host offers no UI
// surface, so qgui::surface() answers null until one is installed.
#pragma once

namespace qgui
{
using HFont = unsigned long;

class ISurface
{
public:
	virtual void GetScreenSize(int &wide, int &tall) = 0;
	// The font of the scheme's name; 0 for an unknown one.
	virtual HFont GetFontByName(const char *pszName) = 0;
	virtual int GetFontTall(HFont font) = 0;
	virtual void GetTextSize(HFont font, const wchar_t *pszText, int &wide, int &tall) = 0;
	virtual void DrawSetTextFont(HFont font) = 0;
	virtual void DrawSetTextColor(int r, int g, int b, int a) = 0;
	virtual void DrawSetTextPos(int x, int y) = 0;
	virtual void DrawPrintText(const wchar_t *pszText, int length) = 0;

protected:
	~ISurface() = default;
};

// The installed surface; null for none.
ISurface *surface();
void SetSurface(ISurface *pSurface);
} // namespace qgui
