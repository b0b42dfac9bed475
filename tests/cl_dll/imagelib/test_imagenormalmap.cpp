// Height maps to normal maps, renormalising, and the signed normal formats.
#include "cl_dll/imagelib/imagenormalmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
using namespace ImageLib;

TEST(ImageNormalMapTest, FlatHeightMapPointsStraightUp)
{
	// IA88 pixels: height 90, alpha 33.
	std::vector<uint8_t> heights(4 * 4 * 2);
	for (size_t i = 0; i < heights.size(); i += 2)
	{
		heights[i] = 90;
		heights[i + 1] = 33;
	}
	std::vector<uint8_t> normals(4 * 4 * 4);
	ConvertHeightMapToNormalMap(heights.data(), normals.data(), 4, 4, 1.0f);
	for (size_t p = 0; p < 16; ++p)
		EXPECT_EQ(std::vector<uint8_t>(normals.begin() + p * 4, normals.begin() + p * 4 + 4),
				  std::vector<uint8_t>({128, 128, 254, 33}))
			<< p;
}

TEST(ImageNormalMapTest, SlopeTiltsAgainstTheRise)
{
	// Height rises to the right (wrapping back at the edge), flat downwards.
	std::vector<uint8_t> heights(4 * 1 * 2, 0);
	for (int x = 0; x < 4; ++x)
		heights[static_cast<size_t>(x) * 2] = static_cast<uint8_t>(x * 60);
	std::vector<uint8_t> normals(4 * 4);
	ConvertHeightMapToNormalMap(heights.data(), normals.data(), 4, 1, 1.0f);
	EXPECT_LT(normals[0], 128);
	EXPECT_EQ(normals[1], 128);
	EXPECT_GT(normals[12], 128); // the last pixel's neighbour is the first, lower one
}

TEST(ImageNormalMapTest, RenormalisingKeepsAlpha)
{
	std::vector<uint8_t> normals = {128, 128, 200, 5, 255, 128, 128, 6};
	NormalizeNormalMap(normals.data(), 2);
	EXPECT_EQ(normals, std::vector<uint8_t>({128, 128, 254, 5, 254, 128, 128, 6}));
}

TEST(ImageNormalMapTest, SignedFormatsSubtract127)
{
	const std::vector<uint8_t> normal = {127, 255, 0, 200};
	std::vector<uint8_t> uvwq(4), uvlx(4), uv(2);
	ConvertNormalMapToUVWQ8888(normal.data(), 1, 1, uvwq.data());
	ConvertNormalMapToUVLX8888(normal.data(), 1, 1, uvlx.data());
	ConvertNormalMapToUV88(normal.data(), 1, 1, uv.data());
	EXPECT_EQ(uvwq, std::vector<uint8_t>({0, 128, 129, 73}));
	EXPECT_EQ(uvlx, std::vector<uint8_t>({0, 128, 200, 255}));
	EXPECT_EQ(uv, std::vector<uint8_t>({0, 128}));
}
} // namespace
