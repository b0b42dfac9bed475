/*
 * Sets up a brush entity moved by its physics body, and holds the state helper that the simple
 * physics prop also applies.
 */
#include "dlls/physics/simplephysicsbrush.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(simple_physics_brush, CSimplePhysicsBrush);

void SetSimplePhysicsState(CBaseEntity *pEntity)
{
	pEntity->SetMoveType(MOVETYPE_QPHYSICS, MOVECOLLIDE_STANDARD);
	pEntity->SetSolid(SOLIDTYPE_PHYSICS);
	pEntity->SetTakeDamage(DAMAGEMODE_EVENTS_ONLY);
}

void CSimplePhysicsBrush::Spawn()
{
	SetModel(STRING(GetModelName()));
	SetSimplePhysicsState(this);
}

void CSimplePhysicsBrush::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	// The entity is flagged for networking on each physics update, ahead of the base handling.
	NetworkStateChanged();
	BaseClass::PhysicsObjectUpdate(pPhysics);
}
