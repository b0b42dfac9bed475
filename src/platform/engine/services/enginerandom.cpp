/*
 * Holds one random stream, so direct callers and users of the published interface advance the same
 * sequence.
 */
#include "engine/services/enginerandom.h"

#include "ostrum1/interface/interface.h"

namespace
{
CEngineRandom g_EngineRandom;
}

CEngineRandom &EngineRandom()
{
	return g_EngineRandom;
}

PUBLISH_INTERFACE_OBJECT(CEngineRandom, IUniformRandomStream, QENGINERANDOM_INTERFACE_VERSION,
								  g_EngineRandom);
