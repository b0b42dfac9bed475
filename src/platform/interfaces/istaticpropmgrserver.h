// IStaticPropMgrServer, "StaticPropMgrServer002": the level's static props, the
// models the level places that never move and are not entities.
#pragma once

#define STATICPROPMGRSERVER_INTERFACE_VERSION "StaticPropMgrServer002"

class IHandleEntity;

class IStaticPropMgrServer
{
public:
	// Whether a handle met by a trace is a static prop rather than an entity.
	virtual bool IsStaticProp(IHandleEntity *pHandleEntity) const = 0;

protected:
	~IStaticPropMgrServer() = default;
};
