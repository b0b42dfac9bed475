// The block codec: flat blocks reproduced exactly, the explicit and interpolated
// alpha halves, pixels outside a small image, colour-key transparency, and
// mixed blocks that decompress close to their source.
#include "cl_dll/imagelib/blockcodec.h"
#include "cl_dll/imagelib/imageconvert.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace blockcodectest
{
using namespace ImageLib;

// An RGBA8888 image described to the codec.
SurfaceDescription DescribeRGBA(const std::vector<uint8_t> &pixels, int nWidth, int nHeight)
{
	// Zeroed first, so fields not set below, such as the colour key, are 0.
	SurfaceDescription source{};
	source.m_nSize = SURFACE_DESC_SIZE;
	source.m_nFlags = SURFACE_DESC_VALID;
	source.m_nWidth = static_cast<uint32_t>(nWidth);
	source.m_nHeight = static_cast<uint32_t>(nHeight);
	// The pitch is in bytes: four per pixel, with no padding between rows.
	source.m_nPitch = nWidth * 4;
	// The description stores a plain pointer into the vector, so the vector must outlive it. The
	// cast is needed because the field is not const; the tests use the result only as a source.
	source.m_pSurface = const_cast<uint8_t *>(pixels.data());
	source.m_PixelFormat.m_nSize = SURFACE_PIXEL_FORMAT_SIZE;
	source.m_PixelFormat.m_nFlags = SURFACE_PIXELS_RGB_ALPHA;
	source.m_PixelFormat.m_nBitCount = 32;
	// The masks apply to a pixel read as a little-endian 32-bit number, so the first byte, red, is
	// the lowest.
	source.m_PixelFormat.m_nRedMask = 0x000000FFu;
	source.m_PixelFormat.m_nGreenMask = 0x0000FF00u;
	source.m_PixelFormat.m_nBlueMask = 0x00FF0000u;
	source.m_PixelFormat.m_nAlphaMask = 0xFF000000u;
	return source;
}

// Compresses an RGBA8888 image through the image library and decompresses it
// with the codec; the result is RGBA8888 again.
std::vector<uint8_t> RoundTrip(const std::vector<uint8_t> &pixels, int nWidth, int nHeight, ImageFormat format)
{
	std::vector<uint8_t> blocks(static_cast<size_t>(GetMemRequired(nWidth, nHeight, format, false)));
	EXPECT_TRUE(ConvertImageFormat(pixels.data(), IMAGE_FORMAT_RGBA8888, blocks.data(), format, nWidth, nHeight));
	SurfaceDescription source{};
	source.m_nWidth = static_cast<uint32_t>(nWidth);
	source.m_nHeight = static_cast<uint32_t>(nHeight);
	source.m_pSurface = blocks.data();
	// For a compressed source the bit count field carries the block mode instead of a number of
	// bits.
	source.m_PixelFormat.m_nBitCount = format == IMAGE_FORMAT_DXT1	 ? BLOCK_MODE_DXT1
									   : format == IMAGE_FORMAT_DXT3 ? BLOCK_MODE_DXT3
																	 : BLOCK_MODE_DXT5;
	std::vector<uint8_t> bgra(static_cast<size_t>(nWidth) * nHeight * 4, 0xFF);
	// The target is left zeroed, naming no pixel layout. The decompressor's output is then read as
	// BGRA, which is why a conversion back to RGBA follows.
	SurfaceDescription target{};
	BlockDecompressImage(source, target, bgra.data());
	std::vector<uint8_t> rgba(bgra.size());
	EXPECT_TRUE(ConvertImageFormat(bgra.data(), IMAGE_FORMAT_BGRA8888, rgba.data(), IMAGE_FORMAT_RGBA8888, nWidth,
								   nHeight));
	return rgba;
}

// Sixteen equal RGBA pixels, 64 bytes in all. Tests change single alphas through this layout:
// pixel p has its alpha at byte 4p + 3.
std::vector<uint8_t> FlatBlock(std::array<uint8_t, 4> colour)
{
	std::vector<uint8_t> pixels;
	for (int p = 0; p < 16; ++p)
		pixels.insert(pixels.end(), colour.begin(), colour.end());
	return pixels;
}

// Largest absolute difference over the first nChannels of every pixel; 3 leaves alpha out. The
// bytes widen to int before the subtraction, so negative differences are kept. The second image
// must be at least as long as the first.
int LargestDifference(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b, int nChannels)
{
	int nLargest = 0;
	for (size_t i = 0; i < a.size(); ++i)
		if (static_cast<int>(i % 4) < nChannels)
			nLargest = std::max(nLargest, std::abs(a[i] - b[i]));
	return nLargest;
}
} // namespace blockcodectest

