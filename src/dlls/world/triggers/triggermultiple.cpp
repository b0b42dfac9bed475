/*
 * Turns touches into spaced-out firings. An admitted touch records the activator and fires, and
 * the think set afterwards doubles as the cooldown: touches are dropped until it is due. A
 * positive wait rearms the trigger through that think, a negative one removes the trigger.
 */
#include "dlls/world/triggers/triggermultiple.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"

namespace
{
// The wait a "wait" of exactly 0 stands for.
constexpr float TRIGGER_MULTIPLE_DEFAULT_WAIT = 0.2f;
// How long a spent trigger lingers before it removes itself.
constexpr float TRIGGER_MULTIPLE_REMOVE_DELAY = 0.1f;
} // namespace

ENTITY_FACTORY(trigger_multiple, CTriggerMultiple);
ENTITY_FACTORY(trigger_once, CTriggerOnce);

DATADESC_BEGIN(CTriggerMultiple)
	DATADESC_OUTPUT(m_OnTrigger, "OnTrigger"),
	DATADESC_CONTACT(MultiTouch),
	DATADESC_FUNCTION(MultiWaitOver),
DATADESC_END(CTriggerMultiple)

void CTriggerMultiple::Spawn()
{
	BaseClass::Spawn();
	InitTrigger();
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CTriggerMultiple::MultiTouch);
	if (m_flWait == 0.0f)
		m_flWait = TRIGGER_MULTIPLE_DEFAULT_WAIT;
}

void CTriggerMultiple::MultiTouch(CBaseEntity *pOther)
{
	if (PassesTriggerFilters(pOther))
		ActivateMultiTrigger(pOther);
}

void CTriggerMultiple::ActivateMultiTrigger(CBaseEntity *pActivator)
{
	// A next think still ahead means that a wait or the removal is pending.
	if (GetNextThink() > CurrentTime())
		return;
	m_hActivator = pActivator;
	m_OnTrigger.FireOutput(m_hActivator.Get(), this);
	if (m_flWait > 0.0f)
	{
		SetThink(&CTriggerMultiple::MultiWaitOver);
		SetNextThink(CurrentTime() + m_flWait);
		return;
	}
	// Unhooked first, so no touch reaches MultiTouch while the removal is pending.
	m_pfnTouch = nullptr;
	SetThink(&CBaseEntity::SUB_Remove);
	SetNextThink(CurrentTime() + TRIGGER_MULTIPLE_REMOVE_DELAY);
}

void CTriggerMultiple::MultiWaitOver()
{
	SetThink(nullptr);
}

void CTriggerOnce::Spawn()
{
	BaseClass::Spawn();
	// Replaces whatever wait the level gave, so ActivateMultiTrigger takes its removal path.
	m_flWait = -1.0f;
}
