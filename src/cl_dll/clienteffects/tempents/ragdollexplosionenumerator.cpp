/*
 * Pushes client-side models away from a blast in two stages. PushRagdollsFromExplosion makes a
 * local enumerator and runs a sphere query, during which EnumElement only collects entities. The
 * pushes happen in the destructor, when that local goes out of scope, so no model is pushed while
 * the partition is still being walked.
 */
#include "cl_dll/clienteffects/tempents/ragdollexplosionenumerator.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientworld/ragdollretirement.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/ihandleentity.h"
#include "interfaces/iqdebugoverlay.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
// The partition lists of the models a blast may push, and what its line of
// sight to one of them stops at.
constexpr SpatialPartitionListMask_t EXPLOSION_PUSH_LISTS = 8;
constexpr unsigned int EXPLOSION_PUSH_MASK = 0x46004003;
// The push is made to come from this far below the line to the model.
constexpr float EXPLOSION_PUSH_LIFT = 32.0f;
// A push this strong or weaker is no push.
constexpr float EXPLOSION_MIN_FORCE = 1.0f;
} // namespace

CRagdollExplosionEnumerator::CRagdollExplosionEnumerator(const Vector &origin, float flRadius, float flMagnitude)
	: m_vecOrigin(origin), m_flMagnitude(flMagnitude), m_flRadius(flRadius)
{
}

CRagdollExplosionEnumerator::~CRagdollExplosionEnumerator()
{
	for (C_BaseEntity *pEntity : m_Entities)
		Push(pEntity);
}

IterationRetval_t CRagdollExplosionEnumerator::EnumElement(IHandleEntity *pHandleEntity)
{
	C_BaseEntity *pEntity =
		pHandleEntity ? ClientEntityList().GetBaseEntityFromHandle(pHandleEntity->GetRefEHandle()) : nullptr;
	if (pEntity && !IsRagdollNewThisTick(pEntity))
		m_Entities.push_back(pEntity);
	return ITERATION_CONTINUE;
}

void CRagdollExplosionEnumerator::Push(C_BaseEntity *pEntity) const
{
	const Vector centre = pEntity->CollisionProp()->WorldSpaceCenter();
	CClientTraceFilterSimple filter(nullptr, 0);
	traceresult_t trace{};
	ClientTraceLine(m_vecOrigin, centre, EXPLOSION_PUSH_MASK, &filter, trace);
	if (VisualizeTraces() && g_pDebugOverlay)
		g_pDebugOverlay->AddLineOverlay(trace.m_vecStartPos, trace.m_vecEndPos, 255, 0, 0, true, -1.0f);
	// Something else in the way shields the model. A trace that gets to the centre unhindered, or
	// stops on the model itself, counts as reaching it.
	if (trace.m_flFraction < 1.0f && TraceHitEntity(trace) != pEntity)
		return;
	Vector dir = centre - m_vecOrigin;
	const float dist = VectorNormalize(dir);
	// The force falls off in a straight line: magnitude 100 and radius 200 give 75 at distance 50
	// and 0 at 200. A model can touch the sphere with its centre outside it; the result is then
	// negative and the next test drops it. The radius must not be 0, which
	// PushRagdollsFromExplosion sees to.
	const float force = m_flMagnitude - dist * m_flMagnitude / m_flRadius;
	if (force <= EXPLOSION_MIN_FORCE)
		return;
	// The trace itself carries the push, since no force is passed to ImpactTrace. With dir (1, 0,
	// 0) and force 75, the start ends up 75 units behind the end point and 32 below it, so the
	// line also points upward.
	trace.m_vecStartPos = trace.m_vecEndPos - dir * force;
	trace.m_vecStartPos.z -= EXPLOSION_PUSH_LIFT;
	pEntity->ImpactTrace(&trace, DMG_BLAST, nullptr);
}

void PushRagdollsFromExplosion(const Vector &origin, int radius, int magnitude)
{
	if (radius == 0 || magnitude == 0 || !g_pSpatialPartition)
		return;
	const float flRadius = static_cast<float>(radius);
	CRagdollExplosionEnumerator ragdolls(origin, flRadius, static_cast<float>(magnitude));
	g_pSpatialPartition->EnumerateElementsInSphere(EXPLOSION_PUSH_LISTS, origin, flRadius, false, &ragdolls);
}
