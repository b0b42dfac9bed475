// Gamma tables of the image library: the linearisation table the resampler
// filters colour through, and the gamma copy of an image whose size stays.
#pragma once

#include <cstdint>

namespace ImageLib
{
// 256 entries, (i / 255) ^ flSrcGamma x 255; rebuilt when the gamma changes.
const float *GetLinearisationTable(float flSrcGamma);

// Copies nWidth x nHeight RGBA8888 pixels from pSrc to pDst, mapping red, green
// and blue through (i / 255) ^ (flSrcGamma / flDstGamma) when the gammas differ
// (the target's alpha bytes are then left as they were).
void GammaCorrectRGBA8888(const uint8_t *pSrc, uint8_t *pDst, int nWidth, int nHeight, float flSrcGamma,
						  float flDstGamma);
} // namespace ImageLib
