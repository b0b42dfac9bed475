// IQPhysicsCollision, "QPhysicsCollision007": the physics library's collision
// models (CPhysCollide) and the questions asked of them.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define QPHYSICSCOLLISION_INTERFACE_VERSION "QPhysicsCollision007"

class CPhysCollide;

// One convex piece of a solid: its points in inches, in the model's space, and
// the bone it moves with.
struct convexpiece_t
{
	const Vector *pPoints = nullptr;
	int pointCount = 0;
	int boneIndex = 0;
};

class IQPhysicsCollision
{
public:
	// A model of the box; destroyed with DestroyCollide.
	virtual CPhysCollide *BBoxToCollide(const Vector &mins, const Vector &maxs) = 0;
	// A ball of the radius (inches) about the model's origin.
	virtual CPhysCollide *SphereToCollide(float radius) = 0;
	// The convex hull of the points; null for fewer than four or non-finite points.
	virtual CPhysCollide *ConvexHullToCollide(const Vector *pPoints, int pointCount) = 0;
	// A solid of convex pieces (a model's parsed collision text); null when no
	// piece has a hull.
	virtual CPhysCollide *ConvexPiecesToCollide(const convexpiece_t *pPieces, int pieceCount) = 0;
	virtual void DestroyCollide(CPhysCollide *pCollide) = 0;
	// Cubic inches inside the model, and its centre of mass (even density) in
	// its own space.
	virtual float CollideVolume(const CPhysCollide *pCollide) = 0;
	virtual Vector CollideMassCenter(const CPhysCollide *pCollide) = 0;
	// The world-space axis-aligned box of a model placed at the origin with the
	// angles; a null model gives an empty box at the origin.
	virtual void CollideGetAABB(Vector *pMins, Vector *pMaxs, const CPhysCollide *pCollide, const Vector &origin,
								const QAngle &angles) = 0;

protected:
	~IQPhysicsCollision() = default;
};
