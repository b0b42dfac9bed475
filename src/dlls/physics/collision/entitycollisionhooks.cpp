// The entity's default reaction to its bodies sliding on others.
#include "dlls/entities/base/baseentity.h"
#include "dlls/physics/sounds/frictionsounds.h"

void CBaseEntity::PhysicsFriction(IPhysicsObject *pObject, float energy, int surfaceProps, int surfacePropsHit)
{
	PhysFrictionScrapeSound(this, pObject, energy, surfaceProps, surfacePropsHit);
}
