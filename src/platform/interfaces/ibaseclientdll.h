// The client library's main interface to the engine, "QClient011".
#pragma once

#include "ostrum1/interface/interface.h"

#define CLIENT_DLL_INTERFACE_VERSION "QClient011"

// The engine's block of frame time, current time, maximum clients and the like.
class CGlobalVarsBase;

class IBaseClientDLL
{
public:
	// Starts the library with the engine's factory, the physics factory and the
	// global-variables block; false when a required engine service is missing.
	virtual bool Init(InterfaceFactory appSystemFactory, InterfaceFactory physicsFactory,
					  CGlobalVarsBase *pGlobals) = 0;

protected:
	~IBaseClientDLL() = default;
};
