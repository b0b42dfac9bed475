/*
 * Loads materials by name and holds a reference on each until the list is released, and translates
 * between material names and their indices in a string table. The table reaches the list through a
 * callback that precaches each string it is given. The index lookups use a table pointer shared by
 * the whole program, which must be set first; until then they answer 0 or null.
 */
#include "cl_dll/clientframework/materialprecache.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqstringtable.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum0/dbg.h"

#include <cstring>

namespace
{
IQStringTable *g_pMaterialTable = nullptr;
}

bool CMaterialPrecacheList::PrecacheMaterial(const char *pszMaterialName)
{
	if (!pszMaterialName || !g_pMaterialSystem)
		return false;
	const size_t nLength = std::strlen(pszMaterialName);
	if (nLength >= MAX_PRECACHED_MATERIAL_NAME)
	{
		Warning("Material name too long to precache (%zu characters): %.64s...\n", nLength, pszMaterialName);
		return false;
	}
	char szName[MAX_PRECACHED_MATERIAL_NAME];
	std::memcpy(szName, pszMaterialName, nLength + 1);
	// The name is cut at the first ".qmt", so "glass/a.qmt" is looked up as "glass/a". The cut is
	// made in the local copy, leaving the caller's string untouched.
	if (char *pszExtension = std::strstr(szName, ".qmt"))
		*pszExtension = '\0';

	IQMaterial *pMaterial = g_pMaterialSystem->FindMaterial(szName, "Precached", true);
	if (pMaterial->IsErrorMaterial())
		return false;
	// Each successful call adds one reference and one list entry, even for a material already
	// held, so ReleaseAll gives back exactly as many as were taken.
	pMaterial->IncrementReferenceCount();
	m_Materials.push_back(pMaterial);
	return true;
}

void CMaterialPrecacheList::ReleaseAll()
{
	for (auto it = m_Materials.rbegin(); it != m_Materials.rend(); ++it)
		(*it)->DecrementReferenceCount();
	m_Materials.clear();
}

void CMaterialPrecacheList::OnMaterialStringChanged(void *pObject, IQStringTable *, int,
													 const char *pszString, const void *)
{
	// The object registered with this callback must be a CMaterialPrecacheList, as the cast is
	// unchecked. A failed precache is not reported to the table.
	static_cast<CMaterialPrecacheList *>(pObject)->PrecacheMaterial(pszString);
}

void SetMaterialStringTable(IQStringTable *pTable)
{
	g_pMaterialTable = pTable;
}

IQStringTable *GetMaterialStringTable()
{
	return g_pMaterialTable;
}

int GetMaterialIndex(const char *pszMaterialName)
{
	if (!pszMaterialName || !g_pMaterialTable)
		return 0;
	const int index = g_pMaterialTable->FindStringIndex(pszMaterialName);
	return index == INVALID_STRING_INDEX ? 0 : index;
}

const char *GetMaterialNameFromIndex(int nIndex)
{
	// The table's last slot is never given a name: with 1024 strings at most, index 1023 yields
	// null.
	if (!g_pMaterialTable || nIndex == g_pMaterialTable->GetMaxStrings() - 1)
		return nullptr;
	return g_pMaterialTable->GetString(nIndex);
}
