// The surface's fonts: a DejaVu face at a "tall" of 16 is 16 pixels a line,
// proportional faces give wider glyphs to wider letters, ABC widths add up to
// the advance, bold and mono faces are their own files, "Marlett" is the
// symbol font of square cells; unknown faces and heights out of range are
// refused, and the number of fonts is bounded.
#include "support/testsupport.h"

#include "engine/gui/surfacefonts.h"
#include "interfaces/iqguisurface.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

using testsupport::CSpewCapture;

namespace surfacefontstest
{
// Exercises font creation, face selection and text measurement on a table of fonts addressed by
// handle. A test makes a handle with Create, gives it a face through SetGlyphSet and then asks for
// metrics by that handle. GoogleTest builds a new fixture object for each test, so handles and the
// font count start afresh and no test sees another's fonts. The DejaVu files must be installed,
// otherwise the tests are skipped.
class SurfaceFontsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The file name is joined directly to the directory, so FACE_DIRECTORY has to end in a
		// separator. A skip raised in SetUp also keeps the test body from running.
		if (!std::filesystem::exists(std::string(CSurfaceFonts::FACE_DIRECTORY) + "DejaVuSans.ttf"))
			GTEST_SKIP() << "no DejaVu faces in " << CSurfaceFonts::FACE_DIRECTORY;
	}
	HFont Font(const char *pszFace, int nTall, int nWeight = 400, int nFlags = 0)
	{
		const HFont font = m_Fonts.Create();
		// An ASSERT cannot be used in a function that returns a value, so after a refused face the
		// test goes on with a handle whose metrics are not usable.
		EXPECT_TRUE(m_Fonts.SetGlyphSet(font, pszFace, nTall, nWeight, nFlags)) << pszFace;
		return font;
	}

	CSurfaceFonts m_Fonts;
};

TEST_F(SurfaceFontsTest, TallIsTheLineHeightAndWiderLettersAreWider)
{
	const HFont font = Font("DejaVu Sans", 16);
	EXPECT_EQ(m_Fonts.Tall(font), 16);
	EXPECT_GT(m_Fonts.Ascent(font), 8);
	EXPECT_LT(m_Fonts.Ascent(font), 16);
	EXPECT_GT(m_Fonts.CharWidth(font, 'W'), m_Fonts.CharWidth(font, 'i'));
	int nWide = 0;
	int nTall = 0;
	// The newline starts a second line, so the height is 2 * 16 = 32. The width is the larger of
	// the two lines, not their sum, and is the plain total of the character widths.
	m_Fonts.TextSize(font, L"Wi\niii", nWide, nTall);
	EXPECT_EQ(nTall, 32) << "two lines";
	EXPECT_EQ(nWide, m_Fonts.CharWidth(font, 'W') + m_Fonts.CharWidth(font, 'i')) << "the widest line";
	// These are H, g, j, W and an E with an acute accent: descenders and an accented capital reach
	// furthest towards the bottom and top of the line.
	for (unsigned int ch : {0x48u, 0x67u, 0x6Au, 0x57u, 0xC9u})
	{
		const CGlyphAtlas::Glyph_t *pGlyph = m_Fonts.Glyph(font, ch);
		ASSERT_NE(pGlyph, nullptr) << ch;
		// m_nTop counts upwards from the baseline, so subtracting it from the ascent gives the
		// distance from the top of the line to the ink. With an ascent of 15 and a top of 12, the
		// ink would start at row 3.
		const int nTop = m_Fonts.Ascent(font) - pGlyph->m_nTop;
		EXPECT_GE(nTop, 0) << "the ink of character " << ch << " starts inside the line";
		EXPECT_LE(nTop + pGlyph->m_nHeight, 17) << "and ends inside it";
	}
	const HFont big = Font("DejaVu Sans", 32);
	EXPECT_EQ(m_Fonts.Tall(big), 32);
	EXPECT_GT(m_Fonts.CharWidth(big, 'W'), m_Fonts.CharWidth(font, 'W'));
	EXPECT_NEAR(m_Fonts.Glyph(big, 'H')->m_nHeight, 2 * m_Fonts.Glyph(font, 'H')->m_nHeight, 2)
		<< "twice the line, twice the letter";
}

TEST_F(SurfaceFontsTest, AbcWidthsAddUpToTheAdvance)
{
	const HFont font = Font("DejaVu Sans", 20);
	for (int ch : {int('A'), int('j'), int('W'), int(' '), 0x00E9})
	{
		// Starting at -1 exposes a call that leaves the values unwritten, as the sum would then be
		// -3.
		int a = -1, b = -1, c = -1;
		m_Fonts.CharABC(font, ch, a, b, c);
		EXPECT_EQ(a + b + c, m_Fonts.CharWidth(font, ch)) << ch;
		EXPECT_GT(a + b + c, 0) << ch;
		if (ch == ' ')
			EXPECT_EQ(b, 0) << "a space has no ink";
		else
			EXPECT_GT(b, 0) << ch;
	}
	int a = -1, b = -1, c = -1;
	m_Fonts.CharABC(0, 'A', a, b, c);
	EXPECT_EQ(a + b + c, 0) << "no font, no widths";
	EXPECT_EQ(b, 0);
}

