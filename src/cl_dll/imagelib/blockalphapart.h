// The 8-byte alpha half of DXT3 (explicit 4-bit) and DXT5 (interpolated) blocks.
#pragma once

#include "cl_dll/imagelib/blockcolourtypes.h"

namespace ImageLib
{
// flAlphas[p] is block pixel p's alpha in 0 .. 1 (row-major); bInside[p] whether
// the pixel lies inside the image.
void WriteExplicitAlphaPart(const float flAlphas[BLOCK_PIXELS], const bool bInside[BLOCK_PIXELS], uint8_t *pOut);
void WriteInterpolatedAlphaPart(const float flAlphas[BLOCK_PIXELS], const bool bInside[BLOCK_PIXELS], uint8_t *pOut);
} // namespace ImageLib
