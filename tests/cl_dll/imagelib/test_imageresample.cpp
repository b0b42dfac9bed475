// Resampling: the same size copies through the gamma table, refused sizes
// write nothing, flat images stay flat under both filters, and the alpha-test
// mode keeps coverage; gamma copies and the half-size reduction.
#include "cl_dll/imagelib/imagegamma.h"
#include "cl_dll/imagelib/imagehalfsize.h"
#include "cl_dll/imagelib/imageresample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace imageresampletest
{
using namespace ImageLib;

std::vector<uint8_t> FlatImage(int nWidth, int nHeight, uint8_t nGrey, uint8_t nAlpha)
{
	// Every byte gets the grey first; the loop then overwrites each fourth one with the alpha.
	std::vector<uint8_t> image(static_cast<size_t>(nWidth) * nHeight * 4, nGrey);
	for (size_t i = 3; i < image.size(); i += 4)
		image[i] = nAlpha;
	return image;
}

ResampleInfo Describe(const std::vector<uint8_t> &source, int nSrcWidth, int nSrcHeight, std::vector<uint8_t> &target,
					  int nDestWidth, int nDestHeight)
{
	// The info only points into the two vectors, so both must outlive it and must not be resized
	// before the resample. Flags and thresholds keep their defaults until a test sets them.
	ResampleInfo info;
	info.m_pSrc = source.data();
	info.m_pDest = target.data();
	info.m_nSrcWidth = nSrcWidth;
	info.m_nSrcHeight = nSrcHeight;
	info.m_nDestWidth = nDestWidth;
	info.m_nDestHeight = nDestHeight;
	info.m_flSrcGamma = 2.2f;
	info.m_flDestGamma = 2.2f;
	return info;
}

// The alpha a 2 x 2 block of the given alphas reduces to in the alpha-test mode.
uint8_t AlphaTestedAlpha(std::vector<uint8_t> alphas, float flThreshold, float flHighFreqThreshold)
{
	std::vector<uint8_t> source = FlatImage(2, 2, 100, 0);
	// Expects exactly four alphas, in row order. Colour stays flat, so only alpha can influence
	// the result.
	for (int p = 0; p < 4; ++p)
		source[static_cast<size_t>(p) * 4 + 3] = alphas[static_cast<size_t>(p)];
	// The expected results are 0 or 255, so a pixel left at 0x11 fails either way.
	std::vector<uint8_t> target(4, 0x11);
	ResampleInfo info = Describe(source, 2, 2, target, 1, 1);
	info.m_nFlags = RESAMPLE_ALPHA_TEST;
	info.m_flAlphaThreshold = flThreshold;
	info.m_flAlphaHighFreqThreshold = flHighFreqThreshold;
	EXPECT_TRUE(ResampleRGBA8888(info));
	return target[3];
}
} // namespace imageresampletest

