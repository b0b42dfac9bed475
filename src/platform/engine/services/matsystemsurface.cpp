// CMatSystemSurface: the host's UI surface, offered to the client both as the
// material system's surface "MatSystemSurface003" and as the UI library's
// "QGUI_Surface030". Rectangles, lines and text are recorded into the draw
// list in screen pixels (DRAW_ITEM_QUAD_2D, DRAW_ITEM_LINE_2D,
// DRAW_ITEM_TEXT_2D), without depth, blended by their colour's alpha; the
// cursor's visibility is kept. Fonts are one face, DejaVu Sans from the
// system's fonts, FONT_TALL pixels a line: each name asked for gets its own
// font (up to MAX_FONTS). Text is one textured quad per glyph sampling the
// glyph atlas; without the font file a text item has no vertices and every
// character is FALLBACK_CHARACTER_WIDTH wide. Between BeginPanelInWorld and
// EndPanelInWorld the same pixels become world meshes (DRAW_ITEM_MESH, text
// "qgui panel N", a text's own text after it) carried onto the panel's
// rectangle by their model matrix, depth tested.
#include "engine/render/drawlistrecorder.h"
#include "engine/render/glyphatlas.h"
#include "engine/services/engineclient.h"
#include "engine/services/quadvertices.h"
#include "engine/services/standincalls.h"
#include "interfaces/imatsystemsurface.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/matrix4x4.h"

#include <algorithm>
#include <map>
#include <string>

namespace
{
constexpr const char *SURFACE_SERVICE = MATSYSTEMSURFACE_INTERFACE_VERSION;
constexpr int FALLBACK_CHARACTER_WIDTH = 8;
constexpr int FONT_TALL = 16;
constexpr size_t MAX_FONTS = 256;
// Moves a pixel's corner to its centre.
constexpr float PIXEL_CENTRE = 0.5f;

// The text in UTF-8, for the draw list.
std::string Utf8(const wchar_t *pszText, int nLength)
{
	std::string text;
	for (int i = 0; i < nLength; ++i)
	{
		const auto ch = static_cast<unsigned int>(pszText[i]);
		if (ch < 0x80)
			text += static_cast<char>(ch);
		else if (ch < 0x800)
			text += {static_cast<char>(0xC0 | (ch >> 6)), static_cast<char>(0x80 | (ch & 0x3F))};
		else if (ch < 0x10000)
			text += {static_cast<char>(0xE0 | (ch >> 12)), static_cast<char>(0x80 | ((ch >> 6) & 0x3F)),
					 static_cast<char>(0x80 | (ch & 0x3F))};
		else
			text += {static_cast<char>(0xF0 | ((ch >> 18) & 0x07)), static_cast<char>(0x80 | ((ch >> 12) & 0x3F)),
					 static_cast<char>(0x80 | ((ch >> 6) & 0x3F)), static_cast<char>(0x80 | (ch & 0x3F))};
	}
	return text;
}

void ByteColour(int r, int g, int b, int a, float flColour[4])
{
	const int bytes[4] = {r, g, b, a};
	for (int i = 0; i < 4; ++i)
		flColour[i] = static_cast<float>(std::clamp(bytes[i], 0, 255)) / 255.0f;
}

// An item drawn over the screen in that colour.
DrawItem_t ScreenItem(DrawItemKind_t eKind, const float flColour[4])
{
	DrawItem_t item;
	item.m_eKind = eKind;
	item.m_Shading.m_bDepthTest = false;
	item.m_Shading.m_bDepthWrite = false;
	item.m_Shading.m_eBlend = flColour[3] < 1.0f ? RENDER_BLEND_ALPHA : RENDER_BLEND_OPAQUE;
	return item;
}

class CMatSystemSurface final : public IMatSystemSurface, public IQGuiSurface
{
public:
	void DrawSetColor(int r, int g, int b, int a) override
	{
		StandInCalls().Record(SURFACE_SERVICE, "DrawSetColor");
		ByteColour(r, g, b, a, m_flColour);
	}
	void DrawFilledRect(int x0, int y0, int x1, int y1) override
	{
		StandInCalls().Record(SURFACE_SERVICE, "DrawFilledRect");
		DrawItem_t item = SurfaceItem(DRAW_ITEM_QUAD_2D, m_flColour);
		AppendRectangle(item, x0, y0, x1, y1);
		CDrawListRecorder::Get().Add(std::move(item));
	}
	void DrawOutlinedRect(int x0, int y0, int x1, int y1) override
	{
		StandInCalls().Record(SURFACE_SERVICE, "DrawOutlinedRect");
		if (x1 <= x0 || y1 <= y0)
			return;
		DrawItem_t item = SurfaceItem(DRAW_ITEM_QUAD_2D, m_flColour);
		AppendRectangle(item, x0, y0, x1, y0 + 1);
		AppendRectangle(item, x0, y1 - 1, x1, y1);
		AppendRectangle(item, x0, y0 + 1, x0 + 1, y1 - 1);
		AppendRectangle(item, x1 - 1, y0 + 1, x1, y1 - 1);
		CDrawListRecorder::Get().Add(std::move(item));
	}
	void DrawLine(int x0, int y0, int x1, int y1) override
	{
		DrawItem_t item = SurfaceItem(DRAW_ITEM_LINE_2D, m_flColour);
		item.m_ePrimitive = RENDER_PRIMITIVE_LINES;
		for (const auto &[x, y] : {std::pair{x0, y0}, std::pair{x1, y1}})
		{
			DrawVertex_t vertex;
			vertex.m_flPosition[0] = static_cast<float>(x) + PIXEL_CENTRE;
			vertex.m_flPosition[1] = static_cast<float>(y) + PIXEL_CENTRE;
			std::copy_n(m_flColour, 4, vertex.m_flColour);
			item.m_Vertices.push_back(vertex);
		}
		CDrawListRecorder::Get().Add(std::move(item));
	}
	void DrawSetTextPos(int x, int y) override
	{
		StandInCalls().Record(SURFACE_SERVICE, "DrawSetTextPos");
		m_nTextX = x;
		m_nTextY = y;
	}
	void DrawPrintText(const wchar_t *pszText, int nLength) override;
	int GetCharacterWidth(HFont font, int ch) override
	{
		if (!IsFont(font))
			return 0;
		const CGlyphAtlas::Glyph_t *pGlyph = m_Glyphs.Glyph(static_cast<unsigned int>(ch));
		return pGlyph ? pGlyph->m_nAdvance : FALLBACK_CHARACTER_WIDTH;
	}
	void SetCursorVisible(bool bVisible) override { m_bCursorVisible = bVisible; }
	bool IsCursorVisible() override { return m_bCursorVisible; }
	void BeginPanelInWorld(unsigned int nPanel, const Matrix4x4 &panelToWorld, int nPixelsWide, int nPixelsHigh,
						   float flWorldWidth, float flWorldHeight) override;
	void EndPanelInWorld() override { m_bPanelInWorld = false; }

