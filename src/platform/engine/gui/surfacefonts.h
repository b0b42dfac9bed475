// CSurfaceFonts: the UI surface's fonts. A font is made empty (CreateFont) and
// given its face afterwards (SetFontGlyphSet): one of the DejaVu faces by name
// ("DejaVu Sans", "DejaVu Sans Bold", "DejaVu Sans Mono", "DejaVu Sans Mono
// Bold"; a weight of 700 or more and the italic flag pick the bold and oblique
// files) or the symbol font "Marlett", at a line height ("tall") in pixels.
// Glyphs come from the process's glyph cache, one atlas per face file and
// height; a character's widths are its ABC widths: the space before its ink
// (a), its ink (b) and after it (c), a + b + c being its advance.
#pragma once

#include "engine/render/glyphatlas.h"
#include "interfaces/surfacefont.h"

#include <string>
#include <vector>

struct SurfaceFont_t
{
	// The face name as given.
	std::string m_strFace;
	// The face file; empty for the symbol font.
	std::string m_strPath;
	int m_nTall = 0;
	int m_nWeight = 0;
	// FontFlags_t bits.
	int m_nFlags = 0;
	bool m_bSymbol = false;
	// Null for the symbol font, or when no atlas could be made.
	CGlyphAtlas *m_pAtlas = nullptr;
};

class CSurfaceFonts
{
public:
	// Fonts beyond this many are not made (CreateFont answers 0, one warning).
	static constexpr size_t MAX_FONTS = 4096;
	// Line heights SetGlyphSet takes: 1 .. MAX_TALL pixels.
	static constexpr int MAX_TALL = 256;
	// Where the DejaVu faces are (package fonts-dejavu-core).
	static constexpr const char *FACE_DIRECTORY = "/usr/share/fonts/truetype/dejavu/";
	// Bold from this weight on.
	static constexpr int BOLD_WEIGHT = 700;

	// A new font without a face; 0 when MAX_FONTS are made.
	HFont Create();
	// Gives the font its face; false (and the font keeps what it had) for an
	// unknown font or face name, or a height out of range.
	bool SetGlyphSet(HFont font, const char *pszFaceName, int nTall, int nWeight, int nFlags);
	// The font with its face; null for 0, an unknown font or one without a face yet.
	const SurfaceFont_t *Find(HFont font) const;

	int Tall(HFont font) const;
	// Pixels from a line's top to its baseline.
	int Ascent(HFont font) const;
	bool IsAdditive(HFont font) const;
	// All 0 for a font without a face.
	void CharABC(HFont font, int ch, int &a, int &b, int &c) const;
	int CharWidth(HFont font, int ch) const;
	// The widest line ("\n" breaks lines) and the lines' height.
	void TextSize(HFont font, const wchar_t *pszText, int &wide, int &tall) const;
	// The glyph to draw for the character; null for the symbol font or without a face file.
	const CGlyphAtlas::Glyph_t *Glyph(HFont font, unsigned int ch) const;

private:
	// Index font - 1; a font without a face has m_nTall 0.
	std::vector<SurfaceFont_t> m_Fonts;
	bool m_bWarnedFull = false;
};

// The text in UTF-8, for the draw list and the stand-in log.
std::string SurfaceTextUtf8(const wchar_t *pszText, int nLength);
