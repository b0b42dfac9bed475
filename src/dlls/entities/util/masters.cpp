/*
 * Looks up one entity by name and asks it about the activator; later entities of the same name are
 * not consulted, even when the first is no gatekeeper.
 */
#include "dlls/entities/util/masters.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/list/entitylist.h"
#include "ostrum0/dbg.h"

bool UTIL_IsMasterTriggered(string_t sMaster, CBaseEntity *pActivator)
{
	if (sMaster == STRING_NONE)
		return true;
	CBaseEntity *pMaster = gEntList.FindEntityByName(nullptr, STRING(sMaster));
	if (pMaster && (pMaster->ObjectCaps() & FCAP_GATEKEEPER))
		return pMaster->IsTriggered(pActivator);
	Warning("Master was null or not a master!\n");
	return true;
}