	void GetScreenSize(int &wide, int &tall) override { EngineClient().GetScreenSize(wide, tall); }
	HFont GetFontByName(const char *pszName) override
	{
		if (!pszName || !*pszName)
			return 0;
		auto found = m_Fonts.find(pszName);
		if (found != m_Fonts.end())
			return found->second;
		if (m_Fonts.size() >= MAX_FONTS)
		{
			Warning("GetFontByName: no font for \"%s\": all %zu fonts are made\n", pszName, MAX_FONTS);
			return 0;
		}
		const HFont font = m_Fonts.size() + 1;
		m_Fonts.emplace(pszName, font);
		return font;
	}
	int GetFontTall(HFont font) override { return IsFont(font) ? FONT_TALL : 0; }
	void GetTextSize(HFont font, const wchar_t *pszText, int &wide, int &tall) override
	{
		wide = 0;
		for (const wchar_t *pszChar = pszText; pszChar && *pszChar; ++pszChar)
			wide += GetCharacterWidth(font, *pszChar);
		tall = GetFontTall(font);
	}
	void DrawSetTextFont(HFont) override { StandInCalls().Record(SURFACE_SERVICE, "DrawSetTextFont"); }
	void DrawSetTextColor(int r, int g, int b, int a) override
	{
		StandInCalls().Record(SURFACE_SERVICE, "DrawSetTextColor");
		ByteColour(r, g, b, a, m_flTextColour);
	}

private:
	bool IsFont(HFont font) const { return font != 0 && font <= m_Fonts.size(); }
	// An item of the kind in screen pixels, or, while a panel is drawn in the
	// world, a mesh on its rectangle.
	DrawItem_t SurfaceItem(DrawItemKind_t eKind, const float flColour[4]) const
	{
		DrawItem_t item = ScreenItem(eKind, flColour);
		if (!m_bPanelInWorld)
			return item;
		item.m_eKind = DRAW_ITEM_MESH;
		item.m_strText = m_strWorldPanel;
		item.m_Shading.m_bDepthTest = true;
		item.m_bHasModelMatrix = true;
		std::copy_n(m_flPixelsToWorld, 16, item.m_flModelMatrix);
		return item;
	}
	void AppendRectangle(DrawItem_t &item, int x0, int y0, int x1, int y1) const
	{
		if (x1 > x0 && y1 > y0)
			AppendQuad(item.m_Vertices, ScreenRectangle(static_cast<float>(x0), static_cast<float>(y0),
														static_cast<float>(x1), static_cast<float>(y1), m_flColour));
	}
	// The glyph's quad with its pen at x on the line whose top is at y.
	QuadCorners_t GlyphQuad(const CGlyphAtlas::Glyph_t &glyph, int x, int y)
	{
		const float flLeft = static_cast<float>(x + glyph.m_nLeft);
		const float flTop = static_cast<float>(y + m_Glyphs.Ascent() - glyph.m_nTop);
		QuadCorners_t quad = ScreenRectangle(flLeft, flTop, flLeft + static_cast<float>(glyph.m_nWidth),
											 flTop + static_cast<float>(glyph.m_nHeight), m_flTextColour);
		const float flScale = 1.0f / static_cast<float>(CGlyphAtlas::ATLAS_SIZE);
		const float flU0 = static_cast<float>(glyph.m_nX) * flScale;
		const float flV0 = static_cast<float>(glyph.m_nY) * flScale;
		const float flU1 = static_cast<float>(glyph.m_nX + glyph.m_nWidth) * flScale;
		const float flV1 = static_cast<float>(glyph.m_nY + glyph.m_nHeight) * flScale;
		const float flTexCoords[4][2] = {{flU0, flV0}, {flU1, flV0}, {flU1, flV1}, {flU0, flV1}};
		std::copy_n(&flTexCoords[0][0], 8, &quad.m_flTexCoord[0][0]);
		return quad;
	}

