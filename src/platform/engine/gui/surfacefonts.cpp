/*
 * Keeps the surface's fonts in a vector and answers measuring and glyph questions about them by
 * handle. Create appends an entry without a face, SetGlyphSet fills it, and the other methods look
 * it up through Find, so a handle without a face measures 0. Text fonts take their metrics from a
 * glyph atlas, while the symbol font has none and is measured from its height alone. TextSize adds
 * up CharWidth, which in turn adds up CharABC.
 */
#include "engine/gui/surfacefonts.h"

#include "engine/render/glyphcache.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/text/unicodeconvert.h"

#include <algorithm>
#include <string>
#include <strings.h>

namespace
{
constexpr const char *SYMBOL_FACE = "Marlett";
// The symbol font's baseline, as a share of its height.
constexpr int SYMBOL_ASCENT_PERCENT = 80;

// The face files of a family: regular, bold, oblique, bold oblique.
struct SurfaceFaceFamily_t
{
	const char *m_pszName;
	// The family's name with " Bold" is its bold face.
	const char *m_pszFiles[4];
};

constexpr SurfaceFaceFamily_t SURFACE_FACE_FAMILIES[] = {
	{"DejaVu Sans", {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"}},
	{"DejaVu Sans Mono",
	 {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"}},
};

// The file of the face name, or "" for a name of no family.
std::string SurfaceFaceFile(const char *pszFaceName, int nWeight, int nFlags)
{
	for (const SurfaceFaceFamily_t &family : SURFACE_FACE_FAMILIES)
	{
		const std::string bold = std::string(family.m_pszName) + " Bold";
		const bool bPlain = strcasecmp(pszFaceName, family.m_pszName) == 0;
		const bool bBoldName = strcasecmp(pszFaceName, bold.c_str()) == 0;
		if (!bPlain && !bBoldName)
			continue;
		// Bold adds 1 and oblique 2 to the index into m_pszFiles, so "DejaVu Sans Bold" with the
		// italic flag gives 3, the bold oblique file, whatever the weight.
		const int nBold = bBoldName || nWeight >= CSurfaceFonts::BOLD_WEIGHT ? 1 : 0;
		const int nOblique = (nFlags & FONTFLAG_ITALIC) ? 2 : 0;
		return std::string(CSurfaceFonts::FACE_DIRECTORY) + family.m_pszFiles[nBold + nOblique];
	}
	return "";
}
} // namespace

HFont CSurfaceFonts::Create()
{
	if (m_Fonts.size() >= MAX_FONTS)
	{
		if (!m_bWarnedFull)
			Warning("CreateFont: all %zu fonts are made\n", MAX_FONTS);
		m_bWarnedFull = true;
		return 0;
	}
	m_Fonts.emplace_back();
	// The size after the append is the new entry's index plus one, which keeps 0 free to mean no
	// font.
	return m_Fonts.size();
}

bool CSurfaceFonts::SetGlyphSet(HFont font, const char *pszFaceName, int nTall, int nWeight, int nFlags)
{
	if (font == 0 || font > m_Fonts.size() || !pszFaceName || nTall < 1 || nTall > MAX_TALL)
		return false;
	// The face is built apart and moved in at the end, so an unknown name leaves the font's
	// earlier face untouched.
	SurfaceFont_t face;
	face.m_strFace = pszFaceName;
	face.m_nTall = nTall;
	face.m_nWeight = nWeight;
	face.m_nFlags = nFlags;
	if (strcasecmp(pszFaceName, SYMBOL_FACE) == 0)
	{
		face.m_bSymbol = true;
		face.m_nFlags |= FONTFLAG_SYMBOL;
	}
	else
	{
		face.m_strPath = SurfaceFaceFile(pszFaceName, nWeight, nFlags);
		if (face.m_strPath.empty())
			return false;
		// A null atlas does not fail the call: the font then has its height, but no glyphs and an
		// ascent of 0.
		face.m_pAtlas = CGlyphCache::Get().Atlas(face.m_strPath, nTall);
	}
	m_Fonts[font - 1] = std::move(face);
	return true;
}

const SurfaceFont_t *CSurfaceFonts::Find(HFont font) const
{
	if (font == 0 || font > m_Fonts.size() || m_Fonts[font - 1].m_nTall == 0)
		return nullptr;
	// This points into m_Fonts, so it must not be kept across Create, which may move the entries.
	return &m_Fonts[font - 1];
}

int CSurfaceFonts::Tall(HFont font) const
{
	const SurfaceFont_t *pFont = Find(font);
	return pFont ? pFont->m_nTall : 0;
}

int CSurfaceFonts::Ascent(HFont font) const
{
	const SurfaceFont_t *pFont = Find(font);
	if (!pFont)
		return 0;
	// Multiplying before dividing keeps the integer share from becoming 0: a height of 20 gives
	// 1600 / 100 = 16.
	if (pFont->m_bSymbol)
		return pFont->m_nTall * SYMBOL_ASCENT_PERCENT / 100;
	return pFont->m_pAtlas ? pFont->m_pAtlas->Ascent() : 0;
}

bool CSurfaceFonts::IsAdditive(HFont font) const
{
	const SurfaceFont_t *pFont = Find(font);
	return pFont && (pFont->m_nFlags & FONTFLAG_ADDITIVE);
}

const CGlyphAtlas::Glyph_t *CSurfaceFonts::Glyph(HFont font, unsigned int ch) const
{
	const SurfaceFont_t *pFont = Find(font);
	return pFont && pFont->m_pAtlas ? pFont->m_pAtlas->Glyph(ch) : nullptr;
}

void CSurfaceFonts::CharABC(HFont font, int ch, int &a, int &b, int &c) const
{
	a = b = c = 0;
	const SurfaceFont_t *pFont = Find(font);
	if (!pFont)
		return;
	if (pFont->m_bSymbol)
	{
		// Every symbol fills its square cell.
		b = pFont->m_nTall;
		return;
	}
	const CGlyphAtlas::Glyph_t *pGlyph = Glyph(font, static_cast<unsigned int>(ch));
	if (!pGlyph)
		return;
	// A glyph without ink, such as a space, has its whole advance put in c, so CharWidth still
	// moves on.
	if (pGlyph->m_nWidth == 0)
	{
		c = pGlyph->m_nAdvance;
		return;
	}
	a = pGlyph->m_nLeft;
	b = pGlyph->m_nWidth;
	// An advance of 9 with left 1 and width 7 leaves 1. Ink that reaches past the advance makes c
	// negative.
	c = pGlyph->m_nAdvance - a - b;
}

int CSurfaceFonts::CharWidth(HFont font, int ch) const
{
	int a = 0;
	int b = 0;
	int c = 0;
	CharABC(font, ch, a, b, c);
	return a + b + c;
}

void CSurfaceFonts::TextSize(HFont font, const wchar_t *pszText, int &wide, int &tall) const
{
	wide = 0;
	tall = 0;
	const int nLineTall = Tall(font);
	if (!pszText || nLineTall == 0)
		return;
	int nLine = 0;
	// Text without characters still counts as one line high.
	tall = nLineTall;
	for (const wchar_t *pszChar = pszText; *pszChar; ++pszChar)
	{
		if (*pszChar == L'\n')
		{
			tall += nLineTall;
			nLine = 0;
			continue;
		}
		nLine += CharWidth(font, *pszChar);
		wide = std::max(wide, nLine);
	}
}

std::string SurfaceTextUtf8(const wchar_t *pszText, int nLength)
{
	if (!pszText || nLength <= 0)
		return {};
	// The converters below get only a pointer, so a zero character within nLength ends the text
	// there.
	const std::wstring wide(pszText, static_cast<size_t>(nLength));
	std::string text(static_cast<size_t>(WideToUtf8Size(wide.c_str())), '\0');
	WideToUtf8(wide.c_str(), text.data(), static_cast<int>(text.size()));
	// Takes off the last byte, which was counted for the terminating zero.
	text.resize(text.size() - 1);
	return text;
}
