/*
 * Finds or makes the atlas of a font path and cell height; entries are never removed, so returned
 * pointers stay valid.
 */
#include "engine/render/glyphcache.h"

#include "ostrum0/dbg.h"

CGlyphCache &CGlyphCache::Get()
{
	static CGlyphCache s_Cache;
	return s_Cache;
}

CGlyphAtlas *CGlyphCache::Atlas(const std::string &fontPath, int nCellHeight)
{
	const auto key = std::make_pair(fontPath, nCellHeight);
	auto found = m_Atlases.find(key);
	if (found != m_Atlases.end())
		return found->second.get();
	// Tested after the lookup, so a full cache still answers for the pairs it has.
	if (m_Atlases.size() >= MAX_ATLASES)
	{
		if (!m_bWarnedFull)
			Warning("Glyphs: %zu atlases are made: %s at %d pixels is not drawn\n", MAX_ATLASES, fontPath.c_str(),
					nCellHeight);
		m_bWarnedFull = true;
		return nullptr;
	}
	return m_Atlases.emplace(key, std::make_unique<CGlyphAtlas>(fontPath, nCellHeight)).first->second.get();
}
