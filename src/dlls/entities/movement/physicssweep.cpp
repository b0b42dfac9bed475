// Sweeping an entity through the world: the sweep itself, the push that moves the
// entity to where the sweep ends and touches what it met, the stuck test, and
// what the entity may stand on.
#include "dlls/entities/movement/physicssweep.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "interfaces/contents.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"

// Sweeps an entity's shape through the world and moves it to where the sweep ends.
// PhysicsPushEntity gets its trace from PhysicsSweepTest, which chooses the contents mask and
// calls Physics_SweepEntity, and then applies the end position and runs the touches. The stuck
// test is a sweep of zero length that calls UTIL_TraceEntity itself, so it does not take the game
// rules' path.
void Physics_SweepEntity(CBaseEntity *pEntity, const Vector &start, const Vector &end, unsigned int mask,
						 traceresult_t *pTrace)
{
	if (pEntity->UsesGameRulesMoveTrace() && g_pGameRules)
		g_pGameRules->WeaponTraceEntity(pEntity, start, end, mask, pTrace);
	else
		UTIL_TraceEntity(pEntity, start, end, mask, pTrace);
}

void CBaseEntity::PhysicsSweepTest(const Vector &start, const Vector &delta, traceresult_t *pTrace)
{
	unsigned int mask = PhysicsSolidMaskForEntity();
	const Vector end = start + delta;
	if (!m_Collision.IsSolid() || m_Collision.IsSolidFlagSet(SOLIDFLAG_VOLUME_CONTENTS))
	{
		// A non-solid or volume-contents entity with a parent is not swept at all; without one it
		// is swept but passes through creatures.
		if (GetMoveParent())
		{
			UTIL_ClearTrace(*pTrace);
			return;
		}
		mask &= ~CONTENTS_CREATURE;
	}
	Physics_SweepEntity(this, start, end, mask, pTrace);
}

void CBaseEntity::PhysicsPushEntity(const Vector &push, traceresult_t *pTrace)
{
	PROFILE_SCOPE("CBaseEntity::PhysicsPushEntity");
	if (GetMoveParent())
		Warning("pushing entity (%s) that has m_pMoveParent!\n", GetClassname() ? GetClassname() : "");
	// A copy, because SetAbsOrigin changes the origin and the trigger test still needs the
	// starting point.
	const Vector prevOrigin = GetAbsOrigin();
	PhysicsSweepTest(prevOrigin, push, pTrace);
	if (pTrace->m_flFraction != 0.0f)
		SetAbsOrigin(pTrace->m_vecEndPos);
	PhysicsTouchTriggers(&prevOrigin);
	// Runs after the origin is set, so touch handlers see the entity where the sweep ended.
	if (pTrace->m_pEntity)
		PhysicsMutualTouch(pTrace->m_pEntity, *pTrace);
}

bool CBaseEntity::PhysicsTestEntityPosition(CBaseEntity **ppBlocker)
{
	PROFILE_SCOPE("CBaseEntity::PhysicsTestEntityPosition");
	traceresult_t trace;
	UTIL_TraceEntity(this, GetAbsOrigin(), GetAbsOrigin(), PhysicsSolidMaskForEntity(), &trace);
	if (!trace.m_bStartSolid)
		return false;
	// Written only when the entity is stuck; otherwise the caller's pointer keeps its old value.
	if (ppBlocker)
		*ppBlocker = trace.m_pEntity;
	return true;
}

bool CBaseEntity::CanStandOnEntity(CBaseEntity *pSurface)
{
	return pSurface && pSurface->IsStandable();
}
