// CTriggerOverlapAlgorithm: the collision algorithm of a pair with a trigger
// volume. Such a pair only needs to know whether the two bodies overlap, so
// it measures their gap (no contact points, no penetration depth) and keeps
// its manifold at one point while they are within the manifold's breaking
// threshold and empty otherwise; the environment reads entries and exits from
// the manifold as for any pair.
#pragma once

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

class CTriggerOverlapAlgorithm final : public btCollisionAlgorithm
{
public:
	CTriggerOverlapAlgorithm(const btCollisionAlgorithmConstructionInfo &info, const btCollisionObject *pFirst,
							 const btCollisionObject *pSecond);
	~CTriggerOverlapAlgorithm() override;

	void processCollision(const btCollisionObjectWrapper *pFirst, const btCollisionObjectWrapper *pSecond,
						  const btDispatcherInfo &info, btManifoldResult *pResult) override;
	btScalar calculateTimeOfImpact(btCollisionObject *, btCollisionObject *, const btDispatcherInfo &,
								   btManifoldResult *) override
	{
		return 1;
	}
	void getAllContactManifolds(btManifoldArray &manifolds) override { manifolds.push_back(m_pManifold); }

private:
	btPersistentManifold *m_pManifold;
};
