// The HUD manager's texture half: the dictionary filled from the two texture
// scripts, shared copies, the refresh after a scheme reload, and the progress
// bars drawn with colours or icons.
#include "cl_dll/hud/hudmanager.h"

#include "cl_dll/hud/hudtexture.h"
#include "cl_dll/hud/hudtexturescript.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qstdlib/strtools.h"

#include <set>

namespace
{
// Read in this order: a name the first defines keeps that definition.
constexpr const char *HUD_TEXTURE_SCRIPTS[] = {"scripts/hud_textures", "scripts/mod_textures"};

// Progress bar types.
constexpr int HUD_PROGRESS_HORIZONTAL = 0;
constexpr int HUD_PROGRESS_VERTICAL = 1;
constexpr int HUD_PROGRESS_HORIZONTAL_INVERTED = 2;

// The share of a bar that is full, 0..1; a fraction that is no number at all counts as empty.
float HudProgressFraction(float flFraction)
{
	if (flFraction > 1.0f)
		return 1.0f;
	return flFraction >= 0.0f ? flFraction : 0.0f;
}

// The truncated share of a length, worked out in double so that no length, however long, leaves the integers.
int HudProgressOffset(int nLength, float flClamped)
{
	return static_cast<int>(static_cast<double>(nLength) * static_cast<double>(flClamped));
}

void ReadHudTextureScripts(CHudTextureList &list)
{
	for (const char *pszScript : HUD_TEXTURE_SCRIPTS)
		LoadHudTextures(list, pszScript);
}
} // namespace

CHudTexture *CHudManager::AddHudTexture(const CHudTexture &texture)
{
	if (CHudTexture *pKnown = m_Textures.Find(texture.m_szName))
		return pKnown;
	CHudTexture *pRecord = m_Textures.Insert(texture.m_szName, texture);
	if (pRecord)
		pRecord->Precache();
	return pRecord;
}

CHudTexture *CHudManager::AddHudTextureCopy(const CHudTexture &texture)
{
	char szName[512];
	if (texture.m_bGlyph)
		Q_snprintf(szName, sizeof(szName), "%s_c%i", texture.m_szFile, static_cast<int>(texture.m_chCharacter));
	else
		Q_snprintf(szName, sizeof(szName), "%s_%i_%i_%i_%i", texture.m_szFile, texture.m_nLeft, texture.m_nTop,
				   texture.m_nRight, texture.m_nBottom);
	if (CHudTexture *pKnown = m_Textures.Find(szName))
		return pKnown;
	CHudTexture *pRecord = m_Textures.Insert(szName, texture);
	if (pRecord)
		pRecord->Precache();
	return pRecord;
}

// Names already in the dictionary keep their records: loading again adds only new names.
void CHudManager::LoadTextures()
{
	m_bTexturesLoaded = true;
	CHudTextureList list;
	ReadHudTextureScripts(list);
	for (std::size_t i = 0; i < list.Count(); ++i)
		AddHudTexture(list[i]);
}

void CHudManager::RefreshHudTextures()
{
	if (!m_bTexturesLoaded)
		return;
	CHudTextureList list;
	ReadHudTextureScripts(list);
	// Deliberately only the first entry of a name refreshes its record, the same rule as loading: a reload must
	// not change which definition a name has (a name both scripts give keeps the entry of "scripts/hud_textures").
	std::set<const CHudTexture *> refreshed;
	for (std::size_t i = 0; i < list.Count(); ++i)
	{
		const CHudTexture &fresh = list[i];
		CHudTexture *pRecord = m_Textures.Find(fresh.m_szName);
		if (!pRecord || !refreshed.insert(pRecord).second)
			continue;
		// A record keeps what it is: a glyph stays a glyph even when the script now gives a rectangle.
		Q_strncpy(pRecord->m_szFile, fresh.m_szFile, CHudTexture::NAME_SIZE);
		if (!pRecord->m_bGlyph)
		{
			pRecord->m_nLeft = fresh.m_nLeft;
			pRecord->m_nTop = fresh.m_nTop;
			pRecord->m_nRight = fresh.m_nRight;
			pRecord->m_nBottom = fresh.m_nBottom;
			pRecord->BindTextureFile();
		}
	}
	m_Textures.ForEachRecord(
		[](CHudTexture &record)
		{
			if (record.m_bGlyph)
				record.ResolveGlyph();
		});
}

void CHudManager::DrawProgressBar(int x, int y, int nWide, int nTall, float flFraction, const Color &clr, int nType)
{
	IQGuiSurface *pSurface = qgui::surface();
	if (!pSurface)
		return;
	const float flClamped = HudProgressFraction(flFraction);
	const Color dim(clr.r() >> 1, clr.g() >> 1, clr.b() >> 1, clr.a());
	if (nType == HUD_PROGRESS_VERTICAL)
	{
		const int nOffset = HudProgressOffset(nTall, flClamped);
		pSurface->DrawSetColor(dim);
		pSurface->DrawFilledRect(x, y, HudClampedSum(x, nWide), HudClampedSum(y, nOffset));
		pSurface->DrawSetColor(clr);
		pSurface->DrawFilledRect(x, HudClampedSum(y, nOffset), HudClampedSum(x, nWide), HudClampedSum(y, nTall));
		return;
	}
	if (nType != HUD_PROGRESS_HORIZONTAL && nType != HUD_PROGRESS_HORIZONTAL_INVERTED)
		return;
	const int nOffset = HudProgressOffset(nWide, flClamped);
	const bool bInverted = nType == HUD_PROGRESS_HORIZONTAL_INVERTED;
	pSurface->DrawSetColor(bInverted ? clr : dim);
	pSurface->DrawFilledRect(x, y, HudClampedSum(x, nOffset), HudClampedSum(y, nTall));
	pSurface->DrawSetColor(bInverted ? dim : clr);
	pSurface->DrawFilledRect(HudClampedSum(x, nOffset), y, HudClampedSum(x, nWide), HudClampedSum(y, nTall));
}

void CHudManager::DrawIconProgressBar(int x, int y, const CHudTexture *pFull, const CHudTexture *pEmpty,
									  float flFraction, const Color &clr, int nType)
{
	if (!pFull)
		return;
	const float flClamped = HudProgressFraction(flFraction);
	const int nWide = pFull->Width();
	const int nTall = pFull->Height();
	if (nType == HUD_PROGRESS_VERTICAL)
	{
		const int nOffset = HudProgressOffset(nTall, flClamped);
		if (pEmpty)
			pEmpty->DrawSelfCropped(x, y, 0, 0, nWide, nOffset, clr);
		pFull->DrawSelfCropped(x, HudClampedSum(y, nOffset), 0, nOffset, nWide, nTall - nOffset, clr);
	}
	else if (nType == HUD_PROGRESS_HORIZONTAL)
	{
		const int nOffset = HudProgressOffset(nWide, flClamped);
		if (pEmpty)
			pEmpty->DrawSelfCropped(x, y, 0, 0, nOffset, nTall, clr);
		pFull->DrawSelfCropped(HudClampedSum(x, nOffset), y, nOffset, 0, nWide - nOffset, nTall, clr);
	}
}
