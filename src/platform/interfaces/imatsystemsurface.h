// IMatSystemSurface, "MatSystemSurface003": the UI library's drawing surface on
// the material system: colours, rectangles, lines, text and the cursor, in
// screen pixels from the top left, or laid on a rectangle in the world while
// a panel is drawn there.
#pragma once

#include "interfaces/surfacefont.h"

class Matrix4x4;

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
	// Until EndPanelInWorld, what is drawn is the panel's pixels (0..wide,
	// 0..high) laid on a world rectangle flWorldWidth x flWorldHeight units:
	// panelToWorld places its top-left corner, pixel x runs along its first
	// axis and pixel y against its second; drawn in the 3-D view with depth.
	virtual void BeginPanelInWorld(unsigned int nPanel, const Matrix4x4 &panelToWorld, int nPixelsWide,
								   int nPixelsHigh, float flWorldWidth, float flWorldHeight) = 0;
	virtual void EndPanelInWorld() = 0;

protected:
	~IMatSystemSurface() = default;
};
