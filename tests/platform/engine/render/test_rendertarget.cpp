// Render targets: sizes up to 4096 a side made, larger or empty ones refused
// with a message; a clear read back as 8-bit RGBA, clamped and rounded, rows
// from the top.
#include "renderfixture.h"

namespace
{
using rendertest::CRenderFixture;
using rendertest::Rgba_t;

class RenderTargetTest : public CRenderFixture
{
};

struct SizeCase_t
{
	int m_nWidth;
	int m_nHeight;
	bool m_bMade;
};

TEST_F(RenderTargetTest, SidesOver4096AreRefused)
{
	MakeTarget(1, 1);
	const SizeCase_t cases[] = {
		{4097, 16, false}, {16, 4097, false}, {0, 16, false}, {16, -1, false}, {4096, 1, true}, {1, 4096, true},
	};
	for (const SizeCase_t &sizeCase : cases)
	{
		CRenderTarget target;
		std::string error;
		const std::string size = std::to_string(sizeCase.m_nWidth) + " x " + std::to_string(sizeCase.m_nHeight);
		EXPECT_EQ(target.Create(sizeCase.m_nWidth, sizeCase.m_nHeight, error), sizeCase.m_bMade) << size;
		EXPECT_EQ(target.IsValid(), sizeCase.m_bMade) << size;
		if (sizeCase.m_bMade)
			continue;
		EXPECT_NE(error.find(size), std::string::npos) << error;
		EXPECT_NE(error.find("refused"), std::string::npos) << error;
	}
}

// Channels over 1 and below 0 are clamped; 0.5 rounds to 128.
TEST_F(RenderTargetTest, ClearReadsBackClampedAndRounded)
{
	MakeTarget(3, 2, {2.0f, -1.0f, 0.5f, 0.25f});
	const CRenderPicture picture = Read();
	ASSERT_EQ(picture.m_nWidth, 3);
	ASSERT_EQ(picture.m_nHeight, 2);
	ASSERT_EQ(picture.m_Pixels.size(), 3u * 2u * 4u);
	for (int y = 0; y < 2; ++y)
		for (int x = 0; x < 3; ++x)
			EXPECT_EQ(PixelOf(picture, x, y), (Rgba_t{255, 0, 128, 64})) << x << ", " << y;
}

// The picture's first row is the top of the target.
TEST_F(RenderTargetTest, ReadBackRowsStartAtTheTop)
{
	MakeTarget(4, 4);
	Draw(Batch(RENDER_PRIMITIVE_TRIANGLES, {{0, 0}, {8, 0}, {0, 2}}, 0, {1, 1, 1, 1}));
	const CRenderPicture picture = Read();
	EXPECT_EQ(PixelOf(picture, 0, 0), (Rgba_t{255, 255, 255, 255}));
	EXPECT_EQ(PixelOf(picture, 0, 3), (Rgba_t{0, 0, 0, 255}));
}
} // namespace
