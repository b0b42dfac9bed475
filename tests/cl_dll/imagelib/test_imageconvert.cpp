// Conversion between formats: single pixels through the RGBA8888 working
// format, the pairings that are refused without writing, the widest row the
// general path converts, and DXT1 / DXT5 decoding.
#include "cl_dll/imagelib/imageconvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace imageconverttest
{
using namespace ImageLib;
using Pixel = std::array<uint8_t, 4>;

// One pixel of the given bytes to RGBA8888.
Pixel ToRGBA(ImageFormat format, std::vector<uint8_t> bytes)
{
	// ASSERT macros only compile in functions returning void, so a refusal is recorded with EXPECT
	// and the zeroed pixel still goes back to the caller's comparison.
	Pixel out{};
	EXPECT_TRUE(ConvertImageFormat(bytes.data(), format, out.data(), IMAGE_FORMAT_RGBA8888, 1, 1));
	return out;
}

// One RGBA8888 pixel to the format's bytes.
std::vector<uint8_t> FromRGBA(const Pixel &pixel, ImageFormat format)
{
	// The 0xEE fill makes a byte the converter leaves alone visible in the result; the BGRX8888
	// case relies on it. SizeInBytes is 0 for block formats, so this helper only suits formats
	// with whole bytes per pixel.
	std::vector<uint8_t> out(static_cast<size_t>(SizeInBytes(format)), 0xEE);
	EXPECT_TRUE(ConvertImageFormat(pixel.data(), IMAGE_FORMAT_RGBA8888, out.data(), format, 1, 1));
	return out;
}

// A DXT1 block of two endpoint words and four index rows.
std::vector<uint8_t> Dxt1Block(uint16_t nWord0, uint16_t nWord1, std::array<uint8_t, 4> rows)
{
	// Each endpoint is stored low byte first, so 0xF800 becomes 00 F8. A row byte holds four 2-bit
	// indices with the leftmost pixel in the lowest bits.
	return {static_cast<uint8_t>(nWord0), static_cast<uint8_t>(nWord0 >> 8), static_cast<uint8_t>(nWord1),
			static_cast<uint8_t>(nWord1 >> 8), rows[0], rows[1], rows[2], rows[3]};
}
} // namespace imageconverttest

