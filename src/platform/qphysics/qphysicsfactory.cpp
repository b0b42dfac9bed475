/*
 * Holds the module's three service objects as statics and finds one by comparing the asked version
 * string with a fixed table. The surface table can be reached both through that lookup and through
 * a direct reference, and both lead to the same object.
 */
#include "qphysics/qphysicsfactory.h"

#include "qphysics/collision/physicscollision.h"
#include "qphysics/environment/physics.h"
#include "qphysics/surfaces/physicssurfaceprops.h"

#include <cstring>

namespace
{
CPhysics g_QPhysics;
CPhysicsCollision g_QPhysicsCollision;
CPhysicsSurfaceProps g_QPhysicsSurfaceProps;

struct QPhysicsService
{
	const char *m_pszVersion;
	void *m_pInterface;
};

// Each pointer is cast to its interface before it becomes void *, so that a caller who casts it
// back to that interface gets the right address.
const QPhysicsService g_QPhysicsServices[] = {
	{QPHYSICS_INTERFACE_VERSION, static_cast<IQPhysics *>(&g_QPhysics)},
	{QPHYSICSCOLLISION_INTERFACE_VERSION, static_cast<IQPhysicsCollision *>(&g_QPhysicsCollision)},
	{QPHYSICSSURFACEPROPS_INTERFACE_VERSION, static_cast<IQPhysicsSurfaceProps *>(&g_QPhysicsSurfaceProps)},
};

// A null or unknown name gives nullptr and INTERFACE_FAILED; the return code is optional.
void *CreateQPhysicsInterface(const char *pszName, int *pReturnCode)
{
	for (const QPhysicsService &service : g_QPhysicsServices)
	{
		if (pszName && strcmp(service.m_pszVersion, pszName) == 0)
		{
			if (pReturnCode)
				*pReturnCode = INTERFACE_OK;
			return service.m_pInterface;
		}
	}
	if (pReturnCode)
		*pReturnCode = INTERFACE_FAILED;
	return nullptr;
}
} // namespace

InterfaceFactory QPhysicsFactory()
{
	return CreateQPhysicsInterface;
}

CPhysicsSurfaceProps &PhysicsSurfaceProps()
{
	return g_QPhysicsSurfaceProps;
}
