// CPhysicsCollision: the physics module's "QPhysicsCollision007": collision
// models made of boxes, balls and convex hulls, and what is asked of them
// (traces against them included).
#pragma once

#include "interfaces/iqphysicscollision.h"
#include "qphysics/modelcollision/modelcollisionsets.h"

// Puts box, ball and convex hull building, the queries on the built models (volume, mass centre,
// bounds, extent, box trace) and the handling of collision sets and key parsers behind one
// interface. Models, sets and parsers travel as raw pointers, and each of the three has its own
// destroy call here. The queries take the model's origin and angles as arguments where they
// matter, so one model can be asked about at many places. The one piece of state declared here is
// the store of model sets.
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
	Vector CollideGetExtent(const CPhysCollide *pCollide, const Vector &collideOrigin, const QAngle &collideAngles,
							const Vector &direction) override;
	void TraceBox(const raydesc_t &ray, const CPhysCollide *pCollide, const Vector &collideOrigin,
				  const QAngle &collideAngles, traceresult_t &trace) override;

	// Collision sets of models and the key parser over a text
	CPhysCollisionSet *GetModelCollisionSet(const char *pModelName, const char *pCollisionText) override;
	CPhysCollisionSet *FindModelCollisionSet(const char *pModelName) override;
	CPhysCollisionSet *CreateCollisionSet(const char *pCollisionText, const char *pName) override;
	void DestroyCollisionSet(CPhysCollisionSet *pSet) override;
	void DestroyAllModelCollisionSets() override;
	int CollisionSetSolidCount(const CPhysCollisionSet *pSet) override;
	const CPhysCollide *CollisionSetSolid(const CPhysCollisionSet *pSet, int solid) override;
	// Goes from a solid's place in the set to an index, while CollisionSetFindSolid starts from an
	// index, so the two int arguments must not be swapped.
	int CollisionSetSolidIndex(const CPhysCollisionSet *pSet, int solid) override;
	const CPhysCollide *CollisionSetFindSolid(const CPhysCollisionSet *pSet, int index) override;
	const char *CollisionSetText(const CPhysCollisionSet *pSet) override;
	IQPhysicsKeyParser *CreateKeyParser(const char *pText, const char *pName) override;
	void DestroyKeyParser(IQPhysicsKeyParser *pParser) override;

private:
	// Held by value, so it is destroyed together with this object.
	CModelCollisionSets m_ModelSets;
};
