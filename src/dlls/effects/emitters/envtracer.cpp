/*
 * Repeats a tracer on a timer from the entity's current position to an end point fixed once. Spawn
 * settles the delay, then Activate looks up the end and starts the think, which reschedules
 * itself.
 */
#include "dlls/effects/emitters/envtracer.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/utileffects.h"
#include "ostrum0/dbg.h"

namespace
{
constexpr float TRACER_DEFAULT_DELAY = 1.0f;
constexpr float TRACER_DEFAULT_SPEED = 0.0f;
} // namespace

ENTITY_FACTORY(env_tracer, CEnvTracer);

DATADESC_BEGIN(CEnvTracer)
	DATADESC_KEY(m_flDelay, FIELD_FLOAT, "delay"),
	DATADESC_MEMBER(m_vecEnd, FIELD_POSITION_VECTOR),
	DATADESC_THINK(TracerThink),
DATADESC_END(CEnvTracer)

void CEnvTracer::Spawn()
{
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
	// A zero delay would make the think due again at once, so it becomes 1 second.
	if (m_flDelay == 0.0f)
		m_flDelay = TRACER_DEFAULT_DELAY;
}

void CEnvTracer::Activate()
{
	BaseClass::Activate();
	const char *pszTarget = STRING(m_target);
	CBaseEntity *pEnd = gEntList.FindEntityByName(nullptr, pszTarget);
	if (!pEnd)
	{
		Msg("env_tracer: unknown entity \"%s\"\n", pszTarget ? pszTarget : "");
		return;
	}
	// Copied once: the tracer's end does not follow the target if it moves later.
	m_vecEnd = pEnd->GetLocalOrigin();
	SetThink(&CEnvTracer::TracerThink);
	SetNextThink(CurrentTime() + m_flDelay);
}

void CEnvTracer::TracerThink()
{
	UTIL_Tracer(GetAbsOrigin(), m_vecEnd, 0, -1, TRACER_DEFAULT_SPEED, false);
	SetNextThink(CurrentTime() + m_flDelay);
}
