// The UI's symbol glyphs, the characters controls draw in the symbol font
// "Marlett": scroll arrows (t up, u down, w and 3 left, 4 right), the check
// box (g its face, e its upper-left edge, f its lower-right edge, a and b the
// check mark), the radio button (n its face, j and k its edges, h its dot),
// the size grip (o its light lines, p its dark ones) and the title-bar
// buttons (0 minimise, 1 maximise, r close). Each is a few convex polygons in
// a square cell one unit a side (x right, y down), drawn in the text colour.
#pragma once

#include <vector>

struct SurfaceSymbolPolygon_t
{
	// Corners in order around the polygon, x then y for each.
	std::vector<float> m_flCorners;
};

// The polygons of the character's symbol; null for a character without one.
const std::vector<SurfaceSymbolPolygon_t> *SurfaceSymbolShapes(wchar_t ch);
