// The HUD texture scripts ("TextureData" of a key-value file): LoadHudTextures
// reads one into a CHudTextureList, the records exactly as the script gives
// them, nothing resolved, for the caller to take into its own dictionary.
#pragma once

#include "cl_dll/hud/hudtexture.h"

#include <cstddef>
#include <memory>
#include <vector>

// The records of one or more texture scripts in the order they were read, a
// name repeated as often as the scripts repeat it. The list owns its records,
// made one by one, and frees them with itself.
class CHudTextureList
{
public:
	// A new record at the end of the list.
	CHudTexture &Add();
	std::size_t Count() const { return m_Records.size(); }
	const CHudTexture &operator[](std::size_t i) const { return *m_Records[i]; }

private:
	std::vector<std::unique_ptr<CHudTexture>> m_Records;
};

// Appends one record per entry of "TextureData" in the script "<name>.txt", in file order. Entries with a "font"
// key are glyphs of that "ClientScheme" font ("character" gives the character), the others rectangles "x", "y",
// "width", "height" of "file" (x and y held within -65536..65536, width and height within 0..65536). The key is
// the script reader's (none for the HUD's own scripts); a missing or unreadable script adds nothing.
void LoadHudTextures(CHudTextureList &list, const char *pszScriptName, const unsigned char *pKey = nullptr);
