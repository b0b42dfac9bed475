/*
 * Supplies the friction and elasticity of contacts through Bullet's process-wide callbacks. Two of
 * them combine whole-body values; the third runs when a contact is added and replaces those with
 * values of the touched pieces.
 */
#include "qphysics/environment/surfacecombination.h"

#include "qphysics/objects/physicsobject.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <algorithm>
#include <cmath>

namespace
{
btScalar CombineFriction(btScalar first, btScalar second)
{
	// A negative product is raised to zero, since its square root would be NaN. Frictions 0.5 and
	// 0.32 give sqrt(0.16) = 0.4.
	return std::sqrt(std::max(first * second, btScalar(0)));
}

btScalar CombinedFriction(const btCollisionObject *pBody0, const btCollisionObject *pBody1)
{
	return CombineFriction(pBody0->getFriction(), pBody1->getFriction());
}

btScalar CombinedElasticity(const btCollisionObject *pBody0, const btCollisionObject *pBody1)
{
	return std::max(pBody0->getRestitution(), pBody1->getRestitution());
}

// Bullet calls it for each contact it adds to a manifold of a body that asked
// for it (btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK); every body of an
// environment is a CPhysicsObject.
bool CombinePieceSurfaces(btManifoldPoint &point, const btCollisionObjectWrapper *pFirst, int, int firstPiece,
						  const btCollisionObjectWrapper *pSecond, int, int secondPiece)
{
	float friction0 = 0.0f, elasticity0 = 0.0f, friction1 = 0.0f, elasticity1 = 0.0f;
	static_cast<const CPhysicsObject *>(pFirst->getCollisionObject()->getUserPointer())
		->PieceMaterial(firstPiece, friction0, elasticity0);
	static_cast<const CPhysicsObject *>(pSecond->getCollisionObject()->getUserPointer())
		->PieceMaterial(secondPiece, friction1, elasticity1);
	// Bullet has already filled both fields from the whole-body callbacks by now, so these writes
	// override them for this one point.
	point.m_combinedFriction = CombineFriction(friction0, friction1);
	point.m_combinedRestitution = std::max(elasticity0, elasticity1);
	return true;
}
} // namespace

void InstallSurfaceCombination()
{
	// These are plain globals, so they also affect worlds that already exist.
	gCalculateCombinedFrictionCallback = CombinedFriction;
	gCalculateCombinedRestitutionCallback = CombinedElasticity;
	gContactAddedCallback = CombinePieceSurfaces;
}
