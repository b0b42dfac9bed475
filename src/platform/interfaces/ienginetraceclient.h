// The engine's trace service for the client library, "EngineTraceClient003":
// the operations of the server's trace service (lines and swept boxes against
// the world brushes and entities' collideables, contents at a point,
// counters), answered with the client's own entities in place of the server's,
// and the contents of one collideable's own brushes at a point.
#pragma once

#include "interfaces/ienginetraceserver.h"

#define ENGINETRACECLIENT_INTERFACE_VERSION "EngineTraceClient003"

class IEngineTraceClient : public IEngineTraceServer
{
public:
	// The contents of the brushes of the collideable's model that hold the point,
	// whether or not the collideable is solid; 0 for a model without brushes. A
	// service that knows no brush models finds none.
	virtual int GetCollideablePointContents(ICollideable *, const Vector &) { return 0; }

protected:
	~IEngineTraceClient() = default;
};
