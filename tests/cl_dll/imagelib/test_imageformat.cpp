// The image library's format table and size arithmetic: single images and mip
// chains of the uncompressed and block formats, mip counts and level sizes.
#include "cl_dll/imagelib/imageformat.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using namespace ImageLib;

struct MemCase
{
	int m_nWidth;
	int m_nHeight;
	ImageFormat m_Format;
	bool m_bMipMaps;
	// 0 means that no size can be given: the format has no size rule, or the total does not fit an
	// int.
	int m_nBytes;
};

TEST(ImageFormatTest, MemRequiredCountsBlocksAndChains)
{
	// Block formats round each side up to whole blocks, so the 4 x 4, 2 x 2 and 1 x 1 levels of a
	// DXT1 chain cost 8 bytes each, and 3 x 8 in DXT3 is one block across and two down. 65535 x
	// 65535 x 4 is far beyond an int, and 50000 x 50000 exceeds it before any mip is added.
	const MemCase cases[] = {
		{1, 1, IMAGE_FORMAT_DXT1, false, 8},
		{2, 2, IMAGE_FORMAT_DXT5, false, 16},
		{8, 8, IMAGE_FORMAT_DXT1, true, 32 + 8 + 8 + 8},
		{16, 16, IMAGE_FORMAT_DXT1_ONEBITALPHA, false, 0},
		{3, 8, IMAGE_FORMAT_DXT3, false, 32},
		{4, 2, IMAGE_FORMAT_RGBA8888, false, 32},
		{4, 2, IMAGE_FORMAT_BGR565, true, (8 + 2 + 1) * 2},
		{65535, 65535, IMAGE_FORMAT_RGBA8888, false, 0},
		// 40000^2 + 20000^2 + ... + 2^2 + 1, just below 2^31: the chain still fits an int.
		{40000, 40000, IMAGE_FORMAT_I8, true, 2133332873},
		{50000, 50000, IMAGE_FORMAT_I8, true, 0},
	};
	for (const MemCase &c : cases)
		EXPECT_EQ(GetMemRequired(c.m_nWidth, c.m_nHeight, c.m_Format, c.m_bMipMaps), c.m_nBytes)
			<< c.m_nWidth << " x " << c.m_nHeight << " " << GetImageFormatInfo(c.m_Format).m_pszName;
}

TEST(ImageFormatTest, MipLevelsHalveEachSideDownToOne)
{
	// The longer side decides: 256 needs eight halvings to reach 1, and the full-size level makes
	// nine.
	EXPECT_EQ(GetNumMipMapLevels(256, 64), 9);
	EXPECT_EQ(GetNumMipMapLevels(0, 16), 0);
	EXPECT_EQ(GetNumMipMapLevels(1, 1), 1);
	EXPECT_EQ(GetNumMipMapLevels(8, 2), 4);

	int nWidth = 256, nHeight = 64;
	// The sides are changed in place. 256 >> 7 is 2, while 64 >> 7 would be 0 and is held at 1.
	GetMipMapLevelDimensions(nWidth, nHeight, 7);
	EXPECT_EQ(nWidth, 2);
	EXPECT_EQ(nHeight, 1);
	// This starts from the 2 x 1 left by the previous call, not from 256 x 64.
	GetMipMapLevelDimensions(nWidth, nHeight, 5);
	EXPECT_EQ(nWidth, 1);
	EXPECT_EQ(nHeight, 1);

	// Bytes per pixel only, and no further than 1 x 1.
	EXPECT_EQ(GetMipChainMemRequired(4, 4, IMAGE_FORMAT_RGB888, 2), (16 + 4) * 3);
	EXPECT_EQ(GetMipChainMemRequired(2, 2, IMAGE_FORMAT_RGB888, 10), (4 + 1) * 3);
	// Here a count of 0 means no levels, whereas ConvertToFormatWithMips takes 0 as the whole
	// chain.
	EXPECT_EQ(GetMipChainMemRequired(2, 2, IMAGE_FORMAT_RGB888, 0), 0);
}

TEST(ImageFormatTest, TableDescribesEachFormat)
{
	EXPECT_EQ(SizeInBytes(IMAGE_FORMAT_BGR888), 3);
	// Blocks have no size per pixel, so byte arithmetic built on this value has to exclude them
	// first.
	EXPECT_EQ(SizeInBytes(IMAGE_FORMAT_DXT5), 0);
	EXPECT_EQ(SizeInBytes(IMAGE_FORMAT_RGBA16161616F), 8);
	EXPECT_TRUE(IsCompressed(IMAGE_FORMAT_DXT1_ONEBITALPHA));
	EXPECT_FALSE(IsCompressed(IMAGE_FORMAT_UV88));
	EXPECT_EQ(GetImageFormatInfo(IMAGE_FORMAT_BGRA5551).m_nAlphaBits, 1);
	EXPECT_EQ(GetImageFormatInfo(IMAGE_FORMAT_RGB565).m_nGreenBits, 6);
	// Names are matched exactly as stored; some carry the enum prefix and some do not.
	EXPECT_STREQ(GetImageFormatInfo(IMAGE_FORMAT_UVLX8888).m_pszName, "IMAGE_FORMAT_UVLX8888");
	EXPECT_STREQ(GetImageFormatInfo(IMAGE_FORMAT_BGRX8888).m_pszName, "BGRX8888");
	// 26 is the last valid value, so adding a format moves this limit.
	EXPECT_TRUE(IsValidImageFormat(26));
	EXPECT_FALSE(IsValidImageFormat(27));
	EXPECT_FALSE(IsValidImageFormat(-1));
}

TEST(ImageFormatTest, PowersOfTwoAndByteRounding)
{
	// Zero passes, so a caller that needs a real size must test for it separately.
	EXPECT_TRUE(IsPowerOfTwo(0));
	EXPECT_TRUE(IsPowerOfTwo(1));
	EXPECT_TRUE(IsPowerOfTwo(2048));
	EXPECT_FALSE(IsPowerOfTwo(6));
	// Rounds to the nearest whole number with halves going up, then holds the result within 0 to
	// 255.
	EXPECT_EQ(FloatToByte(17.49f), 17);
	EXPECT_EQ(FloatToByte(17.5f), 18);
	EXPECT_EQ(FloatToByte(-3.0f), 0);
	EXPECT_EQ(FloatToByte(1e9f), 255);
}
} // namespace
