/*
 * Makes and frees box models and measures them in the world, where CollideGetBox hands the box to
 * code that sees CPhysCollide only as a declared name.
 */
#include "engine/physics/physicscollision.h"

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

// A collision model: the box in the model's own space.
class CPhysCollide
{
public:
	Vector m_vecMins;
	Vector m_vecMaxs;
};

// The model must not be null.
void CollideGetBox(const CPhysCollide *pCollide, Vector &mins, Vector &maxs)
{
	mins = pCollide->m_vecMins;
	maxs = pCollide->m_vecMaxs;
}

CPhysCollide *CPhysicsCollision::BBoxToCollide(const Vector &mins, const Vector &maxs)
{
	return new CPhysCollide{mins, maxs};
}

void CPhysicsCollision::DestroyCollide(CPhysCollide *pCollide)
{
	delete pCollide;
}

void CPhysicsCollision::CollideGetAABB(Vector *pMins, Vector *pMaxs, const CPhysCollide *pCollide,
									   const Vector &origin, const QAngle &angles)
{
	// Without a model the result is a box of no size at the origin.
	Vector mins = origin, maxs = origin;
	if (pCollide)
	{
		Matrix3x4 toWorld;
		AnglesOriginToMatrix3x4(angles, origin, toWorld);
		// The result is axis-aligned, so a turned model gets a box that encloses it.
		TransformBox(toWorld, pCollide->m_vecMins, pCollide->m_vecMaxs, mins, maxs);
	}
	if (pMins)
		*pMins = mins;
	if (pMaxs)
		*pMaxs = maxs;
}
