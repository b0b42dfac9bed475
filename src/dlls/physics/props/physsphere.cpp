/*
 * Gives a prop a ball-shaped physics body of fixed radius and hands its movement to physics once
 * that body exists.
 */
#include "dlls/physics/props/physsphere.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/physicssupport.h"
#include "game_shared/physics/physmodelcreate.h"
#include "game_shared/physics/solidsetdefaults.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicsobject.h"

ENTITY_FACTORY(prop_sphere, CPhysSphere);

bool CPhysSphere::CreatePhysics()
{
	// The box bounds span -12 to 12 on each axis, 24 units across, and stay set even when no body
	// is made.
	SetSolid(SOLIDTYPE_BOX);
	SetCollisionBounds(Vector(-RADIUS, -RADIUS, -RADIUS), Vector(RADIUS, RADIUS, RADIUS));
	physsoliddesc_t solid;
	solid.params = g_PhysDefaultObjectParams;
	solid.params.pGameData = this;
	const physobjectdesc_t desc = PhysObjectDescOf(solid, 0);
	IPhysicsObject *pPhysics =
		physenv ? physenv->CreateSphereObject(RADIUS, GetAbsOrigin(), GetAbsAngles(), &desc, false) : nullptr;
	if (pPhysics)
	{
		SetPhysicsObject(pPhysics);
		SetMoveType(MOVETYPE_QPHYSICS, MOVECOLLIDE_STANDARD);
		pPhysics->Wake();
	}
	return pPhysics != nullptr;
}
