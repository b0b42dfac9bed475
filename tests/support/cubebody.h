// An awake body of a cube around its origin, for tests that step an environment.
#pragma once

#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"

inline IPhysicsObject *CreateCubeBody(IPhysicsEnvironment *pEnvironment, IQPhysicsCollision *pCollision,
									  const Vector &origin, float mass, float halfSize, bool isStatic = false)
{
	CPhysCollide *pModel =
		pCollision->BBoxToCollide(Vector(-halfSize, -halfSize, -halfSize), Vector(halfSize, halfSize, halfSize));
	physobjectdesc_t params;
	params.mass = mass;
	IPhysicsObject *pBody = pEnvironment->CreatePolyObject(pModel, origin, QAngle(0, 0, 0), &params, isStatic);
	pCollision->DestroyCollide(pModel);
	pBody->Wake();
	return pBody;
}
