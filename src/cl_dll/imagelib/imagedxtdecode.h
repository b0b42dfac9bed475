// Decoding of DXT1 and DXT5 images into the uncompressed formats a block image
// converts to (RGBA8888, RGB888, BGR888, BGRA8888, BGRX8888, BGR565, BGRX5551,
// BGRA5551, BGRA4444). The source holds one block per 4 x 4 pixels, row-major.
#pragma once

#include "cl_dll/imagelib/imageformat.h"

#include <cstdint>

namespace ImageLib
{
// True for the nine targets a DXT1 or DXT5 image decodes into.
bool IsBlockDecodeTarget(ImageFormat format);
// Decodes a DXT1 or DXT5 image of nWidth x nHeight into pDst (rows packed);
// false for another source format or target.
bool DecodeBlockImage(const uint8_t *pSrc, ImageFormat srcFormat, uint8_t *pDst, ImageFormat dstFormat, int nWidth,
					  int nHeight);
} // namespace ImageLib
