// Physics objects made for entities: from a model's collision data (moveable or
// unmoveable), from a collision model, or from a box; and their destruction.
// The object's game data is the entity.
#pragma once

#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicskeys.h"
#include "game_shared/sharedclassnames.h"

class CPhysCollide;

// A moveable object of the model's solid (the model's first solid without one);
// null when the model has no collision data. A brush model's object takes the
// model's contents (a fluid's also the solid bit).
IPhysicsObject *PhysModelCreate(CBaseEntity *pEntity, int modelIndex, const Vector &origin, const QAngle &angles,
								physsoliddesc_t *pSolid = nullptr);
// A static object of the model's first solid, named after the model.
IPhysicsObject *PhysModelCreateUnmoveable(CBaseEntity *pEntity, int modelIndex, const Vector &origin,
										  const QAngle &angles);
// An object of the collision model; without a solid the box defaults are used.
IPhysicsObject *PhysModelCreateCustom(CBaseEntity *pEntity, const CPhysCollide *pCollide, const Vector &origin,
									  const QAngle &angles, const char *pszName, bool isStatic,
									  physsoliddesc_t *pSolid = nullptr);
// An object of the box (world axes, or turned by the angles), with the box
// defaults, the box's volume and the surface of the entity's studio model
// ("flesh" for any other model).
IPhysicsObject *PhysModelCreateBox(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs, const Vector &origin,
								   bool isStatic);
// The same box of the surface and name given.
IPhysicsObject *PhysModelCreateBoxOfSurface(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs,
											const Vector &origin, const QAngle &angles, const char *pszSurfaceProp,
											const char *pszName, bool isStatic);
IPhysicsObject *PhysModelCreateOBB(CBaseEntity *pEntity, const Vector &mins, const Vector &maxs, const Vector &origin,
								   const QAngle &angles, bool isStatic);
// The box collision model of the bounds, kept (one per box) until the level
// ends, each library its own way: callers never destroy it.
CPhysCollide *PhysCreateBbox(const Vector &mins, const Vector &maxs);

// The box defaults: default parameters, mass 85, inertia 1e24, surface "default".
void PhysGetDefaultSolid(physsoliddesc_t &solid);
// The surface's index in the surface table; -1 for an empty or unknown name.
int PhysSurfaceIndex(const char *pszSurfaceProp);
// Gives the surface table the level's world material table (count entries).
void PhysSetWorldMaterialTable(const int *pTable, int count);

// Clears the object's game data, removes its collision pairs (and the entity's
// when the entity is being removed) and destroys it in the environment; the
// library stops tracking it first.
void PhysDestroyObject(IPhysicsObject *pObject, CBaseEntity *pEntity = nullptr);
// Turns the object's collisions off when the brush model's contents hold
// nothing that blocks players or NPCs (water alone, say); a null object or a
// model that is no brush is left alone.
void PhysDisableCollisionsOfNonBlockingBrush(IPhysicsObject *pObject, int modelIndex);
