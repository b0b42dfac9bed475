/*
 * Turns drawing calls in panel pixels into draw items for CDrawListRecorder. PaintItem sets up an
 * item's blending, depth and matrix, AppendRect and AppendPolygon shift shapes by the origin, clip
 * them and add triangles, and Submit passes the item on or merges it with the one before. Origin,
 * clip, colours and alpha multiplier are read as the item is built, so they must be set before the
 * call that draws. Between BeginWorld and EndWorld the same calls give meshes placed by a matrix.
 */
#include "engine/gui/surfacepaint.h"

#include "engine/render/drawlistrecorder.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/mathlib/matrix4x4.h"

#include <algorithm>
#include <array>

namespace
{
// Moves a pixel's corner to its centre.
constexpr float SURFACE_PIXEL_CENTRE = 0.5f;

// Values outside 0..255 are clamped before scaling, so 300 gives 1.0 and -5 gives 0.0.
void SurfacePaintColour(int r, int g, int b, int a, float flColour[4])
{
	const int bytes[4] = {r, g, b, a};
	for (int i = 0; i < 4; ++i)
		flColour[i] = static_cast<float>(std::clamp(bytes[i], 0, 255)) / 255.0f;
}

DrawVertex_t SurfaceVertex(float x, float y, float s, float t, const float flColour[4])
{
	DrawVertex_t vertex;
	vertex.m_flPosition[0] = x;
	vertex.m_flPosition[1] = y;
	vertex.m_flTexCoord[0] = s;
	vertex.m_flTexCoord[1] = t;
	std::copy_n(flColour, 4, vertex.m_flColour);
	return vertex;
}
} // namespace

void CSurfacePaint::SetTarget(int nOriginX, int nOriginY, const SurfaceClip_t &clip)
{
	m_nOriginX = nOriginX;
	m_nOriginY = nOriginY;
	// The clip is in the same space as shapes that already have the origin added, so moving the
	// origin does not move the clip.
	m_Clip = clip;
}

void CSurfacePaint::SetAlphaMultiplier(float flAlpha)
{
	m_flAlphaMultiplier = std::clamp(flAlpha, 0.0f, 1.0f);
}

void CSurfacePaint::SetColour(int r, int g, int b, int a)
{
	SurfacePaintColour(r, g, b, a, m_flColour);
}

void CSurfacePaint::SetTextColour(int r, int g, int b, int a)
{
	SurfacePaintColour(r, g, b, a, m_flTextColour);
}

void CSurfacePaint::BeginWorld(unsigned int nPanel, const Matrix4x4 &panelToWorld, int nPixelsWide, int nPixelsHigh,
							   float flWorldWidth, float flWorldHeight)
{
	m_bInWorld = true;
	m_strWorldPanel = "qgui panel " + std::to_string(nPanel);
	// A size of zero or less makes this clip empty, so nothing drawn until EndWorld gets any
	// vertices.
	m_WorldClip = {0, 0, std::max(nPixelsWide, 0), std::max(nPixelsHigh, 0)};
	// A pixel is flWorldWidth / wide units along the first axis and
	// flWorldHeight / high units down the second (against it).
	const float flScaleX = nPixelsWide > 0 ? flWorldWidth / static_cast<float>(nPixelsWide) : 0.0f;
	// Pixel y grows downwards while the panel's second axis points up, hence the minus. With 200
	// pixels over 50 units the scale is -0.25, and pixel row 100 lies 25 units below the panel's
	// origin.
	const float flScaleY = nPixelsHigh > 0 ? -flWorldHeight / static_cast<float>(nPixelsHigh) : 0.0f;
	const float flScale[3] = {flScaleX, flScaleY, 1.0f};
	for (int col = 0; col < 4; ++col)
	{
		for (int row = 0; row < 4; ++row)
		{
			const float flColumnScale = col < 3 ? flScale[col] : 1.0f;
			// Scaling the first two columns makes the matrix take pixels directly, and the
			// translation in column 3 stays as it is. The result is stored column after column,
			// although panelToWorld is indexed by row first.
			m_flPixelsToWorld[col * 4 + row] = panelToWorld[row][col] * flColumnScale;
		}
	}
}

void CSurfacePaint::EndWorld()
{
	m_bInWorld = false;
}

SurfaceClip_t CSurfacePaint::ActiveClip() const
{
	// In the world a shape has to lie inside both the target's clip and the panel's own pixel
	// area.
	return m_bInWorld ? m_Clip.Intersect(m_WorldClip) : m_Clip;
}

