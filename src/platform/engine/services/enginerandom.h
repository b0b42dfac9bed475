// CEngineRandom: the host's "QEngineRandom001", one seedable uniform stream the
// game libraries draw their engine-side random numbers from.
#pragma once

#include "interfaces/iuniformrandomstream.h"

class CEngineRandom : public CUniformRandomStream
{
};

// The host's stream, the object registered as "QEngineRandom001".
CEngineRandom &EngineRandom();
