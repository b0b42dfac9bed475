// The client's answers to the save code: texts go to the client's game-string
// pool; model indices are kept by the names of the client's model information,
// material indices by the "Materials" string table; the client precaches
// nothing while it restores.
#include "game_shared/saverestore/savelibraryhooks.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/datadesc/datadesc.h"
#include "interfaces/iqstringtable.h"
#include "interfaces/iqengineclientstringtable.h"
#include "game_shared/stringpool/gamestringpool.h"
#include "interfaces/iqmodelinfoclient.h"

namespace
{
IQStringTable *MaterialTable()
{
	return g_pNetworkStringTables ? g_pNetworkStringTables->FindTable("Materials") : nullptr;
}
} // namespace

string_t PooledSaveString(const char *pszText)
{
	return POOLED_STRING(g_GameStringPool.Allocate(pszText));
}

const char *SavedIndexName(int fieldType, int index)
{
	if (fieldType == FIELD_MATERIALINDEX)
	{
		IQStringTable *pTable = MaterialTable();
		if (!pTable || index < 0 || index >= pTable->GetNumStrings())
			return nullptr;
		return pTable->GetString(index);
	}
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(index) : nullptr;
	return pModel ? g_pModelInfo->GetModelName(pModel) : nullptr;
}

int RestoredIndexOfName(int fieldType, const char *pszName, bool)
{
	if (fieldType == FIELD_MATERIALINDEX)
	{
		IQStringTable *pTable = MaterialTable();
		const int index = pTable && pszName ? pTable->FindStringIndex(pszName) : INVALID_STRING_INDEX;
		return index != INVALID_STRING_INDEX ? index : 0;
	}
	if (!pszName)
		return -1;
	return g_pModelInfo ? g_pModelInfo->GetModelIndex(pszName) : -1;
}

void PrecacheRestoredName(int, const char *) {}