void CSurfacePaint::DrawnColour(const float flColour[4], float flOut[4]) const
{
	std::copy_n(flColour, 3, flOut);
	// Only alpha is multiplied, so fading leaves the colour itself alone.
	flOut[3] = flColour[3] * m_flAlphaMultiplier;
}

DrawItem_t CSurfacePaint::PaintItem(DrawItemKind_t eKind, const float flColour[4], bool bTextured) const
{
	DrawItem_t item;
	item.m_eKind = eKind;
	item.m_Shading.m_bDepthTest = false;
	item.m_Shading.m_bDepthWrite = false;
	// Blending is skipped only for untextured shapes whose final alpha reaches 1. A full-alpha
	// colour under a multiplier of 0.5 is blended, and so is anything textured, as its image may
	// have alpha of its own.
	const bool bOpaque = !bTextured && flColour[3] * m_flAlphaMultiplier >= 1.0f;
	item.m_Shading.m_eBlend = bOpaque ? RENDER_BLEND_OPAQUE : RENDER_BLEND_ALPHA;
	if (!m_bInWorld)
		return item;
	// World items replace the requested kind, carry the panel's name as their text and are tested
	// against depth. Depth writing stays off, so layers of one panel do not hide each other
	// through the depth buffer.
	item.m_eKind = DRAW_ITEM_MESH;
	item.m_strText = m_strWorldPanel;
	item.m_Shading.m_bDepthTest = true;
	item.m_bHasModelMatrix = true;
	std::copy_n(m_flPixelsToWorld, 16, item.m_flModelMatrix);
	return item;
}

void CSurfacePaint::AppendRect(DrawItem_t &item, SurfaceRect_t rect, const float flColour[4]) const
{
	// The rectangle is a copy, so shifting and cutting it leaves the caller's box as it was.
	rect.m_flX0 += static_cast<float>(m_nOriginX);
	rect.m_flX1 += static_cast<float>(m_nOriginX);
	rect.m_flY0 += static_cast<float>(m_nOriginY);
	rect.m_flY1 += static_cast<float>(m_nOriginY);
	if (!ClipSurfaceRect(ActiveClip(), rect))
		return;
	float flDrawn[4];
	DrawnColour(flColour, flDrawn);
	const DrawVertex_t corners[4] = {SurfaceVertex(rect.m_flX0, rect.m_flY0, rect.m_flS0, rect.m_flT0, flDrawn),
									 SurfaceVertex(rect.m_flX1, rect.m_flY0, rect.m_flS1, rect.m_flT0, flDrawn),
									 SurfaceVertex(rect.m_flX1, rect.m_flY1, rect.m_flS1, rect.m_flT1, flDrawn),
									 SurfaceVertex(rect.m_flX0, rect.m_flY1, rect.m_flS0, rect.m_flT1, flDrawn)};
	// Two triangles that share the diagonal from corner 0 to corner 2.
	for (int nCorner : {0, 1, 2, 0, 2, 3})
		item.m_Vertices.push_back(corners[nCorner]);
}

void CSurfacePaint::AppendPolygon(DrawItem_t &item, std::vector<SurfacePoint_t> &points, const float flColour[4]) const
{
	for (SurfacePoint_t &point : points)
	{
		point.m_flX += static_cast<float>(m_nOriginX);
		point.m_flY += static_cast<float>(m_nOriginY);
	}
	// Clipping leaves either no points or at least three. The loop below compares i + 1 with the
	// size and does not subtract from it, so an empty vector adds nothing.
	ClipSurfacePolygon(ActiveClip(), points);
	float flDrawn[4];
	DrawnColour(flColour, flDrawn);
	// A fan from the first corner.
	for (size_t i = 1; i + 1 < points.size(); ++i)
	{
		for (const SurfacePoint_t *pPoint : {&points[0], &points[i], &points[i + 1]})
			item.m_Vertices.push_back(SurfaceVertex(pPoint->m_flX, pPoint->m_flY, pPoint->m_flS, pPoint->m_flT, flDrawn));
	}
}

namespace
{
// Items join only when one draw can stand for both. World items are kept apart because each has
// its own matrix, and the image is compared by pointer, not by content. Shading that is not
// compared here must therefore be the same for all 2-D items.
bool SurfaceItemsJoin(const DrawItem_t &earlier, const DrawItem_t &later)
{
	return earlier.m_eKind == later.m_eKind && earlier.m_ePrimitive == later.m_ePrimitive &&
		   !earlier.m_bHasModelMatrix && !later.m_bHasModelMatrix &&
		   earlier.m_Shading.m_eBlend == later.m_Shading.m_eBlend &&
		   earlier.m_Shading.m_Textures[0].m_pImage == later.m_Shading.m_Textures[0].m_pImage;
}
} // namespace