namespace
{
using namespace ImageLib;
using namespace blockcodectest;

TEST(BlockCodecTest, FlatBlocksOfReproducibleColoursComeBackExactly)
{
	// These survive the 5-6-5 colour format: 132 is 5-bit 16 widened (128 + 4) and 130 is 6-bit 32
	// widened (128 + 2).
	const std::array<uint8_t, 4> colours[] = {
		{0, 0, 0, 255}, {255, 255, 255, 255}, {255, 0, 0, 255}, {0, 255, 255, 255}, {132, 130, 132, 255}};
	for (const ImageFormat format : {IMAGE_FORMAT_DXT1, IMAGE_FORMAT_DXT5})
	{
		for (const auto &colour : colours)
		{
			const std::vector<uint8_t> block = FlatBlock(colour);
			EXPECT_EQ(RoundTrip(block, 4, 4, format), block)
				<< int(colour[0]) << " " << int(colour[1]) << " " << int(colour[2]) << " format " << format;
		}
	}
}

TEST(BlockCodecTest, FlatColoursBetweenStepsComeBackClose)
{
	// 100 is no 5-bit value: the block uses an interpolated entry.
	const std::vector<uint8_t> block = FlatBlock({100, 37, 201, 255});
	// The neighbouring 5-bit steps widen to 99 and 107, so 100 cannot be met exactly and a
	// difference of 2 is allowed.
	EXPECT_LE(LargestDifference(RoundTrip(block, 4, 4, IMAGE_FORMAT_DXT1), block, 3), 2);
}

TEST(BlockCodecTest, ExplicitAlphaRoundsToNibbles)
{
	std::vector<uint8_t> block = FlatBlock({10, 20, 30, 128});
	// Byte 7 is the alpha of pixel 1, and byte 11 on the next line that of pixel 2.
	block[3 + 4] = 255;
	block[3 + 8] = 0;
	std::vector<uint8_t> blocks(16);
	ASSERT_TRUE(ConvertImageFormat(block.data(), IMAGE_FORMAT_RGBA8888, blocks.data(), IMAGE_FORMAT_DXT3, 4, 4));
	// 128 / 255 x 15 + 0.5 = 8.03: nibble 8 for pixel 0, 15 for pixel 1, 0 for pixel 2.
	EXPECT_EQ(blocks[0], 0xF8);
	// The first pixel of each pair takes the low nibble: pixel 2 gives 0 and pixel 3 gives 8.
	EXPECT_EQ(blocks[1], 0x80);
	EXPECT_EQ(blocks[2], 0x88);
}

TEST(BlockCodecTest, InterpolatedAlphaFollowsTheSource)
{
	std::vector<uint8_t> pixels = FlatBlock({60, 60, 60, 0});
	for (int p = 0; p < 16; ++p)
		pixels[static_cast<size_t>(p) * 4 + 3] = static_cast<uint8_t>(p * 17);
	const std::vector<uint8_t> decoded = RoundTrip(pixels, 4, 4, IMAGE_FORMAT_DXT5);
	for (int p = 0; p < 16; ++p)
		EXPECT_NEAR(decoded[static_cast<size_t>(p) * 4 + 3], p * 17, 12) << p;
	// Only 0 and 255 come back exactly through the six-value form's fixed entries.
	std::vector<uint8_t> ends = FlatBlock({60, 60, 60, 0});
	// Even pixels become opaque and odd ones stay at 0, then pixel 1 gets 100 as the one value in
	// between.
	for (int p = 0; p < 16; p += 2)
		ends[static_cast<size_t>(p) * 4 + 3] = 255;
	ends[3 + 4] = 100;
	const std::vector<uint8_t> endsDecoded = RoundTrip(ends, 4, 4, IMAGE_FORMAT_DXT5);
	EXPECT_EQ(endsDecoded[3], 255);
	// Byte 15 is the alpha of pixel 3, one of those left at 0.
	EXPECT_EQ(endsDecoded[3 + 12], 0);
	EXPECT_NEAR(endsDecoded[3 + 4], 100, 2);
}

TEST(BlockCodecTest, OneByOneImageFillsTheRestOfItsBlockWithDefaults)
{
	const std::vector<uint8_t> pixel = {200, 100, 50, 255};
	std::vector<uint8_t> dxt1(8);
	ASSERT_TRUE(ConvertImageFormat(pixel.data(), IMAGE_FORMAT_RGBA8888, dxt1.data(), IMAGE_FORMAT_DXT1, 1, 1));
	// The last four bytes of a DXT1 block hold a 2-bit index per pixel, lowest bits first, and are
	// joined here into one number.
	const uint32_t nIndices = dxt1[4] | (dxt1[5] << 8) | (dxt1[6] << 16) | (static_cast<uint32_t>(dxt1[7]) << 24);
	// The 3 masks out pixel 0, the only real one. The other fifteen must all have index 3.
	EXPECT_EQ(nIndices | 3u, 0xFFFFFFFFu);
	std::vector<uint8_t> dxt5(16);
	ASSERT_TRUE(ConvertImageFormat(pixel.data(), IMAGE_FORMAT_RGBA8888, dxt5.data(), IMAGE_FORMAT_DXT5, 1, 1));
	// Bytes 2 to 7 hold 3-bit alpha indices. Clearing the low three bits skips pixel 0, and the
	// remaining fifteen indices must be 0.
	EXPECT_EQ(dxt5[2] & ~7, 0);
	for (int i = 3; i < 8; ++i)
		EXPECT_EQ(dxt5[static_cast<size_t>(i)], 0) << i;
}

TEST(BlockCodecTest, ColourKeyedBlockIsAllTransparent)
{
	const std::vector<uint8_t> pixels = FlatBlock({0, 0, 255, 255});
	SurfaceDescription source = DescribeRGBA(pixels, 4, 4);
	// Blue is the third byte, so 0, 0, 255 reads as 0x00FF0000 in the masks' order. Equal low and
	// high ends make the key a single colour. The pixels' alpha of 255 is not part of the key, yet
	// the block still matches.
	source.m_nColourKeyLow = 0x00FF0000u;
	source.m_nColourKeyHigh = 0x00FF0000u;
	// The filler makes any byte the compressor fails to write show up in the comparison.
	std::vector<uint8_t> block(8, 0x77);
	SurfaceDescription target{};
	BlockCompressImage(source, nullptr, target, block.data(), BLOCK_MODE_DXT1 | BLOCK_MODE_COLOUR_KEY,
					   BlockColourWeights{0.3086f, 0.6094f, 0.0820f});
	// The first colour word, 0, is not greater than the second, 1, which selects the three-colour
	// form. There index 3 means transparent, and the four 0xFF bytes give it to all sixteen
	// pixels.
	EXPECT_EQ(block, std::vector<uint8_t>({0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
	EXPECT_EQ(target.m_nFlags, SURFACE_DESC_VALID);
	EXPECT_EQ(target.m_PixelFormat.m_nFourCC, 0x12345678u);
	EXPECT_EQ(target.m_PixelFormat.m_nBitCount, BLOCK_MODE_DXT1 | BLOCK_MODE_COLOUR_KEY);
	EXPECT_EQ(target.m_pSurface, block.data());
	EXPECT_EQ(GetBlockCompressedSize(source, BLOCK_MODE_DXT1), 8u);
	source.m_nWidth = 5;
	// Five pixels need two blocks across, and each DXT5 block takes 16 bytes. The decompressed
	// size is not rounded up to whole blocks: 5 x 4 x 4 = 80.
	EXPECT_EQ(GetBlockCompressedSize(source, BLOCK_MODE_DXT5), 32u);
	EXPECT_EQ(GetBlockDecompressedSize(source), 5u * 4u * 4u);
}

TEST(BlockCodecTest, AlphaCompareMakesLowAlphasTransparent)
{
	// Alphas 0, 64, 128, 255 in each row; with a reference of 128 only the last
	// column stays opaque, the rest take index 3 of a three-colour block.
	std::vector<uint8_t> pixels = FlatBlock({200, 40, 40, 0});
	const uint8_t alphas[4] = {0, 64, 128, 255};
	for (int p = 0; p < 16; ++p)
		pixels[static_cast<size_t>(p) * 4 + 3] = alphas[p % 4];
	// The reference is kept by the codec between calls, so it is set back to 0 after compressing
	// to keep it out of other tests.
	SetBlockAlphaReference(128);
	std::vector<uint8_t> block(8);
	SurfaceDescription target{};
	BlockCompressImage(DescribeRGBA(pixels, 4, 4), nullptr, target, block.data(),
					   BLOCK_MODE_DXT1 | BLOCK_MODE_ALPHA_COMPARE, BlockColourWeights{0.3086f, 0.6094f, 0.0820f});
	SetBlockAlphaReference(0);
	const unsigned nWord0 = block[0] | (block[1] << 8), nWord1 = block[2] | (block[3] << 8);
	// This order of the colour words marks the three-colour form, without which index 3 would be
	// an opaque colour.
	EXPECT_LE(nWord0, nWord1);
	for (int nRow = 0; nRow < 4; ++nRow)
	{
		// One byte holds a row of four indices. The low six bits are the first three pixels, all
		// at index 3, and the top two bits are the last pixel.
		EXPECT_EQ(block[4 + nRow] & 0x3F, 0x3F) << nRow;
		EXPECT_NE(block[4 + nRow] >> 6, 3) << nRow;
	}
}

TEST(BlockCodecTest, MixedBlocksDecompressNearTheirSource)
{
	// Two colours, a gradient and a noisy patch, in each of the three formats.
	std::vector<uint8_t> image(8 * 8 * 4);
	for (int y = 0; y < 8; ++y)
	{
		for (int x = 0; x < 8; ++x)
		{
			// The areas follow the 4 x 4 block borders: the checker fills the top left block, the
			// gradient the top right, and the noise both lower ones.
			uint8_t *p = &image[(static_cast<size_t>(y) * 8 + x) * 4];
			if (y < 4 && x < 4)
				p[0] = p[1] = p[2] = (x + y) % 2 ? 240 : 16;
			else if (y < 4)
				p[0] = static_cast<uint8_t>(x * 30), p[1] = static_cast<uint8_t>(255 - x * 30), p[2] = 90;
			else
				p[0] = static_cast<uint8_t>((x * 37 + y * 11) % 64 + 100), p[1] = 120,
				p[2] = static_cast<uint8_t>((x * 13 + y * 29) % 48 + 60);
			p[3] = 255;
		}
	}
	// A block has at most four colours lying on one line between two ends, so gradient and noise
	// lose detail. The limit of 28 applies to the worst channel of the worst pixel.
	for (const ImageFormat format : {IMAGE_FORMAT_DXT1, IMAGE_FORMAT_DXT3, IMAGE_FORMAT_DXT5})
		EXPECT_LE(LargestDifference(RoundTrip(image, 8, 8, format), image, 3), 28) << format;
	// The two-colour quarter alone comes back within a quantisation step.
	std::vector<uint8_t> checker(4 * 4 * 4);
	for (int p = 0; p < 16; ++p)
	{
		const uint8_t nValue = (p % 4 + p / 4) % 2 ? 240 : 16;
		checker[static_cast<size_t>(p) * 4] = checker[static_cast<size_t>(p) * 4 + 1] =
			checker[static_cast<size_t>(p) * 4 + 2] = nValue;
		checker[static_cast<size_t>(p) * 4 + 3] = 255;
	}
	// 16 survives the 5-bit and 6-bit steps exactly, and the nearest step to 240 widens to 239 in
	// both, so 4 leaves a little room.
	EXPECT_LE(LargestDifference(RoundTrip(checker, 4, 4, IMAGE_FORMAT_DXT1), checker, 3), 4);
	EXPECT_LE(LargestDifference(RoundTrip(checker, 4, 4, IMAGE_FORMAT_DXT5), checker, 3), 4);
}
} // namespace
