// Turns and mirrors of square images of an uncompressed format (side n pixels).
// Each returns false for a block format and writes nothing for a side of 1 or less.
#pragma once

#include "cl_dll/imagelib/imageformat.h"

#include <cstdint>

namespace ImageLib
{
// pDst pixel (row y, column x) = pSrc pixel (row x, column n - 1 - y).
bool RotateImage90(const uint8_t *pSrc, uint8_t *pDst, int nSide, ImageFormat format);
// The quarter turn into pDst, then once more in place.
bool RotateImage180(const uint8_t *pSrc, uint8_t *pDst, int nSide, ImageFormat format);
bool FlipImageVertically(uint8_t *pImage, int nSide, ImageFormat format);
bool FlipImageHorizontally(uint8_t *pImage, int nSide, ImageFormat format);
bool TransposeImage(uint8_t *pImage, int nSide, ImageFormat format);
} // namespace ImageLib
