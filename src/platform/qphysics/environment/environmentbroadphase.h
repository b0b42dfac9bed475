// CEnvironmentBroadphase: the environment's Bullet broadphase. Trigger volumes
// never pair with anything in Bullet (the environment finds their overlaps
// itself), so their proxies stay out of the broadphase's trees: Bullet's pair
// search never walks a volume's box against the bodies inside it. A trigger's
// proxy still carries its id, groups and box, and ray and box queries still
// find it. Whether a proxy is a trigger's is decided when it is made: a body
// that becomes a trigger or stops being one is put back into the world.
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <vector>

class CEnvironmentBroadphase final : public btDbvtBroadphase
{
public:
	using btDbvtBroadphase::btDbvtBroadphase;
	~CEnvironmentBroadphase();
	CEnvironmentBroadphase(const CEnvironmentBroadphase &) = delete;
	CEnvironmentBroadphase &operator=(const CEnvironmentBroadphase &) = delete;

	btBroadphaseProxy *createProxy(const btVector3 &aabbMin, const btVector3 &aabbMax, int shapeType, void *pUserPtr,
								   int collisionFilterGroup, int collisionFilterMask, btDispatcher *pDispatcher) override;
	void destroyProxy(btBroadphaseProxy *pProxy, btDispatcher *pDispatcher) override;
	void setAabb(btBroadphaseProxy *pProxy, const btVector3 &aabbMin, const btVector3 &aabbMax,
				 btDispatcher *pDispatcher) override;
	void rayTest(const btVector3 &rayFrom, const btVector3 &rayTo, btBroadphaseRayCallback &callback,
				 const btVector3 &aabbMin = btVector3(0, 0, 0), const btVector3 &aabbMax = btVector3(0, 0, 0)) override;
	void aabbTest(const btVector3 &aabbMin, const btVector3 &aabbMax, btBroadphaseAabbCallback &callback) override;
	// Starts over only once no proxy is left, trees and triggers alike.
	void resetPool(btDispatcher *pDispatcher) override;

	// Whether the proxy is a trigger volume's (kept out of the trees).
	static bool IsTriggerProxy(const btBroadphaseProxy &proxy)
	{
		return static_cast<const btDbvtProxy &>(proxy).leaf == nullptr;
	}

private:
	// The trigger volumes' proxies, in the order they were made.
	std::vector<btDbvtProxy *> m_TriggerProxies;
};