	bool m_bCursorVisible = false;
	bool m_bPanelInWorld = false;
	// The name the items of the panel in the world carry.
	std::string m_strWorldPanel;
	// Column-major: panel pixels to world units.
	float m_flPixelsToWorld[16] = {};
	std::map<std::string, HFont> m_Fonts;
	float m_flColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	float m_flTextColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	int m_nTextX = 0;
	int m_nTextY = 0;
	CGlyphAtlas m_Glyphs{CGlyphAtlas::SYSTEM_FONT_PATH, FONT_TALL};
};

void CMatSystemSurface::DrawPrintText(const wchar_t *pszText, int nLength)
{
	StandInCalls().Record(SURFACE_SERVICE, "DrawPrintText");
	if (!pszText || nLength <= 0)
		return;
	DrawItem_t item = SurfaceItem(DRAW_ITEM_TEXT_2D, m_flTextColour);
	item.m_Shading.m_eBlend = RENDER_BLEND_ALPHA;
	item.m_Shading.m_bDepthWrite = false;
	item.m_strText = m_bPanelInWorld ? item.m_strText + ": " + Utf8(pszText, nLength) : Utf8(pszText, nLength);
	for (int i = 0; i < nLength; ++i)
	{
		const CGlyphAtlas::Glyph_t *pGlyph = m_Glyphs.Glyph(static_cast<unsigned int>(pszText[i]));
		if (pGlyph && pGlyph->m_nWidth > 0)
			AppendQuad(item.m_Vertices, GlyphQuad(*pGlyph, m_nTextX, m_nTextY));
		m_nTextX += pGlyph ? pGlyph->m_nAdvance : FALLBACK_CHARACTER_WIDTH;
	}
	item.m_Shading.m_Textures[0].m_pImage = m_Glyphs.Image();
	CDrawListRecorder::Get().Add(std::move(item));
}

void CMatSystemSurface::BeginPanelInWorld(unsigned int nPanel, const Matrix4x4 &panelToWorld, int nPixelsWide,
										  int nPixelsHigh, float flWorldWidth, float flWorldHeight)
{
	StandInCalls().Record(SURFACE_SERVICE, "BeginPanelInWorld");
	m_bPanelInWorld = true;
	m_strWorldPanel = "qgui panel " + std::to_string(nPanel);
	// A pixel is flWorldWidth / wide units along the first axis and
	// flWorldHeight / high units down the second (against it).
	const float flScaleX = nPixelsWide > 0 ? flWorldWidth / static_cast<float>(nPixelsWide) : 0.0f;
	const float flScaleY = nPixelsHigh > 0 ? -flWorldHeight / static_cast<float>(nPixelsHigh) : 0.0f;
	const float flScale[3] = {flScaleX, flScaleY, 1.0f};
	for (int col = 0; col < 4; ++col)
	{
		for (int row = 0; row < 4; ++row)
		{
			const float flColumnScale = col < 3 ? flScale[col] : 1.0f;
			m_flPixelsToWorld[col * 4 + row] = panelToWorld[row][col] * flColumnScale;
		}
	}
}

CMatSystemSurface g_Surface;
} // namespace

PUBLISH_INTERFACE_OBJECT(CMatSystemSurface, IMatSystemSurface, MATSYSTEMSURFACE_INTERFACE_VERSION, g_Surface);
PUBLISH_INTERFACE_OBJECT(CMatSystemSurface, IQGuiSurface, QGUI_SURFACE_INTERFACE_VERSION, g_Surface);
