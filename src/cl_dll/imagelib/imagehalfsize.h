// Box reduction of an image to (about) half its size, per format.
#pragma once

#include "cl_dll/imagelib/imageformat.h"

#include <cstdint>

namespace ImageLib
{
// Averages 2 x 2 source blocks (or pairs along a side of 1) into the target,
// which must be no larger than the source. Formats of 1, 2, 3 or 4 byte channels
// are averaged; the packed, swizzled and intensity-alpha formats are left alone
// (true); P8, the block and the 16-bit-channel formats have no entry (false).
bool HalfSizeDownsample(const uint8_t *pSrc, uint8_t *pDst, ImageFormat format, int nSrcWidth, int nSrcHeight,
						int nDstWidth, int nDstHeight);
} // namespace ImageLib
