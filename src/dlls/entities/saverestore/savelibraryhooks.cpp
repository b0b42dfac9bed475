// The server's answers to the save code: texts go to the level's string pool,
// model indices by the model information service, material indices by the
// "Materials" string table, and restored model and sound names are precached.
#include "game_shared/saverestore/savelibraryhooks.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/saverestore/materialindex.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/datadesc/datadesc.h"
#include "interfaces/iqmodelinfoserver.h"

string_t PooledSaveString(const char *pszText)
{
	return AllocPooledString(pszText);
}

const char *SavedIndexName(int fieldType, int index)
{
	if (fieldType == FIELD_MATERIALINDEX)
		return MaterialNameOfIndex(index);
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(index) : nullptr;
	return pModel ? g_pModelInfo->GetModelName(pModel) : nullptr;
}

int RestoredIndexOfName(int fieldType, const char *pszName, bool bPrecache)
{
	if (fieldType == FIELD_MATERIALINDEX)
	{
		if (pszName && bPrecache)
			PrecacheMaterial(pszName);
		return GetMaterialIndex(pszName);
	}
	if (!pszName)
		return -1;
	if (bPrecache)
		CBaseEntity::PrecacheModel(pszName);
	return g_pModelInfo ? g_pModelInfo->GetModelIndex(pszName) : -1;
}

void PrecacheRestoredName(int fieldType, const char *pszName)
{
	if (fieldType == FIELD_SOUNDNAME)
		CBaseEntity::PrecacheScriptSound(pszName);
	else
		CBaseEntity::PrecacheModel(pszName);
}
