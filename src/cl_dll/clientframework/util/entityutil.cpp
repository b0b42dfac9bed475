#include "cl_dll/clientframework/util/entityutil.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "ostrum0/dbg.h"

bool IsPlayerIndex(int index)
{
	return gpGlobals && index > 0 && index <= gpGlobals->m_nMaxClients;
}

void UTIL_PrecacheOther(const char *pszMapName)
{
	C_BaseEntity *pEntity = pszMapName ? GetClassMap().CreateEntity(pszMapName) : nullptr;
	if (!pEntity)
	{
		Warning("NULL Ent in UTIL_PrecacheOther\n");
		return;
	}
	pEntity->Precache();
	pEntity->Release();
}
