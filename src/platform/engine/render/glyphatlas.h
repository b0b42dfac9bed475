// CGlyphAtlas: the glyphs of one font file at one cell height, drawn by
// FreeType on first use into one texture (white, coverage as alpha), packed in
// rows. The font is opened at the first question; a machine without it prints
// one line and has no glyphs. A picture handed out is never written again:
// a glyph added later goes into a copy, so items recorded earlier keep theirs.
#pragma once

#include "engine/render/textureimage.h"

#include <map>
#include <memory>
#include <string>

class CGlyphAtlas
{
public:
	// The system's copy of DejaVu Sans (package fonts-dejavu-core).
	static constexpr const char *SYSTEM_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
	static constexpr int ATLAS_SIZE = 512;

	// Where a glyph lies in the atlas and how it is placed on a line: its box
	// (m_nX, m_nY, m_nWidth, m_nHeight, pixels from the atlas's top left), its
	// box's offset from the pen (m_nLeft right, m_nTop up from the baseline)
	// and how far the pen moves after it.
	struct Glyph_t
	{
		int m_nX = 0;
		int m_nY = 0;
		int m_nWidth = 0;
		int m_nHeight = 0;
		int m_nLeft = 0;
		int m_nTop = 0;
		int m_nAdvance = 0;
	};

	// Glyphs sized so that the font's ascent and descent fit nCellHeight pixels.
	CGlyphAtlas(std::string fontPath, int nCellHeight);
	~CGlyphAtlas();
	CGlyphAtlas(const CGlyphAtlas &) = delete;
	CGlyphAtlas &operator=(const CGlyphAtlas &) = delete;

	// False (after one line saying so, the first time) when the font cannot be opened.
	bool HasFont();
	// The glyph of a character (the font's missing-glyph box for one it lacks);
	// null without the font. A glyph that no longer fits the atlas has an empty
	// box (one warning).
	const Glyph_t *Glyph(unsigned int nCharacter);
	// Pixels from a line's top down to its baseline.
	int Ascent();
	// The atlas with every glyph asked for so far; null without the font.
	std::shared_ptr<const CTextureImage> Image();

private:
	struct FontFace_t;

	bool Open();
	// Draws the font's glyph of that index into the atlas.
	Glyph_t Draw(unsigned int nGlyphIndex);
	// Room for a box of that size, moving on to a new row when the row is full;
	// false when the atlas is full.
	bool Place(int nWidth, int nHeight, int &x, int &y);
	// The picture to write into: the current one, or a copy when it was handed out.
	CTextureImage &WritableImage();

	std::string m_FontPath;
	int m_nCellHeight;
	bool m_bTriedOpen = false;
	bool m_bWarnedFull = false;
	std::unique_ptr<FontFace_t> m_pFace;
	// By the font's glyph index: characters the font lacks share its missing-glyph box.
	std::map<unsigned int, Glyph_t> m_Glyphs;
	// The glyphs of the first characters once asked for, by character (text
	// is mostly of them; the map's entries do not move).
	static constexpr unsigned int QUICK_CHARACTERS = 256;
	const Glyph_t *m_pQuickGlyphs[QUICK_CHARACTERS] = {};
	std::shared_ptr<CTextureImage> m_pImage;
	int m_nRowX = 0;
	int m_nRowY = 0;
	int m_nRowHeight = 0;
	int m_nAscent = 0;
};
