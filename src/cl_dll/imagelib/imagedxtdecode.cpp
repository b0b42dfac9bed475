/*
 * Decodes DXT1 and DXT5 images straight into any of nine uncompressed formats, without an
 * intermediate image. DecodeBlockImage walks the blocks in row order, and DecodeBlock first fills
 * the shared palette tables for a block and then writes its pixels. Colour is written before
 * alpha, because for 16-bit targets the alpha step edits the word already stored. Its widening and
 * blending truncate, so results can differ slightly from those of BlockDecompressImage.
 */
#include "cl_dll/imagelib/imagedxtdecode.h"

#include "cl_dll/imagelib/imagepixelpacking.h"

#include <algorithm>
#include <cstddef>

namespace ImageLib
{
namespace
{
struct DecodedTexel
{
	uint8_t r, g, b, a;
};

// The decoder's palette and index scratch, kept between calls.
DecodedTexel s_DecodePalette[4];
// These hold one block at a time: BuildAlphaPalette rewrites them all for each DXT5 block, and a
// DXT1 block neither fills nor reads them.
uint8_t s_DecodeAlphas[8];
uint8_t s_DecodeAlphaIndices[16];

DecodedTexel WidenEndpoint(unsigned nWord)
{
	// The low bits are left at zero instead of repeating the top ones, so the largest values are
	// 248 for red and blue and 252 for green.
	return {static_cast<uint8_t>((nWord >> 11) << 3), static_cast<uint8_t>(((nWord >> 5) & 63) << 2),
			static_cast<uint8_t>((nWord & 31) << 3), 255};
}

uint8_t BlendDecoded(unsigned a, unsigned b, unsigned wa, unsigned wb, unsigned div)
{
	// The division drops the remainder: 248 and 0 with weights 2 and 1 give 496 / 3 = 165.
	return static_cast<uint8_t>((wa * a + wb * b) / div);
}

DecodedTexel BlendTexels(const DecodedTexel &e0, const DecodedTexel &e1, unsigned w0, unsigned w1, unsigned nDiv)
{
	return {BlendDecoded(e0.r, e1.r, w0, w1, nDiv), BlendDecoded(e0.g, e1.g, w0, w1, nDiv),
			BlendDecoded(e0.b, e1.b, w0, w1, nDiv), 255};
}

void BuildColourPalette(const uint8_t *pBlock)
{
	const unsigned w0 = ReadPixelWord(pBlock);
	const unsigned w1 = ReadPixelWord(pBlock + 2);
	const DecodedTexel e0 = WidenEndpoint(w0);
	const DecodedTexel e1 = WidenEndpoint(w1);
	s_DecodePalette[0] = e0;
	s_DecodePalette[1] = e1;
	// The order of the packed words selects the palette size. A first word that is not larger
	// gives the midpoint and a transparent fourth entry; its alpha of 0 reaches only formats that
	// store alpha, and the others receive its colour 0, 255, 255.
	if (w0 > w1)
	{
		s_DecodePalette[2] = BlendTexels(e0, e1, 2, 1, 3);
		s_DecodePalette[3] = BlendTexels(e0, e1, 1, 2, 3);
		return;
	}
	s_DecodePalette[2] = BlendTexels(e0, e1, 1, 1, 2);
	s_DecodePalette[3] = {0, 255, 255, 0};
}

void BuildAlphaPalette(const uint8_t *pBlock)
{
	const unsigned a0 = pBlock[0];
	const unsigned a1 = pBlock[1];
	s_DecodeAlphas[0] = static_cast<uint8_t>(a0);
	s_DecodeAlphas[1] = static_cast<uint8_t>(a1);
	// A larger first value gives six blends; otherwise there are four, and the last two entries
	// are fixed at 0 and 255. For 255 and 0 the first blend is 1530 / 7 = 218, without rounding.
	if (a1 < a0)
	{
		for (unsigned k = 1; k <= 6; ++k)
			s_DecodeAlphas[k + 1] = BlendDecoded(a0, a1, 7 - k, k, 7);
	}
	else
	{
		for (unsigned k = 1; k <= 4; ++k)
			s_DecodeAlphas[k + 1] = BlendDecoded(a0, a1, 5 - k, k, 5);
		s_DecodeAlphas[6] = 0;
		s_DecodeAlphas[7] = 255;
	}
	// Two groups of eight 3-bit indices, each group in three bytes, lowest bits first.
	for (int nGroup = 0; nGroup < 2; ++nGroup)
	{
		const uint8_t *p = pBlock + 2 + 3 * nGroup;
		const uint32_t nBits = p[0] | (p[1] << 8) | (p[2] << 16);
		for (int i = 0; i < 8; ++i)
			s_DecodeAlphaIndices[nGroup * 8 + i] = static_cast<uint8_t>((nBits >> (3 * i)) & 7);
	}
}

void WriteDecodedColour(uint8_t *p, ImageFormat format, const DecodedTexel &t)
{
	// The cases must cover the formats IsBlockDecodeTarget accepts, since the default writes
	// nothing.
	switch (format)
	{
	case IMAGE_FORMAT_RGBA8888: p[0] = t.r, p[1] = t.g, p[2] = t.b, p[3] = t.a; break;
	case IMAGE_FORMAT_RGB888: p[0] = t.r, p[1] = t.g, p[2] = t.b; break;
	case IMAGE_FORMAT_BGR888: p[0] = t.b, p[1] = t.g, p[2] = t.r; break;
	case IMAGE_FORMAT_BGRA8888:
	case IMAGE_FORMAT_BGRX8888: p[0] = t.b, p[1] = t.g, p[2] = t.r, p[3] = t.a; break;
	case IMAGE_FORMAT_BGR565: WritePixelWord(p, PackBGR565(t.r, t.g, t.b)); break;
	case IMAGE_FORMAT_BGRX5551:
	case IMAGE_FORMAT_BGRA5551: WritePixelWord(p, PackBGRA5551(t.r, t.g, t.b, t.a)); break;
	case IMAGE_FORMAT_BGRA4444: WritePixelWord(p, PackBGRA4444(t.r, t.g, t.b, t.a)); break;
	default: break;
	}
}

// The interpolated alpha written over the colour's.
void WriteDecodedAlpha(uint8_t *p, ImageFormat format, unsigned a)
{
	switch (format)
	{
	case IMAGE_FORMAT_RGBA8888:
	case IMAGE_FORMAT_BGRA8888:
	case IMAGE_FORMAT_BGRX8888: p[3] = static_cast<uint8_t>(a); break;
	case IMAGE_FORMAT_BGRX5551:
	// Keeps the 15 colour bits and puts the top bit of alpha above them, so 127 stores 0 and 128
	// stores 1.
	case IMAGE_FORMAT_BGRA5551: WritePixelWord(p, (ReadPixelWord(p) & 0x7FFF) | ((a >> 7) << 15)); break;
	// Only the upper four bits of alpha fit: 200 is stored as 12.
	case IMAGE_FORMAT_BGRA4444: WritePixelWord(p, (ReadPixelWord(p) & 0x0FFF) | ((a >> 4) << 12)); break;
	default: break;
	}
}

// One block into the pixels of the target that lie inside the image.
void DecodeBlock(const uint8_t *pBlock, bool bAlpha, uint8_t *pDst, ImageFormat format, int nPixelBytes, int nPitch,
				 int nColumns, int nRows)
{
	// In DXT5 the alpha half comes first, and the colour half starts at byte 8.
	if (bAlpha)
		BuildAlphaPalette(pBlock);
	const uint8_t *pColour = bAlpha ? pBlock + 8 : pBlock;
	BuildColourPalette(pColour);
	for (int y = 0; y < nRows; ++y)
	{
		const unsigned nRowIndices = pColour[4 + y];
		uint8_t *p = pDst + static_cast<ptrdiff_t>(y) * nPitch;
		for (int x = 0; x < nColumns; ++x, p += nPixelBytes)
		{
			WriteDecodedColour(p, format, s_DecodePalette[(nRowIndices >> (2 * x)) & 3]);
			// Replaces the alpha that came from the colour palette, so in DXT5 a transparent
			// fourth entry does not make a pixel transparent.
			if (bAlpha)
				WriteDecodedAlpha(p, format, s_DecodeAlphas[s_DecodeAlphaIndices[y * 4 + x]]);
		}
	}
}
} // namespace

bool IsBlockDecodeTarget(ImageFormat format)
{
	// ChooseBlockPath asks this too, so a format added here is at once reported as convertible and
	// needs its cases in WriteDecodedColour and, if it stores alpha, WriteDecodedAlpha.
	switch (format)
	{
	case IMAGE_FORMAT_RGBA8888:
	case IMAGE_FORMAT_RGB888:
	case IMAGE_FORMAT_BGR888:
	case IMAGE_FORMAT_BGRA8888:
	case IMAGE_FORMAT_BGRX8888:
	case IMAGE_FORMAT_BGR565:
	case IMAGE_FORMAT_BGRX5551:
	case IMAGE_FORMAT_BGRA5551:
	case IMAGE_FORMAT_BGRA4444: return true;
	default: return false;
	}
}

bool DecodeBlockImage(const uint8_t *pSrc, ImageFormat srcFormat, uint8_t *pDst, ImageFormat dstFormat, int nWidth,
					  int nHeight)
{
	// Refuses before anything is written; DXT3 is turned away here because DecodeBlock knows only
	// the interpolated alpha half.
	if ((srcFormat != IMAGE_FORMAT_DXT1 && srcFormat != IMAGE_FORMAT_DXT5) || !IsBlockDecodeTarget(dstFormat))
		return false;
	const bool bAlpha = srcFormat == IMAGE_FORMAT_DXT5;
	const int nBlockBytes = bAlpha ? 16 : 8;
	const int nPixelBytes = SizeInBytes(dstFormat);
	// Target rows are packed, which is why the block paths accept only strides of 0.
	const int nPitch = nWidth * nPixelBytes;
	// Blocks at the right and bottom edges write only the pixels inside the image.
	for (int by = 0; by < nHeight; by += 4)
	{
		// The source advances by a whole block even where the image cuts it off, so a 2 x 2 image
		// still reads one full block.
		for (int bx = 0; bx < nWidth; bx += 4, pSrc += nBlockBytes)
		{
			uint8_t *pBlockDst = pDst + static_cast<ptrdiff_t>(by) * nPitch + static_cast<ptrdiff_t>(bx) * nPixelBytes;
			DecodeBlock(pSrc, bAlpha, pBlockDst, dstFormat, nPixelBytes, nPitch, std::min(4, nWidth - bx),
						std::min(4, nHeight - by));
		}
	}
	return true;
}
} // namespace ImageLib
