// The outline of a brush's face: the brush's corners that lie on the face's
// plane, in order around it.
#pragma once

#include "engine/level/brush.h"

#include <vector>

// Corners of face nFace (0 .. FaceCount-1) in order around its normal; fewer
// than three for a face that touches the brush only along an edge or a corner.
std::vector<Vector> BrushFaceWinding(const CBrush &brush, int nFace);
