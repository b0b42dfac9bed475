#include "dlls/entities/effects/decallist.h"

#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"

int DecalIndexForName(const char *pszName)
{
	if (!g_pEngineServer || !pszName || !*pszName || !g_pEngineServer->IsDecalPrecached(pszName))
		return -1;
	// A repeated precache answers the index the decal already has.
	return g_pEngineServer->PrecacheDecal(pszName);
}
