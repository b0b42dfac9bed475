#include "engine/services/staticpropmgrserver.h"

#include "ostrum1/interface/interface.h"

bool CStaticPropMgrServer::IsStaticProp(IHandleEntity *) const
{
	return false;
}

PUBLISH_INTERFACE(CStaticPropMgrServer, IStaticPropMgrServer, STATICPROPMGRSERVER_INTERFACE_VERSION);
