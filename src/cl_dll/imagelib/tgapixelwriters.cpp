/*
 * Supplies functions that read RGBA pixels from a stream and store them in one target format.
 * FindTGAStreamPixelWriter picks an instance of WriteStreamPixels, whose loop reads each pixel
 * into a StreamPixel_t and hands it to the Store function given as a template argument. The Store
 * functions hold no state and differ only in which channels they write and in what order, so a new
 * format needs a Store function and a case in the switch.
 */
#include "cl_dll/imagelib/tgapixelwriters.h"

#include "cl_dll/imagelib/imagepixelpacking.h"
#include "ostrum1/text/utlstreambuffer.h"

// Named, so that the helpers cannot meet like-named ones of the files built beside this one.
namespace TGAPixelStore
{
using namespace ImageLib;

// Channels are kept as unsigned, though each holds 0 .. 255, so that products such as r * a in
// BlueScreened do not overflow.
struct StreamPixel_t
{
	unsigned r, g, b, a;
};

unsigned ReadStreamByte(CUtlStreamBuffer &stream)
{
	uint8_t nByte = 0;
	// Past the end the result is 0 and no error is passed on, so a writer always stores nCount
	// pixels, however short the stream is.
	return stream.Get(nByte) ? nByte : 0;
}

StreamPixel_t ReadStreamPixel(CUtlStreamBuffer &stream)
{
	StreamPixel_t pixel;
	// Four separate statements fix the order of the reads, which has to be the order of the bytes
	// in the stream.
	pixel.r = ReadStreamByte(stream);
	pixel.g = ReadStreamByte(stream);
	pixel.b = ReadStreamByte(stream);
	pixel.a = ReadStreamByte(stream);
	return pixel;
}

// R when the three colours are equal, else their weighted sum truncated.
uint8_t StreamIntensity(const StreamPixel_t &p)
{
	return p.r == p.g && p.g == p.b ? static_cast<uint8_t>(p.r) : IntensityOf(p.r, p.g, p.b);
}

// The colour multiplied by alpha, pure blue showing through where alpha is low.
StreamPixel_t BlueScreened(const StreamPixel_t &p)
{
	// Alpha 0 gives 0, 0, 255, which is pure blue; alpha 128 turns a blue of 255 into 127 + 255 -
	// 128 = 254. The scaled blue never exceeds alpha, so the sum stays within 255, and adding 255
	// before subtracting alpha keeps the unsigned value from wrapping.
	return {(p.r * p.a) >> 8, (p.g * p.a) >> 8, ((p.b * p.a) >> 8) + 255 - p.a, 255};
}

// Ends the recursion of the template below. It has to be declared first, because the template's
// call has only built-in argument types and so finds just the overloads already visible.
void PutBytes(uint8_t *pDst, unsigned b0)
{
	pDst[0] = static_cast<uint8_t>(b0);
}
template <class... Rest> void PutBytes(uint8_t *pDst, unsigned b0, Rest... rest)
{
	// Stores the first value and passes the rest on with the pointer one byte further: r, g, b
	// land at offsets 0, 1 and 2.
	pDst[0] = static_cast<uint8_t>(b0);
	PutBytes(pDst + 1, rest...);
}

void StoreRGBA8888(const StreamPixel_t &p, uint8_t *pDst) { PutBytes(pDst, p.r, p.g, p.b, p.a); }
void StoreABGR8888(const StreamPixel_t &p, uint8_t *pDst) { PutBytes(pDst, p.a, p.b, p.g, p.r); }
void StoreRGB888(const StreamPixel_t &p, uint8_t *pDst) { PutBytes(pDst, p.r, p.g, p.b); }
void StoreBGR888(const StreamPixel_t &p, uint8_t *pDst) { PutBytes(pDst, p.b, p.g, p.r); }
void StoreI8(const StreamPixel_t &p, uint8_t *pDst) { PutBytes(pDst, StreamIntensity(p)); }
void StoreIA88(const StreamPixel_t &p, uint8_t *pDst) { PutBytes(pDst, StreamIntensity(p), p.a); }
void StoreA8(const StreamPixel_t &p, uint8_t *pDst) { PutBytes(pDst, p.a); }
void StoreRGB888BlueScreen(const StreamPixel_t &p, uint8_t *pDst) { StoreRGB888(BlueScreened(p), pDst); }
void StoreBGR888BlueScreen(const StreamPixel_t &p, uint8_t *pDst) { StoreBGR888(BlueScreened(p), pDst); }
void StoreARGB8888(const StreamPixel_t &p, uint8_t *pDst) { PutBytes(pDst, p.a, p.r, p.g, p.b); }
void StoreBGRA8888(const StreamPixel_t &p, uint8_t *pDst) { PutBytes(pDst, p.b, p.g, p.r, p.a); }
void StoreBGRX8888(const StreamPixel_t &p, uint8_t *pDst) { PutBytes(pDst, p.b, p.g, p.r, 255); }
void StoreBGR565(const StreamPixel_t &p, uint8_t *pDst) { WritePixelWord(pDst, PackBGR565(p.r, p.g, p.b)); }
void StoreBGRX5551(const StreamPixel_t &p, uint8_t *pDst)
{
	// The three colours take 15 bits; the sixteenth is set whatever the pixel's alpha.
	WritePixelWord(pDst, PackBGRX5551(p.r, p.g, p.b) | 0x8000);
}

template <int BYTES, void (*STORE)(const StreamPixel_t &, uint8_t *)>
void WriteStreamPixels(CUtlStreamBuffer &stream, uint8_t *pDst, int nCount)
{
	// BYTES is the step between target pixels and must equal the number of bytes STORE writes, or
	// pixels would overlap or leave gaps. The target needs nCount * BYTES bytes; a count of 0 or
	// less reads and writes nothing.
	for (int i = 0; i < nCount; ++i, pDst += BYTES)
		STORE(ReadStreamPixel(stream), pDst);
}
} // namespace TGAPixelStore

