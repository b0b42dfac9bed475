// The 8-byte colour half of a block: two 5:6:5 words and 32 bits of indices.
#pragma once

#include "cl_dll/imagelib/blockcolourtypes.h"

namespace ImageLib
{
// nSlots[p] is the collected-colour number of block pixel p (row-major), or -1 for
// a transparent pixel or one outside the image (index 3).
void WriteColourPart(const ColourFitResult &fit, const int nSlots[BLOCK_PIXELS], uint8_t *pOut);
} // namespace ImageLib
