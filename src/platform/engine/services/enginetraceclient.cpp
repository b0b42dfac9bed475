/*
 * Holds the one client trace service and publishes it; until an entity side is set, and again
 * after clearing, its traces get no collideables and meet only the world.
 */
#include "engine/services/enginetraceclient.h"

#include "ostrum1/interface/interface.h"

namespace
{
// Until the client library runs, its elements give nothing to clip.
const TraceEntitySide_t NO_CLIENT_ENTITIES = {
	PARTLIST_CLIENT_SOLID,
	[](IHandleEntity *) -> ICollideable * { return nullptr; },
	[](IHandleEntity *) -> CBaseEntity * { return nullptr; },
	[]() -> CBaseEntity * { return nullptr; },
};

CEngineTraceClient g_EngineTraceClient;
} // namespace

EXPOSE_SINGLE_INTERFACE_GLOBALVAR(CEngineTraceClient, IEngineTraceClient, ENGINETRACECLIENT_INTERFACE_VERSION,
								  g_EngineTraceClient);

// m_Trace refers to m_Side instead of copying it, so assigning m_Side redirects later traces.
CEngineTraceClient::CEngineTraceClient() : m_Side(NO_CLIENT_ENTITIES), m_Trace(m_Side)
{
}

void CEngineTraceClient::ClearEntitySide()
{
	m_Side = NO_CLIENT_ENTITIES;
}

CEngineTraceClient &EngineTraceClient()
{
	return g_EngineTraceClient;
}