namespace ImageLib
{
TGAStreamPixelWriterFn FindTGAStreamPixelWriter(ImageFormat format)
{
	using namespace TGAPixelStore;
	switch (format)
	{
	case IMAGE_FORMAT_RGBA8888:
		return WriteStreamPixels<4, StoreRGBA8888>;
	case IMAGE_FORMAT_ABGR8888:
		return WriteStreamPixels<4, StoreABGR8888>;
	case IMAGE_FORMAT_RGB888:
		return WriteStreamPixels<3, StoreRGB888>;
	case IMAGE_FORMAT_BGR888:
		return WriteStreamPixels<3, StoreBGR888>;
	case IMAGE_FORMAT_I8:
		return WriteStreamPixels<1, StoreI8>;
	case IMAGE_FORMAT_IA88:
		return WriteStreamPixels<2, StoreIA88>;
	case IMAGE_FORMAT_A8:
		return WriteStreamPixels<1, StoreA8>;
	case IMAGE_FORMAT_RGB888_BLUESCREEN:
		return WriteStreamPixels<3, StoreRGB888BlueScreen>;
	case IMAGE_FORMAT_BGR888_BLUESCREEN:
		return WriteStreamPixels<3, StoreBGR888BlueScreen>;
	case IMAGE_FORMAT_ARGB8888:
		return WriteStreamPixels<4, StoreARGB8888>;
	case IMAGE_FORMAT_BGRA8888:
		return WriteStreamPixels<4, StoreBGRA8888>;
	case IMAGE_FORMAT_BGRX8888:
		return WriteStreamPixels<4, StoreBGRX8888>;
	case IMAGE_FORMAT_BGR565:
		return WriteStreamPixels<2, StoreBGR565>;
	case IMAGE_FORMAT_BGRX5551:
		return WriteStreamPixels<2, StoreBGRX5551>;
	default:
		return nullptr;
	}
}
} // namespace ImageLib
