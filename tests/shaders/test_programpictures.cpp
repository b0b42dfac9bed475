// The post-processing programs drawn through the renderer's GL path on small
// images: each draws a full-screen quad reading the image at sampler 0, as
// the material system binds the frame there.
#include "platform/engine/render/paintfixture.h"

#include "engine/render/textureimage.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace shaderstest
{
namespace
{
using rendertest::CPaintFixture;
using rendertest::Rgba_t;

using PixelRule = std::function<Rgba_t(int x, int y)>;

std::shared_ptr<const CTextureImage> ImageOf(int nWidth, int nHeight, const PixelRule &rule)
{
	auto pImage = std::make_shared<CTextureImage>();
	pImage->m_strName = "test image";
	pImage->m_bClamp = true;
	CTextureImage::Level level;
	level.m_nWidth = nWidth;
	level.m_nHeight = nHeight;
	for (int y = 0; y < nHeight; ++y)
		for (int x = 0; x < nWidth; ++x)
			for (const int nChannel : rule(x, y))
				level.m_Pixels.push_back(static_cast<uint8_t>(nChannel));
	pImage->m_Levels.push_back(std::move(level));
	return pImage;
}

class ProgramPictureTest : public CPaintFixture
{
protected:
	// The pass of the pair named "NAME_vs20" / "NAME_ps20" over the whole
	// screen of the image's size, the image at sampler 0.
	CRenderPicture Draw(const std::string &program, const std::shared_ptr<const CTextureImage> &pImage,
						std::vector<float> vertexConstants = {}, std::vector<float> pixelConstants = {},
						const std::shared_ptr<const CTextureImage> &pSampler1 = nullptr,
						const std::shared_ptr<const CTextureImage> &pSampler2 = nullptr)
	{
		const int nWidth = pImage->Width(), nHeight = pImage->Height();
		DrawItem_t item = Rectangle(0, 0, static_cast<float>(nWidth), static_cast<float>(nHeight), {1, 1, 1, 1});
		item.m_Shading.m_strVertexProgram = program + "_vs20";
		item.m_Shading.m_strPixelProgram = program + "_ps20";
		item.m_Shading.m_Textures[0].m_pImage = pImage;
		item.m_Shading.m_Textures[1].m_pImage = pSampler1;
		item.m_Shading.m_Textures[2].m_pImage = pSampler2;
		item.m_Shading.m_VertexConstants = std::move(vertexConstants);
		item.m_Shading.m_PixelConstants = std::move(pixelConstants);
		item.m_Shading.m_bDepthTest = false;
		item.m_Shading.m_bDepthWrite = false;
		DrawView_t view = View2D(nWidth, nHeight);
		view.m_Items.push_back(item);
		return Paint(Frame({view}));
	}

	// Vertex registers up to nRegister, nRegister holding (x, y).
	static std::vector<float> VertexRegister(int nRegister, float x, float y)
	{
		std::vector<float> constants(static_cast<size_t>(nRegister + 1) * 4, 0.0f);
		constants[nRegister * 4] = x;
		constants[nRegister * 4 + 1] = y;
		return constants;
	}
};

TEST_F(ProgramPictureTest, InversionIsExact)
{
	const PixelRule rule = [](int x, int y) { return Rgba_t{x * 30 + y, 255 - y * 20, (x * y * 7) % 256, 255}; };
	const CRenderPicture picture = Draw("vantira_inverted", ImageOf(8, 6, rule));
	ASSERT_EQ(picture.m_nWidth, 8);
	for (int y = 0; y < 6; ++y)
		for (int x = 0; x < 8; ++x)
		{
			const Rgba_t source = rule(x, y);
			EXPECT_EQ(PixelOf(picture, x, y), (Rgba_t{255 - source[0], 255 - source[1], 255 - source[2], 255}))
				<< x << ", " << y;
		}
}

TEST_F(ProgramPictureTest, SobelMarksAStepEdge)
{
	// Black on the left half, white on the right.
	const auto pStep = ImageOf(16, 8, [](int x, int) { return x < 8 ? Rgba_t{0, 0, 0, 255} : Rgba_t{255, 255, 255, 255}; });
	const struct
	{
		const char *m_pszProgram;
		std::vector<float> m_VertexConstants;
		int m_nEdge;
		int m_nFlat;
	} cases[] = {
		{"vantira_sobel", VertexRegister(38, 1.0f / 16.0f, 1.0f / 8.0f), 255, 0},
		// Without a pixel size the texel of the image is taken.
		{"vantira_sobel", {}, 255, 0},
		{"vantira_sobel2", {}, 0, 255},
	};
	for (const auto &c : cases)
	{
		const CRenderPicture picture = Draw(c.m_pszProgram, pStep, c.m_VertexConstants);
		for (int y = 0; y < 8; ++y)
		{
			for (const int x : {7, 8})
				EXPECT_EQ(PixelOf(picture, x, y)[0], c.m_nEdge) << c.m_pszProgram << " at " << x << ", " << y;
			for (const int x : {0, 3, 5, 10, 12, 15})
				EXPECT_EQ(PixelOf(picture, x, y)[0], c.m_nFlat) << c.m_pszProgram << " at " << x << ", " << y;
		}
	}
}

TEST_F(ProgramPictureTest, RadialBlursKeepTheCentreAndSmoothTheEdges)
{
	// A white block in the middle, one-pixel stripes of red and blue around it.
	constexpr int SIDE = 32;
	const PixelRule rule = [](int x, int y) {
		if (x >= 12 && x < 20 && y >= 12 && y < 20)
			return Rgba_t{255, 255, 255, 255};
		return x % 2 ? Rgba_t{255, 0, 0, 255} : Rgba_t{0, 0, 255, 255};
	};
	const auto pImage = ImageOf(SIDE, SIDE, rule);
	std::vector<float> concentration(42 * 4, 0.0f);
	concentration[38 * 4] = 0.0f;	 // bias
	concentration[39 * 4] = 100.0f; // attenuation
	concentration[40 * 4] = 1.0f;	 // scale
	concentration[41 * 4] = 5.0f;	 // taps
	const struct
	{
		const char *m_pszProgram;
		std::vector<float> m_VertexConstants;
	} cases[] = {
		{"vantira_radialblur", {}},
		{"vantira_radialblur2", concentration},
	};
	for (const auto &c : cases)
	{
		const CRenderPicture picture = Draw(c.m_pszProgram, pImage, c.m_VertexConstants);
		for (int y = 14; y < 18; ++y)
			for (int x = 14; x < 18; ++x)
				EXPECT_EQ(PixelOf(picture, x, y), (Rgba_t{255, 255, 255, 255})) << c.m_pszProgram << " " << x << ", " << y;
		// Across the stripes near the left edge, neighbours differ less than
		// in the image.
		int nImageStep = 0, nPictureStep = 0;
		for (int x = 0; x < 4; ++x)
		{
			nImageStep += std::abs(rule(x, 2)[0] - rule(x + 1, 2)[0]);
			nPictureStep += std::abs(PixelOf(picture, x, 2)[0] - PixelOf(picture, x + 1, 2)[0]);
		}
		EXPECT_LT(nPictureStep, nImageStep * 3 / 4) << c.m_pszProgram;
	}
}

TEST_F(ProgramPictureTest, TheBloomBlurAlternatesDirectionAndWidensItsStep)
{
	// One white texel in the middle of black.
	constexpr int SIDE = 9;
	const auto pDot = ImageOf(SIDE, SIDE, [](int x, int y) {
		return x == 4 && y == 4 ? Rgba_t{255, 255, 255, 255} : Rgba_t{0, 0, 0, 255};
	});
	const struct
	{
		float m_flIteration;
		int m_nX;
		int m_nY;
		int m_nExpected;
	} cases[] = {
		// Across, taps one texel apart: weights 6, 4, 1 sixteenths.
		{0, 4, 4, 96}, {0, 5, 4, 64}, {0, 6, 4, 16}, {0, 3, 4, 64}, {0, 4, 5, 0},
		// Down.
		{1, 4, 5, 64}, {1, 4, 6, 16}, {1, 5, 4, 0},
		// Across again, taps two texels apart.
		{2, 6, 4, 64}, {2, 5, 4, 0}, {2, 8, 4, 16},
		// Down, two apart.
		{3, 4, 6, 64}, {3, 4, 5, 0},
	};
	for (const auto &c : cases)
	{
		std::vector<float> constants = VertexRegister(39, 1.0f / SIDE, 1.0f / SIDE);
		constants[38 * 4] = c.m_flIteration;
		const CRenderPicture picture = Draw("vantira_bloom", pDot, constants);
		EXPECT_NEAR(PixelOf(picture, c.m_nX, c.m_nY)[0], c.m_nExpected, 1)
			<< "iteration " << c.m_flIteration << " at " << c.m_nX << ", " << c.m_nY;
	}
}

TEST_F(ProgramPictureTest, TheBrightPassKeepsOnlyPixelsAboveTheThreshold)
{
	const Rgba_t colours[] = {
		{255, 255, 255, 255}, // luminance 1
		{128, 128, 128, 255}, // 0.5
		{255, 230, 51, 255},  // 0.85
		{191, 191, 191, 255}, // just below 0.75
		{0, 0, 255, 255},	  // 0.11
	};
	const bool bKept[] = {true, false, true, false, false};
	const auto pImage = ImageOf(5, 1, [&](int x, int) { return colours[x]; });
	const CRenderPicture picture = Draw("vantira_brightpass", pImage);
	for (int x = 0; x < 5; ++x)
		EXPECT_EQ(PixelOf(picture, x, 0), bKept[x] ? colours[x] : (Rgba_t{0, 0, 0, 255})) << x;
}

TEST_F(ProgramPictureTest, TheToneMapAddsTheBloomByExposureAndLerp)
{
	// The bloomed image is what the pass has at sampler 0, the frame its tone
	// texture at sampler 1.
	const auto pBloom = ImageOf(4, 4, [](int, int) { return Rgba_t{102, 102, 204, 255}; });
	const auto pFrame = ImageOf(4, 4, [](int, int) { return Rgba_t{51, 102, 0, 255}; });
	const struct
	{
		float m_flLerp;
		float m_flExposure;
		Rgba_t m_Expected;
	} cases[] = {
		{0.0f, 1.5f, {51, 102, 0, 255}},
		{1.0f, 0.0f, {51, 102, 0, 255}},
		{1.0f, 1.0f, {153, 204, 204, 255}},
		{0.5f, 1.0f, {102, 153, 102, 255}},
		{1.0f, 2.0f, {255, 255, 255, 255}},
	};
	for (const auto &c : cases)
	{
		const CRenderPicture picture =
			Draw("vantira_tonemap", pBloom, {}, {c.m_flLerp, 0, 0, 0, c.m_flExposure, 0, 0, 0}, pFrame);
		EXPECT_TRUE(rendertest::NearRgba(PixelOf(picture, 1, 1), c.m_Expected)) << c.m_flLerp << " " << c.m_flExposure;
	}
}

TEST_F(ProgramPictureTest, BlendThreeLaysTheMeanImageOverTheWeightedFrame)
{
	const auto pCopy = ImageOf(4, 4, [](int, int) { return Rgba_t{102, 0, 0, 255}; });
	const auto pFrame = ImageOf(4, 4, [](int, int) { return Rgba_t{102, 204, 51, 255}; });
	const auto pOther = ImageOf(4, 4, [](int, int) { return Rgba_t{0, 0, 102, 255}; });
	const struct
	{
		float m_flLerp;
		float m_flWeight;
		Rgba_t m_Expected;
	} cases[] = {
		// Lerp 0: the frame as it is.
		{0.0f, 0.5f, {102, 204, 51, 255}},
		// Lerp 1: the frame at its weight, the mean of the other two added.
		{1.0f, 0.5f, {102, 102, 77, 255}},
		{1.0f, 1.0f, {153, 204, 102, 255}},
		{0.5f, 0.0f, {77, 102, 51, 255}},
	};
	for (const auto &c : cases)
	{
		const CRenderPicture picture =
			Draw("vantira_blend3", pCopy, {}, {c.m_flLerp, 0, 0, 0, c.m_flWeight, 0, 0, 0}, pFrame, pOther);
		EXPECT_TRUE(rendertest::NearRgba(PixelOf(picture, 1, 1), c.m_Expected)) << c.m_flLerp << " " << c.m_flWeight;
	}
}

TEST_F(ProgramPictureTest, EveryProgramPairBuildsAndDrawsAFlatImageAsExpected)
{
	// A flat grey image: filters keep it; emboss gives mid grey, Sobel black.
	const auto pFlat = ImageOf(8, 8, [](int, int) { return Rgba_t{102, 102, 102, 255}; });
	const struct
	{
		const char *m_pszProgram;
		Rgba_t m_Expected;
	} cases[] = {
		{"vantira_bloom", {102, 102, 102, 255}},	 {"vantira_blend3", {102, 102, 102, 255}},
		{"vantira_emboss", {128, 128, 128, 255}},	 {"vantira_radialblur", {102, 102, 102, 255}},
		{"vantira_sharpen", {102, 102, 102, 255}},	 {"vantira_sobel", {0, 0, 0, 255}},
		{"vantira_sobel2", {255, 255, 255, 255}},	 {"demo_postprocess", {102, 102, 102, 255}},
		{"demo_lightmap", {41, 41, 41, 255}},
	};
	for (const auto &c : cases)
	{
		const CRenderPicture picture = Draw(c.m_pszProgram, pFlat, {}, {}, pFlat, pFlat);
		EXPECT_TRUE(rendertest::NearRgba(PixelOf(picture, 4, 4), c.m_Expected)) << c.m_pszProgram;
	}
}
TEST_F(ProgramPictureTest, TheParticleIsItsBumpMapLitByTheDirectionalLight)
{
	// Normals straight out of the picture (+z), half the alpha.
	const auto pBump = ImageOf(4, 4, [](int, int) { return Rgba_t{128, 128, 255, 128}; });
	const struct
	{
		float m_flDirection[3];
		Rgba_t m_Expected;
	} cases[] = {
		// Facing the light: hue (1, 0.5, 0.25) times intensity 2, clamped.
		{{0, 0, 5}, {255, 255, 128, 128}},
		// No direction given: the light faces the picture.
		{{0, 0, 0}, {255, 255, 128, 128}},
		// Light from behind: unlit.
		{{0, 0, -1}, {0, 0, 0, 128}},
	};
	for (const auto &c : cases)
	{
		std::vector<float> constants(41 * 4, 0.0f);
		for (int i = 0; i < 3; ++i)
			constants[38 * 4 + i] = c.m_flDirection[i];
		const float flHue[3] = {1.0f, 0.5f, 0.25f};
		for (int i = 0; i < 3; ++i)
		{
			constants[39 * 4 + i] = flHue[i];
			constants[40 * 4 + i] = 2.0f;
		}
		DrawView_t view = View2D(4, 4);
		DrawItem_t item = Rectangle(0, 0, 4, 4, {1, 1, 1, 1});
		item.m_Shading.m_strVertexProgram = "demo_particle_vs11";
		item.m_Shading.m_strPixelProgram = "demo_particle_ps11";
		item.m_Shading.m_Textures[0].m_pImage = pBump;
		item.m_Shading.m_VertexConstants = constants;
		item.m_Shading.m_bDepthTest = false;
		view.m_Items.push_back(item);
		const CRenderPicture picture = Paint(Frame({view}));
		EXPECT_TRUE(rendertest::NearRgba(PixelOf(picture, 2, 2), c.m_Expected)) << c.m_flDirection[2];
	}
}
} // namespace
} // namespace shaderstest
