// qphysics.so's one export: CreateInterface answers for the module's services.
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "qphysics/qphysicsfactory.h"

namespace
{
// Asks the factory by version string, so a caller gets the pointer held in the factory's table and
// no object is made per call. The factory checks the return code pointer before writing, so null
// may be passed.
void *QPhysicsService()
{
	return QPhysicsFactory()(QPHYSICS_INTERFACE_VERSION, nullptr);
}

void *QPhysicsCollisionService()
{
	return QPhysicsFactory()(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr);
}

void *QPhysicsSurfacePropsService()
{
	return QPhysicsFactory()(QPHYSICSSURFACEPROPS_INTERFACE_VERSION, nullptr);
}

// Each registration must name the same version that its function passes on.
InterfaceRegistration g_QPhysicsRegistration(QPhysicsService, QPHYSICS_INTERFACE_VERSION);
InterfaceRegistration g_QPhysicsCollisionRegistration(QPhysicsCollisionService, QPHYSICSCOLLISION_INTERFACE_VERSION);
InterfaceRegistration g_QPhysicsSurfacePropsRegistration(QPhysicsSurfacePropsService,
														QPHYSICSSURFACEPROPS_INTERFACE_VERSION);
} // namespace
