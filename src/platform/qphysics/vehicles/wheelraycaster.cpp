#include "qphysics/vehicles/wheelraycaster.h"

#include "ostrum1/mathlib/tracerecords.h"
#include "qphysics/environment/units.h"
#include "qphysics/objects/physicsobject.h"

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace
{
// The nearest hit of a ray that is neither the vehicle's body, a body
// without collisions nor a trigger volume (which nothing rests on).
class CWheelRayCallback final : public btCollisionWorld::ClosestRayResultCallback
{
public:
	CWheelRayCallback(const btVector3 &from, const btVector3 &to, const btCollisionObject *pSkip, unsigned int method)
		: ClosestRayResultCallback(from, to), m_pSkip(pSkip)
	{
		m_flags = method;
	}

	bool needsCollision(btBroadphaseProxy *pProxy) const override
	{
		const auto *pObject = static_cast<const btCollisionObject *>(pProxy->m_clientObject);
		const auto *pOwner = static_cast<const CPhysicsObject *>(pObject->getUserPointer());
		return pObject != m_pSkip && pObject->hasContactResponse() && !(pOwner && pOwner->IsTrigger()) &&
			   ClosestRayResultCallback::needsCollision(pProxy);
	}

private:
	const btCollisionObject *m_pSkip;
};
} // namespace

void *CWheelRaycaster::castRay(const btVector3 &from, const btVector3 &to, btVehicleRaycasterResult &result)
{
	return m_pGameTrace ? CastThroughGame(from, to, result) : CastThroughWorld(from, to, result);
}

void *CWheelRaycaster::CastThroughGame(const btVector3 &from, const btVector3 &to, btVehicleRaycasterResult &result)
{
	raydesc_t ray;
	ray.Init(MetresToInches(from), MetresToInches(to));
	traceresult_t trace{};
	trace.m_flFraction = 1.0f;
	trace.m_nSurfaceProps = -1;
	m_pGameTrace->TraceRay(ray, m_pBody ? m_pBody->GetGameData() : nullptr, &trace);
	const bool bHit = trace.m_flFraction < 1.0f && !trace.m_bAllSolid;
	m_HitSurfaces.push_back(bHit ? trace.m_nSurfaceProps : -1);
	if (!bHit)
		return nullptr;
	result.m_hitPointInWorld = InchesToMetres(trace.m_vecEndPos);
	result.m_hitNormalInWorld = ToBulletDirection(trace.m_Plane.m_vecNormal);
	result.m_distFraction = trace.m_flFraction;
	// The ground counts as fixed: any non-null answer says the ray hit.
	return this;
}

void *CWheelRaycaster::CastThroughWorld(const btVector3 &from, const btVector3 &to, btVehicleRaycasterResult &result)
{
	// Bullet's default ray against a convex shape is approximate: a wheel would
	// stand off large ground by a fraction of an inch or more. The exact ray
	// misses large ground now and then, though: the approximate one stands in.
	const btCollisionObject *pSkip = m_pBody ? m_pBody->Body() : nullptr;
	CWheelRayCallback exact(from, to, pSkip, btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest);
	m_World.rayTest(from, to, exact);
	if (exact.hasHit())
		return TakeWorldHit(exact, result);
	CWheelRayCallback approximate(from, to, pSkip, btTriangleRaycastCallback::kF_UseSubSimplexConvexCastRaytest);
	m_World.rayTest(from, to, approximate);
	if (approximate.hasHit())
		return TakeWorldHit(approximate, result);
	m_HitSurfaces.push_back(-1);
	return nullptr;
}

void *CWheelRaycaster::TakeWorldHit(const btCollisionWorld::ClosestRayResultCallback &hit,
									btVehicleRaycasterResult &result)
{
	const auto *pHit = static_cast<const CPhysicsObject *>(hit.m_collisionObject->getUserPointer());
	m_HitSurfaces.push_back(pHit ? pHit->GetMaterialIndex() : -1);
	result.m_hitPointInWorld = hit.m_hitPointWorld;
	result.m_hitNormalInWorld = hit.m_hitNormalWorld.normalized();
	result.m_distFraction = hit.m_closestHitFraction;
	return this;
}

int CWheelRaycaster::HitSurface(int wheel) const
{
	return wheel >= 0 && wheel < static_cast<int>(m_HitSurfaces.size()) ? m_HitSurfaces[wheel] : -1;
}
