// IMatSystemSurface, "MatSystemSurface003": the UI library's drawing surface on
// the material system: colours, rectangles, lines, text and the cursor, in
// screen pixels from the top left.
#pragma once

#include "interfaces/surfacefont.h"

#define MATSYSTEMSURFACE_INTERFACE_VERSION "MatSystemSurface003"

class IMatSystemSurface
{
public:
	// The colour of the rectangles and lines drawn next (bytes).
	virtual void DrawSetColor(int r, int g, int b, int a) = 0;
	// The pixels x0..x1-1, y0..y1-1.
	virtual void DrawFilledRect(int x0, int y0, int x1, int y1) = 0;
	// The one-pixel border of those pixels.
	virtual void DrawOutlinedRect(int x0, int y0, int x1, int y1) = 0;
	// A line from the centre of pixel (x0, y0) to that of (x1, y1).
	virtual void DrawLine(int x0, int y0, int x1, int y1) = 0;
	// Where the next text's line starts (its top left); text moves it on.
	virtual void DrawSetTextPos(int x, int y) = 0;
	virtual void DrawPrintText(const wchar_t *pszText, int nLength) = 0;
	// The width in pixels of a character in the font; 0 for no font.
	virtual int GetCharacterWidth(HFont font, int ch) = 0;
	virtual void SetCursorVisible(bool bVisible) = 0;
	virtual bool IsCursorVisible() = 0;

protected:
	~IMatSystemSurface() = default;
};
