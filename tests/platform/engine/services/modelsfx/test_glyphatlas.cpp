// The glyph atlas: each glyph's pixels lie inside its box, boxes do not
// overlap, a picture handed out never changes, a missing font is one line and
// no glyphs, and a glyph drawn through the painter lights pixels inside its
// box on the screen only.
#include "support/testsupport.h"

#include "engine/render/drawlistpainter.h"
#include "engine/render/glyphatlas.h"
#include "engine/render/rendercontext.h"
#include "engine/services/quadvertices.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::CSpewCapture;

namespace
{
// These tests ask an atlas for glyphs, then check the boxes it returns against the alpha of its
// picture, pixel by pixel. Asking for a new glyph may replace the picture, so a test fetches the
// picture after the glyphs it wants to see in it. The last test carries one glyph the whole way,
// from atlas box to texture coordinates to a painted frame, and reads the screen back. Tests that
// need the system font or an OpenGL context are skipped where there is none.
constexpr int CELL_HEIGHT = 16;

class GlyphAtlasTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// A skip in SetUp also keeps the test body from running.
		if (!std::filesystem::exists(CGlyphAtlas::SYSTEM_FONT_PATH))
			GTEST_SKIP() << "no " << CGlyphAtlas::SYSTEM_FONT_PATH;
		ASSERT_TRUE(m_Atlas.HasFont());
	}

	// Pixels are four bytes each, row after row, with alpha last: in a picture 256 wide, pixel (2,
	// 1) has its alpha at (256 + 2) * 4 + 3 = 1035.
	static int Alpha(const CTextureImage &image, int x, int y)
	{
		return image.m_Levels[0].m_Pixels[(static_cast<size_t>(y) * image.Width() + x) * 4 + 3];
	}
	// The right and bottom edges are outside, so a box at x = 10 of width 5 holds 10 to 14 and a
	// neighbour may start at 15 without overlapping.
	static bool Inside(const CGlyphAtlas::Glyph_t &glyph, int x, int y)
	{
		return x >= glyph.m_nX && x < glyph.m_nX + glyph.m_nWidth && y >= glyph.m_nY && y < glyph.m_nY + glyph.m_nHeight;
	}

	CGlyphAtlas m_Atlas{CGlyphAtlas::SYSTEM_FONT_PATH, CELL_HEIGHT};
};

TEST_F(GlyphAtlasTest, AGlyphsPixelsLieInsideItsBox)
{
	std::vector<CGlyphAtlas::Glyph_t> glyphs;
	const unsigned int characters[] = {'A', 'g', '@', 'j', 0x00E9};
	for (unsigned int ch : characters)
	{
		const CGlyphAtlas::Glyph_t *pGlyph = m_Atlas.Glyph(ch);
		ASSERT_NE(pGlyph, nullptr);
		EXPECT_GT(pGlyph->m_nWidth, 0) << ch;
		EXPECT_GT(pGlyph->m_nAdvance, 0) << ch;
		EXPECT_LE(pGlyph->m_nHeight, CELL_HEIGHT + 1) << ch;
		// Kept as a copy, so the checks below do not depend on the pointer outliving later
		// requests.
		glyphs.push_back(*pGlyph);
	}
	// The top is measured up from the baseline, so a top smaller than the height leaves rows below
	// it: a top of 8 with a height of 11 leaves 3.
	EXPECT_LT(glyphs[1].m_nTop, glyphs[1].m_nHeight) << "g hangs below the baseline";
	EXPECT_GT(m_Atlas.Ascent(), 0);
	const std::shared_ptr<const CTextureImage> pImage = m_Atlas.Image();
	ASSERT_NE(pImage, nullptr);
	ASSERT_EQ(pImage->Width(), CGlyphAtlas::ATLAS_SIZE);
	std::vector<int> inked(glyphs.size(), 0);
	for (int y = 0; y < pImage->Height(); ++y)
	{
		for (int x = 0; x < pImage->Width(); ++x)
		{
			int nBoxes = 0;
			for (size_t i = 0; i < glyphs.size(); ++i)
			{
				if (Inside(glyphs[i], x, y))
				{
					++nBoxes;
					inked[i] += Alpha(*pImage, x, y) > 0;
				}
			}
			// Fatal, so a bad atlas stops at its first wrong pixel instead of reporting thousands.
			ASSERT_LE(nBoxes, 1) << "boxes overlap at " << x << ", " << y;
			if (nBoxes == 0)
			{
				ASSERT_EQ(Alpha(*pImage, x, y), 0) << "ink outside every box at " << x << ", " << y;
			}
		}
	}
	for (size_t i = 0; i < glyphs.size(); ++i)
		EXPECT_GT(inked[i], 0) << "glyph " << i << " has ink";
}

