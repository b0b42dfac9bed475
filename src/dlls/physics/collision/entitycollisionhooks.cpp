// The entity's default reactions to its bodies hitting and sliding on others.
#include "dlls/physics/collision/entitycollisionhooks.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/combat/physicsimpactdamage.h"
#include "dlls/physics/sounds/collisioneffects.h"
#include "dlls/physics/sounds/frictionsounds.h"
#include "dlls/physics/sounds/impactsounds.h"
#include "game_shared/soundchannels.h"
#include "interfaces/iqphysicssurfaceprops.h"

namespace
{
// The impact sound's volume comes from the speed alone: every hit passes the volume gate.
constexpr float BASE_COLLISION_IMPACT_VOLUME = 1.0f;
} // namespace

void PhysEntityBaseCollision(CBaseEntity *pEntity, int index, const gamephyscontact_t *pEvent)
{
	if (!pEntity || !pEvent || index < 0 || index > 1)
		return;
	const int other = 1 - index;
	PhysicsImpactSound(pEntity, pEvent->pObjects[index], CHAN_STATIC, pEvent->surfaceProps[index],
					   pEvent->surfaceProps[other], BASE_COLLISION_IMPACT_VOLUME, pEvent->collisionSpeed);
	PhysCollisionScreenShake(pEvent, index);
	if (const surfaceprops_t *pHit =
			g_pPhysicsSurfaceProps ? g_pPhysicsSurfaceProps->GetSurfaceData(pEvent->surfaceProps[other]) : nullptr)
		PhysicsImpactDust(pEvent, pHit);
}

void CBaseEntity::PhysicsFriction(IPhysicsObject *pObject, float energy, int surfaceProps, int surfacePropsHit)
{
	PhysFrictionScrapeSound(this, pObject, energy, surfaceProps, surfacePropsHit);
}
