// CPhysicsCollision: the physics module's "QPhysicsCollision007": collision
// models made of boxes, balls and convex hulls, and what is asked of them.
#pragma once

#include "interfaces/iqphysicscollision.h"

class CPhysicsCollision : public IQPhysicsCollision
{
public:
	CPhysCollide *BBoxToCollide(const Vector &mins, const Vector &maxs) override;
	CPhysCollide *SphereToCollide(float radius) override;
	CPhysCollide *ConvexHullToCollide(const Vector *pPoints, int pointCount) override;
	CPhysCollide *ConvexPiecesToCollide(const convexpiece_t *pPieces, int pieceCount) override;
	void DestroyCollide(CPhysCollide *pCollide) override;
	float CollideVolume(const CPhysCollide *pCollide) override;
	Vector CollideMassCenter(const CPhysCollide *pCollide) override;
	void CollideGetAABB(Vector *pMins, Vector *pMaxs, const CPhysCollide *pCollide, const Vector &origin,
						const QAngle &angles) override;
};
