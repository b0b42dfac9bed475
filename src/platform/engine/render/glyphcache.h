// CGlyphCache: the process's glyph atlases, one per font file and line height,
// made at the first question for that pair and kept for the process's life,
// so that every user of a face at a size shares its glyphs and its picture.
#pragma once

#include "engine/render/glyphatlas.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

class CGlyphCache
{
public:
	// Atlases beyond this many are not made: Atlas answers null (one warning).
	static constexpr size_t MAX_ATLASES = 128;

	static CGlyphCache &Get();

	// The atlas of the font file at nCellHeight pixels a line; null past MAX_ATLASES.
	CGlyphAtlas *Atlas(const std::string &fontPath, int nCellHeight);

private:
	CGlyphCache() = default;

	std::map<std::pair<std::string, int>, std::unique_ptr<CGlyphAtlas>> m_Atlases;
	bool m_bWarnedFull = false;
};
