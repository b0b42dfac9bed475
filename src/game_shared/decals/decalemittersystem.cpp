/*
 * Turns a script of weighted decal materials into engine decal indices. Loading fills one flat
 * entry list, a map from decal name to positions in that list, and a translation map whose values
 * are iterators into the decal map. Each level start then writes the engine's indices into the
 * entries, so a lookup before the first one gives -1. A translated name can go straight to the
 * index lookup, where the empty name also gives -1.
 */
#include "game_shared/decals/decalemittersystem.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "interfaces/iqengineclient.h"
#else
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#endif
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

#include <cmath>

namespace
{
CDecalEmitterSystem g_DecalEmitterSystem;

constexpr const char *TRANSLATION_SECTION = "TranslationData";
constexpr const char *GENERIC_IMPACT_DECAL = "Impact.Concrete";
constexpr char GAME_MATERIAL_CONCRETE = 'C';
constexpr char GAME_MATERIAL_NO_DECAL = '-';

// The engine's index for a decal material, through the engine's decal precache.
int EnginePrecacheDecal(const char *pszMaterial)
{
#ifdef CLIENT_DLL
	return g_pEngineClient ? g_pEngineClient->PrecacheDecal(pszMaterial) : -1;
#else
	return g_pEngineServer ? g_pEngineServer->PrecacheDecal(pszMaterial, false) : -1;
#endif
}

// A weight below zero, or none at all, never gets its entry chosen.
float UsableWeight(const char *pszFileName, const char *pszDecal, const char *pszMaterial, float flWeight)
{
	// Infinity is refused too, since it would make the running total infinite; the entry stays in
	// its decal with weight 0.
	if (std::isfinite(flWeight) && flWeight >= 0.0f)
		return flWeight;
	Warning("CDecalEmitterSystem::LoadDecalsFromScript:  Script '%s' gives decal '%s' material '%s' the weight %g; "
			"it counts as 0\n",
			pszFileName, pszDecal, pszMaterial, flWeight);
	return 0.0f;
}
} // namespace

CDecalEmitterSystem &DecalSystem()
{
	return g_DecalEmitterSystem;
}

int CDecalEmitterSystem::GetDecalIndexForName(const char *pszDecalName)
{
	if (!pszDecalName || !pszDecalName[0])
		return -1;
	const auto found = m_Decals.find(pszDecalName);
	if (found == m_Decals.end())
		return -1;

	// One pass: each entry replaces the choice so far with the chance of its
	// share of the weights seen up to it. The total is kept in double: script
	// weights near the float range's end would add up to infinity, and every
	// entry after that would never be chosen.
	const DecalEntry *pChoice = nullptr;
	double total = 0.0;
	for (int nEntry : found->second)
	{
		const DecalEntry &entry = m_Entries[nEntry];
		// With weights 1 and 3, the second entry wins when the draw times 4 is below 3, three
		// times in four. The first entry with weight is taken here whatever its draw, so weights 0
		// and 2 give the second even on a draw of 1. If all weights are 0, the last entry is
		// returned.
		if (total == 0.0)
			pChoice = &entry;
		total += entry.m_flWeight;
		if (total == 0.0)
			pChoice = &entry;
		else if (EngineRandomFloat(0.0f, 1.0f) * total < entry.m_flWeight)
			pChoice = &entry;
	}
	return pChoice ? pChoice->m_nIndex : -1;
}

const char *CDecalEmitterSystem::TranslateDecalForGameMaterial(const char *pszDecalName, char chGameMaterial)
{
	// The null test must precede the comparison, which ignores case. Only the generic impact decal
	// goes further, so another name comes back unchanged even for '-'.
	if (chGameMaterial == GAME_MATERIAL_CONCRETE || !pszDecalName || Q_stricmp(pszDecalName, GENERIC_IMPACT_DECAL))
		return pszDecalName;
	if (chGameMaterial == GAME_MATERIAL_NO_DECAL)
		return "";
	const char szMaterial[2] = {chGameMaterial, '\0'};
	const auto found = m_Translations.find(szMaterial);
	// The pointer is into the decal map's own key, so it holds until Shutdown clears that map.
	return found == m_Translations.end() ? pszDecalName : found->second->first.c_str();
}

