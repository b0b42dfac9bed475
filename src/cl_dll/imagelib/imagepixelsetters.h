// One-pixel writers from an RGBA8888 pixel, with the packing of the row converters.
#pragma once

#include <cstdint>

namespace ImageLib
{
void SetPixelCopy32(uint8_t *pDst, const uint8_t *pRGBA);
void SetPixelAlphaByte(uint8_t *pDst, const uint8_t *pRGBA);
void SetPixelBGRA8888(uint8_t *pDst, const uint8_t *pRGBA);
void SetPixelBGR888(uint8_t *pDst, const uint8_t *pRGBA);
void SetPixelRGB888(uint8_t *pDst, const uint8_t *pRGBA);
void SetPixelBGR565(uint8_t *pDst, const uint8_t *pRGBA);
void SetPixelBGRA5551(uint8_t *pDst, const uint8_t *pRGBA);
void SetPixelBGRA4444(uint8_t *pDst, const uint8_t *pRGBA);
// Only the alpha bits of the 16-bit word; the colour bits stay.
void SetPixelAlphaBGRA5551(uint8_t *pDst, const uint8_t *pRGBA);
void SetPixelAlphaBGRA4444(uint8_t *pDst, const uint8_t *pRGBA);
} // namespace ImageLib