namespace
{
using namespace ImageLib;
using namespace imageconverttest;

struct ToWorkingCase
{
	ImageFormat m_Format;
	// One pixel in memory order, so packed 16-bit formats list their low byte first.
	std::vector<uint8_t> m_Bytes;
	Pixel m_Expected;
};

TEST(ImageConvertTest, PixelsWidenToWorkingFormat)
{
	// Full 5- and 6-bit channels widen to 255, but a 4-bit channel is only shifted up: 0xF becomes
	// 0xF0 = 240. The word 0x7C00 is full red with the alpha bit clear, and 0xFC00 is the same
	// with it set. In BGRX5551 the top bit of 0x83E0 is ignored and alpha reads 255. For the
	// bluescreen formats exact pure blue turns into transparent black, while one step of red is
	// enough to keep the pixel opaque.
	const ToWorkingCase cases[] = {
		{IMAGE_FORMAT_BGR565, {0xFF, 0xFF}, {255, 255, 255, 255}},
		{IMAGE_FORMAT_BGRA4444, {0xFF, 0xFF}, {240, 240, 240, 240}},
		{IMAGE_FORMAT_BGR565, {0x1F, 0x00}, {0, 0, 255, 255}},
		{IMAGE_FORMAT_BGRA5551, {0x00, 0x7C}, {255, 0, 0, 0}},
		{IMAGE_FORMAT_BGRA5551, {0x00, 0xFC}, {255, 0, 0, 255}},
		{IMAGE_FORMAT_BGRX5551, {0xE0, 0x83}, {0, 255, 0, 255}},
		{IMAGE_FORMAT_ABGR8888, {1, 2, 3, 4}, {4, 3, 2, 1}},
		{IMAGE_FORMAT_ARGB8888, {1, 2, 3, 4}, {2, 3, 4, 1}},
		{IMAGE_FORMAT_BGRX8888, {1, 2, 3, 4}, {3, 2, 1, 255}},
		{IMAGE_FORMAT_IA88, {9, 7}, {9, 9, 9, 7}},
		{IMAGE_FORMAT_A8, {7}, {255, 255, 255, 7}},
		{IMAGE_FORMAT_UV88, {5, 6}, {5, 6, 0, 0}},
		{IMAGE_FORMAT_RGB888_BLUESCREEN, {0, 0, 255}, {0, 0, 0, 0}},
		{IMAGE_FORMAT_BGR888_BLUESCREEN, {255, 0, 0}, {0, 0, 0, 0}},
		{IMAGE_FORMAT_BGR888_BLUESCREEN, {255, 0, 1}, {1, 0, 255, 255}},
	};
	for (const ToWorkingCase &c : cases)
		EXPECT_EQ(ToRGBA(c.m_Format, c.m_Bytes), c.m_Expected) << GetImageFormatInfo(c.m_Format).m_pszName;
}

struct FromWorkingCase
{
	// Red, green, blue, alpha, whatever order the target format stores them in.
	Pixel m_Pixel;
	ImageFormat m_Format;
	std::vector<uint8_t> m_Expected;
};

TEST(ImageConvertTest, WorkingPixelsPackIntoTargets)
{
	// Grey is weighted, not a plain mean: 10, 20, 30 gives 18 where the mean is 20. BGRA4444 keeps
	// each top nibble, so 0x10, 0x20, 0x30, 0x40 packs to the word 0x4123, stored 23 41. Alpha 128
	// is enough to set the single bit of BGRA5551, and BGRX5551 leaves its top bit clear. BGRX8888
	// does not write its fourth byte, hence 0xEE. Bluescreen targets replace a pixel of alpha 0
	// with pure blue whatever its colour, but alpha 1 keeps the colour.
	const FromWorkingCase cases[] = {
		{{10, 20, 30, 40}, IMAGE_FORMAT_I8, {18}},
		{{255, 255, 255, 0}, IMAGE_FORMAT_I8, {255}},
		{{10, 20, 30, 40}, IMAGE_FORMAT_IA88, {18, 40}},
		{{255, 0, 0, 255}, IMAGE_FORMAT_BGR565, {0x00, 0xF8}},
		{{255, 255, 255, 255}, IMAGE_FORMAT_BGRA4444, {0xFF, 0xFF}},
		{{0x10, 0x20, 0x30, 0x40}, IMAGE_FORMAT_BGRA4444, {0x23, 0x41}},
		{{0, 0, 0, 128}, IMAGE_FORMAT_BGRA5551, {0x00, 0x80}},
		{{255, 255, 255, 255}, IMAGE_FORMAT_BGRX5551, {0xFF, 0x7F}},
		{{1, 2, 3, 4}, IMAGE_FORMAT_ARGB8888, {4, 1, 2, 3}},
		{{1, 2, 3, 4}, IMAGE_FORMAT_ABGR8888, {4, 3, 2, 1}},
		{{1, 2, 3, 4}, IMAGE_FORMAT_BGRX8888, {3, 2, 1, 0xEE}},
		{{0, 0, 255, 0}, IMAGE_FORMAT_RGB888_BLUESCREEN, {0, 0, 255}},
		{{9, 9, 9, 0}, IMAGE_FORMAT_BGR888_BLUESCREEN, {255, 0, 0}},
		{{9, 8, 7, 1}, IMAGE_FORMAT_BGR888_BLUESCREEN, {7, 8, 9}},
	};
	for (const FromWorkingCase &c : cases)
		EXPECT_EQ(FromRGBA(c.m_Pixel, c.m_Format), c.m_Expected) << GetImageFormatInfo(c.m_Format).m_pszName;
}

TEST(ImageConvertTest, StridesStepEachSide)
{
	// Two rows of two RGB888 pixels, each source row padded to 8 bytes.
	const uint8_t source[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
	// Two packed rows need 12 bytes; the last four stay zero to show an overrun.
	uint8_t target[16] = {};
	// A stride of 0 means tightly packed, so target rows start at bytes 0 and 6 while source rows
	// start at 0 and 8. Ignoring the source stride would pull the padding at bytes 6 and 7 into
	// the second row.
	ASSERT_TRUE(ConvertImageFormat(source, IMAGE_FORMAT_RGB888, target, IMAGE_FORMAT_BGR888, 2, 2, 8, 0));
	const uint8_t expected[12] = {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10};
	EXPECT_EQ(std::vector<uint8_t>(target, target + 12), std::vector<uint8_t>(expected, expected + 12));
	EXPECT_EQ(target[12], 0);
}

struct RefusedCase
{
	ImageFormat m_Source;
	ImageFormat m_Target;
	int m_nWidth;
	// Bytes per source row, 0 for packed rows. The height is 4 in each case.
	int m_nSrcStride;
	const char *m_pszWhy;
};

TEST(ImageConvertTest, RefusedConversionsWriteNothing)
{
	// Each row should fail for its stated reason alone, so the other arguments are kept
	// acceptable. The width 2049 has to stay above IMAGE_WORKING_ROW_PIXELS if that constant
	// changes. At width 6 the second column of blocks would cover pixels 4 to 7, two of them
	// outside the image.
	const RefusedCase cases[] = {
		{IMAGE_FORMAT_DXT3, IMAGE_FORMAT_RGBA8888, 4, 0, "DXT3 has no decoder"},
		{IMAGE_FORMAT_RGBA8888, IMAGE_FORMAT_DXT1_ONEBITALPHA, 4, 0, "no size rule"},
		{IMAGE_FORMAT_RGBA8888, IMAGE_FORMAT_DXT5, 4, 32, "a stride on a block path"},
		{IMAGE_FORMAT_DXT1, IMAGE_FORMAT_I8, 4, 0, "no decoding into I8"},
		{IMAGE_FORMAT_RGB565, IMAGE_FORMAT_RGBA8888, 4, 0, "no converter"},
		{IMAGE_FORMAT_RGBA8888, IMAGE_FORMAT_P8, 4, 0, "no converter"},
		{IMAGE_FORMAT_RGBA8888, IMAGE_FORMAT_BGR565, 2049, 0, "wider than the working row"},
		{IMAGE_FORMAT_RGBA8888, IMAGE_FORMAT_DXT1, 6, 0, "blocks across the edge"},
		{IMAGE_FORMAT_RGBA8888, IMAGE_FORMAT_BGR565, 0, 0, "no pixels"},
	};
	for (const RefusedCase &c : cases)
	{
		// 65536 bytes cover the widest case, 2049 x 4 pixels of 4 bytes = 32784, so a conversion
		// that wrongly went ahead would fail the test and not run off the buffers.
		const std::vector<uint8_t> source(4 * 4 * 4096, 0x55);
		// The fill differs from the source's 0x55, so even a plain copy lowers the count checked
		// below.
		std::vector<uint8_t> target(4 * 4 * 4096, 0xA5);
		EXPECT_FALSE(ConvertImageFormat(source.data(), c.m_Source, target.data(), c.m_Target, c.m_nWidth, 4,
										c.m_nSrcStride, 0))
			<< c.m_pszWhy;
		EXPECT_EQ(std::count(target.begin(), target.end(), 0xA5), static_cast<long>(target.size())) << c.m_pszWhy;
	}
}

TEST(ImageConvertTest, WorkingRowWidthConvertsWholeRows)
{
	std::vector<uint8_t> source(static_cast<size_t>(IMAGE_WORKING_ROW_PIXELS) * 2 * 4, 0xFF);
	// Two rows at 2 bytes per pixel, plus two guard bytes that must stay 0.
	std::vector<uint8_t> target(static_cast<size_t>(IMAGE_WORKING_ROW_PIXELS) * 2 * 2 + 2, 0);
	ASSERT_TRUE(ConvertImageFormat(source.data(), IMAGE_FORMAT_RGBA8888, target.data(), IMAGE_FORMAT_BGR565,
								   IMAGE_WORKING_ROW_PIXELS, 2));
	// White packs to 0xFFFF, so any pixel skipped at the end of either row leaves a zero here.
	EXPECT_EQ(std::count(target.begin(), target.end() - 2, 0xFF), static_cast<long>(target.size() - 2));
	EXPECT_EQ(target[target.size() - 1], 0);
	// A copy to the same format has no working row to fit.
	std::vector<uint8_t> copy(source.size(), 0);
	EXPECT_TRUE(ConvertImageFormat(source.data(), IMAGE_FORMAT_RGBA8888, copy.data(), IMAGE_FORMAT_RGBA8888,
								   IMAGE_WORKING_ROW_PIXELS * 2, 1));
	EXPECT_EQ(copy, source);
}

TEST(ImageConvertTest, Dxt1EqualEndpointsDecodeTransparentCyan)
{
	// Endpoints equal: three colours, the fourth (index 3) transparent cyan.
	const std::vector<uint8_t> block = Dxt1Block(0xF800, 0xF800, {0xC0, 0x00, 0x00, 0x00});
	// The top two bits of 0xC0 give the fourth pixel of the first row index 3; the other pixels
	// have index 0. That fourth pixel is at bytes 12 to 15.
	std::vector<uint8_t> target(4 * 4 * 4);
	ASSERT_TRUE(ConvertImageFormat(block.data(), IMAGE_FORMAT_DXT1, target.data(), IMAGE_FORMAT_RGBA8888, 4, 4));
	EXPECT_EQ(Pixel({target[12], target[13], target[14], target[15]}), Pixel({0, 255, 255, 0}));
	// Red 31 is only shifted here, 31 << 3 = 248, unlike the 255 that BGR565 pixels widen to.
	EXPECT_EQ(Pixel({target[0], target[1], target[2], target[3]}), Pixel({248, 0, 0, 255}));
}

TEST(ImageConvertTest, Dxt1FourColoursInterpolateWithoutReplication)
{
	// First word greater: entries 2 and 3 at one and two thirds, truncated.
	const std::vector<uint8_t> block = Dxt1Block(0xFFFF, 0x0000, {0xE4, 0xE4, 0xE4, 0xE4});
	// 0xE4 is 11 10 01 00 in binary, so each row uses indices 0, 1, 2, 3 from left to right and
	// its first 12 bytes show the whole palette.
	std::vector<uint8_t> target(4 * 4 * 3);
	ASSERT_TRUE(ConvertImageFormat(block.data(), IMAGE_FORMAT_DXT1, target.data(), IMAGE_FORMAT_RGB888, 4, 4));
	// The endpoint white is 31 << 3 = 248 and 63 << 2 = 252. Entry 2 is 2 x 248 / 3 = 165 and 2 x
	// 252 / 3 = 168; entry 3 is 248 / 3 = 82 and 252 / 3 = 84.
	const uint8_t expected[12] = {248, 252, 248, 0, 0, 0, 165, 168, 165, 82, 84, 82};
	EXPECT_EQ(std::vector<uint8_t>(target.begin(), target.begin() + 12),
			  std::vector<uint8_t>(expected, expected + 12));
}

TEST(ImageConvertTest, SmallDxt1ImageFillsOnlyItsPixels)
{
	const std::vector<uint8_t> block = Dxt1Block(0x001F, 0x001F, {0, 0, 0, 0});
	// Room for four pixels and a guard pixel. The block describes sixteen, so the decoder has to
	// drop those outside the 2 x 2 image.
	std::vector<uint8_t> target(2 * 2 * 4 + 4, 0x11);
	ASSERT_TRUE(ConvertImageFormat(block.data(), IMAGE_FORMAT_DXT1, target.data(), IMAGE_FORMAT_BGRA8888, 2, 2));
	// Rows are packed to the image's width, not the block's: pixel 2, the start of the second row,
	// is at byte 8. Blue comes first in BGRA.
	for (int p = 0; p < 4; ++p)
		EXPECT_EQ(Pixel({target[p * 4], target[p * 4 + 1], target[p * 4 + 2], target[p * 4 + 3]}),
				  Pixel({248, 0, 0, 255}))
			<< p;
	EXPECT_EQ(Pixel({target[16], target[17], target[18], target[19]}), Pixel({0x11, 0x11, 0x11, 0x11}));
}

TEST(ImageConvertTest, Dxt5AlphaInterpolatesAfterColour)
{
	// Alphas 255 and 0 in the eight-value form; pixel 0 index 0, pixel 1 index 1,
	// pixel 2 index 2 ((6 x 255 + 0) / 7 = 218); colour black.
	std::vector<uint8_t> block = {255, 0, static_cast<uint8_t>((1 << 3) | (2 << 6)), 0, 0, 0, 0, 0};
	const std::vector<uint8_t> colour = Dxt1Block(0, 0, {0, 0, 0, 0});
	// The 8 alpha bytes come before the 8 colour bytes in a DXT5 block. The alpha indices take 3
	// bits each from the lowest bit up, so pixel 2 uses bits 6 to 8 and its value 2 still fits in
	// the first index byte.
	block.insert(block.end(), colour.begin(), colour.end());
	std::vector<uint8_t> target(4 * 4 * 4);
	ASSERT_TRUE(ConvertImageFormat(block.data(), IMAGE_FORMAT_DXT5, target.data(), IMAGE_FORMAT_RGBA8888, 4, 4));
	EXPECT_EQ(target[3], 255);
	EXPECT_EQ(target[7], 0);
	EXPECT_EQ(target[11], 218);
	// The same block into BGRA4444 keeps the alpha's top nibble.
	std::vector<uint8_t> packed(4 * 4 * 2);
	ASSERT_TRUE(ConvertImageFormat(block.data(), IMAGE_FORMAT_DXT5, packed.data(), IMAGE_FORMAT_BGRA4444, 4, 4));
	// Pixel 2 occupies bytes 4 and 5, and alpha is the high nibble of the second: 218 >> 4 = 13.
	EXPECT_EQ(packed[5] >> 4, 218 >> 4);
}
} // namespace
