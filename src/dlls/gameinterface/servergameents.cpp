#include "dlls/gameinterface/servergameents.h"

#include "dlls/entities/base/baseentity.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
constexpr const char *EMPTY_SURFACE = "**empty**";
} // namespace

void CServerGameEnts::MarkEntitiesAsTouching(edict_t *pEdict1, edict_t *pEdict2)
{
	CBaseEntity *pEntity1 = pEdict1 ? EntityFromEdict(pEdict1) : nullptr;
	CBaseEntity *pEntity2 = pEdict2 ? EntityFromEdict(pEdict2) : nullptr;
	if (!pEntity1 || !pEntity2)
		return;
	traceresult_t trace{};
	trace.m_flFraction = 1.0f;
	trace.m_pszSurfaceName = EMPTY_SURFACE;
	trace.m_vecEndPos = (pEntity1->GetAbsOrigin() + pEntity2->GetAbsOrigin()) * 0.5f;
	pEntity1->PhysicsLinkTouching(pEntity2, trace);
}

EXPOSE_SINGLE_INTERFACE(CServerGameEnts, IServerGameEnts, INTERFACEVERSION_SERVERGAMEENTS);
