/*
 * Converts rows of pixels between stored layouts and a four-byte R, G, B, A working pixel. A
 * caller asks FindRowToWorking for a reader and FindRowFromWorking for a writer, and chains the
 * two through a working row to get from one format to another. Both look the format up in a
 * constant table whose entries stand in the order of the format's numeric value. Layouts that
 * differ just in byte order share templates that take the byte positions as arguments. The
 * converters keep no state and check neither pointers nor buffer sizes, so the caller must provide
 * room for nCount pixels on both sides.
 */
#include "cl_dll/imagelib/imagerowconvert.h"

#include "cl_dll/imagelib/imagepixelpacking.h"

#include <cstddef>
#include <cstring>

namespace ImageLib
{
namespace
{
// Widening of 5- and 6-bit fields with the top bits repeated below.
inline uint8_t WidenFive(unsigned v)
{
	// Repeating the top bits makes the range reach both ends: 31 becomes 248 | 7 = 255, 16 becomes
	// 128 | 4 = 132, and 0 stays 0.
	return static_cast<uint8_t>((v << 3) | (v >> 2));
}

inline uint8_t WidenSix(unsigned v)
{
	// The same with two spare bits: 63 becomes 252 | 3 = 255, 32 becomes 128 | 2 = 130.
	return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// The channels arrive by value, so a caller's source bytes are all read before the first byte is
// written. Values are cut to their low 8 bits, not clamped.
inline void PutWorkingPixel(uint8_t *p, unsigned r, unsigned g, unsigned b, unsigned a)
{
	p[0] = static_cast<uint8_t>(r);
	p[1] = static_cast<uint8_t>(g);
	p[2] = static_cast<uint8_t>(b);
	p[3] = static_cast<uint8_t>(a);
}

// Four bytes each way, in the order of the source pixel's bytes that become R,
// G, B and A.
template <int R, int G, int B, int A>
void ShuffleFourToWorking(const uint8_t *pSrc, uint8_t *pRGBA, int nCount)
{
	// The arguments are source positions: with <1, 2, 3, 0> the bytes A, R, G, B are read as R
	// from byte 1, G from 2, B from 3 and A from 0.
	for (int i = 0; i < nCount; ++i, pSrc += 4, pRGBA += 4)
		PutWorkingPixel(pRGBA, pSrc[R], pSrc[G], pSrc[B], pSrc[A]);
}

// Serves the formats whose four bytes pass through unchanged, whatever their channels mean; the
// two rows must not overlap, as memcpy requires.
void CopyFourToWorking(const uint8_t *pSrc, uint8_t *pRGBA, int nCount)
{
	std::memcpy(pRGBA, pSrc, static_cast<size_t>(nCount) * 4);
}

template <int R, int G, int B>
void ThreeToWorking(const uint8_t *pSrc, uint8_t *pRGBA, int nCount)
{
	// The source has no alpha, so the pixel becomes opaque.
	for (int i = 0; i < nCount; ++i, pSrc += 3, pRGBA += 4)
		PutWorkingPixel(pRGBA, pSrc[R], pSrc[G], pSrc[B], 255);
}

template <int R, int G, int B>
void BlueScreenToWorking(const uint8_t *pSrc, uint8_t *pRGBA, int nCount)
{
	for (int i = 0; i < nCount; ++i, pSrc += 3, pRGBA += 4)
	{
		// The match is exact: (0, 0, 255) turns into transparent black, while (0, 0, 254) stays an
		// opaque blue. R, G and B are positions, so the test holds for both byte orders.
		if (pSrc[R] == 0 && pSrc[G] == 0 && pSrc[B] == 255)
			PutWorkingPixel(pRGBA, 0, 0, 0, 0);
		else
			PutWorkingPixel(pRGBA, pSrc[R], pSrc[G], pSrc[B], 255);
	}
}

void BGRX8888ToWorking(const uint8_t *pSrc, uint8_t *pRGBA, int nCount)
{
	// The fourth source byte is ignored and alpha is set to 255, which is why this is not a
	// ShuffleFourToWorking case.
	for (int i = 0; i < nCount; ++i, pSrc += 4, pRGBA += 4)
		PutWorkingPixel(pRGBA, pSrc[2], pSrc[1], pSrc[0], 255);
}

void I8ToWorking(const uint8_t *pSrc, uint8_t *pRGBA, int nCount)
{
	for (int i = 0; i < nCount; ++i, ++pSrc, pRGBA += 4)
		PutWorkingPixel(pRGBA, pSrc[0], pSrc[0], pSrc[0], 255);
}

void IA88ToWorking(const uint8_t *pSrc, uint8_t *pRGBA, int nCount)
{
	// Byte 0 is the intensity, spread over the three colours to give grey; byte 1 is the alpha.
	for (int i = 0; i < nCount; ++i, pSrc += 2, pRGBA += 4)
		PutWorkingPixel(pRGBA, pSrc[0], pSrc[0], pSrc[0], pSrc[1]);
}

void A8ToWorking(const uint8_t *pSrc, uint8_t *pRGBA, int nCount)
{
	// With no colour stored, the pixel becomes white and carries its alpha.
	for (int i = 0; i < nCount; ++i, ++pSrc, pRGBA += 4)
		PutWorkingPixel(pRGBA, 255, 255, 255, pSrc[0]);
}

void BGR565ToWorking(const uint8_t *pSrc, uint8_t *pRGBA, int nCount)
{
	for (int i = 0; i < nCount; ++i, pSrc += 2, pRGBA += 4)
	{
		const unsigned w = ReadPixelWord(pSrc);
		// Red sits in the top five bits, green in the middle six and blue in the low five: 0xF800
		// reads as (255, 0, 0).
		PutWorkingPixel(pRGBA, WidenFive(w >> 11), WidenSix((w >> 5) & 63), WidenFive(w & 31), 255);
	}
}

void BGRX5551ToWorking(const uint8_t *pSrc, uint8_t *pRGBA, int nCount)
{
	for (int i = 0; i < nCount; ++i, pSrc += 2, pRGBA += 4)
	{
		const unsigned w = ReadPixelWord(pSrc);
		// The mask on red drops bit 15, which has no meaning in this layout.
		PutWorkingPixel(pRGBA, WidenFive((w >> 10) & 31), WidenFive((w >> 5) & 31), WidenFive(w & 31), 255);
	}
}

void BGRA5551ToWorking(const uint8_t *pSrc, uint8_t *pRGBA, int nCount)
{
	for (int i = 0; i < nCount; ++i, pSrc += 2, pRGBA += 4)
	{
		const unsigned w = ReadPixelWord(pSrc);
		// Bit 15 is a one-bit alpha, so it becomes fully opaque or fully transparent: 0xFC00 gives
		// opaque red, 0x7C00 the same red with alpha 0.
		PutWorkingPixel(pRGBA, WidenFive((w >> 10) & 31), WidenFive((w >> 5) & 31), WidenFive(w & 31),
				(w & 0x8000) ? 255 : 0);
	}
}

void BGRA4444ToWorking(const uint8_t *pSrc, uint8_t *pRGBA, int nCount)
{
	for (int i = 0; i < nCount; ++i, pSrc += 2, pRGBA += 4)
	{
		const unsigned w = ReadPixelWord(pSrc);
		// Each four-bit field moves to the upper half of its byte and the lower half stays 0: 15
		// becomes 240 and 8 becomes 128.
		PutWorkingPixel(pRGBA, ((w >> 8) & 15) << 4, ((w >> 4) & 15) << 4, (w & 15) << 4, (w >> 12) << 4);
	}
}

void UV88ToWorking(const uint8_t *pSrc, uint8_t *pRGBA, int nCount)
{
	// The two components travel in R and G. Alpha is 0 here, so a target that stores alpha
	// receives 0.
	for (int i = 0; i < nCount; ++i, pSrc += 2, pRGBA += 4)
		PutWorkingPixel(pRGBA, pSrc[0], pSrc[1], 0, 0);
}

// The working pixel's bytes written in the order given (indices into R, G, B, A).
template <int First, int Second, int Third, int Fourth>
void ShuffleFourFromWorking(const uint8_t *pRGBA, uint8_t *pDst, int nCount)
{
	// The arguments are the inverse of the reader's: ARGB8888 is read with <1, 2, 3, 0> and
	// written with <3, 0, 1, 2>. The rows must not overlap, because pDst[0] is written before the
	// later working bytes are read.
	for (int i = 0; i < nCount; ++i, pRGBA += 4, pDst += 4)
	{
		pDst[0] = pRGBA[First];
		pDst[1] = pRGBA[Second];
		pDst[2] = pRGBA[Third];
		pDst[3] = pRGBA[Fourth];
	}
}

void CopyFourFromWorking(const uint8_t *pRGBA, uint8_t *pDst, int nCount)
{
	std::memcpy(pDst, pRGBA, static_cast<size_t>(nCount) * 4);
}

template <int First, int Second, int Third>
void ThreeFromWorking(const uint8_t *pRGBA, uint8_t *pDst, int nCount)
{
	for (int i = 0; i < nCount; ++i, pRGBA += 4, pDst += 3)
	{
		pDst[0] = pRGBA[First];
		pDst[1] = pRGBA[Second];
		pDst[2] = pRGBA[Third];
	}
}

// The bytes of pure blue in the target's order stand for a pixel whose alpha is 0.
template <int First, int Second, int Third>
void BlueScreenFromWorking(const uint8_t *pRGBA, uint8_t *pDst, int nCount)
{
	for (int i = 0; i < nCount; ++i, pRGBA += 4, pDst += 3)
	{
		// Alpha counts as a yes or no here: 1 keeps the colour just as 255 does. A visible pixel
		// of pure blue gives the same bytes as a transparent one and reads back as transparent.
		if (pRGBA[3] != 0)
		{
			pDst[0] = pRGBA[First];
			pDst[1] = pRGBA[Second];
			pDst[2] = pRGBA[Third];
			continue;
		}
		// Index 2 is blue in the working pixel, so 255 goes to the byte that holds blue: (0, 0,
		// 255) in RGB order, (255, 0, 0) in BGR order.
		pDst[0] = First == 2 ? 255 : 0;
		pDst[1] = 0;
		pDst[2] = Third == 2 ? 255 : 0;
	}
}

void BGRX8888FromWorking(const uint8_t *pRGBA, uint8_t *pDst, int nCount)
{
	for (int i = 0; i < nCount; ++i, pRGBA += 4, pDst += 4)
	{
		// Just three of the four bytes are written; the fourth keeps what the target buffer held.
		pDst[0] = pRGBA[2];
		pDst[1] = pRGBA[1];
		pDst[2] = pRGBA[0];
	}
}

void I8FromWorking(const uint8_t *pRGBA, uint8_t *pDst, int nCount)
{
	// The three colours merge into one intensity and alpha is dropped, so reading the row back
	// gives opaque grey.
	for (int i = 0; i < nCount; ++i, pRGBA += 4, ++pDst)
		pDst[0] = IntensityOf(pRGBA[0], pRGBA[1], pRGBA[2]);
}

void IA88FromWorking(const uint8_t *pRGBA, uint8_t *pDst, int nCount)
{
	for (int i = 0; i < nCount; ++i, pRGBA += 4, pDst += 2)
	{
		pDst[0] = IntensityOf(pRGBA[0], pRGBA[1], pRGBA[2]);
		pDst[1] = pRGBA[3];
	}
}

void A8FromWorking(const uint8_t *pRGBA, uint8_t *pDst, int nCount)
{
	// Colour is lost: reading the row back gives white with this alpha.
	for (int i = 0; i < nCount; ++i, pRGBA += 4, ++pDst)
		pDst[0] = pRGBA[3];
}

void BGR565FromWorking(const uint8_t *pRGBA, uint8_t *pDst, int nCount)
{
	for (int i = 0; i < nCount; ++i, pRGBA += 4, pDst += 2)
		WritePixelWord(pDst, PackBGR565(pRGBA[0], pRGBA[1], pRGBA[2]));
}

void BGRX5551FromWorking(const uint8_t *pRGBA, uint8_t *pDst, int nCount)
{
	// Alpha is not passed on, unlike in BGRA5551FromWorking.
	for (int i = 0; i < nCount; ++i, pRGBA += 4, pDst += 2)
		WritePixelWord(pDst, PackBGRX5551(pRGBA[0], pRGBA[1], pRGBA[2]));
}

void BGRA5551FromWorking(const uint8_t *pRGBA, uint8_t *pDst, int nCount)
{
	for (int i = 0; i < nCount; ++i, pRGBA += 4, pDst += 2)
		WritePixelWord(pDst, PackBGRA5551(pRGBA[0], pRGBA[1], pRGBA[2], pRGBA[3]));
}

void BGRA4444FromWorking(const uint8_t *pRGBA, uint8_t *pDst, int nCount)
{
	for (int i = 0; i < nCount; ++i, pRGBA += 4, pDst += 2)
		WritePixelWord(pDst, PackBGRA4444(pRGBA[0], pRGBA[1], pRGBA[2], pRGBA[3]));
}

void UV88FromWorking(const uint8_t *pRGBA, uint8_t *pDst, int nCount)
{
	for (int i = 0; i < nCount; ++i, pRGBA += 4, pDst += 2)
	{
		// Takes the components from R and G, where UV88ToWorking puts them; B and A are dropped.
		pDst[0] = pRGBA[0];
		pDst[1] = pRGBA[1];
	}
}

// Indexed by the format's value, so the order must match the ImageFormat enumeration. A swapped
// pair would still compile and convert with the wrong layout, and entries left out at the end
// would become null.
constexpr PixelRowToWorkingFn s_RowToWorkingTable[IMAGE_FORMAT_COUNT] = {
	CopyFourToWorking,				   // RGBA8888
	ShuffleFourToWorking<3, 2, 1, 0>,  // ABGR8888
	ThreeToWorking<0, 1, 2>,		   // RGB888
	ThreeToWorking<2, 1, 0>,		   // BGR888
	nullptr,						   // RGB565
	I8ToWorking,					   // I8
	IA88ToWorking,					   // IA88
	nullptr,						   // P8
	A8ToWorking,					   // A8
	BlueScreenToWorking<0, 1, 2>,	   // RGB888_BLUESCREEN
	BlueScreenToWorking<2, 1, 0>,	   // BGR888_BLUESCREEN
	ShuffleFourToWorking<1, 2, 3, 0>,  // ARGB8888
	ShuffleFourToWorking<2, 1, 0, 3>,  // BGRA8888
	nullptr,						   // DXT1
	nullptr,						   // DXT3
	nullptr,						   // DXT5
	BGRX8888ToWorking,				   // BGRX8888
	BGR565ToWorking,				   // BGR565
	BGRX5551ToWorking,				   // BGRX5551
	BGRA4444ToWorking,				   // BGRA4444
	nullptr,						   // DXT1_ONEBITALPHA
	BGRA5551ToWorking,				   // BGRA5551
	UV88ToWorking,					   // UV88
	CopyFourToWorking,				   // UVWQ8888
	nullptr,						   // RGBA16161616F
	nullptr,						   // RGBA16161616
	CopyFourToWorking,				   // UVLX8888
};

// Same order as the table above, with null in the same places, so a format that can be read can
// also be written.
constexpr PixelRowFromWorkingFn s_RowFromWorkingTable[IMAGE_FORMAT_COUNT] = {
	CopyFourFromWorking,				 // RGBA8888
	ShuffleFourFromWorking<3, 2, 1, 0>,	 // ABGR8888
	ThreeFromWorking<0, 1, 2>,			 // RGB888
	ThreeFromWorking<2, 1, 0>,			 // BGR888
	nullptr,							 // RGB565
	I8FromWorking,						 // I8
	IA88FromWorking,					 // IA88
	nullptr,							 // P8
	A8FromWorking,						 // A8
	BlueScreenFromWorking<0, 1, 2>,		 // RGB888_BLUESCREEN
	BlueScreenFromWorking<2, 1, 0>,		 // BGR888_BLUESCREEN
	ShuffleFourFromWorking<3, 0, 1, 2>,	 // ARGB8888
	ShuffleFourFromWorking<2, 1, 0, 3>,	 // BGRA8888
	nullptr,							 // DXT1
	nullptr,							 // DXT3
	nullptr,							 // DXT5
	BGRX8888FromWorking,				 // BGRX8888
	BGR565FromWorking,					 // BGR565
	BGRX5551FromWorking,				 // BGRX5551
	BGRA4444FromWorking,				 // BGRA4444
	nullptr,							 // DXT1_ONEBITALPHA
	BGRA5551FromWorking,				 // BGRA5551
	UV88FromWorking,					 // UV88
	CopyFourFromWorking,				 // UVWQ8888
	nullptr,							 // RGBA16161616F
	nullptr,							 // RGBA16161616
	CopyFourFromWorking,				 // UVLX8888
};
} // namespace

// Validity is tested before the format is used as an index; an invalid format gives null, as does
// one without a converter, so callers must test the result.
PixelRowToWorkingFn FindRowToWorking(ImageFormat format)
{
	return IsValidImageFormat(format) ? s_RowToWorkingTable[format] : nullptr;
}

PixelRowFromWorkingFn FindRowFromWorking(ImageFormat format)
{
	return IsValidImageFormat(format) ? s_RowFromWorkingTable[format] : nullptr;
}
} // namespace ImageLib
