// CStaticPropMgrServer: the host's "StaticPropMgrServer002". The host's levels
// carry no static props, so no handle is ever one.
#pragma once

#include "interfaces/istaticpropmgrserver.h"

class CStaticPropMgrServer : public IStaticPropMgrServer
{
public:
	bool IsStaticProp(IHandleEntity *pHandleEntity) const override;
};
