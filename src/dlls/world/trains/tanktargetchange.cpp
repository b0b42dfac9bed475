/*
 * Sends the stored name as a "TargetEntity" input to each entity its target matches when it is
 * used, and does nothing without a target.
 */
#include "dlls/world/trains/tanktargetchange.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(tanktrain_aitarget, CTankTargetChange);

DATADESC_BEGIN(CTankTargetChange)
	DATADESC_KEY(m_newTargetName, FIELD_STRING, "newtarget"),
DATADESC_END(CTankTargetChange)

void CTankTargetChange::Precache()
{
	// m_value is not in the data description, so it has to be rebuilt from the saved
	// m_newTargetName.
	m_value.SetString(m_newTargetName);
}

void CTankTargetChange::Spawn()
{
	BaseClass::Spawn();
	m_value.SetString(m_newTargetName);
}

void CTankTargetChange::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	if (m_target == STRING_NONE)
		return;
	for (CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, STRING(m_target), pActivator, this); pTarget;
		 pTarget = gEntList.FindEntityByName(pTarget, STRING(m_target), pActivator, this))
		pTarget->AcceptInput("TargetEntity", this, this, m_value, 0);
}
