/*
 * Fetches the three physics interfaces from the library's factory into the shared pointers the
 * physics code uses, and reports whether all were found.
 */
#include "dlls/physics/environment/physicsbinding.h"

#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/physicssupport.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum0/dbg.h"

namespace
{
// A missing factory or an unknown version leaves the pointer null and warns. The version must
// belong to the interface type, as the cast can't check it.
template <typename Interface> bool BindPhysicsInterface(InterfaceFactory factory, const char *pszVersion,
														Interface *&pOut)
{
	pOut = factory ? static_cast<Interface *>(factory(pszVersion, nullptr)) : nullptr;
	if (!pOut)
		Warning("CPhysicsHook::Init: the physics library offers no %s\n", pszVersion);
	return pOut != nullptr;
}
} // namespace

bool PhysBindLibrary(InterfaceFactory physicsFactory)
{
	// Stops at the first failure: pointers bound before it stay set, and later ones are left
	// untouched.
	return BindPhysicsInterface(physicsFactory, QPHYSICS_INTERFACE_VERSION, g_pPhysics) &&
		   BindPhysicsInterface(physicsFactory, QPHYSICSCOLLISION_INTERFACE_VERSION, physcollision) &&
		   BindPhysicsInterface(physicsFactory, QPHYSICSSURFACEPROPS_INTERFACE_VERSION, g_pPhysicsSurfaceProps);
}
