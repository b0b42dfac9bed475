/*
 * Fixes a destination once, at the first activation, and sends the target there on each input. The
 * target is looked up again every time, so it may appear or be replaced after the map starts.
 */
#include "dlls/world/triggers/pointteleport.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "ostrum0/dbg.h"

ENTITY_FACTORY(point_teleport, CPointTeleport);

DATADESC_BEGIN(CPointTeleport)
	DATADESC_MEMBER(m_vSaveOrigin, FIELD_VECTOR),
	DATADESC_MEMBER(m_vSaveAngles, FIELD_VECTOR),
	DATADESC_MEMBER(m_bActivated, FIELD_BOOLEAN),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Teleport", InputTeleport),
DATADESC_END(CPointTeleport)

void CPointTeleport::Activate()
{
	if (m_bActivated)
	{
		BaseClass::Activate();
		return;
	}
	m_bActivated = true;
	m_vSaveOrigin = GetAbsOrigin();
	m_vSaveAngles = GetAbsAngles();
	CBaseEntity *pTarget = GetNextTarget();
	// A parented target only warns here, and the destination stays this entity's own place even
	// with the spawn flag set.
	if (pTarget && pTarget->GetMoveParent())
	{
		Warning("ERROR: (%s) can't teleport object (%s) as it has a parent!\n", GetDebugName(),
				pTarget->GetDebugName());
	}
	else if (pTarget && HasSpawnFlags(SF_POINT_TELEPORT_TARGET_POSITION))
	{
		m_vSaveOrigin = pTarget->GetAbsOrigin();
		m_vSaveAngles = pTarget->GetAbsAngles();
	}
	else if (!pTarget && HasSpawnFlags(SF_POINT_TELEPORT_TARGET_POSITION))
	{
		Warning("ERROR: (%s) target '%s' not found. Deleting.\n", GetDebugName(), STRING(m_target));
		UTIL_Remove(this);
		return;
	}
	BaseClass::Activate();
}

void CPointTeleport::InputTeleport(inputparams_t &)
{
	CBaseEntity *pTarget = GetNextTarget();
	if (!pTarget)
		return;
	// Tested again because the target may have gained or lost a parent since activation.
	if (CBaseEntity *pParent = pTarget->GetMoveParent())
	{
		Warning("ERROR: (%s) can't teleport object (%s) as it has a parent (%s)!\n", GetDebugName(),
				pTarget->GetDebugName(), pParent->GetDebugName());
		return;
	}
	pTarget->Teleport(&m_vSaveOrigin, &m_vSaveAngles, nullptr);
}
