// CBaseEntity's line-of-sight tests: whether the entity's eye sees another
// entity's eye or a point, through the line-of-sight filter or, with
// "ai_LOS_mode" on, a plain line trace.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/tracefilters.h"
#include "dlls/player/baseplayer.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

ConVar ai_LOS_mode("ai_LOS_mode", "0", FCVAR_SHARED_VALUE);

namespace
{
// The collision group the sight traces use.
constexpr int SIGHT_COLLISION_GROUP = 0;

// A line from the viewer's eye: a plain trace with the caller's mask in
// "ai_LOS_mode", otherwise through the line-of-sight filter with mask.
void TraceSight(CBaseEntity *pViewer, const Vector &end, unsigned int plainMask, unsigned int filteredMask,
				traceresult_t *pTrace)
{
	if (ai_LOS_mode.GetBool())
	{
		UTIL_TraceLine(pViewer->EyePosition(), end, plainMask, pViewer, SIGHT_COLLISION_GROUP, pTrace);
		return;
	}
	CTraceFilterLOS filter(pViewer, SIGHT_COLLISION_GROUP);
	UTIL_TraceLineFiltered(pViewer->EyePosition(), end, filteredMask, &filter, pTrace);
}
} // namespace

bool CBaseEntity::FVisible(CBaseEntity *pTarget, unsigned int traceMask, CBaseEntity **ppBlocker)
{
	PROFILE_SCOPE("CBaseEntity::FVisible");
	if (!pTarget || (pTarget->GetFlags() & FL_IGNORED_BY_SIGHT))
		return false;
	unsigned int filteredMask = traceMask == MASK_SIGHT_BLOCKING ? MASK_SIGHT_BLOCKING_AND_CHARACTERS : traceMask;
	traceresult_t trace;
	TraceSight(this, pTarget->EyePosition(), traceMask, filteredMask, &trace);
	if ((trace.m_flFraction == 1.0f && !trace.m_bStartSolid) || trace.m_pEntity == pTarget)
		return true;
	if (trace.m_pEntity && pTarget->IsPlayer() &&
		static_cast<CBasePlayer *>(pTarget)->m_hVehicle.Get() == trace.m_pEntity)
		return true;
	if (ppBlocker)
		*ppBlocker = trace.m_pEntity && trace.m_pEntity->entindex() != 0 ? trace.m_pEntity : nullptr;
	return false;
}

bool CBaseEntity::FVisiblePoint(const Vector &point, unsigned int traceMask, CBaseEntity **ppBlocker)
{
	traceresult_t trace;
	TraceSight(this, point, traceMask, MASK_SIGHT_BLOCKING_AND_CHARACTERS, &trace);
	if (trace.m_flFraction == 1.0f)
		return true;
	if (ppBlocker)
		*ppBlocker = trace.m_pEntity;
	return false;
}
