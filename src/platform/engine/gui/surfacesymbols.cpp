/*
 * Builds a table from characters to polygon lists on the first lookup and hands out pointers into
 * it. Small helpers turn triangles, boxes, bars, discs and ring pieces into flat corner lists, and
 * MakeSymbolShapes combines them for each character. The table is constant once built, so later
 * lookups only search it.
 */
#include "engine/gui/surfacesymbols.h"

#include <cmath>
#include <map>
#include <numbers>

namespace
{
using SymbolShapes_t = std::vector<SurfaceSymbolPolygon_t>;

// Edges and strokes of the symbols, in cell units.
constexpr float SYMBOL_EDGE = 1.0f / 12.0f;
// In a cell 24 pixels wide an edge is 2 pixels thick and this stroke about 3.
constexpr float SYMBOL_STROKE = 0.13f;
// Twenty sides leave a disc of radius 0.45 at most about 0.006 of a cell inside the true circle.
constexpr int SYMBOL_ROUND_SIDES = 20;

SurfaceSymbolPolygon_t SymbolTriangle(float x0, float y0, float x1, float y1, float x2, float y2)
{
	return {{x0, y0, x1, y1, x2, y2}};
}

SurfaceSymbolPolygon_t SymbolBox(float x0, float y0, float x1, float y1)
{
	return {{x0, y0, x1, y0, x1, y1, x0, y1}};
}

// A bar of that thickness centred on the segment.
SurfaceSymbolPolygon_t SymbolStroke(float x0, float y0, float x1, float y1, float flThickness)
{
	// The two ends must differ, as a zero length would divide by zero below.
	const float flLength = std::hypot(x1 - x0, y1 - y0);
	// The segment's direction turned by a right angle and scaled to half the thickness. From (0,
	// 0) to (1, 0) with thickness 0.2 it is (0, 0.1), so the bar spans y from -0.1 to 0.1.
	const float flNx = -(y1 - y0) / flLength * flThickness * 0.5f;
	const float flNy = (x1 - x0) / flLength * flThickness * 0.5f;
	return {{x0 + flNx, y0 + flNy, x1 + flNx, y1 + flNy, x1 - flNx, y1 - flNy, x0 - flNx, y0 - flNy}};
}

SurfaceSymbolPolygon_t SymbolDisc(float flRadius)
{
	SurfaceSymbolPolygon_t disc;
	for (int i = 0; i < SYMBOL_ROUND_SIDES; ++i)
	{
		// Steps of 18 degrees; the first corner is not repeated at the end.
		const float flAngle = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / SYMBOL_ROUND_SIDES;
		disc.m_flCorners.push_back(0.5f + flRadius * std::cos(flAngle));
		disc.m_flCorners.push_back(0.5f + flRadius * std::sin(flAngle));
	}
	return disc;
}

// Half of the ring round the cell's centre, from flFromDegrees on by 180
// degrees (0 is to the right, angles turn clockwise on the screen).
void AddSymbolHalfRing(SymbolShapes_t &shapes, float flFromDegrees)
{
	constexpr float OUTER = 0.45f;
	// 0.45 - 0.125 = 0.325.
	constexpr float INNER = OUTER - SYMBOL_EDGE * 1.5f;
	constexpr int SEGMENTS = SYMBOL_ROUND_SIDES / 2;
	for (int i = 0; i < SEGMENTS; ++i)
	{
		// Half a ring is not convex, so it is cut into ten four-cornered pieces of 18 degrees. One
		// piece's end angle is the next one's start angle, which leaves no gaps.
		const float flA = (flFromDegrees + 180.0f * static_cast<float>(i) / SEGMENTS) * std::numbers::pi_v<float> / 180.0f;
		const float flB =
			(flFromDegrees + 180.0f * static_cast<float>(i + 1) / SEGMENTS) * std::numbers::pi_v<float> / 180.0f;
		shapes.push_back({{0.5f + OUTER * std::cos(flA), 0.5f + OUTER * std::sin(flA), 0.5f + OUTER * std::cos(flB),
						   0.5f + OUTER * std::sin(flB), 0.5f + INNER * std::cos(flB), 0.5f + INNER * std::sin(flB),
						   0.5f + INNER * std::cos(flA), 0.5f + INNER * std::sin(flA)}});
	}
}

// Three diagonal lines in the lower-right corner, moved by flShift.
void AddSymbolGripLines(SymbolShapes_t &shapes, float flShift)
{
	// Each line runs at 45 degrees from the bottom edge to the right edge, such as (0.25, 0.95) to
	// (0.95, 0.25) without a shift. A larger flAt gives a shorter line nearer the corner.
	for (float flAt : {0.25f, 0.5f, 0.75f})
		shapes.push_back(SymbolStroke(flAt + flShift, 0.95f, 0.95f, flAt + flShift, SYMBOL_EDGE));
}

std::map<wchar_t, SymbolShapes_t> MakeSymbolShapes()
{
	std::map<wchar_t, SymbolShapes_t> symbols;
	symbols[L't'] = {SymbolTriangle(0.5f, 0.3f, 0.8f, 0.65f, 0.2f, 0.65f)};
	symbols[L'u'] = {SymbolTriangle(0.2f, 0.35f, 0.8f, 0.35f, 0.5f, 0.7f)};
	symbols[L'w'] = {SymbolTriangle(0.3f, 0.5f, 0.65f, 0.2f, 0.65f, 0.8f)};
	symbols[L'3'] = symbols[L'w'];
	symbols[L'4'] = {SymbolTriangle(0.35f, 0.2f, 0.7f, 0.5f, 0.35f, 0.8f)};

	symbols[L'g'] = {SymbolBox(0.1f, 0.1f, 0.9f, 0.9f)};
	// The upright bar starts where the top bar ends, so a translucent colour is not blended twice
	// in the corner. The next symbol's bars meet the same way.
	symbols[L'e'] = {SymbolBox(0.1f, 0.1f, 0.9f, 0.1f + SYMBOL_EDGE),
					 SymbolBox(0.1f, 0.1f + SYMBOL_EDGE, 0.1f + SYMBOL_EDGE, 0.9f)};
	symbols[L'f'] = {SymbolBox(0.1f, 0.9f - SYMBOL_EDGE, 0.9f, 0.9f),
					 SymbolBox(0.9f - SYMBOL_EDGE, 0.1f, 0.9f, 0.9f - SYMBOL_EDGE)};
	symbols[L'a'] = {SymbolStroke(0.25f, 0.5f, 0.43f, 0.7f, SYMBOL_STROKE),
					 SymbolStroke(0.43f, 0.7f, 0.78f, 0.28f, SYMBOL_STROKE)};
	symbols[L'b'] = symbols[L'a'];

	// The same radius as the half rings' outer side, so they lie along the rim of this face.
	symbols[L'n'] = {SymbolDisc(0.45f)};
	symbols[L'h'] = {SymbolDisc(0.18f)};
	// From 135 degrees, at the lower left, over the left and top to 315 at the upper right. The
	// next call covers the other half, and the two together close the ring.
	AddSymbolHalfRing(symbols[L'j'], 135.0f);
	AddSymbolHalfRing(symbols[L'k'], -45.0f);

	AddSymbolGripLines(symbols[L'o'], SYMBOL_EDGE);
	AddSymbolGripLines(symbols[L'p'], 0.0f);

	symbols[L'0'] = {SymbolBox(0.2f, 0.7f, 0.65f, 0.7f + 2.0f * SYMBOL_EDGE)};
	// The top bar is twice as thick as the others. The sides start beneath it and the bottom bar
	// fits between them, so no two boxes overlap.
	symbols[L'1'] = {SymbolBox(0.15f, 0.15f, 0.85f, 0.15f + 2.0f * SYMBOL_EDGE),
					 SymbolBox(0.15f, 0.15f + 2.0f * SYMBOL_EDGE, 0.15f + SYMBOL_EDGE, 0.85f),
					 SymbolBox(0.85f - SYMBOL_EDGE, 0.15f + 2.0f * SYMBOL_EDGE, 0.85f, 0.85f),
					 SymbolBox(0.15f + SYMBOL_EDGE, 0.85f - SYMBOL_EDGE, 0.85f - SYMBOL_EDGE, 0.85f)};
	symbols[L'r'] = {SymbolStroke(0.22f, 0.22f, 0.78f, 0.78f, SYMBOL_STROKE),
					 SymbolStroke(0.78f, 0.22f, 0.22f, 0.78f, SYMBOL_STROKE)};
	return symbols;
}
} // namespace

const std::vector<SurfaceSymbolPolygon_t> *SurfaceSymbolShapes(wchar_t ch)
{
	// Built once, even if several threads make the first call; the pointers returned stay valid
	// until the program's static objects are destroyed.
	static const std::map<wchar_t, SymbolShapes_t> s_Symbols = MakeSymbolShapes();
	auto found = s_Symbols.find(ch);
	return found == s_Symbols.end() ? nullptr : &found->second;
}
