// Row converters between each format that has a memory layout of its own and the
// RGBA8888 working format all conversions go through.
#pragma once

#include "cl_dll/imagelib/imageformat.h"

#include <cstdint>

namespace ImageLib
{
// nCount source pixels to nCount RGBA8888 pixels.
using PixelRowToWorkingFn = void (*)(const uint8_t *pSrc, uint8_t *pRGBA, int nCount);
// nCount RGBA8888 pixels to nCount target pixels.
using PixelRowFromWorkingFn = void (*)(const uint8_t *pRGBA, uint8_t *pDst, int nCount);

// Null for a format without a converter in that direction (RGB565, P8, the block
// formats and the two 16-bit-channel formats).
PixelRowToWorkingFn FindRowToWorking(ImageFormat format);
PixelRowFromWorkingFn FindRowFromWorking(ImageFormat format);
} // namespace ImageLib