void CSurfacePaint::Submit(DrawItem_t item)
{
	if (!m_bBatching)
	{
		CDrawListRecorder::Get().Add(std::move(item));
		return;
	}
	// Only the item directly before is a candidate, which keeps the painting order: a rectangle,
	// an image and another rectangle stay three items.
	if (m_Pending && SurfaceItemsJoin(*m_Pending, item))
	{
		m_Pending->m_Vertices.insert(m_Pending->m_Vertices.end(), item.m_Vertices.begin(), item.m_Vertices.end());
		if (!item.m_strText.empty())
			m_Pending->m_strText += (m_Pending->m_strText.empty() ? "" : "\n") + item.m_strText;
		return;
	}
	// The held item has to reach the recorder before the new one takes its place, or it would be
	// lost.
	Flush();
	m_Pending = std::move(item);
}

void CSurfacePaint::SetBatching(bool bBatching)
{
	// Sends the held item first, since later items go straight to the recorder and would otherwise
	// overtake it.
	if (!bBatching)
		Flush();
	m_bBatching = bBatching;
}

void CSurfacePaint::Flush()
{
	if (m_Pending)
		CDrawListRecorder::Get().Add(std::move(*m_Pending));
	// Moving the item out does not empty the optional, so without this the next Submit could join
	// onto a moved-from item.
	m_Pending.reset();
}

void CSurfacePaint::FilledRect(int x0, int y0, int x1, int y1)
{
	DrawItem_t item = PaintItem(DRAW_ITEM_QUAD_2D, m_flColour, false);
	// An empty or inverted rectangle adds no vertices, but its item is still submitted.
	if (x1 > x0 && y1 > y0)
		AppendRect(item, {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
						  static_cast<float>(y1)},
				   m_flColour);
	Submit(std::move(item));
}

void CSurfacePaint::OutlinedRect(int x0, int y0, int x1, int y1)
{
	if (x1 <= x0 || y1 <= y0)
		return;
	DrawItem_t item = PaintItem(DRAW_ITEM_QUAD_2D, m_flColour, false);
	const float flX0 = static_cast<float>(x0);
	const float flY0 = static_cast<float>(y0);
	const float flX1 = static_cast<float>(x1);
	const float flY1 = static_cast<float>(y1);
	// The top and bottom rows take the full width and the sides only the rows between, so a
	// translucent colour is not blended twice at the corners. For 0,0..4,3 the rows are y 0..1 and
	// 2..3 and the sides cover y 1..2. At a height of 1 or 2 the sides have no height left and
	// ClipSurfaceRect refuses them.
	AppendRect(item, {flX0, flY0, flX1, flY0 + 1.0f}, m_flColour);
	// A border one pixel wide or tall is each pixel once, not drawn twice over.
	if (y1 - y0 > 1)
		AppendRect(item, {flX0, flY1 - 1.0f, flX1, flY1}, m_flColour);
	AppendRect(item, {flX0, flY0 + 1.0f, flX0 + 1.0f, flY1 - 1.0f}, m_flColour);
	if (x1 - x0 > 1)
		AppendRect(item, {flX1 - 1.0f, flY0 + 1.0f, flX1, flY1 - 1.0f}, m_flColour);
	Submit(std::move(item));
}

void CSurfacePaint::Line(int x0, int y0, int x1, int y1)
{
	// The temporary arrays last until the end of this full expression, which covers the whole
	// call.
	PolyLine(std::array<int, 2>{x0, x1}.data(), std::array<int, 2>{y0, y1}.data(), 2);
}

