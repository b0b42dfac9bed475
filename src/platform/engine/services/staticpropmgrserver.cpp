/*
 * Serves the server library's static-prop interface from one global object, which the accessor
 * also returns, so the factory set through the accessor is the one CreatePropPhysicsObjects builds
 * with.
 */
#include "engine/services/staticpropmgrserver.h"

namespace
{
CStaticPropMgrServer g_StaticPropMgrServer;
} // namespace

CStaticPropMgrServer &StaticPropMgrServer()
{
	return g_StaticPropMgrServer;
}

bool CStaticPropMgrServer::IsStaticProp(IHandleEntity *) const
{
	// The answer does not depend on the handle, null included.
	return false;
}

void CStaticPropMgrServer::CreatePropPhysicsObjects(IPhysicsEnvironment *pEnvironment, IQPhysicsKeyHandler *pDefaults,
													void *pGameData)
{
	m_PropPhysics.CreatePropObjects(pEnvironment, pDefaults, pGameData);
}

PUBLISH_INTERFACE_OBJECT(CStaticPropMgrServer, IStaticPropMgrServer, STATICPROPMGRSERVER_INTERFACE_VERSION,
						 g_StaticPropMgrServer);
