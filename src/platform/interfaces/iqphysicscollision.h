// IQPhysicsCollision, "QPhysicsCollision007": the physics library's collision
// models (CPhysCollide) and the questions asked of them.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define QPHYSICSCOLLISION_INTERFACE_VERSION "QPhysicsCollision007"

class CPhysCollide;

class IQPhysicsCollision
{
public:
	// A model of the box; destroyed with DestroyCollide.
	virtual CPhysCollide *BBoxToCollide(const Vector &mins, const Vector &maxs) = 0;
	virtual void DestroyCollide(CPhysCollide *pCollide) = 0;
	// The world-space axis-aligned box of a model placed at the origin with the
	// angles; a null model gives an empty box at the origin.
	virtual void CollideGetAABB(Vector *pMins, Vector *pMaxs, const CPhysCollide *pCollide, const Vector &origin,
								const QAngle &angles) = 0;

protected:
	~IQPhysicsCollision() = default;
};