TEST_F(GlyphAtlasTest, APictureHandedOutNeverChanges)
{
	m_Atlas.Glyph('A');
	// Holding this pointer keeps the old picture alive, so its address cannot be reused and its
	// pixels can still be read below.
	const std::shared_ptr<const CTextureImage> pBefore = m_Atlas.Image();
	const CGlyphAtlas::Glyph_t w = *m_Atlas.Glyph('W');
	const std::shared_ptr<const CTextureImage> pAfter = m_Atlas.Image();
	ASSERT_NE(pBefore, pAfter) << "the new glyph went into a copy";
	for (int y = w.m_nY; y < w.m_nY + w.m_nHeight; ++y)
		for (int x = w.m_nX; x < w.m_nX + w.m_nWidth; ++x)
			ASSERT_EQ(Alpha(*pBefore, x, y), 0);
	EXPECT_EQ(m_Atlas.Image(), pAfter) << "no new glyph, no copy";
	m_Atlas.Glyph('A');
	EXPECT_EQ(m_Atlas.Image(), pAfter);
}

TEST(GlyphAtlasMissingFontTest, AMissingFontIsOneLineAndNoGlyphs)
{
	CGlyphAtlas atlas("/nonexistent/fonts/NoSuchFont.ttf", CELL_HEIGHT);
	// The capture starts after the atlas is constructed, so the single line expected has to come
	// from the queries below, however many of them find the font missing.
	CSpewCapture spew;
	EXPECT_FALSE(atlas.HasFont());
	EXPECT_EQ(atlas.Glyph('A'), nullptr);
	EXPECT_EQ(atlas.Image(), nullptr);
	EXPECT_EQ(atlas.Ascent(), 0);
	const std::string text = spew.Text();
	EXPECT_NE(text.find("/nonexistent/fonts/NoSuchFont.ttf"), std::string::npos) << text;
	EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST_F(GlyphAtlasTest, AGlyphDrawnThroughThePainterLightsItsBoxOnly)
{
	if (!CRenderContext::Get().Available())
		GTEST_SKIP() << "no OpenGL context: " << CRenderContext::Get().Failure();
	const CGlyphAtlas::Glyph_t glyph = *m_Atlas.Glyph('H');
	const int x0 = 10;
	const int y0 = 8;
	const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
	// The quad is as many pixels wide and high as the glyph's box, so one texel falls on one pixel
	// and nothing is stretched past the edges.
	QuadCorners_t quad = ScreenRectangle(x0, y0, x0 + glyph.m_nWidth, y0 + glyph.m_nHeight, white);
	const float flScale = 1.0f / CGlyphAtlas::ATLAS_SIZE;
	const float u0 = glyph.m_nX * flScale, v0 = glyph.m_nY * flScale;
	const float u1 = (glyph.m_nX + glyph.m_nWidth) * flScale, v1 = (glyph.m_nY + glyph.m_nHeight) * flScale;
	const float texCoords[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
	// The four pairs are copied as eight consecutive floats, so their order must be that of the
	// quad's corners.
	std::copy_n(&texCoords[0][0], 8, &quad.m_flTexCoord[0][0]);

	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_TEXT_2D;
	AppendQuad(item.m_Vertices, quad);
	item.m_Shading.m_Textures[0].m_pImage = m_Atlas.Image();
	item.m_Shading.m_eBlend = RENDER_BLEND_ALPHA;
	item.m_Shading.m_bDepthTest = false;
	DrawView_t view;
	view.m_b2D = true;
	view.m_nWidth = 48;
	view.m_nHeight = 32;
	view.m_nClearFlags = DRAW_CLEAR_COLOUR;
	view.m_Items.push_back(item);
	DrawFrame_t frame;
	frame.m_nScreenWidth = view.m_nWidth;
	frame.m_nScreenHeight = view.m_nHeight;
	frame.m_Views.push_back(view);

	CRenderPicture picture;
	std::string error;
	ASSERT_TRUE(CDrawListPainter::Get().Paint(frame, "", picture, error)) << error;
	ASSERT_EQ(picture.m_nWidth, view.m_nWidth);
	int nLit = 0;
	for (int y = 0; y < picture.m_nHeight; ++y)
	{
		for (int x = 0; x < picture.m_nWidth; ++x)
		{
			const bool bInside = x >= x0 && x < x0 + glyph.m_nWidth && y >= y0 && y < y0 + glyph.m_nHeight;
			const int nRed = picture.Pixel(x, y)[0];
			if (!bInside)
			{
				ASSERT_EQ(nRed, 0) << "lit outside the glyph's box at " << x << ", " << y;
			}
			nLit += nRed > 128;
		}
	}
	// Each row of an H crosses both stems, so a glyph 12 rows high should light about 24 pixels;
	// more than one a row rules out a single stem.
	EXPECT_GT(nLit, glyph.m_nHeight) << "H's two stems at least";
}
} // namespace
