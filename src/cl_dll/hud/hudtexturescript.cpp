#include "cl_dll/hud/hudtexturescript.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/weaponinfodatabase.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

#include <algorithm>

namespace
{
// Rectangles lie within this many pixels of the texture's corner, and are at most this wide or tall.
constexpr int HUD_TEXTURE_SCRIPT_LIMIT = 65536;

// A safer reading of outside input: a number of the script held within the range, so that no edge or size taken
// from it can overflow when the record is drawn.
int HudTextureScriptInt(KeyValues *pEntry, const char *pszKey, int nLowest, int nHighest)
{
	return std::clamp(pEntry->GetInt(pszKey, 0), nLowest, nHighest);
}
} // namespace

CHudTexture &CHudTextureList::Add()
{
	m_Records.push_back(std::make_unique<CHudTexture>());
	return *m_Records.back();
}

void LoadHudTextures(CHudTextureList &list, const char *pszScriptName, const unsigned char *pKey)
{
	if (!g_pFileSystem || !pszScriptName)
		return;
	KeyValues *pScript = ReadWeaponScriptFile(g_pFileSystem, pszScriptName, pKey);
	if (!pScript)
		return;
	if (KeyValues *pTextures = pScript->FindKey("TextureData"))
	{
		for (KeyValues *pEntry = pTextures->GetFirstSubKey(); pEntry; pEntry = pEntry->GetNextKey())
		{
			CHudTexture &texture = list.Add();
			// Names and files are cut to what the record holds.
			Q_strncpy(texture.m_szName, pEntry->GetName(), CHudTexture::NAME_SIZE);
			if (pEntry->FindKey("font"))
			{
				texture.m_bGlyph = true;
				Q_strncpy(texture.m_szFile, pEntry->GetString("font", ""), CHudTexture::NAME_SIZE);
				texture.m_chCharacter = static_cast<signed char>(pEntry->GetString("character", "")[0]);
			}
			else
			{
				texture.m_bGlyph = false;
				Q_strncpy(texture.m_szFile, pEntry->GetString("file", ""), CHudTexture::NAME_SIZE);
				texture.m_nLeft = HudTextureScriptInt(pEntry, "x", -HUD_TEXTURE_SCRIPT_LIMIT, HUD_TEXTURE_SCRIPT_LIMIT);
				texture.m_nTop = HudTextureScriptInt(pEntry, "y", -HUD_TEXTURE_SCRIPT_LIMIT, HUD_TEXTURE_SCRIPT_LIMIT);
				texture.m_nRight = texture.m_nLeft + HudTextureScriptInt(pEntry, "width", 0, HUD_TEXTURE_SCRIPT_LIMIT);
				texture.m_nBottom = texture.m_nTop + HudTextureScriptInt(pEntry, "height", 0, HUD_TEXTURE_SCRIPT_LIMIT);
			}
		}
	}
	pScript->Destroy();
}
