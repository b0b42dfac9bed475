/*
 * Guards three entity operations against missing input, so callers may pass a null trace or name,
 * or ask before the frame state exists.
 */
#include "cl_dll/clientframework/util/entityutil.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "ostrum0/dbg.h"

bool IsPlayerIndex(int index)
{
	return g_pFrameState && index > 0 && index <= g_pFrameState->m_nMaxClients;
}

void UTIL_PrecacheOther(const char *pszMapName)
{
	C_BaseEntity *pEntity = pszMapName ? GetClassMap().CreateEntity(pszMapName) : nullptr;
	if (!pEntity)
	{
		Warning("NULL Ent in UTIL_PrecacheOther\n");
		return;
	}
	// The entity lives just for this call: Precache needs an instance to run on, and Release must
	// follow or it would stay behind.
	pEntity->Precache();
	pEntity->Release();
}

void UTIL_ImpactTrace(traceresult_t *pTrace, int damageType, const char *pszCustomImpactName)
{
	// Surfaces of the sky and those marked to take no decals show no impact.
	constexpr int kSurfaceNoImpact = 0x4 | 0x80;
	C_BaseEntity *pHit = pTrace ? TraceHitEntity(*pTrace) : nullptr;
	// A fraction of 1 means the trace ran its full length without being stopped.
	if (!pHit || pTrace->m_flFraction == 1.0f || (pTrace->m_nSurfaceFlags & kSurfaceNoImpact))
		return;
	pHit->ImpactTrace(pTrace, damageType, pszCustomImpactName);
}
