/*
 * Writes single pixels in various formats from four RGBA bytes. The colour writers replace the
 * whole target pixel, while the two 16-bit alpha writers read the stored word and change part of
 * it, so the colour must already be there.
 */
#include "cl_dll/imagelib/imagepixelsetters.h"

#include "cl_dll/imagelib/imagepixelpacking.h"

#include <cstring>

namespace ImageLib
{
void SetPixelCopy32(uint8_t *pDst, const uint8_t *pRGBA)
{
	std::memcpy(pDst, pRGBA, 4);
}

void SetPixelAlphaByte(uint8_t *pDst, const uint8_t *pRGBA)
{
	pDst[0] = pRGBA[3];
}

void SetPixelBGRA8888(uint8_t *pDst, const uint8_t *pRGBA)
{
	// Source and target must be different memory, or red would be lost before it is read.
	pDst[0] = pRGBA[2];
	pDst[1] = pRGBA[1];
	pDst[2] = pRGBA[0];
	pDst[3] = pRGBA[3];
}

void SetPixelBGR888(uint8_t *pDst, const uint8_t *pRGBA)
{
	pDst[0] = pRGBA[2];
	pDst[1] = pRGBA[1];
	pDst[2] = pRGBA[0];
}

void SetPixelRGB888(uint8_t *pDst, const uint8_t *pRGBA)
{
	pDst[0] = pRGBA[0];
	pDst[1] = pRGBA[1];
	pDst[2] = pRGBA[2];
}

void SetPixelBGR565(uint8_t *pDst, const uint8_t *pRGBA)
{
	WritePixelWord(pDst, PackBGR565(pRGBA[0], pRGBA[1], pRGBA[2]));
}

void SetPixelBGRA5551(uint8_t *pDst, const uint8_t *pRGBA)
{
	WritePixelWord(pDst, PackBGRA5551(pRGBA[0], pRGBA[1], pRGBA[2], pRGBA[3]));
}

void SetPixelBGRA4444(uint8_t *pDst, const uint8_t *pRGBA)
{
	WritePixelWord(pDst, PackBGRA4444(pRGBA[0], pRGBA[1], pRGBA[2], pRGBA[3]));
}

void SetPixelAlphaBGRA5551(uint8_t *pDst, const uint8_t *pRGBA)
{
	// Alpha from 128 up sets the top bit: word 0x1234 with alpha 200 becomes 0x9234.
	WritePixelWord(pDst, (ReadPixelWord(pDst) & 0x7FFFu) | ((pRGBA[3] >> 7u) << 15));
}

void SetPixelAlphaBGRA4444(uint8_t *pDst, const uint8_t *pRGBA)
{
	// Alpha keeps its upper four bits: word 0x1234 with alpha 200 becomes 0xC234.
	WritePixelWord(pDst, (ReadPixelWord(pDst) & 0x0FFFu) | ((pRGBA[3] >> 4u) << 12));
}
} // namespace ImageLib
