// Normal maps: made from a height map, renormalised, and turned into the signed
// two- and four-channel formats.
#pragma once

#include <cstdint>

namespace ImageLib
{
// pSrc holds IA88 pixels (height, alpha); pDst receives RGBA8888 normals, each
// component x 127 + 128, with the source alpha. The map wraps at its edges.
void ConvertHeightMapToNormalMap(const uint8_t *pSrc, uint8_t *pDst, int nWidth, int nHeight, float flBumpScale);
// Renormalises nCount RGBA8888 normals in place; alpha is kept.
void NormalizeNormalMap(uint8_t *pRGBA, int nCount);
// Signed forms (bytes less 127): (R, G, B, A) of UVWQ8888, (R, G, A, 255) of
// UVLX8888, (R, G) of UV88.
void ConvertNormalMapToUVWQ8888(const uint8_t *pSrc, int nWidth, int nHeight, uint8_t *pDst);
void ConvertNormalMapToUVLX8888(const uint8_t *pSrc, int nWidth, int nHeight, uint8_t *pDst);
void ConvertNormalMapToUV88(const uint8_t *pSrc, int nWidth, int nHeight, uint8_t *pDst);
} // namespace ImageLib
