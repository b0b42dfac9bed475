// CHudTexture: one HUD icon found by name, either a rectangle cut out of a
// texture file or one character of a "ClientScheme" font, and the drawing of
// it whole, at another size or cropped. HudClampedSum keeps the screen edges
// of caller-given positions and sizes within the integers.
#pragma once

#include "interfaces/surfacefont.h"

#include <algorithm>
#include <limits>

class Color;

// nFirst + nSecond, held within the integers.
inline int HudClampedSum(long long nFirst, long long nSecond)
{
	return static_cast<int>(std::clamp<long long>(nFirst + nSecond, std::numeric_limits<int>::min(),
												  std::numeric_limits<int>::max()));
}

class CHudTexture
{
public:
	// Longest name and file kept, with the terminating zero.
	static constexpr int NAME_SIZE = 64;

	CHudTexture();

	const char *GetName() const { return m_szName; }
	int Width() const { return HudClampedSum(m_nRight, -static_cast<long long>(m_nLeft)); }
	int Height() const { return HudClampedSum(m_nBottom, -static_cast<long long>(m_nTop)); }

	// Resolves the record: a glyph's font and size, a texture's id and coordinates.
	void Precache();
	// At the record's own width and height.
	void DrawSelf(int x, int y, const Color &clr) const;
	// A glyph draws its character whatever the size.
	void DrawSelf(int x, int y, int nWide, int nTall, const Color &clr) const;
	// Part of the record: crop x and width are used by texture records only.
	void DrawSelfCropped(int x, int y, int nCropX, int nCropY, int nCropWide, int nCropTall, const Color &clr) const;

	// The short name (the script's key), cut to 63 characters.
	char m_szName[NAME_SIZE];
	// The texture file, or the scheme font's name of a glyph.
	char m_szFile[NAME_SIZE];
	bool m_bGlyph = true;
	signed char m_chCharacter = 0;
	// The glyph's font once resolved; 0 before.
	HFont m_hFont = 0;
	// The surface texture of a texture record once resolved; -1 before and for glyphs.
	int m_nTextureId = -1;
	// Left s, top t, right s, bottom t inside the texture.
	float m_flTexCoords[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	// Texture records: the pixel rectangle in the file; glyphs: 0, character width, 0, font height.
	int m_nLeft = 0;
	int m_nRight = 0;
	int m_nTop = 0;
	int m_nBottom = 0;

private:
	friend class CHudManager;

	// Binds the file to the record's texture id and derives the texture coordinates from the size the surface
	// reports; a size of 0 leaves the record without coordinates.
	void BindTextureFile();
	// The font of the glyph from "ClientScheme" and the glyph's rectangle in it.
	void ResolveGlyph();

	// Whether the texture coordinates were derived from a real texture size.
	bool m_bHasTexCoords = false;
};
