/*
 * Keeps an image's rectangle and colour and forwards drawing to the surface, adding the stored
 * position so that a subclass's Paint can work in coordinates of its own. Colour, font, texture
 * and text position are state of the surface, not of the image, so a subclass sets them before the
 * draw call that uses them. The size is only stored and reported; no draw call here clips to it.
 */
#include "qgui2/controls/image.h"

#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"

namespace qgui
{
// The setters run here as Image's own versions, since a subclass's overrides are not yet in force
// during the base constructor.
Image::Image()
{
	SetPos(0, 0);
	SetSize(0, 0);
	SetColor(Color(255, 255, 255, 255));
}

Image::~Image() = default;

void Image::SetPos(int x, int y)
{
	m_nX = x;
	m_nY = y;
}

void Image::GetContentSize(int &wide, int &tall)
{
	GetSize(wide, tall);
}

void Image::GetSize(int &wide, int &tall)
{
	wide = m_nWide;
	tall = m_nTall;
}

void Image::SetSize(int wide, int tall)
{
	m_nWide = wide;
	m_nTall = tall;
}

void Image::SetColor(Color color)
{
	m_Color = color;
	DrawSetTextColor(color);
}

void Image::GetPos(int &x, int &y)
{
	x = m_nX;
	y = m_nY;
}

void Image::ApplyDrawColor(Color color)
{
	DrawSetColor(color);
}

Color Image::GetColor()
{
	return m_Color;
}

void Image::DrawSetColor(int r, int g, int b, int a)
{
	surface()->DrawSetColor(r, g, b, a);
}

void Image::DrawSetColor(Color color)
{
	surface()->DrawSetColor(color.r(), color.g(), color.b(), color.a());
}

// With the image at 10,20 the rectangle 0,0 to 5,5 reaches the surface as 10,20 to 15,25.
void Image::DrawFilledRect(int x0, int y0, int x1, int y1)
{
	surface()->DrawFilledRect(m_nX + x0, m_nY + y0, m_nX + x1, m_nY + y1);
}

void Image::DrawOutlinedRect(int x0, int y0, int x1, int y1)
{
	surface()->DrawOutlinedRect(m_nX + x0, m_nY + y0, m_nX + x1, m_nY + y1);
}

void Image::DrawLine(int x0, int y0, int x1, int y1)
{
	surface()->DrawLine(m_nX + x0, m_nY + y0, m_nX + x1, m_nY + y1);
}

void Image::DrawPolyLine(int *px, int *py, int nPoints)
{
	// The shift is made in place, so the arrays must be refilled before another call: at x 10 a
	// point 3 becomes 13, and 23 if passed again.
	for (int i = 0; i < nPoints; ++i)
	{
		px[i] += m_nX;
		py[i] += m_nY;
	}
	surface()->DrawPolyLine(px, py, nPoints);
}

void Image::DrawSetTextFont(HFont font)
{
	surface()->DrawSetTextFont(font);
}

void Image::DrawSetTextColor(int r, int g, int b, int a)
{
	surface()->DrawSetTextColor(r, g, b, a);
}

void Image::DrawSetTextColor(Color color)
{
	surface()->DrawSetTextColor(color.r(), color.g(), color.b(), color.a());
}

void Image::DrawSetTextPos(int x, int y)
{
	surface()->DrawSetTextPos(m_nX + x, m_nY + y);
}

void Image::DrawPrintText(int x, int y, const wchar_t *pszText, int nLength)
{
	DrawSetTextPos(x, y);
	surface()->DrawPrintText(pszText, nLength, FONT_DRAW_DEFAULT);
}

void Image::DrawPrintText(const wchar_t *pszText, int nLength)
{
	surface()->DrawPrintText(pszText, nLength, FONT_DRAW_DEFAULT);
}

void Image::DrawPrintChar(int x, int y, wchar_t ch)
{
	DrawSetTextPos(x, y);
	surface()->DrawUnicodeChar(ch, FONT_DRAW_DEFAULT);
}

void Image::DrawPrintChar(wchar_t ch)
{
	surface()->DrawUnicodeChar(ch, FONT_DRAW_DEFAULT);
}

void Image::DrawSetTexture(HTextureId id)
{
	surface()->DrawSetTexture(id);
}

void Image::DrawTexturedRect(int x0, int y0, int x1, int y1)
{
	surface()->DrawTexturedRect(x0, y0, x1, y1);
}
} // namespace qgui
