// CPhysicsCollision: the host's "QPhysicsCollision007". Its collision models are
// boxes, the only shapes the host builds so far.
#pragma once

#include "interfaces/iqphysicscollision.h"

class CPhysicsCollision : public IQPhysicsCollision
{
public:
	CPhysCollide *BBoxToCollide(const Vector &mins, const Vector &maxs) override;
	void DestroyCollide(CPhysCollide *pCollide) override;
	void CollideGetAABB(Vector *pMins, Vector *pMaxs, const CPhysCollide *pCollide, const Vector &origin,
						const QAngle &angles) override;
};

// The box of a collision model, in the model's own space.
void CollideGetBox(const CPhysCollide *pCollide, Vector &mins, Vector &maxs);
