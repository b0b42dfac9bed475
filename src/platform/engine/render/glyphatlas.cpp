/*
 * Turns characters into boxes in one square picture. Glyph tries a direct table, then a map by the
 * font's glyph index; on a miss Draw renders the glyph, Place finds room for it and WritableImage
 * gives the pixels to write. The font is opened by whichever question first reaches HasFont, and a
 * failed open is not tried again.
 */
#include "engine/render/glyphatlas.h"

#include "ostrum0/dbg.h"

#include <algorithm>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
// Empty pixels between glyphs, so that sampling one never reads its neighbour.
constexpr int GLYPH_GAP = 1;
// FreeType gives these metrics in 64ths of a pixel; the shift drops the fraction, so 650 becomes
// 10.
constexpr int FIXED_POINT_SHIFT = 6;
} // namespace

struct CGlyphAtlas::FontFace_t
{
	FT_Library m_pLibrary = nullptr;
	FT_Face m_pFace = nullptr;

	// The face goes first, because FT_Done_FreeType also destroys the faces of its library. Either
	// may be null when Open fails part way.
	~FontFace_t()
	{
		if (m_pFace)
			FT_Done_Face(m_pFace);
		if (m_pLibrary)
			FT_Done_FreeType(m_pLibrary);
	}
};

CGlyphAtlas::CGlyphAtlas(std::string fontPath, int nCellHeight)
	: m_FontPath(std::move(fontPath)), m_nCellHeight(std::max(nCellHeight, 1))
{
}

// Defined here because the unique_ptr needs the complete FontFace_t to delete it.
CGlyphAtlas::~CGlyphAtlas() = default;

bool CGlyphAtlas::Open()
{
	auto pFace = std::make_unique<FontFace_t>();
	if (FT_Init_FreeType(&pFace->m_pLibrary) != 0 ||
		FT_New_Face(pFace->m_pLibrary, m_FontPath.c_str(), 0, &pFace->m_pFace) != 0)
	{
		Warning("Glyphs: cannot open the font %s: text is not drawn\n", m_FontPath.c_str());
		return false;
	}
	FT_Face pFont = pFace->m_pFace;
	// The descender is normally negative, so subtracting it adds its depth. With 2048 units per
	// em, an ascender of 1900, a descender of -500 and a cell of 24 pixels, the em is 24 * 2048 /
	// 2400, rounded down to 20 pixels.
	const int nFontHeight = std::max(pFont->ascender - pFont->descender, 1);
	const int nEmPixels = std::max(m_nCellHeight * pFont->units_per_EM / nFontHeight, 1);
	if (FT_Set_Pixel_Sizes(pFont, 0, static_cast<FT_UInt>(nEmPixels)) != 0)
	{
		Warning("Glyphs: the font %s has no size of %d pixels: text is not drawn\n", m_FontPath.c_str(), nEmPixels);
		return false;
	}
	m_nAscent = static_cast<int>(pFont->size->metrics.ascender >> FIXED_POINT_SHIFT);
	// Set only after the size was accepted, since HasFont reads a non-null face as success.
	m_pFace = std::move(pFace);
	m_pImage = std::make_shared<CTextureImage>();
	m_pImage->m_strName = "__glyphs";
	m_pImage->m_bClamp = true;
	// White everywhere, so that filtering at a glyph's edge blends no dark colour in.
	std::vector<uint8_t> pixels(ATLAS_SIZE * ATLAS_SIZE * 4, 255);
	for (size_t alpha = 3; alpha < pixels.size(); alpha += 4)
		pixels[alpha] = 0;
	m_pImage->m_Levels.push_back({ATLAS_SIZE, ATLAS_SIZE, std::move(pixels)});
	return true;
}

bool CGlyphAtlas::HasFont()
{
	if (!m_bTriedOpen)
	{
		m_bTriedOpen = true;
		Open();
	}
	return m_pFace != nullptr;
}

int CGlyphAtlas::Ascent()
{
	return HasFont() ? m_nAscent : 0;
}

std::shared_ptr<const CTextureImage> CGlyphAtlas::Image()
{
	return HasFont() ? m_pImage : nullptr;
}

