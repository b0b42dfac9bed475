/*
 * Translates between material names and indices through one shared table pointer, which the
 * lookups and the precache test first, so calls made before it is set fall back quietly.
 */
#include "dlls/entities/saverestore/materialindex.h"

#include "interfaces/iqstringtable.h"
#include "ostrum0/dbg.h"

namespace
{
IQStringTable *s_pMaterials = nullptr;
}

void SetMaterialStringTable(IQStringTable *pTable)
{
	s_pMaterials = pTable;
}

const char *MaterialNameOfIndex(int index)
{
	// With 3 strings, indices 0 to 2 have names and 3 gives null.
	if (!s_pMaterials || index < 0 || index >= s_pMaterials->GetNumStrings())
		return nullptr;
	return s_pMaterials->GetString(index);
}

int GetMaterialIndex(const char *pszName)
{
	if (!s_pMaterials || !pszName || !*pszName)
		return 0;
	const int index = s_pMaterials->FindStringIndex(pszName);
	if (index != INVALID_STRING_INDEX)
		return index;
	DevMsg("Warning! GetMaterialIndex: couldn't find material %s\n ", pszName);
	return 0;
}

void PrecacheMaterial(const char *pszName)
{
	if (s_pMaterials && pszName && *pszName)
		s_pMaterials->AddString(pszName);
}
