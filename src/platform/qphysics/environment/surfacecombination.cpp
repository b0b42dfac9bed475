#include "qphysics/environment/surfacecombination.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <algorithm>
#include <cmath>

namespace
{
btScalar CombinedFriction(const btCollisionObject *pBody0, const btCollisionObject *pBody1)
{
	return std::sqrt(std::max(pBody0->getFriction() * pBody1->getFriction(), btScalar(0)));
}

btScalar CombinedElasticity(const btCollisionObject *pBody0, const btCollisionObject *pBody1)
{
	return std::max(pBody0->getRestitution(), pBody1->getRestitution());
}
} // namespace

void InstallSurfaceCombination()
{
	gCalculateCombinedFrictionCallback = CombinedFriction;
	gCalculateCombinedRestitutionCallback = CombinedElasticity;
}
