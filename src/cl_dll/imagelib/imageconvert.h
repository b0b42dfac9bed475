// Conversion of whole images between formats, and of a full-size RGBA8888 image
// into a target format with a chain of mip levels.
#pragma once

#include "cl_dll/imagelib/imageformat.h"

#include <cstdint>

namespace ImageLib
{
// The widest row converted between two different uncompressed formats.
constexpr int IMAGE_WORKING_ROW_PIXELS = 2048;

// Converts nWidth x nHeight pixels; strides are in bytes, 0 meaning a packed row
// of that side. Encoding into or decoding from a block format (DXT1, DXT3, DXT5)
// needs strides of 0 and each side below 4 or a multiple of 4, so that the blocks
// are the ones GetMemRequired counts; a block image copied to its own format takes
// GetMemRequired bytes. False, with nothing written, for a pairing it cannot
// convert (DXT3 decodes to nothing), a missing row converter, sides below 1 or a
// row wider than IMAGE_WORKING_ROW_PIXELS between two different uncompressed formats.
bool ConvertImageFormat(const uint8_t *pSrc, ImageFormat srcFormat, uint8_t *pDst, ImageFormat dstFormat, int nWidth,
						int nHeight, int nSrcStride = 0, int nDstStride = 0);
// Whether ConvertImageFormat would convert with these arguments.
bool CanConvertImageFormat(ImageFormat srcFormat, ImageFormat dstFormat, int nWidth, int nHeight, int nSrcStride = 0,
						   int nDstStride = 0);

// Writes nMipCount levels (0: down to 1 x 1; a larger count repeats 1 x 1) of the
// nWidth x nHeight RGBA8888 image back to back at pDst, each filtered from the
// full-size image with a wrapping box filter between the two gammas. False, with
// nothing written, when a level cannot be made: a mip chain needs power-of-two
// sides, and each level must convert to the format.
bool ConvertToFormatWithMips(const uint8_t *pRGBA, uint8_t *pDst, int nWidth, int nHeight, ImageFormat dstFormat,
							 float flSrcGamma, float flDstGamma, int nMipCount);
} // namespace ImageLib
