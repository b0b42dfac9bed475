// CSurfacePaint: how the UI surface's 2-D drawing reaches the draw list.
// Shapes come in the pixels of the panel being painted (an origin on the
// screen), are cut on the CPU to the clip rectangle (screen pixels), and
// their colours' alpha is multiplied by the alpha multiplier. On the screen
// they are 2-D items (DRAW_ITEM_QUAD_2D, DRAW_ITEM_LINE_2D, DRAW_ITEM_TEXT_2D)
// without depth, blended by alpha (opaque when fully so and untextured).
// While a panel is drawn in the world (BeginWorld .. EndWorld) the same
// pixels, cut to that panel's rectangle, become world meshes (DRAW_ITEM_MESH,
// text "qgui panel N", a text's own text after it) carried onto the panel's
// rectangle by their model matrix, depth tested.
#pragma once

#include "engine/gui/surfaceclip.h"
#include "engine/render/drawlist.h"

#include <memory>
#include <optional>
#include <string>

class Matrix4x4;
struct QGuiVertex_t;

class CSurfacePaint
{
public:
	// Far beyond any screen: the clip of shapes drawn outside any panel's painting.
	static constexpr int UNBOUNDED = 1 << 24;

	// Where shapes go: the panel's top left on the screen and what of it may be drawn on.
	void SetTarget(int nOriginX, int nOriginY, const SurfaceClip_t &clip);
	int OriginX() const { return m_nOriginX; }
	int OriginY() const { return m_nOriginY; }
	const SurfaceClip_t &Clip() const { return m_Clip; }

	float AlphaMultiplier() const { return m_flAlphaMultiplier; }
	// Clamped to 0 .. 1.
	void SetAlphaMultiplier(float flAlpha);
	// Colour bytes (clamped to 0 .. 255) of shapes and of text.
	void SetColour(int r, int g, int b, int a);
	void SetTextColour(int r, int g, int b, int a);

	// The pixels of panel nPanel (nPixelsWide x nPixelsHigh) laid on a world
	// rectangle flWorldWidth x flWorldHeight: panelToWorld places its top-left
	// corner, pixel x runs along its first axis and pixel y against its second.
	void BeginWorld(unsigned int nPanel, const Matrix4x4 &panelToWorld, int nPixelsWide, int nPixelsHigh,
					float flWorldWidth, float flWorldHeight);
	void EndWorld();
	bool InWorld() const { return m_bInWorld; }
	// The rectangle pixels of the panel in the world may be drawn on.
	const SurfaceClip_t &WorldClip() const { return m_WorldClip; }

	// Shapes in the panel's pixels.
	void FilledRect(int x0, int y0, int x1, int y1);
	void OutlinedRect(int x0, int y0, int x1, int y1);
	void Line(int x0, int y0, int x1, int y1);
	void PolyLine(const int *px, const int *py, int nPoints);
	void TexturedRect(const std::shared_ptr<const CTextureImage> &pImage, int x0, int y0, int x1, int y1, float s0,
					  float t0, float s1, float t1);
	void TexturedPolygon(const std::shared_ptr<const CTextureImage> &pImage, int nVertices,
						 const QGuiVertex_t *pVertices);

	// Text: an item for one run of glyphs (additive or blended; the caller
	// gives it the atlas to sample), the glyphs' boxes in the panel's pixels
	// with their atlas coordinates, then the item handed over with Submit.
	DrawItem_t GlyphRun(bool bAdditive, const std::string &text) const;
	void AddGlyph(DrawItem_t &item, const SurfaceRect_t &box) const;
	// Symbol glyphs: an untextured item in the text colour; each polygon is
	// given in cell units, placed on the square cell of that side at x, y.
	DrawItem_t SymbolRun(const std::string &text) const;
	void AddSymbol(DrawItem_t &item, const float *pflCorners, int nCorners, int x, int y, int nCell) const;
	// Records the item; while batching, an item drawn like the one before it
	// (same kind, primitive, blend and texture) joins it, a text's text going
	// on its own line.
	void Submit(DrawItem_t item);
	// Batching holds the newest item back until an item unlike it comes, or
	// until Flush; callers batch only while nothing else records draw items.
	void SetBatching(bool bBatching);
	void Flush();

private:
	// A new item of the kind with the colour's blend, or a world mesh while in the world.
	DrawItem_t PaintItem(DrawItemKind_t eKind, const float flColour[4], bool bTextured) const;
	// The clip in the coordinates shapes are placed in: screen pixels, or the world panel's.
	SurfaceClip_t ActiveClip() const;
	// The colour as drawn: its alpha times the multiplier.
	void DrawnColour(const float flColour[4], float flOut[4]) const;
	void AppendRect(DrawItem_t &item, SurfaceRect_t rect, const float flColour[4]) const;
	void AppendPolygon(DrawItem_t &item, std::vector<SurfacePoint_t> &points, const float flColour[4]) const;

	bool m_bBatching = false;
	std::optional<DrawItem_t> m_Pending;
	int m_nOriginX = 0;
	int m_nOriginY = 0;
	SurfaceClip_t m_Clip{-UNBOUNDED, -UNBOUNDED, UNBOUNDED, UNBOUNDED};
	float m_flAlphaMultiplier = 1.0f;
	float m_flColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	float m_flTextColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};

	bool m_bInWorld = false;
	SurfaceClip_t m_WorldClip;
	// The name the items of the panel in the world carry.
	std::string m_strWorldPanel;
	// Column-major: panel pixels to world units.
	float m_flPixelsToWorld[16] = {};
};