const CGlyphAtlas::Glyph_t *CGlyphAtlas::Glyph(unsigned int nCharacter)
{
	if (nCharacter < QUICK_CHARACTERS && m_pQuickGlyphs[nCharacter])
		return m_pQuickGlyphs[nCharacter];
	if (!HasFont())
		return nullptr;
	const unsigned int nGlyphIndex = FT_Get_Char_Index(m_pFace->m_pFace, nCharacter);
	auto found = m_Glyphs.find(nGlyphIndex);
	// An empty box is kept too, so a glyph that failed to load or fit is not tried again.
	if (found == m_Glyphs.end())
		found = m_Glyphs.emplace(nGlyphIndex, Draw(nGlyphIndex)).first;
	if (nCharacter < QUICK_CHARACTERS)
		m_pQuickGlyphs[nCharacter] = &found->second;
	return &found->second;
}

bool CGlyphAtlas::Place(int nWidth, int nHeight, int &x, int &y)
{
	if (nWidth + GLYPH_GAP > ATLAS_SIZE)
		return false;
	// Boxes fill a row from the left. In an empty atlas a 10 x 12 box lands at (1, 1) and leaves
	// m_nRowX at 11 and m_nRowHeight at 13, so the next box in the row starts at x 12 and the next
	// row's boxes at y 14 or lower.
	if (m_nRowX + nWidth + GLYPH_GAP > ATLAS_SIZE)
	{
		m_nRowX = 0;
		m_nRowY += m_nRowHeight;
		m_nRowHeight = 0;
	}
	if (m_nRowY + nHeight + GLYPH_GAP > ATLAS_SIZE)
		return false;
	x = m_nRowX + GLYPH_GAP;
	y = m_nRowY + GLYPH_GAP;
	m_nRowX += nWidth + GLYPH_GAP;
	m_nRowHeight = std::max(m_nRowHeight, nHeight + GLYPH_GAP);
	return true;
}

CTextureImage &CGlyphAtlas::WritableImage()
{
	// The atlas's own pointer counts as one; more means a caller still holds the picture. The copy
	// keeps every box in place, so glyphs placed before stay right.
	if (m_pImage.use_count() > 1)
		m_pImage = std::make_shared<CTextureImage>(*m_pImage);
	return *m_pImage;
}

CGlyphAtlas::Glyph_t CGlyphAtlas::Draw(unsigned int nGlyphIndex)
{
	Glyph_t glyph;
	FT_Face pFont = m_pFace->m_pFace;
	if (FT_Load_Glyph(pFont, nGlyphIndex, FT_LOAD_RENDER) != 0)
		return glyph;
	const FT_GlyphSlot pSlot = pFont->glyph;
	const FT_Bitmap &bitmap = pSlot->bitmap;
	glyph.m_nAdvance = static_cast<int>(pSlot->advance.x >> FIXED_POINT_SHIFT);
	glyph.m_nLeft = pSlot->bitmap_left;
	glyph.m_nTop = pSlot->bitmap_top;
	const int nWidth = static_cast<int>(bitmap.width);
	const int nHeight = static_cast<int>(bitmap.rows);
	// A space has no pixels but still moves the pen, which is why the advance is set before this
	// return.
	if (nWidth == 0 || nHeight == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
		return glyph;
	if (!Place(nWidth, nHeight, glyph.m_nX, glyph.m_nY))
	{
		if (!m_bWarnedFull)
			Warning("Glyphs: the %d x %d atlas is full: later glyphs are not drawn\n", ATLAS_SIZE, ATLAS_SIZE);
		m_bWarnedFull = true;
		return glyph;
	}
	glyph.m_nWidth = nWidth;
	glyph.m_nHeight = nHeight;
	std::vector<uint8_t> &pixels = WritableImage().m_Levels[0].m_Pixels;
	for (int row = 0; row < nHeight; ++row)
	{
		for (int column = 0; column < nWidth; ++column)
		{
			// Four bytes a pixel: for a glyph at (1, 1), row 0 and column 2 give (512 + 3) * 4 =
			// 2060, with the alpha at 2063. Source rows lie pitch bytes apart, which may exceed
			// the width.
			uint8_t *pPixel = &pixels[((glyph.m_nY + row) * ATLAS_SIZE + glyph.m_nX + column) * 4];
			pPixel[3] = bitmap.buffer[row * bitmap.pitch + column];
		}
	}
	return glyph;
}
