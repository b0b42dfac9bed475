// Writing TGA streams: the header and row layout of each of the three formats,
// the pairings refused, and images read back as they were written.
#include "cl_dll/imagelib/tgareader.h"
#include "cl_dll/imagelib/tgawriter.h"
#include "ostrum1/text/utlstreambuffer.h"

#include <gtest/gtest.h>
#include <vector>

namespace tgatest
{
using namespace ImageLib;

std::vector<uint8_t> Written(const CUtlStreamBuffer &stream)
{
	return std::vector<uint8_t>(stream.Base(), stream.Base() + stream.TellWrite());
}

// Pixel bytes counting up from nFirst.
std::vector<uint8_t> CountingPixels(size_t nBytes, int nFirst = 0)
{
	std::vector<uint8_t> pixels(nBytes);
	for (size_t i = 0; i < nBytes; ++i)
		pixels[i] = static_cast<uint8_t>(nFirst + i);
	return pixels;
}

TEST(TGAWriter, TheSaveGamePictureTakes54018Bytes)
{
	// 180 x 100 RGB888, every pixel of row y (R, G, B) = (y, 2, 3).
	std::vector<uint8_t> pixels(180 * 100 * 3);
	for (int i = 0; i < 180 * 100; ++i)
	{
		pixels[3 * i] = static_cast<uint8_t>(i / 180);
		pixels[3 * i + 1] = 2;
		pixels[3 * i + 2] = 3;
	}
	CUtlStreamBuffer stream;
	ASSERT_TRUE(WriteTGAToStream(pixels.data(), stream, 180, 100, IMAGE_FORMAT_RGB888, IMAGE_FORMAT_RGB888));
	const std::vector<uint8_t> bytes = Written(stream);
	ASSERT_EQ(bytes.size(), 54018u);
	EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 18),
			  (std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 180, 0, 100, 0, 24, 0}));
	// The last image row comes first, as B, G, R.
	EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 18, bytes.begin() + 21), (std::vector<uint8_t>{3, 2, 99}));
	EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 3, bytes.end()), (std::vector<uint8_t>{3, 2, 0}));
}

TEST(TGAWriter, EachFormatHasItsTypeDepthAndByteOrder)
{
	struct Case
	{
		ImageFormat m_Format;
		int m_nPixelBytes;
		uint8_t m_nType, m_nDepth;
		// The bytes of the last image row's first pixel as stored.
		std::vector<uint8_t> m_FirstStored;
	};
	// 2 x 2 pixels counting up from 0: the last row starts at pixel 2.
	const Case cases[] = {
		{IMAGE_FORMAT_RGBA8888, 4, 2, 32, {10, 9, 8, 11}},
		{IMAGE_FORMAT_RGB888, 3, 2, 24, {8, 7, 6}},
		{IMAGE_FORMAT_I8, 1, 1, 8, {2}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_Format);
		const std::vector<uint8_t> pixels = CountingPixels(4 * c.m_nPixelBytes);
		CUtlStreamBuffer stream;
		ASSERT_TRUE(WriteTGAToStream(pixels.data(), stream, 2, 2, c.m_Format, c.m_Format));
		const std::vector<uint8_t> bytes = Written(stream);
		ASSERT_EQ(bytes.size(), 18u + 4 * c.m_nPixelBytes);
		EXPECT_EQ(bytes[1], 0) << "no colour map";
		EXPECT_EQ(bytes[2], c.m_nType);
		EXPECT_EQ(bytes[16], c.m_nDepth);
		EXPECT_EQ(bytes[17], 0);
		EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 18, bytes.begin() + 18 + c.m_nPixelBytes), c.m_FirstStored);
	}
}

TEST(TGAWriter, PairingsItDoesNotWriteLeaveTheStreamEmpty)
{
	const std::vector<uint8_t> pixels = CountingPixels(64);
	struct Case
	{
		ImageFormat m_Source, m_File;
		int m_nWidth, m_nHeight;
	};
	const Case cases[] = {
		{IMAGE_FORMAT_RGBA8888, IMAGE_FORMAT_RGB888, 2, 2}, {IMAGE_FORMAT_I8, IMAGE_FORMAT_RGBA8888, 2, 2},
		{IMAGE_FORMAT_BGRA8888, IMAGE_FORMAT_BGRA8888, 2, 2}, {IMAGE_FORMAT_DXT1, IMAGE_FORMAT_DXT1, 4, 4},
		{IMAGE_FORMAT_I8, IMAGE_FORMAT_I8, 65536, 1},		 {IMAGE_FORMAT_I8, IMAGE_FORMAT_I8, -1, 4},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_Source << " to " << c.m_File << ", " << c.m_nWidth);
		CUtlStreamBuffer stream;
		EXPECT_FALSE(WriteTGAToStream(pixels.data(), stream, c.m_nWidth, c.m_nHeight, c.m_Source, c.m_File));
		EXPECT_EQ(stream.TellWrite(), 0);
	}
	// A stream of the caller's memory that cannot take the data.
	uint8_t small[30];
	CUtlStreamBuffer fixed(small, sizeof(small));
	EXPECT_FALSE(WriteTGAToStream(pixels.data(), fixed, 2, 2, IMAGE_FORMAT_RGBA8888, IMAGE_FORMAT_RGBA8888));
}

TEST(TGAWriter, WrittenImagesReadBackAsTheyWere)
{
	struct Case
	{
		ImageFormat m_Format;
		int m_nPixelBytes;
	};
	for (const Case &c : {Case{IMAGE_FORMAT_RGBA8888, 4}, Case{IMAGE_FORMAT_RGB888, 3}, Case{IMAGE_FORMAT_I8, 1}})
	{
		SCOPED_TRACE(c.m_Format);
		const int nWidth = 5, nHeight = 3;
		const std::vector<uint8_t> pixels = CountingPixels(static_cast<size_t>(nWidth * nHeight * c.m_nPixelBytes), 40);
		CUtlStreamBuffer stream;
		ASSERT_TRUE(WriteTGAToStream(pixels.data(), stream, nWidth, nHeight, c.m_Format, c.m_Format));

		CUtlStreamBuffer work;
		int nReadWidth, nReadHeight;
		ASSERT_TRUE(ReadTGAStreamAsRGBA8888(work, stream, nReadWidth, nReadHeight));
		ASSERT_EQ(nReadWidth, nWidth);
		ASSERT_EQ(nReadHeight, nHeight);
		for (int i = 0; i < nWidth * nHeight; ++i)
		{
			const uint8_t *pRGBA = work.Base() + 4 * i;
			const uint8_t *pPixel = pixels.data() + i * c.m_nPixelBytes;
			// An 8-bit image (type 1 without a colour map) reads back as grey.
			const uint8_t expected[4] = {pPixel[0], c.m_nPixelBytes > 1 ? pPixel[1] : pPixel[0],
										 c.m_nPixelBytes > 1 ? pPixel[2] : pPixel[0],
										 c.m_nPixelBytes == 4 ? pPixel[3] : uint8_t(255)};
			ASSERT_EQ(std::vector<uint8_t>(pRGBA, pRGBA + 4), std::vector<uint8_t>(expected, expected + 4)) << i;
		}
	}
}
} // namespace tgatest