TEST_F(SurfaceFontsTest, FacesByNameWeightAndFlags)
{
	const HFont regular = Font("DejaVu Sans", 16);
	// Face names match without regard to case, and a weight of BOLD_WEIGHT leads to the same file
	// as asking for the bold face by name.
	const HFont bold = Font("dejavu sans", 16, CSurfaceFonts::BOLD_WEIGHT);
	const HFont boldName = Font("DejaVu Sans Bold", 16);
	const HFont mono = Font("DejaVu Sans Mono", 16);
	const HFont italic = Font("DejaVu Sans", 16, 400, FONTFLAG_ITALIC);
	EXPECT_EQ(m_Fonts.Find(regular)->m_strPath, std::string(CSurfaceFonts::FACE_DIRECTORY) + "DejaVuSans.ttf");
	EXPECT_EQ(m_Fonts.Find(bold)->m_strPath, std::string(CSurfaceFonts::FACE_DIRECTORY) + "DejaVuSans-Bold.ttf");
	EXPECT_EQ(m_Fonts.Find(boldName)->m_strPath, m_Fonts.Find(bold)->m_strPath);
	EXPECT_EQ(m_Fonts.Find(italic)->m_strPath, std::string(CSurfaceFonts::FACE_DIRECTORY) + "DejaVuSans-Oblique.ttf");
	EXPECT_GT(m_Fonts.CharWidth(bold, 'W'), m_Fonts.CharWidth(regular, 'W'));
	EXPECT_EQ(m_Fonts.CharWidth(mono, 'i'), m_Fonts.CharWidth(mono, 'W')) << "mono is of fixed pitch";
	EXPECT_FALSE(m_Fonts.IsAdditive(regular));
	EXPECT_TRUE(m_Fonts.IsAdditive(Font("DejaVu Sans", 16, 400, FONTFLAG_ADDITIVE)));
}

TEST_F(SurfaceFontsTest, MarlettIsTheSymbolFontOfSquareCells)
{
	const HFont symbols = Font("Marlett", 14);
	ASSERT_NE(m_Fonts.Find(symbols), nullptr);
	EXPECT_TRUE(m_Fonts.Find(symbols)->m_bSymbol);
	// Font passed no flags here, so SetGlyphSet itself adds FONTFLAG_SYMBOL when the face is the
	// symbol font.
	EXPECT_TRUE(m_Fonts.Find(symbols)->m_nFlags & FONTFLAG_SYMBOL);
	EXPECT_EQ(m_Fonts.Tall(symbols), 14);
	EXPECT_EQ(m_Fonts.CharWidth(symbols, 'u'), 14);
	// A symbol has a width but no glyph, so code that draws text must be ready for a null glyph
	// even when CharWidth is above zero.
	EXPECT_EQ(m_Fonts.Glyph(symbols, 'u'), nullptr) << "symbols are shapes, not atlas glyphs";
}

TEST_F(SurfaceFontsTest, UnknownFacesAndHeightsOutOfRangeAreRefused)
{
	const HFont font = m_Fonts.Create();
	struct RefusedFace_t
	{
		HFont m_Font;
		const char *m_pszFace;
		int m_nTall;
	};
	// Covers an unknown and a null name, heights of zero, below zero and far too large, the null
	// handle, and a handle that was never created.
	const RefusedFace_t refused[] = {{font, "Comic Unknown", 16},  {font, nullptr, 16},
									 {font, "DejaVu Sans", 0},	   {font, "DejaVu Sans", -4},
									 {font, "DejaVu Sans", 100000}, {0, "DejaVu Sans", 16},
									 {font + 100, "DejaVu Sans", 16}};
	for (const RefusedFace_t &face : refused)
		EXPECT_FALSE(m_Fonts.SetGlyphSet(face.m_Font, face.m_pszFace, face.m_nTall, 400, 0))
			<< (face.m_pszFace ? face.m_pszFace : "null") << " " << face.m_nTall;
	EXPECT_EQ(m_Fonts.Tall(font), 0) << "the font still has no face";
	EXPECT_EQ(m_Fonts.CharWidth(font, 'A'), 0);
	ASSERT_TRUE(m_Fonts.SetGlyphSet(font, "DejaVu Sans", 12, 400, 0));
	// SetGlyphSet has to settle whether the face is usable before it touches the font: the refused
	// call asks for 30, yet the height stays 12.
	EXPECT_FALSE(m_Fonts.SetGlyphSet(font, "Comic Unknown", 30, 400, 0));
	EXPECT_EQ(m_Fonts.Tall(font), 12) << "a refused face leaves the one it had";
}

TEST_F(SurfaceFontsTest, TheNumberOfFontsIsBounded)
{
	// The capture has to be in place before the calls that go over the limit, or their message
	// would be missed.
	CSpewCapture spew;
	HFont last = 0;
	for (size_t i = 0; i < CSurfaceFonts::MAX_FONTS; ++i)
		last = m_Fonts.Create();
	// Handles count up from 1, so the last one equals MAX_FONTS and 0 remains free to mean
	// failure.
	EXPECT_EQ(last, CSurfaceFonts::MAX_FONTS);
	EXPECT_EQ(m_Fonts.Create(), 0u);
	EXPECT_EQ(m_Fonts.Create(), 0u);
	// Two calls were refused but the message may appear once only, so repeated failures do not
	// flood the console.
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "fonts are made"), 1) << spew.Text();
	EXPECT_TRUE(m_Fonts.SetGlyphSet(last, "DejaVu Sans", 16, 400, 0)) << "fonts made before the limit still work";
	EXPECT_EQ(m_Fonts.Tall(last), 16);
}
} // namespace surfacefontstest
