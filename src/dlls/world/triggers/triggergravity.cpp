/*
 * Passes the trigger's gravity factor to players through a touch handler that Spawn installs;
 * other entities that touch it are left alone.
 */
#include "dlls/world/triggers/triggergravity.h"

#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(trigger_gravity, CTriggerGravity);

DATADESC_BEGIN(CTriggerGravity)
	DATADESC_CONTACT(GravityTouch),
DATADESC_END(CTriggerGravity)

void CTriggerGravity::Spawn()
{
	BaseClass::Spawn();
	InitTrigger();
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CTriggerGravity::GravityTouch);
}

void CTriggerGravity::GravityTouch(CBaseEntity *pOther)
{
	if (pOther->IsPlayer())
		pOther->m_flGravity = m_flGravity;
}
