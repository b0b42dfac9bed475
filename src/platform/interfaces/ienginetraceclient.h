// The engine's trace service for the client library, "EngineTraceClient003":
// the operations of the server's trace service (lines and swept boxes against
// the world brushes and entities' collideables, contents at a point,
// counters), answered with the client's own entities in place of the server's.
#pragma once

#include "interfaces/ienginetraceserver.h"

#define ENGINETRACECLIENT_INTERFACE_VERSION "EngineTraceClient003"

class IEngineTraceClient : public IEngineTraceServer
{
protected:
	~IEngineTraceClient() = default;
};
