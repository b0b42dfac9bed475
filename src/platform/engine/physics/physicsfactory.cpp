/*
 * Answers requests for a physics interface by version string: the factory compares the name with
 * each table entry and returns the matching pointer to one of three objects with static storage.
 * Callers share those objects and must not delete them.
 */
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

// Each cast to the interface comes before the pointer becomes void *, because a base class may sit
// at another address than the whole object.
const PhysicsInterface g_PhysicsInterfaces[] = {
	{QPHYSICS_INTERFACE_VERSION, static_cast<IQPhysics *>(&g_Physics)},
	{QPHYSICSCOLLISION_INTERFACE_VERSION, static_cast<IQPhysicsCollision *>(&g_PhysicsCollision)},
	{QPHYSICSSURFACEPROPS_INTERFACE_VERSION, static_cast<IQPhysicsSurfaceProps *>(&g_PhysicsSurfaceProps)},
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
	// A null name matches no entry and ends here too.
	if (pReturnCode)
		*pReturnCode = INTERFACE_FAILED;
	return nullptr;
}
} // namespace

InterfaceFactory PhysicsFactory()
{
	return CreatePhysicsInterface;
}

CPhysicsSurfaceProps &PhysicsSurfaceProps()
{
	return g_PhysicsSurfaceProps;
}
