// The surfaces a brush model shows: what its faces are drawn with, leaving out
// faces that only collide.
#pragma once

#include "engine/level/brushmodel.h"

#include <string>
#include <vector>

// The surface of a face that is not drawn (letter case is ignored).
constexpr const char *NODRAW_SURFACE_NAME = "nodraw";

// Each distinct surface name of the brushes' faces (names that differ only in
// letter case count once), the not-drawn surface left out, in the order first met.
std::vector<std::string> DrawnSurfaceNames(const CBrushModel &brushes);
