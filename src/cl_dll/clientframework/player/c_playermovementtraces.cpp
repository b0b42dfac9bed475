// The traces the shared movement makes in the client build: swept hulls of the
// predicted player against the world and the client's entities.
#include "game_shared/movement/movementaccess.h"

#include "cl_dll/clientframework/util/clienttraces.h"
#include "interfaces/iclientunknown.h"
#include "interfaces/itracefilter.h"

namespace
{
C_BaseEntity *EntityOfHandle(IHandleEntity *pHandleEntity)
{
	return pHandleEntity ? static_cast<IClientUnknown *>(pHandleEntity)->GetBaseEntity() : nullptr;
}
} // namespace

void movement::UTIL_TraceRay(const raydesc_t &ray, unsigned int mask, const IHandleEntity *pIgnore,
							 int collisionGroup, traceresult_t *pTrace)
{
	if (!g_pEngineTrace)
	{
		*pTrace = traceresult_t();
		pTrace->m_vecStartPos = ray.m_vecStart + ray.m_vecStartOffset;
		pTrace->m_vecEndPos = pTrace->m_vecStartPos + ray.m_vecDelta;
		pTrace->m_flFraction = 1.0f;
		return;
	}
	CClientTraceFilterSimple filter(EntityOfHandle(const_cast<IHandleEntity *>(pIgnore)), collisionGroup);
	g_pEngineTrace->TraceRay(ray, mask, &filter, pTrace);
}
