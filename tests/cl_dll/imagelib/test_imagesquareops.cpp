// Quarter and half turns, mirrors and the transpose of square images, and the
// one-pixel writers.
#include "cl_dll/imagelib/imagepixelsetters.h"
#include "cl_dll/imagelib/imagesquareops.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using namespace ImageLib;

// A 3 x 3 I8 image whose pixel (row r, column c) is 10 r + c.
const std::vector<uint8_t> SQUARE_OPS_GRID = {0, 1, 2, 10, 11, 12, 20, 21, 22};

TEST(ImageSquareOpsTest, TurnsAndMirrorsMovePixels)
{
	// The turns write to a separate buffer and leave the grid as it was, so one target serves both
	// calls.
	std::vector<uint8_t> turned(9);
	ASSERT_TRUE(RotateImage90(SQUARE_OPS_GRID.data(), turned.data(), 3, IMAGE_FORMAT_I8));
	// Target (row y, column x) is source (row x, column 2 - y).
	EXPECT_EQ(turned, std::vector<uint8_t>({2, 12, 22, 1, 11, 21, 0, 10, 20}));
	// A half turn sends (r, c) to (2 - r, 2 - c), which for packed pixels is the whole array
	// reversed.
	ASSERT_TRUE(RotateImage180(SQUARE_OPS_GRID.data(), turned.data(), 3, IMAGE_FORMAT_I8));
	EXPECT_EQ(turned, std::vector<uint8_t>({22, 21, 20, 12, 11, 10, 2, 1, 0}));

	// The mirrors and the transpose work in place, so each starts from a fresh copy of the grid.
	// With an odd side the middle row or column stays where it is.
	std::vector<uint8_t> image = SQUARE_OPS_GRID;
	ASSERT_TRUE(FlipImageVertically(image.data(), 3, IMAGE_FORMAT_I8));
	EXPECT_EQ(image, std::vector<uint8_t>({20, 21, 22, 10, 11, 12, 0, 1, 2}));
	image = SQUARE_OPS_GRID;
	ASSERT_TRUE(FlipImageHorizontally(image.data(), 3, IMAGE_FORMAT_I8));
	EXPECT_EQ(image, std::vector<uint8_t>({2, 1, 0, 12, 11, 10, 22, 21, 20}));
	image = SQUARE_OPS_GRID;
	// Pixel (r, c) changes places with (c, r): 10 moves from index 3 to index 1, while the
	// diagonal 0, 11, 22 stays.
	ASSERT_TRUE(TransposeImage(image.data(), 3, IMAGE_FORMAT_I8));
	EXPECT_EQ(image, std::vector<uint8_t>({0, 10, 20, 1, 11, 21, 2, 12, 22}));
}

TEST(ImageSquareOpsTest, WholePixelsMoveInWiderFormats)
{
	// A side of 1 makes only the first three bytes the image; 4, 5, 6 lie behind it and show an
	// overrun.
	std::vector<uint8_t> image = {1, 2, 3, 4, 5, 6};
	ASSERT_TRUE(FlipImageHorizontally(image.data(), 1, IMAGE_FORMAT_BGR888));
	EXPECT_EQ(image, std::vector<uint8_t>({1, 2, 3, 4, 5, 6}));
	// Two rows of two 2-byte pixels: the rows change places as 4-byte runs, and the bytes within
	// each pixel keep their order.
	std::vector<uint8_t> pair = {1, 2, 3, 4, 5, 6, 7, 8};
	ASSERT_TRUE(FlipImageVertically(pair.data(), 2, IMAGE_FORMAT_BGR565));
	EXPECT_EQ(pair, std::vector<uint8_t>({5, 6, 7, 8, 1, 2, 3, 4}));
	// Pixels inside a block have no bytes of their own to move, so block formats are refused.
	EXPECT_FALSE(TransposeImage(pair.data(), 2, IMAGE_FORMAT_DXT5));
	EXPECT_FALSE(RotateImage90(pair.data(), image.data(), 2, IMAGE_FORMAT_DXT1));
}

TEST(ImageSquareOpsTest, PixelSettersPackOnePixel)
{
	const uint8_t rgba[4] = {0xFF, 0x80, 0x10, 0x90};
	uint8_t bytes[4] = {0, 0, 0, 0};
	SetPixelBGRA8888(bytes, rgba);
	EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 4), std::vector<uint8_t>({0x10, 0x80, 0xFF, 0x90}));
	SetPixelBGR565(bytes, rgba);
	// Low bits are dropped: 0xFF >> 3 = 31, 0x80 >> 2 = 32, 0x10 >> 3 = 2. The word is stored low
	// byte first.
	EXPECT_EQ(bytes[0] | (bytes[1] << 8), (31 << 11) | (32 << 5) | 2);
	SetPixelBGRA4444(bytes, rgba);
	// The top nibbles of alpha, red, green and blue in turn: 9, F, 8, 1.
	EXPECT_EQ(bytes[0] | (bytes[1] << 8), 0x9F81);
	// The alpha alone keeps the colour bits.
	const uint8_t clear[4] = {0, 0, 0, 0x10};
	// The colour in clear is zero, so a setter that wrote more than alpha would wipe F81. Only the
	// top nibble changes, from 9 to 1.
	SetPixelAlphaBGRA4444(bytes, clear);
	EXPECT_EQ(bytes[0] | (bytes[1] << 8), 0x1F81);
	SetPixelBGRA5551(bytes, rgba);
	// Green has five bits here, so 0x80 gives 16 and not 32. Alpha 0x90 has its top bit set, which
	// becomes bit 15.
	EXPECT_EQ(bytes[0] | (bytes[1] << 8), 0x8000 | (31 << 10) | (16 << 5) | 2);
	// 0x10 lacks the top bit, so bit 15 is cleared and the colour stays.
	SetPixelAlphaBGRA5551(bytes, clear);
	EXPECT_EQ(bytes[0] | (bytes[1] << 8), (31 << 10) | (16 << 5) | 2);
	SetPixelAlphaByte(bytes, rgba);
	EXPECT_EQ(bytes[0], 0x90);
}
} // namespace
