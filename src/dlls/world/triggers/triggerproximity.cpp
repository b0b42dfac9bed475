/*
 * Reports how near the closest admitted entity is to a target entity. Activate resolves the
 * target's name into a handle, and StartTouch and EndTouch keep a count of admitted touchers that
 * starts and stops MeasureThink. The think scans what touches the trigger, sends out the smallest
 * distance as a fraction of the radius and schedules itself again.
 */
#include "dlls/world/triggers/triggerproximity.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/world/triggers/touchedentities.h"
#include "interfaces/basehandle.h"
#include "ostrum0/dbg.h"

#include <algorithm>

namespace
{
// The radius a "radius" of 0 stands for.
constexpr float TRIGGER_PROXIMITY_DEFAULT_RADIUS = 32.0f;
// How far beyond the radius the search for the nearest entity starts.
constexpr float TRIGGER_PROXIMITY_SEARCH_MARGIN = 100.0f;
} // namespace

ENTITY_FACTORY(trigger_proximity, CTriggerProximity);
ENTITY_FACTORY(logic_proximity, CPointEntity);

DATADESC_BEGIN(CTriggerProximity)
	DATADESC_MEMBER(m_hMeasureTarget, FIELD_EHANDLE),
	DATADESC_KEY(m_iszMeasureTarget, FIELD_STRING, "measuretarget"),
	DATADESC_KEY(m_fRadius, FIELD_FLOAT, "radius"),
	DATADESC_MEMBER(m_nTouchers, FIELD_INTEGER),
	DATADESC_OUTPUT(m_NearestEntityDistance, "NearestEntityDistance"),
	DATADESC_FUNCTION(MeasureThink),
DATADESC_END(CTriggerProximity)

void CTriggerProximity::Spawn()
{
	if (m_fRadius == 0.0f)
		m_fRadius = TRIGGER_PROXIMITY_DEFAULT_RADIUS;
	InitTrigger();
}

void CTriggerProximity::Activate()
{
	BaseClass::Activate();
	// Looked up here and not in Spawn, since the target may spawn later than this trigger.
	CBaseEntity *pTarget = m_iszMeasureTarget != STRING_NONE
							   ? gEntList.FindEntityByName(nullptr, STRING(m_iszMeasureTarget))
							   : nullptr;
	m_hMeasureTarget = pTarget;
	if (!pTarget || !pTarget->edict())
		Warning("TriggerProximity - Missing measure target or measure target with no origin!\n");
}

void CTriggerProximity::StartTouch(CBaseEntity *pOther)
{
	BaseClass::StartTouch(pOther);
	if (!PassesTriggerFilters(pOther))
		return;
	++m_nTouchers;
	SetThink(&CTriggerProximity::MeasureThink);
	SetNextThink(CurrentTime());
}

void CTriggerProximity::EndTouch(CBaseEntity *pOther)
{
	BaseClass::EndTouch(pOther);
	if (!PassesTriggerFilters(pOther))
		return;
	// The comparison sees the count before the decrement, so thinking stops as the last admitted
	// entity leaves and 1 becomes 0.
	if (m_nTouchers-- == 1)
	{
		SetThink(nullptr);
		SetNextThink(NEVER_THINK_TIME);
	}
}

void CTriggerProximity::OnRestore()
{
	BaseClass::OnRestore();
	// Each entity inside counts once, so the count lies between none and every
	// entity slot; outside that a touch's step would overflow it.
	m_nTouchers = std::clamp(m_nTouchers, 0, NUM_ENT_ENTRIES);
}

void CTriggerProximity::MeasureThink()
{
	CBaseEntity *pTarget = m_hMeasureTarget.Get();
	if (!pTarget || !pTarget->edict())
	{
		// With the target gone the think stops; the next admitted StartTouch sets it again.
		SetThink(nullptr);
		SetNextThink(NEVER_THINK_TIME);
		return;
	}
	// Starting beyond the radius makes an empty scan fail the radius test below. With a radius of
	// 32 the search starts at 132: an entity at 50 is picked but not reported, one at 8 reports
	// 0.25.
	float nearest = m_fRadius + TRIGGER_PROXIMITY_SEARCH_MARGIN;
	CBaseEntity *pNearest = nullptr;
	for (CBaseEntity *pOther : EntitiesTouching(this))
	{
		if (!PassesTriggerFilters(pOther))
			continue;
		const float distance = (pOther->GetLocalOrigin() - pTarget->GetLocalOrigin()).Length();
		if (distance < nearest)
		{
			nearest = distance;
			pNearest = pOther;
		}
	}
	if (nearest <= m_fRadius)
	{
		const float fraction = nearest / m_fRadius;
		// An entity at rest gives the same fraction each time and does not fire the output again.
		if (fraction != m_NearestEntityDistance.Get())
			m_NearestEntityDistance.Set(fraction, pNearest, this);
	}
	SetNextThink(CurrentTime());
}
