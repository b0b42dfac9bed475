// The TGA reader's stream pixel writers: one pixel (R, G, B, A) read from a
// stream and written in each target format, and bytes past the stream's end.
#include "cl_dll/imagelib/tgapixelwriters.h"
#include "ostrum1/text/utlstreambuffer.h"

#include <gtest/gtest.h>
#include <vector>

namespace tgapixeltest
{
using namespace ImageLib;

// Feeds short byte strings to the per-format pixel writers and compares the output with fixed
// expected bytes. The helper looks up a format's writer, wraps its own copy of the input in a
// stream and converts nCount pixels. The output is prefilled with 0xEE, so a byte the writer skips
// shows as a mismatch. A format without a writer gives an empty vector, which fails against a
// non-empty expectation.
std::vector<uint8_t> Written(ImageFormat format, std::vector<uint8_t> input, int nCount, size_t nOutBytes)
{
	TGAStreamPixelWriterFn pfnWrite = FindTGAStreamPixelWriter(format);
	if (!pfnWrite)
		return {};
	CUtlStreamBuffer stream(input.data(), static_cast<int>(input.size()));
	std::vector<uint8_t> out(nOutBytes, 0xEE);
	pfnWrite(stream, out.data(), nCount);
	return out;
}

TEST(TGAStreamPixelWriters, EachFormatTakesItsBytes)
{
	struct Case
	{
		ImageFormat m_Format;
		// Bytes in memory order, so 16-bit words stand low byte first: 25 << 11 | 25 << 5 | 6 =
		// 0xCB26 is stored as 0x26, 0xCB.
		std::vector<uint8_t> m_Expected;
	};
	// (200, 100, 50, 128): intensity 124; blue-screened (100, 50, 152); 565 word
	// 0xCB26; 5551 word 0xE586.
	const Case cases[] = {
		{IMAGE_FORMAT_RGBA8888, {200, 100, 50, 128}},
		{IMAGE_FORMAT_ABGR8888, {128, 50, 100, 200}},
		{IMAGE_FORMAT_RGB888, {200, 100, 50}},
		{IMAGE_FORMAT_BGR888, {50, 100, 200}},
		{IMAGE_FORMAT_I8, {124}},
		{IMAGE_FORMAT_IA88, {124, 128}},
		{IMAGE_FORMAT_A8, {128}},
		{IMAGE_FORMAT_RGB888_BLUESCREEN, {100, 50, 152}},
		{IMAGE_FORMAT_BGR888_BLUESCREEN, {152, 50, 100}},
		{IMAGE_FORMAT_ARGB8888, {128, 200, 100, 50}},
		{IMAGE_FORMAT_BGRA8888, {50, 100, 200, 128}},
		{IMAGE_FORMAT_BGRX8888, {50, 100, 200, 255}},
		{IMAGE_FORMAT_BGR565, {0x26, 0xCB}},
		{IMAGE_FORMAT_BGRX5551, {0x86, 0xE5}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_Format);
		// Two pixels, the second the same: each takes its own bytes.
		std::vector<uint8_t> expected = c.m_Expected;
		expected.insert(expected.end(), c.m_Expected.begin(), c.m_Expected.end());
		EXPECT_EQ(Written(c.m_Format, {200, 100, 50, 128, 200, 100, 50, 128}, 2, expected.size()), expected);
	}
}

TEST(TGAStreamPixelWriters, GreyStaysItsValueAndBlueShowsWhereAlphaIsLow)
{
	EXPECT_EQ(Written(IMAGE_FORMAT_I8, {77, 77, 77, 0}, 1, 1), (std::vector<uint8_t>{77}));
	// A plain average would be 20; 18 shows that the channels are weighted.
	EXPECT_EQ(Written(IMAGE_FORMAT_I8, {10, 20, 30, 0}, 1, 1), (std::vector<uint8_t>{18}));
	EXPECT_EQ(Written(IMAGE_FORMAT_RGB888_BLUESCREEN, {255, 255, 255, 0}, 1, 3), (std::vector<uint8_t>{0, 0, 255}));
	// White comes out as 254 even at full alpha, which fits 255 * 255 >> 8. At alpha 0 the colour
	// vanishes and blue gets 255 - 0.
	EXPECT_EQ(Written(IMAGE_FORMAT_RGB888_BLUESCREEN, {255, 255, 255, 255}, 1, 3),
			  (std::vector<uint8_t>{254, 254, 254}));
}

TEST(TGAStreamPixelWriters, BytesPastTheStreamReadAsZero)
{
	// The stream ends inside the first pixel, yet both pixels are written in full.
	EXPECT_EQ(Written(IMAGE_FORMAT_RGBA8888, {9, 8}, 2, 8), (std::vector<uint8_t>{9, 8, 0, 0, 0, 0, 0, 0}));
	// The fourth byte is a constant 255, not a byte from the stream.
	EXPECT_EQ(Written(IMAGE_FORMAT_BGRX8888, {}, 1, 4), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST(TGAStreamPixelWriters, FormatsWithoutAWriterHaveNone)
{
	// Null is the sign of an unsupported format, so a caller has to test for it before calling, as
	// the helper does.
	for (ImageFormat format : {IMAGE_FORMAT_RGB565, IMAGE_FORMAT_P8, IMAGE_FORMAT_DXT1, IMAGE_FORMAT_DXT3,
							   IMAGE_FORMAT_DXT5, IMAGE_FORMAT_BGRA4444, IMAGE_FORMAT_BGRA5551, IMAGE_FORMAT_UV88,
							   IMAGE_FORMAT_UVWQ8888, IMAGE_FORMAT_RGBA16161616F, IMAGE_FORMAT_UVLX8888})
		EXPECT_EQ(FindTGAStreamPixelWriter(format), nullptr) << format;
}
} // namespace tgapixeltest