bool CDecalEmitterSystem::Init()
{
	LoadDecalsFromScript(g_pFileSystem, DECAL_SCRIPT);
	return true;
}

void CDecalEmitterSystem::Shutdown()
{
	m_Materials.RemoveAll();
	m_Decals.clear();
	m_Entries.clear();
	m_Translations.clear();
}

void CDecalEmitterSystem::LevelInitPreEntity()
{
	for (DecalEntry &entry : m_Entries)
		entry.m_nIndex = EnginePrecacheDecal(m_Materials.String(entry.m_Material));
}

void CDecalEmitterSystem::LoadDecalsFromScript(IBaseFileSystem *pFileSystem, const char *pszFileName)
{
	KeyValues *pScript = new KeyValues(pszFileName);
	KeyValues *pTranslations = nullptr;
	if (pScript->LoadFromFile(pFileSystem, pszFileName, "GAME"))
	{
		for (KeyValues *pBlock = pScript; pBlock; pBlock = pBlock->GetNextKey())
		{
			if (!pBlock->GetFirstSubKey())
				continue;
			// Set aside until the loop ends, because translations may stand before the decals they
			// name; of several such sections the last is used.
			if (!Q_stricmp(pBlock->GetName(), TRANSLATION_SECTION))
				pTranslations = pBlock;
			else
				AddDecal(pszFileName, pBlock);
		}
	}
	else
	{
		Warning("CDecalEmitterSystem::LoadDecalsFromScript:  Unable to load '%s'\n", pszFileName);
	}

	if (pTranslations)
		ReadTranslations(pTranslations);
	else
		Warning("CDecalEmitterSystem::LoadDecalsFromScript:  Script '%s' missing section '%s'\n", pszFileName,
				TRANSLATION_SECTION);
	// Must come after ReadTranslations, which still walks this tree.
	pScript->Destroy();
}

void CDecalEmitterSystem::AddDecal(const char *pszFileName, KeyValues *pBlock)
{
	// A name met again, in whatever case, adds to the same list.
	std::vector<int> &decal = m_Decals[pBlock->GetName()];
	for (KeyValues *pEntry = pBlock->GetFirstSubKey(); pEntry; pEntry = pEntry->GetNextKey())
	{
		DecalEntry entry;
		entry.m_Material = m_Materials.AddString(pEntry->GetName());
		entry.m_flWeight = UsableWeight(pszFileName, pBlock->GetName(), pEntry->GetName(), pEntry->GetFloat());
		// The position is taken before the push; unlike a pointer, it survives the entry list's
		// reallocation.
		decal.push_back(static_cast<int>(m_Entries.size()));
		m_Entries.push_back(entry);
	}
}

void CDecalEmitterSystem::ReadTranslations(KeyValues *pBlock)
{
	for (KeyValues *pTranslation = pBlock->GetFirstSubKey(); pTranslation; pTranslation = pTranslation->GetNextKey())
	{
		const char *pszMaterial = pTranslation->GetName();
		const char *pszDecal = pTranslation->GetString();
		if (!pszDecal[0])
			continue;
		const auto decal = m_Decals.find(pszDecal);
		if (decal == m_Decals.end())
		{
			Warning("CDecalEmitterSystem::LoadDecalsFromScript:  Translation for game material type '%s' references "
					"unknown decal '%s'\n",
					pszMaterial, pszDecal);
			continue;
		}
		// Map iterators stay valid as decals are added; a material listed twice keeps its later
		// decal.
		m_Translations.insert_or_assign(pszMaterial, decal);
	}
}
