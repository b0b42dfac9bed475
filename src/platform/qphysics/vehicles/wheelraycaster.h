// CWheelRaycaster: casts a vehicle's wheel rays for Bullet's raycast vehicle,
// through the game's traces when it has them (skipping the vehicle's own
// entity), else against the environment's bodies (skipping the vehicle's body
// and bodies without collisions). It notes the surface property each ray hit,
// in the order the wheels cast them during one pass.
#pragma once

#include "interfaces/iqphysicsvehicle.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <utility>
#include <vector>

class CPhysicsObject;

class CWheelRaycaster final : public btVehicleRaycaster
{
public:
	CWheelRaycaster(btCollisionWorld &world, IPhysicsGameTrace *pGameTrace)
		: m_World(world), m_pGameTrace(pGameTrace)
	{
	}

	void SetBody(CPhysicsObject *pBody) { m_pBody = pBody; }
	// Starts a pass of the wheels' rays: the next ray is wheel 0's.
	void BeginPass() { m_HitSurfaces.clear(); }
	void *castRay(const btVector3 &from, const btVector3 &to, btVehicleRaycasterResult &result) override;
	// The surface property the wheel's ray hit in the last pass (-1: none or unknown).
	int HitSurface(int wheel) const;
	// The last pass's hits, for a save, and given back by a restore.
	const std::vector<int> &HitSurfaces() const { return m_HitSurfaces; }
	void SetHitSurfaces(std::vector<int> hits) { m_HitSurfaces = std::move(hits); }

private:
	void *CastThroughGame(const btVector3 &from, const btVector3 &to, btVehicleRaycasterResult &result);
	void *CastThroughWorld(const btVector3 &from, const btVector3 &to, btVehicleRaycasterResult &result);
	// Records the surface a world ray hit and hands its point, normal and fraction to the vehicle.
	void *TakeWorldHit(const btCollisionWorld::ClosestRayResultCallback &hit, btVehicleRaycasterResult &result);

	btCollisionWorld &m_World;
	IPhysicsGameTrace *m_pGameTrace;
	CPhysicsObject *m_pBody = nullptr;
	std::vector<int> m_HitSurfaces;
};
