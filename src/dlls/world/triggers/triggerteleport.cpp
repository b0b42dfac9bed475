/*
 * Teleports an admitted toucher to a named destination, or leaves it alone when the name is empty
 * or finds nothing.
 */
#include "dlls/world/triggers/triggerteleport.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(trigger_teleport, CTriggerTeleport);
ENTITY_FACTORY(info_teleport_destination, CPointEntity);

DATADESC_BEGIN(CTriggerTeleport)
	DATADESC_KEY(m_iLandmark, FIELD_STRING, "landmark"),
DATADESC_END(CTriggerTeleport)

void CTriggerTeleport::Spawn()
{
	InitTrigger();
}

void CTriggerTeleport::Touch(CBaseEntity *pOther)
{
	if (!PassesTriggerFilters(pOther) || m_target == STRING_NONE)
		return;
	CBaseEntity *pDestination = gEntList.FindEntityByName(nullptr, STRING(m_target), pOther);
	if (!pDestination)
		return;
	CBaseEntity *pLandmark =
		m_iLandmark != STRING_NONE ? gEntList.FindEntityByName(nullptr, STRING(m_iLandmark), pOther) : nullptr;
	// A toucher at x 110 with the landmark at 100 keeps an offset of 10, so a destination at 500
	// puts it at 510.
	const Vector offset = pLandmark ? pOther->GetAbsOrigin() - pLandmark->GetAbsOrigin() : Vector(0, 0, 0);

	pOther->SetGroundEntity(nullptr);
	Vector position = pDestination->GetAbsOrigin();
	// Puts the bottom of the player's box on the destination: a lowest z of -36 raises the origin
	// by 36. With a landmark, the offset already carries the height.
	if (!pLandmark && pOther->IsPlayer())
		position.z -= pOther->CollisionProp()->OBBMins().z;
	const bool bKeepAngles = pLandmark || HasSpawnFlags(kTeleportTriggerFlagKeepAngles);
	const QAngle angles = bKeepAngles ? pOther->GetAbsAngles() : pDestination->GetAbsAngles();
	position += offset;
	pOther->Teleport(&position, &angles, nullptr);
}
