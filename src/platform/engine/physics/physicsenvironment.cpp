#include "engine/physics/physicsenvironment.h"

#include "engine/physics/physicscollision.h"
#include "engine/physics/physicsobject.h"
#include "engine/physics/physicsplayercontroller.h"

#include <algorithm>

CPhysicsEnvironment::CPhysicsEnvironment() = default;
CPhysicsEnvironment::~CPhysicsEnvironment() = default;

IPhysicsObject *CPhysicsEnvironment::CreatePolyObject(const CPhysCollide *pCollide, const Vector &origin,
													  const QAngle &angles, const objectparams_t *pParams,
													  bool isStatic)
{
	if (!pCollide)
		return nullptr;
	Vector mins, maxs;
	CollideGetBox(pCollide, mins, maxs);
	m_Objects.push_back(std::make_unique<CPhysicsObject>(mins, maxs, origin, angles, pParams, isStatic));
	return m_Objects.back().get();
}

void CPhysicsEnvironment::DestroyObject(IPhysicsObject *pObject)
{
	auto it = std::find_if(m_Objects.begin(), m_Objects.end(),
						   [pObject](const std::unique_ptr<CPhysicsObject> &object) { return object.get() == pObject; });
	if (it != m_Objects.end())
		m_Objects.erase(it);
}

IPhysicsPlayerController *CPhysicsEnvironment::CreatePlayerController(IPhysicsObject *pObject)
{
	if (!pObject)
		return nullptr;
	m_PlayerControllers.push_back(std::make_unique<CPhysicsPlayerController>(pObject));
	return m_PlayerControllers.back().get();
}

void CPhysicsEnvironment::DestroyPlayerController(IPhysicsPlayerController *pController)
{
	std::erase_if(m_PlayerControllers, [pController](const std::unique_ptr<CPhysicsPlayerController> &controller) {
		return controller.get() == pController;
	});
}
