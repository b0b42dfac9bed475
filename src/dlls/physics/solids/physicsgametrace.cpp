/*
 * Lets the physics library trace through the server's world by forwarding its rays to the server's
 * trace helper. The solid and fluid variants differ only in their contents mask.
 */
#include "dlls/physics/solids/physicsgametrace.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "interfaces/ienginetraceserver.h"

namespace
{
constexpr unsigned int PHYSTRACE_SOLID_MASK = 0x200400B;
// The solid mask plus 0x30, the slime and water bits.
constexpr unsigned int PHYSTRACE_FLUID_MASK = 0x200403B;
constexpr int PHYSTRACE_FLUID_CONTENTS = 0x4030;
constexpr int PHYSTRACE_COLLISION_GROUP = 0;
} // namespace

void CPhysicsGameTrace::TraceRay(const raydesc_t &ray, void *pIgnoreEntity, traceresult_t *pTrace)
{
	// The ignored entity arrives as an untyped pointer and must be a CBaseEntity or null, since
	// the cast checks nothing.
	UTIL_TraceRay(ray, PHYSTRACE_SOLID_MASK, static_cast<CBaseEntity *>(pIgnoreEntity), PHYSTRACE_COLLISION_GROUP,
				  pTrace);
}

void CPhysicsGameTrace::TraceRayWithFluids(const raydesc_t &ray, void *pIgnoreEntity, traceresult_t *pTrace)
{
	UTIL_TraceRay(ray, PHYSTRACE_FLUID_MASK, static_cast<CBaseEntity *>(pIgnoreEntity), PHYSTRACE_COLLISION_GROUP,
				  pTrace);
}

bool CPhysicsGameTrace::IsPointInFluid(const Vector &point)
{
	// Without the engine's trace interface no point counts as fluid.
	return g_pEngineTrace && (g_pEngineTrace->GetPointContents(point) & PHYSTRACE_FLUID_CONTENTS) != 0;
}

CPhysicsGameTrace &PhysGameTrace()
{
	static CPhysicsGameTrace s_PhysicsGameTrace;
	return s_PhysicsGameTrace;
}
