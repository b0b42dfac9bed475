// Sweeping a client entity through the world: the hull trace of its bounds and
// the push that moves it to where the trace ends and touches what it met.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "interfaces/contents.h"
#include "interfaces/iclientunknown.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/itracefilter.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
bool IsSolidOrTrigger(const C_BaseEntity *pEntity)
{
	const CCollisionProperty *pCollision = pEntity->CollisionProp();
	return pCollision->IsSolid() || pCollision->IsSolidFlagSet(SOLIDFLAG_TRIGGER);
}
} // namespace

void C_BaseEntity::SweepTrace(const Vector &start, const Vector &move, traceresult_t *pTrace)
{
	unsigned int mask = PhysicsSolidMaskForEntity();
	if (m_Collision.GetSolid() == SOLIDTYPE_NONE || m_Collision.IsSolidFlagSet(SOLIDFLAG_NOT_SOLID) ||
		m_Collision.IsSolidFlagSet(SOLIDFLAG_VOLUME_CONTENTS))
		mask &= ~CONTENTS_CREATURE;
	const Vector end = start + move;
	if (!g_pEngineTrace)
	{
		*pTrace = traceresult_t();
		pTrace->m_vecStartPos = start;
		pTrace->m_vecEndPos = end;
		pTrace->m_flFraction = 1.0f;
		return;
	}
	raydesc_t ray;
	ray.Init(start, end, WorldAlignMins(), WorldAlignMaxs());
	CClientTraceFilterSimple filter(this, m_CollisionGroup);
	g_pEngineTrace->TraceRay(ray, mask, &filter, pTrace);
}

void C_BaseEntity::PushEntity(const Vector &move, traceresult_t *pTrace)
{
	SweepTrace(GetAbsOrigin(), move, pTrace);
	if (pTrace->m_flFraction != 0.0f)
		SetAbsOrigin(pTrace->m_vecEndPos);
	m_vecNetworkOrigin = GetLocalOrigin();
	m_angNetworkAngles = GetLocalAngles();

	// Touches this move no longer refreshes end at the next untouch check.
	if (IsSolidOrTrigger(this))
		RequestUntouchCheck(true);
	C_BaseEntity *pHit = TraceHitEntity(*pTrace);
	if (pHit && !((m_fFlags | pHit->m_fFlags) & FL_BEING_KILLED))
		MarkTouchingPair(pHit, *pTrace);
}
