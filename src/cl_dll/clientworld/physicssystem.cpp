#include "cl_dll/clientworld/physicssystem.h"

#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicssurfaceprops.h"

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

CPhysicsSystem &ClientPhysicsSystem()
{
	static CPhysicsSystem s_System;
	return s_System;
}
