// Damage along a shot's path to the triggers it crosses.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracefilters.h"
#include "dlls/entities/util/traces.h"
#include "interfaces/ienginetraceserver.h"
#include "interfaces/ispatialpartition.h"

#include <vector>

namespace
{
// Gathers the triggers first and damages none of them, so the walk through the partition is over
// before an attack can move or remove entities.
class CTriggerCollector : public IPartitionEnumerator
{
public:
	IterationRetval_t EnumElement(IHandleEntity *pHandleEntity) override
	{
		CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
		if (pEntity && pEntity->m_Collision.IsSolidFlagSet(SOLIDFLAG_TRIGGER))
			m_Triggers.push_back(pEntity->GetRefEHandle());
		// Going on after each find lets one shot reach all the triggers on its path.
		return ITERATION_CONTINUE;
	}
	std::vector<CEntityHandleBase> m_Triggers;
};
} // namespace

void CBaseEntity::DamageTriggersAlongRay(const CTakeDamageInfo &info, const Vector &start, const Vector &end,
										 const Vector &direction)
{
	if (!g_pSpatialPartition || !g_pEngineTrace)
		return;
	raydesc_t ray;
	ray.Init(start, end);
	CTriggerCollector collector;
	g_pSpatialPartition->EnumerateElementsAlongRay(PARTLIST_TRIGGER, ray, false, &collector);
	for (const CEntityHandleBase &handle : collector.m_Triggers)
	{
		// The handle is looked up again at each turn: a trigger removed by the damage to an
		// earlier one gives null and is skipped.
		CBaseEntity *pTrigger = EHANDLE(handle).Get();
		if (!pTrigger)
			continue;
		traceresult_t trace;
		g_pEngineTrace->ClipRayToEntity(ray, 0xFFFFFFFF, pTrigger, &trace);
		// Set by hand so that the trace names this trigger whatever the clip found.
		trace.m_pEntity = pTrigger;
		pTrigger->DispatchTraceAttack(info, direction, &trace);
	}
}
