// A full-size RGBA8888 image into a format with its mip levels: the levels
// written back to back, each from the full image, and the sizes refused before
// anything is written.
#include "cl_dll/imagelib/imageconvert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace imagemipchaintest
{
// An image whose left half is black and right half white, alpha 255.
std::vector<uint8_t> HalvesImage(int nWidth, int nHeight)
{
	std::vector<uint8_t> image(static_cast<size_t>(nWidth) * nHeight * 4);
	for (int y = 0; y < nHeight; ++y)
	{
		for (int x = 0; x < nWidth; ++x)
		{
			uint8_t *p = &image[(static_cast<size_t>(y) * nWidth + x) * 4];
			p[0] = p[1] = p[2] = x < nWidth / 2 ? 0 : 255;
			p[3] = 255;
		}
	}
	return image;
}
} // namespace imagemipchaintest

namespace
{
using namespace ImageLib;
using namespace imagemipchaintest;

constexpr uint8_t MIP_TEST_CANARY = 0xA5;

TEST(ImageMipChainTest, ZeroCountWritesEveryLevelDownToOne)
{
	const std::vector<uint8_t> image = HalvesImage(8, 2);
	const int nBytes = GetMemRequired(8, 2, IMAGE_FORMAT_RGBA8888, true);
	ASSERT_EQ(nBytes, (16 + 4 + 2 + 1) * 4);
	std::vector<uint8_t> chain(static_cast<size_t>(nBytes) + 4, MIP_TEST_CANARY);
	ASSERT_TRUE(ConvertToFormatWithMips(image.data(), chain.data(), 8, 2, IMAGE_FORMAT_RGBA8888, 2.2f, 2.2f, 0));
	// The first level is the image itself.
	EXPECT_TRUE(std::equal(image.begin(), image.end(), chain.begin()));
	// 4 x 1: black, black, white, white; 2 x 1: black, white.
	const uint8_t *pLevel1 = chain.data() + 64;
	EXPECT_EQ(pLevel1[0], 0);
	EXPECT_EQ(pLevel1[8], 255);
	const uint8_t *pLevel2 = pLevel1 + 16;
	EXPECT_EQ(pLevel2[0], 0);
	EXPECT_EQ(pLevel2[4], 255);
	// 1 x 1 averages half black and half white in linear light, alpha kept.
	const uint8_t *pLevel3 = pLevel2 + 8;
	EXPECT_GT(pLevel3[0], 128);
	EXPECT_LT(pLevel3[0], 255);
	EXPECT_EQ(pLevel3[3], 255);
	EXPECT_EQ(chain[static_cast<size_t>(nBytes)], MIP_TEST_CANARY);
}

TEST(ImageMipChainTest, CountOneWritesOneLevelAndLargerCountsRepeatTheLast)
{
	const std::vector<uint8_t> image = HalvesImage(4, 4);
	std::vector<uint8_t> one(4 * 4 * 2 + 2, MIP_TEST_CANARY);
	ASSERT_TRUE(ConvertToFormatWithMips(image.data(), one.data(), 4, 4, IMAGE_FORMAT_BGR565, 2.2f, 2.2f, 1));
	EXPECT_EQ(one[32], MIP_TEST_CANARY);
	EXPECT_EQ(one[0], 0);
	EXPECT_EQ(one[31], 0xFF);

	// Levels 4 x 4, 2 x 2, 1 x 1 and 1 x 1 again.
	const int nBytes = (16 + 4 + 1 + 1) * 2;
	std::vector<uint8_t> four(static_cast<size_t>(nBytes) + 2, MIP_TEST_CANARY);
	ASSERT_TRUE(ConvertToFormatWithMips(image.data(), four.data(), 4, 4, IMAGE_FORMAT_BGR565, 2.2f, 2.2f, 4));
	EXPECT_EQ(four[nBytes - 4], four[nBytes - 2]);
	EXPECT_EQ(four[nBytes - 3], four[nBytes - 1]);
	EXPECT_EQ(four[nBytes], MIP_TEST_CANARY);
}

TEST(ImageMipChainTest, BlockFormatLevelsFollowEachOther)
{
	const std::vector<uint8_t> image(8 * 8 * 4, 0xFF);
	const int nBytes = GetMemRequired(8, 8, IMAGE_FORMAT_DXT1, true);
	std::vector<uint8_t> chain(static_cast<size_t>(nBytes) + 1, MIP_TEST_CANARY);
	ASSERT_TRUE(ConvertToFormatWithMips(image.data(), chain.data(), 8, 8, IMAGE_FORMAT_DXT1, 2.2f, 2.2f, 0));
	EXPECT_EQ(chain[static_cast<size_t>(nBytes)], MIP_TEST_CANARY);
	EXPECT_NE(chain[static_cast<size_t>(nBytes) - 8], MIP_TEST_CANARY);
}

struct RefusedChainCase
{
	int m_nWidth;
	int m_nHeight;
	ImageFormat m_Format;
	int m_nMipCount;
	const char *m_pszWhy;
};

TEST(ImageMipChainTest, LevelsThatCannotBeMadeRefuseBeforeWriting)
{
	const RefusedChainCase cases[] = {
		{6, 4, IMAGE_FORMAT_RGBA8888, 0, "6 does not halve evenly for the resampler"},
		{6, 4, IMAGE_FORMAT_BGR888, 2, "two levels of a side the resampler refuses"},
		{4096, 1, IMAGE_FORMAT_BGR565, 1, "a row wider than the working row"},
		{4, 4, IMAGE_FORMAT_P8, 1, "no converter"},
		{0, 4, IMAGE_FORMAT_RGBA8888, 1, "no pixels"},
	};
	for (const RefusedChainCase &c : cases)
	{
		const std::vector<uint8_t> image(static_cast<size_t>(std::max(c.m_nWidth, 1)) * c.m_nHeight * 4, 0x40);
		std::vector<uint8_t> chain(static_cast<size_t>(4096) * 8 * 4, MIP_TEST_CANARY);
		EXPECT_FALSE(ConvertToFormatWithMips(image.data(), chain.data(), c.m_nWidth, c.m_nHeight, c.m_Format, 2.2f,
											 2.2f, c.m_nMipCount))
			<< c.m_pszWhy;
		EXPECT_EQ(std::count(chain.begin(), chain.end(), MIP_TEST_CANARY), static_cast<long>(chain.size()))
			<< c.m_pszWhy;
	}
	// One level of any size is a plain conversion.
	const std::vector<uint8_t> image(6 * 4 * 4, 0x40);
	std::vector<uint8_t> level(6 * 4 * 3);
	EXPECT_TRUE(ConvertToFormatWithMips(image.data(), level.data(), 6, 4, IMAGE_FORMAT_RGB888, 2.2f, 2.2f, 1));
	EXPECT_EQ(level[0], 0x40);
}
} // namespace
