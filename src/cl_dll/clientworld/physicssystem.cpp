#include "cl_dll/clientworld/physicssystem.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum0/vprof.h"

namespace
{
// Made at library load, so that it joins the self-registering game systems.
CPhysicsSystem g_PhysicsSystem;

// Whether the entity's surrounding box is taken from its physics object.
bool SurroundingBoundsFollowPhysics(const C_BaseEntity &entity)
{
	const CCollisionProperty *pCollision = entity.CollisionProp();
	return pCollision->GetSurroundingBoundsType() == SURROUND_PHYSICS_WHEN_PHYSICS_SOLID &&
		   pCollision->GetSolid() == SOLIDTYPE_PHYSICS;
}
} // namespace

bool CPhysicsSystem::Connect(InterfaceFactory physicsFactory)
{
	m_pPhysics = nullptr;
	m_pSurfaceProps = nullptr;
	m_pCollision = nullptr;
	if (!physicsFactory)
		return false;
	m_pPhysics = static_cast<IQPhysics *>(physicsFactory(QPHYSICS_INTERFACE_VERSION, nullptr));
	m_pSurfaceProps =
		static_cast<IQPhysicsSurfaceProps *>(physicsFactory(QPHYSICSSURFACEPROPS_INTERFACE_VERSION, nullptr));
	m_pCollision = static_cast<IQPhysicsCollision *>(physicsFactory(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr));
	return m_pPhysics && m_pSurfaceProps && m_pCollision;
}

void CPhysicsSystem::PhysicsSimulate()
{
	PROFILE_SCOPE_IN_GROUP("CPhysicsSystem::PhysicsSimulate", "Physics");
	++m_nSteps;
	if (!m_pEnvironment)
		return;
	// An update may make or destroy objects: the step walks a copy.
	const std::vector<IPhysicsObject *> active = m_Objects;
	for (IPhysicsObject *pObject : active)
	{
		if (!m_ObjectSlots.contains(pObject) || pObject->IsAsleep())
			continue;
		auto *pEntity = static_cast<C_BaseEntity *>(pObject->GetGameData());
		if (!pEntity)
			continue;
		if (SurroundingBoundsFollowPhysics(*pEntity))
			pEntity->CollisionProp()->MarkSurroundingBoundsDirty();
		pEntity->PhysicsObjectUpdate(pObject);
	}
}

void CPhysicsSystem::LevelInitPostEntity()
{
	CreateEnvironment();
}

void CPhysicsSystem::LevelShutdownPostEntity()
{
	DestroyEnvironment();
}

void CPhysicsSystem::CreateEnvironment()
{
	if (!m_pEnvironment && m_pPhysics)
		m_pEnvironment = m_pPhysics->CreateEnvironment();
}

void CPhysicsSystem::DestroyEnvironment()
{
	// Objects still in the environment go with it; their entities are gone.
	m_Objects.clear();
	m_ObjectSlots.clear();
	if (m_pEnvironment && m_pPhysics)
		m_pPhysics->DestroyEnvironment(m_pEnvironment);
	m_pEnvironment = nullptr;
}

void CPhysicsSystem::AddObject(IPhysicsObject *pObject)
{
	if (!pObject || m_ObjectSlots.contains(pObject))
		return;
	m_ObjectSlots.emplace(pObject, m_Objects.size());
	m_Objects.push_back(pObject);
}

void CPhysicsSystem::RemoveObject(IPhysicsObject *pObject)
{
	auto found = m_ObjectSlots.find(pObject);
	if (found == m_ObjectSlots.end())
		return;
	const size_t slot = found->second;
	m_ObjectSlots.erase(found);
	// The last object takes the freed place.
	if (slot + 1 != m_Objects.size())
	{
		m_Objects[slot] = m_Objects.back();
		m_ObjectSlots[m_Objects[slot]] = slot;
	}
	m_Objects.pop_back();
}

CPhysicsSystem &ClientPhysicsSystem()
{
	return g_PhysicsSystem;
}
