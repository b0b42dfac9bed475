#include "dlls/world/transitionvolume.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/contentsmasks.h"
#include "interfaces/ienginetraceserver.h"
#include "ostrum1/mathlib/orientedbox.h"
#include "ostrum1/mathlib/tracerecords.h"

bool IsEntityInTransitionVolume(CBaseEntity *pVolume, CBaseEntity *pEntity)
{
	if (!pVolume->edict() || !pEntity->edict())
		return false;
	const CCollisionProperty *pVolumeBox = pVolume->CollisionProp();
	const CCollisionProperty *pEntityBox = pEntity->CollisionProp();
	if (!IsOBBIntersectingOBB(pVolume->GetAbsOrigin(), pVolume->GetAbsAngles(), pVolumeBox->OBBMins(),
							  pVolumeBox->OBBMaxs(), pEntity->GetAbsOrigin(), pEntity->GetAbsAngles(),
							  pEntityBox->OBBMins(), pEntityBox->OBBMaxs(), 0.0f))
		return false;
	switch (pVolumeBox->GetSolid())
	{
	case SOLIDTYPE_BRUSH:
	case SOLIDTYPE_PHYSICS:
	case SOLIDTYPE_BOX:
	{
		if (!g_pEngineTrace)
			return true;
		raydesc_t ray;
		ray.Init(pEntity->GetAbsOrigin(), pEntity->GetAbsOrigin(), pEntityBox->OBBMins(), pEntityBox->OBBMaxs());
		traceresult_t trace{};
		trace.m_flFraction = 1.0f;
		g_pEngineTrace->ClipRayToEntity(ray, MASK_ALL, pVolume, &trace);
		return trace.m_bStartSolid;
	}
	default:
		return true;
	}
}

TransitionVolumeResult_t TestTransitionVolume(CBaseEntity *pEntity, const char *pszLandmarkName)
{
	if (pEntity->ObjectCaps() & FCAP_TRANSITION_ALWAYS_INSIDE)
		return TRANSITION_INSIDE;
	CBaseEntity *pRoot = pEntity->GetRootMoveParent();
	bool bVolumeExists = false;
	for (CBaseEntity *pVolume = gEntList.FindEntityByName(nullptr, pszLandmarkName); pVolume;
		 pVolume = gEntList.FindEntityByName(pVolume, pszLandmarkName))
	{
		if (!pVolume->ClassMatches("trigger_transition"))
			continue;
		if (IsEntityInTransitionVolume(pVolume, pRoot))
			return TRANSITION_INSIDE;
		bVolumeExists = true;
	}
	return bVolumeExists ? TRANSITION_OUTSIDE : TRANSITION_NO_VOLUME;
}
