// The entity's default reactions to its bodies hitting and sliding on others.
#include "dlls/physics/collision/entitycollisionhooks.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/combat/physicsimpactdamage.h"
#include "dlls/physics/sounds/collisioneffects.h"
#include "dlls/physics/sounds/impactsounds.h"
#include "game_shared/physics/scrapereports.h"
#include "game_shared/soundchannels.h"
#include "interfaces/iqphysicssurfaceprops.h"

namespace
{
// A body hitting itself again this soon makes no sound, shake or dust.
constexpr float BASE_COLLISION_SELF_QUIET_TIME = 0.5f;
// Surfaces of this game material make no hit sound, shake or dust.
constexpr char BASE_COLLISION_SILENT_MATERIAL = 'X';

char GameMaterialOf(const surfaceprops_t *pSurface)
{
	return pSurface ? static_cast<char>(pSurface->m_nGameMaterial & 0xFF) : 0;
}
} // namespace

void PhysEntityBaseCollision(CBaseEntity *pEntity, int index, const gamephyscontact_t *pEvent)
{
	if (!pEntity || !pEvent || index < 0 || index > 1)
		return;
	const int other = 1 - index;
	CBaseEntity *pOther = pEvent->pEntities[other];
	// Only a hit in which a body the physics moves takes part.
	if (pEntity->GetMoveType() != MOVETYPE_QPHYSICS && (!pOther || pOther->GetMoveType() != MOVETYPE_QPHYSICS))
		return;
	const bool bSelf = pOther == pEntity;
	if (bSelf && pEvent->deltaCollisionTime < BASE_COLLISION_SELF_QUIET_TIME)
		return;
	const surfaceprops_t *pOwn =
		g_pPhysicsSurfaceProps ? g_pPhysicsSurfaceProps->GetSurfaceData(pEvent->surfaceProps[index]) : nullptr;
	const surfaceprops_t *pHit =
		g_pPhysicsSurfaceProps ? g_pPhysicsSurfaceProps->GetSurfaceData(pEvent->surfaceProps[other]) : nullptr;
	if (GameMaterialOf(pOwn) == BASE_COLLISION_SILENT_MATERIAL || GameMaterialOf(pHit) == BASE_COLLISION_SILENT_MATERIAL)
		return;
	// The sound's gate takes the time since the pair last met in place of a volume.
	PhysicsImpactSound(pEntity, pEvent->pObjects[index], bSelf ? CHAN_BODY : CHAN_STATIC, pEvent->surfaceProps[index],
					   pEvent->surfaceProps[other], pEvent->deltaCollisionTime, pEvent->collisionSpeed);
	PhysCollisionScreenShake(pEvent, index);
	if (pHit)
		PhysicsImpactDust(pEvent, pHit);
}

void CBaseEntity::PhysicsFriction(IPhysicsObject *pObject, float energy, int surfaceProps, int surfacePropsHit)
{
	PhysScrapeSound(this, pObject, energy, surfaceProps, surfacePropsHit);
}
