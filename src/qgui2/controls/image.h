// qgui::Image: the common base of images. It keeps where the image sits
// inside the panel being painted, its size and colour, and draws through the
// surface with every coordinate shifted by the image position (textured
// rectangles excepted).
#pragma once

#include "interfaces/qguihandles.h"
#include "ostrum1/mathlib/color.h"
#include "qgui2/controls/iimage.h"

namespace qgui
{
class Image : public IImage
{
public:
	// Position 0,0, size 0x0, colour opaque white (which also sets the
	// surface text colour).
	Image();
	~Image() override;

	// Still without a body: subclasses draw themselves.
	void Paint() override = 0;
	void SetPos(int x, int y) override;
	// Whatever GetSize answers.
	void GetContentSize(int &wide, int &tall) override;
	void GetSize(int &wide, int &tall) override;
	void SetSize(int wide, int tall) override;
	// Stores the colour and makes it the surface text colour.
	void SetColor(Color color) override;

	virtual void GetPos(int &x, int &y);
	// Passes the colour unchanged to DrawSetColor.
	virtual void ApplyDrawColor(Color color);
	virtual Color GetColor();

	virtual void DrawSetColor(int r, int g, int b, int a);
	virtual void DrawSetColor(Color color);
	virtual void DrawFilledRect(int x0, int y0, int x1, int y1);
	virtual void DrawOutlinedRect(int x0, int y0, int x1, int y1);
	virtual void DrawLine(int x0, int y0, int x1, int y1);
	// Shifts the caller's arrays by the image position (they stay shifted),
	// then draws them.
	virtual void DrawPolyLine(int *px, int *py, int nPoints);
	virtual void DrawSetTextFont(HFont font);
	virtual void DrawSetTextColor(int r, int g, int b, int a);
	virtual void DrawSetTextColor(Color color);
	virtual void DrawSetTextPos(int x, int y);
	virtual void DrawPrintText(int x, int y, const wchar_t *pszText, int nLength);
	// At the current text position.
	virtual void DrawPrintText(const wchar_t *pszText, int nLength);
	virtual void DrawPrintChar(int x, int y, wchar_t ch);
	// At the current text position.
	virtual void DrawPrintChar(wchar_t ch);
	virtual void DrawSetTexture(HTextureId id);
	// The coordinates are used as given, not shifted by the image position.
	virtual void DrawTexturedRect(int x0, int y0, int x1, int y1);

private:
	int m_nX = 0;
	int m_nY = 0;
	int m_nWide = 0;
	int m_nTall = 0;
	Color m_Color;
};
} // namespace qgui
