// CBaseEntity::PhysicsTouchTriggers: after a move, a new touch stamp and the
// engine's notices that find what the entity now touches.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"

void CBaseEntity::PhysicsTouchTriggers(const Vector *pPrevAbsOrigin)
{
	entityslot_t *pEdict = edict();
	if (!pEdict || entindex() == 0)
		return;
	// The two roles are independent: an entity that is both solid and a trigger sends both notices
	// below.
	const bool solidChecksTriggers = m_Collision.IsSolid() && m_Collision.CanTouchTriggers();
	const bool triggerChecksSolids = m_Collision.IsSolidFlagSet(SOLIDFLAG_TRIGGER);
	if (!solidChecksTriggers && !triggerChecksSolids)
		return;
	if (m_Collision.GetSolid() == SOLIDTYPE_BRUSH && !*STRING(m_ModelName) &&
		!(g_pModelInfo && g_pModelInfo->GetModel(m_nModelIndex)))
	{
		Warning("Inserted %s with no model\n", GetClassname());
		return;
	}
	// Advances touchStamp before the engine reports contacts, so links refreshed by this move
	// carry the new stamp and those left with the old one can be ended by the untouch check.
	QueueUntouchCheck(true);
	if (!g_pEngineServer)
		return;
	if (solidChecksTriggers)
		g_pEngineServer->SolidMoved(pEdict, &m_Collision, pPrevAbsOrigin);
	if (triggerChecksSolids)
		g_pEngineServer->TriggerMoved(pEdict);
}
