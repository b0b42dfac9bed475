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

EXPOSE_SINGLE_INTERFACE_GLOBALVAR(CEngineRandom, IUniformRandomStream, QENGINERANDOM_INTERFACE_VERSION,
								  g_EngineRandom);
