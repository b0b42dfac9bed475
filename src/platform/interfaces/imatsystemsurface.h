// IMatSystemSurface, "MatSystemSurface003": the UI library's drawing surface on
// the material system: colours, rectangles, text and the cursor.
#pragma once

#include "interfaces/surfacefont.h"

#define MATSYSTEMSURFACE_INTERFACE_VERSION "MatSystemSurface003"

class IMatSystemSurface
{
public:
	virtual void DrawSetColor(int r, int g, int b, int a) = 0;
	virtual void DrawFilledRect(int x0, int y0, int x1, int y1) = 0;
	virtual void DrawOutlinedRect(int x0, int y0, int x1, int y1) = 0;
	virtual void DrawSetTextPos(int x, int y) = 0;
	virtual void DrawPrintText(const wchar_t *pszText, int nLength) = 0;
	// The width in pixels of a character in the font; 0 for no font.
	virtual int GetCharacterWidth(HFont font, int ch) = 0;
	virtual void SetCursorVisible(bool bVisible) = 0;
	virtual bool IsCursorVisible() = 0;

protected:
	~IMatSystemSurface() = default;
};
