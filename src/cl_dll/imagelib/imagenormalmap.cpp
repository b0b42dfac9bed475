/*
 * Derives normals from height differences, renormalises them, and rebiases their bytes for the
 * signed formats. Vectors pass through WriteNormal, which stores a component as an unsigned byte
 * around 128; the signed converters work on bytes alone and subtract 127.
 */
#include "cl_dll/imagelib/imagenormalmap.h"

#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cstddef>

namespace ImageLib
{
namespace
{
uint8_t NormalComponentByte(float flComponent)
{
	// -1, 0 and 1 become 1, 128 and 255; the clamp guards the conversion against values outside a
	// byte.
	return static_cast<uint8_t>(std::clamp(flComponent * 127.0f + 128.0f, 0.0f, 255.0f));
}

// Takes the vector by value, so normalising it does not touch the caller's copy. The alpha byte is
// left to the caller.
void WriteNormal(uint8_t *pDst, Vector normal)
{
	VectorNormalize(normal);
	pDst[0] = NormalComponentByte(normal.x);
	pDst[1] = NormalComponentByte(normal.y);
	pDst[2] = NormalComponentByte(normal.z);
}

size_t NormalMapPixelCount(int nWidth, int nHeight)
{
	return static_cast<size_t>(std::max(nWidth, 0)) * static_cast<size_t>(std::max(nHeight, 0));
}

uint8_t NormalSignedByte(uint8_t nValue)
{
	// The result wraps to a byte: 127 gives 0, and 0 gives 129, the bit pattern of -127.
	return static_cast<uint8_t>(nValue - 127);
}
} // namespace

void ConvertHeightMapToNormalMap(const uint8_t *pSrc, uint8_t *pDst, int nWidth, int nHeight, float flBumpScale)
{
	if (nWidth < 1 || nHeight < 1)
		return;
	const float flScale = flBumpScale / 255.0f;
	// The distance between neighbouring pixels, with the longer side of the map taken as 1.
	const float flUnit = 1.0f / static_cast<float>(std::max(nWidth, nHeight));
	for (int y = 0; y < nHeight; ++y)
	{
		for (int x = 0; x < nWidth; ++x)
		{
			const uint8_t *pHere = pSrc + (static_cast<ptrdiff_t>(y) * nWidth + x) * 2;
			const float flH0 = pHere[0];
			// The remainder takes the last column back to column 0. In a map one pixel wide the
			// neighbour is the pixel itself, so the slope is 0.
			const float flHx = pSrc[(static_cast<ptrdiff_t>(y) * nWidth + (x + 1) % nWidth) * 2];
			const float flHy = pSrc[(static_cast<ptrdiff_t>((y + 1) % nHeight) * nWidth + x) * 2];
			const float dx = (flHx - flH0) * flScale;
			const float dy = (flHy - flH0) * flScale;
			uint8_t *pOut = pDst + (static_cast<ptrdiff_t>(y) * nWidth + x) * 4;
			// This is the cross product of the steps (unit, 0, dx) and (0, unit, dy). Equal
			// heights leave only z, which is stored as 128, 128, 255.
			WriteNormal(pOut, Vector(-dx * flUnit, -dy * flUnit, flUnit * flUnit));
			pOut[3] = pHere[1];
		}
	}
}

void NormalizeNormalMap(uint8_t *pRGBA, int nCount)
{
	for (int i = 0; i < nCount; ++i, pRGBA += 4)
	{
		// Reverses the encoding of NormalComponentByte: 128 reads as 0 and 255 as 1. All three
		// bytes are read before WriteNormal overwrites them.
		const Vector normal((pRGBA[0] - 128.0f) / 127.0f, (pRGBA[1] - 128.0f) / 127.0f, (pRGBA[2] - 128.0f) / 127.0f);
		WriteNormal(pRGBA, normal);
	}
}

void ConvertNormalMapToUVWQ8888(const uint8_t *pSrc, int nWidth, int nHeight, uint8_t *pDst)
{
	const size_t nPixels = NormalMapPixelCount(nWidth, nHeight);
	for (size_t i = 0; i < nPixels; ++i, pSrc += 4, pDst += 4)
	{
		pDst[0] = NormalSignedByte(pSrc[0]);
		pDst[1] = NormalSignedByte(pSrc[1]);
		pDst[2] = NormalSignedByte(pSrc[2]);
		pDst[3] = NormalSignedByte(pSrc[3]);
	}
}

void ConvertNormalMapToUVLX8888(const uint8_t *pSrc, int nWidth, int nHeight, uint8_t *pDst)
{
	const size_t nPixels = NormalMapPixelCount(nWidth, nHeight);
	for (size_t i = 0; i < nPixels; ++i, pSrc += 4, pDst += 4)
	{
		pDst[0] = NormalSignedByte(pSrc[0]);
		pDst[1] = NormalSignedByte(pSrc[1]);
		// Alpha is copied without the bias, and before byte 3 is overwritten, which matters if
		// both pointers name the same image.
		pDst[2] = pSrc[3];
		pDst[3] = 255;
	}
}

void ConvertNormalMapToUV88(const uint8_t *pSrc, int nWidth, int nHeight, uint8_t *pDst)
{
	const size_t nPixels = NormalMapPixelCount(nWidth, nHeight);
	for (size_t i = 0; i < nPixels; ++i, pSrc += 4, pDst += 2)
	{
		pDst[0] = NormalSignedByte(pSrc[0]);
		pDst[1] = NormalSignedByte(pSrc[1]);
	}
}
} // namespace ImageLib