namespace
{
using namespace ImageLib;
using namespace imageresampletest;

TEST(ImageResampleTest, SameSizeWithEqualGammasCopies)
{
	std::vector<uint8_t> source(4 * 4 * 4);
	// 7 shares no factor with 256, so all 64 bytes differ and a shifted or swapped byte cannot go
	// unnoticed.
	for (size_t i = 0; i < source.size(); ++i)
		source[i] = static_cast<uint8_t>(i * 7);
	std::vector<uint8_t> target(source.size());
	// With equal gammas the table has to give back each byte exactly; any rounding drift would
	// show here.
	ASSERT_TRUE(ResampleRGBA8888(Describe(source, 4, 4, target, 4, 4)));
	EXPECT_EQ(target, source);
}

TEST(ImageResampleTest, SizesThatAreNotPowersOfTwoOrGrowAreRefused)
{
	// In order: a side that is not a power of two, growth on both axes, a target height of zero,
	// and growth in height alone. IsPowerOfTwo accepts 0, so that check by itself would not stop
	// the third.
	const struct
	{
		int m_nSrcWidth, m_nSrcHeight, m_nDestWidth, m_nDestHeight;
	} cases[] = {{6, 4, 3, 2}, {2, 2, 4, 4}, {8, 8, 4, 0}, {8, 8, 8, 16}};
	for (const auto &c : cases)
	{
		// Both buffers hold the largest sizes named in the cases, so a resample that was not
		// refused would show as a changed target.
		const std::vector<uint8_t> source = FlatImage(8, 16, 200, 255);
		std::vector<uint8_t> target(16 * 16 * 4, 0x5A);
		EXPECT_FALSE(ResampleRGBA8888(
			Describe(source, c.m_nSrcWidth, c.m_nSrcHeight, target, c.m_nDestWidth, c.m_nDestHeight)))
			<< c.m_nSrcWidth << " x " << c.m_nSrcHeight << " to " << c.m_nDestWidth << " x " << c.m_nDestHeight;
		EXPECT_EQ(std::count(target.begin(), target.end(), 0x5A), static_cast<long>(target.size()));
	}
}

TEST(ImageResampleTest, FlatGreyStaysFlatUnderBoxAndLanczos)
{
	// No flags selects the box filter. The nice filter runs with and without clamping, since the
	// edge rule must not alter a flat image.
	for (const int nFlags : {0, RESAMPLE_NICE_FILTER, RESAMPLE_NICE_FILTER | RESAMPLE_CLAMP_X | RESAMPLE_CLAMP_Y})
	{
		const std::vector<uint8_t> source = FlatImage(16, 8, 128, 77);
		std::vector<uint8_t> target(4 * 2 * 4);
		ResampleInfo info = Describe(source, 16, 8, target, 4, 2);
		info.m_nFlags = nFlags;
		ASSERT_TRUE(ResampleRGBA8888(info));
		// Each fourth byte is alpha and should keep 77. The tolerance of 1 allows for rounding in
		// the filter weights and the gamma round trip.
		for (size_t i = 0; i < target.size(); ++i)
			EXPECT_NEAR(target[i], i % 4 == 3 ? 77 : 128, 1) << "flags " << nFlags << " byte " << i;
	}
}

TEST(ImageResampleTest, BoxFilterAveragesInLinearLight)
{
	// Black and white average to half the light: (0.5 ^ (1 / 2.2)) x 255 = 186.
	std::vector<uint8_t> source = FlatImage(2, 1, 0, 255);
	// Bytes 4 to 6 are the second pixel's colour; the end is exclusive, so its alpha at byte 7
	// stays 255.
	std::fill(source.begin() + 4, source.begin() + 7, 255);
	std::vector<uint8_t> target(4);
	ASSERT_TRUE(ResampleRGBA8888(Describe(source, 2, 1, target, 1, 1)));
	EXPECT_EQ(target[0], 186);
	EXPECT_EQ(target[3], 255);
	// The normal-map mode averages the raw bytes.
	ResampleInfo info = Describe(source, 2, 1, target, 1, 1);
	// Normals are not light, so no gamma applies: (0 + 255) / 2 = 127.5, truncated to 127. Through
	// gamma the same pair gave 186.
	info.m_nFlags = RESAMPLE_NORMAL_MAP;
	ASSERT_TRUE(ResampleRGBA8888(info));
	EXPECT_EQ(target[0], 127);
}

TEST(ImageResampleTest, AlphaTestKeepsCoverage)
{
	// Half the block above 192: coverage 127.5 reaches a threshold of 127.5 and
	// 102, not one just above.
	EXPECT_EQ(AlphaTestedAlpha({255, 255, 0, 0}, 0.4f, 0.9f), 255);
	// 0.5 x 255 is exactly the coverage of 127.5, so reaching the threshold is enough. The next
	// call asks for 0.502 x 255 = 128.01 and fails.
	EXPECT_EQ(AlphaTestedAlpha({255, 255, 0, 0}, 0.5f, 0.9f), 255);
	EXPECT_EQ(AlphaTestedAlpha({255, 255, 0, 0}, 0.502f, 0.9f), 0);
	// A quarter: coverage 63.75 stays 0, and the mean difference (63.75) passes a
	// high-frequency threshold only when below it.
	EXPECT_EQ(AlphaTestedAlpha({255, 0, 0, 0}, 0.4f, 0.4f), 0);
	// 0.25 x 255 equals the difference of 63.75 and does not pass, so this comparison is strict
	// where the coverage one is inclusive. In the next call 0.249 x 255 = 63.5 is below it, and
	// the alpha becomes 255.
	EXPECT_EQ(AlphaTestedAlpha({255, 0, 0, 0}, 0.4f, 0.25f), 0);
	EXPECT_EQ(AlphaTestedAlpha({255, 0, 0, 0}, 0.4f, 0.249f), 255);
	// Negative thresholds stand for 102.
	EXPECT_EQ(AlphaTestedAlpha({255, 0, 0, 0}, -1.0f, -1.0f), 0);
}

TEST(ImageResampleTest, GammaCopyLeavesTargetAlpha)
{
	const std::vector<uint8_t> source = {0, 255, 128, 9};
	std::vector<uint8_t> target = {1, 1, 1, 42};
	// Going from gamma 2.2 to 1.0 leaves 0 and 255 fixed and darkens what lies between: 128
	// becomes about 56. The source alpha 9 must not replace the target's 42.
	GammaCorrectRGBA8888(source.data(), target.data(), 1, 1, 2.2f, 1.0f);
	EXPECT_EQ(target[0], 0);
	EXPECT_EQ(target[1], 255);
	EXPECT_LT(target[2], 128);
	EXPECT_EQ(target[3], 42);
}

TEST(ImageResampleTest, HalfSizeAveragesPairsAndBlocks)
{
	const std::vector<uint8_t> column = {100, 100, 100, 100, 200, 200, 200, 200};
	std::vector<uint8_t> one(4);
	// The width is already 1, so only the two rows are paired: (100 + 200) / 2 = 150. Alpha is
	// averaged like the colours, and no gamma is involved.
	ASSERT_TRUE(HalfSizeDownsample(column.data(), one.data(), IMAGE_FORMAT_RGBA8888, 1, 2, 1, 1));
	EXPECT_EQ(one, std::vector<uint8_t>({150, 150, 150, 150}));

	const std::vector<uint8_t> block = {10, 20, 30, 41};
	std::vector<uint8_t> grey(1);
	ASSERT_TRUE(HalfSizeDownsample(block.data(), grey.data(), IMAGE_FORMAT_I8, 2, 2, 1, 1));
	// The sum 101 is shifted, not rounded: 25.25 becomes 25.
	EXPECT_EQ(grey[0], (10 + 20 + 30 + 41) >> 2);

	std::vector<uint8_t> untouched(2, 7);
	EXPECT_TRUE(HalfSizeDownsample(block.data(), untouched.data(), IMAGE_FORMAT_IA88, 2, 1, 1, 1));
	EXPECT_EQ(untouched, std::vector<uint8_t>({7, 7}));
	// The source has only four bytes, less than one 8-byte DXT1 block, so the refusal must come
	// before any pixel is read.
	EXPECT_FALSE(HalfSizeDownsample(block.data(), untouched.data(), IMAGE_FORMAT_DXT1, 4, 4, 2, 2));
	EXPECT_FALSE(HalfSizeDownsample(block.data(), untouched.data(), IMAGE_FORMAT_P8, 2, 2, 1, 1));
}
} // namespace