void CSurfacePaint::PolyLine(const int *px, const int *py, int nPoints)
{
	if (!px || !py || nPoints < 2)
		return;
	DrawItem_t item = PaintItem(DRAW_ITEM_LINE_2D, m_flColour, false);
	// Each segment has its own pair of vertices, so one that is clipped away leaves a gap and does
	// not connect its neighbours.
	item.m_ePrimitive = RENDER_PRIMITIVE_LINES;
	float flDrawn[4];
	DrawnColour(m_flColour, flDrawn);
	const SurfaceClip_t clip = ActiveClip();
	for (int i = 0; i + 1 < nPoints; ++i)
	{
		// In floats: a point far out must not overflow on the way to being clipped.
		float flX0 = static_cast<float>(px[i]) + static_cast<float>(m_nOriginX) + SURFACE_PIXEL_CENTRE;
		float flY0 = static_cast<float>(py[i]) + static_cast<float>(m_nOriginY) + SURFACE_PIXEL_CENTRE;
		float flX1 = static_cast<float>(px[i + 1]) + static_cast<float>(m_nOriginX) + SURFACE_PIXEL_CENTRE;
		float flY1 = static_cast<float>(py[i + 1]) + static_cast<float>(m_nOriginY) + SURFACE_PIXEL_CENTRE;
		if (!ClipSurfaceLine(clip, flX0, flY0, flX1, flY1))
			continue;
		item.m_Vertices.push_back(SurfaceVertex(flX0, flY0, 0.0f, 0.0f, flDrawn));
		item.m_Vertices.push_back(SurfaceVertex(flX1, flY1, 0.0f, 0.0f, flDrawn));
	}
	Submit(std::move(item));
}

void CSurfacePaint::TexturedRect(const std::shared_ptr<const CTextureImage> &pImage, int x0, int y0, int x1, int y1,
								 float s0, float t0, float s1, float t1)
{
	DrawItem_t item = PaintItem(DRAW_ITEM_QUAD_2D, m_flColour, true);
	// The image has to be set before Submit, which compares it to decide whether items join.
	item.m_Shading.m_Textures[0].m_pImage = pImage;
	if (x1 > x0 && y1 > y0)
		AppendRect(item,
				   {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1), static_cast<float>(y1),
					s0, t0, s1, t1},
				   m_flColour);
	Submit(std::move(item));
}

void CSurfacePaint::TexturedPolygon(const std::shared_ptr<const CTextureImage> &pImage, int nVertices,
									const QGuiVertex_t *pVertices)
{
	if (!pVertices || nVertices < 3)
		return;
	DrawItem_t item = PaintItem(DRAW_ITEM_QUAD_2D, m_flColour, true);
	item.m_Shading.m_Textures[0].m_pImage = pImage;
	std::vector<SurfacePoint_t> points;
	points.reserve(static_cast<size_t>(nVertices));
	for (int i = 0; i < nVertices; ++i)
		points.push_back({pVertices[i].m_flPosition[0], pVertices[i].m_flPosition[1], pVertices[i].m_flTexCoord[0],
						  pVertices[i].m_flTexCoord[1]});
	// The corners must go round a convex outline in order, because both the clipping and the fan
	// rely on it.
	AppendPolygon(item, points, m_flColour);
	Submit(std::move(item));
}

DrawItem_t CSurfacePaint::GlyphRun(bool bAdditive, const std::string &text) const
{
	DrawItem_t item = PaintItem(DRAW_ITEM_TEXT_2D, m_flTextColour, true);
	// Replaces the blending PaintItem chose. The run starts without vertices: AddGlyph appends one
	// quad for each box, and the run is drawn only once it is submitted.
	item.m_Shading.m_eBlend = bAdditive ? RENDER_BLEND_ADDITIVE : RENDER_BLEND_ALPHA;
	// In the world the panel's name goes in front, as in "qgui panel 7: Hello".
	item.m_strText = m_bInWorld ? item.m_strText + ": " + text : text;
	return item;
}

void CSurfacePaint::AddGlyph(DrawItem_t &item, const SurfaceRect_t &box) const
{
	AppendRect(item, box, m_flTextColour);
}

DrawItem_t CSurfacePaint::SymbolRun(const std::string &text) const
{
	// Symbols are plain polygons without a texture, so at full alpha they are drawn opaque, unlike
	// glyphs.
	DrawItem_t item = PaintItem(DRAW_ITEM_TEXT_2D, m_flTextColour, false);
	item.m_strText = m_bInWorld ? item.m_strText + ": " + text : text;
	return item;
}

// pflCorners holds nCorners pairs of x and y as shares of the cell, with y growing downwards. In a
// cell of 20 at 100, 40 the pair 0.5, 0.25 lands on 110, 45, before the origin is added.
void CSurfacePaint::AddSymbol(DrawItem_t &item, const float *pflCorners, int nCorners, int x, int y, int nCell) const
{
	std::vector<SurfacePoint_t> points;
	points.reserve(static_cast<size_t>(nCorners));
	const float flCell = static_cast<float>(nCell);
	for (int i = 0; i < nCorners; ++i)
		points.push_back({static_cast<float>(x) + pflCorners[i * 2] * flCell,
						  static_cast<float>(y) + pflCorners[i * 2 + 1] * flCell, 0.0f, 0.0f});
	AppendPolygon(item, points, m_flTextColour);
}
