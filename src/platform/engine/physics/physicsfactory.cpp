#include "engine/physics/physicsfactory.h"

#include "engine/physics/physics.h"
#include "engine/physics/physicscollision.h"
#include "engine/physics/physicssurfaceprops.h"

#include <cstring>

namespace
{
CPhysics g_Physics;
CPhysicsCollision g_PhysicsCollision;
CPhysicsSurfaceProps g_PhysicsSurfaceProps;

struct PhysicsInterface
{
	const char *m_pszVersion;
	void *m_pInterface;
};

const PhysicsInterface g_PhysicsInterfaces[] = {
	{VPHYSICS_INTERFACE_VERSION, static_cast<IPhysics *>(&g_Physics)},
	{VPHYSICS_COLLISION_INTERFACE_VERSION, static_cast<IPhysicsCollision *>(&g_PhysicsCollision)},
	{VPHYSICS_SURFACEPROPS_INTERFACE_VERSION, static_cast<IPhysicsSurfaceProps *>(&g_PhysicsSurfaceProps)},
};

void *CreatePhysicsInterface(const char *pszName, int *pReturnCode)
{
	for (const PhysicsInterface &entry : g_PhysicsInterfaces)
	{
		if (pszName && strcmp(entry.m_pszVersion, pszName) == 0)
		{
			if (pReturnCode)
				*pReturnCode = INTERFACE_OK;
			return entry.m_pInterface;
		}
	}
	if (pReturnCode)
		*pReturnCode = INTERFACE_FAILED;
	return nullptr;
}
} // namespace

InterfaceFactory PhysicsFactory()
{
	return CreatePhysicsInterface;
}
