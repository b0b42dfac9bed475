// The physics bodies both game libraries make for their entities: a box body
// in an environment with the entity as its game data, the box a model's body
// takes (its bounds, until models carry collision data), and the placement a
// body hands back to the entity it moves.
#pragma once

#include "interfaces/iqphysics.h"

class IQModelInfoServer;
class IQPhysicsCollision;

// Null when either service is missing or the environment makes none.
IPhysicsObject *PhysCreateBoxBody(IPhysicsEnvironment *pEnvironment, IQPhysicsCollision *pCollision,
								  const Vector &mins, const Vector &maxs, const Vector &origin, const QAngle &angles,
								  const physobjectdesc_t *pParams, bool isStatic, void *pGameData);
// The model's bounds; false without model information or a model of that index.
bool PhysModelBodyBounds(IQModelInfoServer *pModelInfo, int modelIndex, Vector &mins, Vector &maxs);
// The body's placement as its entity takes it: angles that are not finite
// become zero and an origin that is not finite is not to be used, each told
// with "Infinite values from qphysics!\n". False when the origin is not to be used.
bool PhysGetEntityPlacement(const IPhysicsObject *pObject, Vector &origin, QAngle &angles);
