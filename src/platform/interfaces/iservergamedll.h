// The server library's main interface to the engine, "ServerGameDLL003".
#pragma once

#include "ostrum1/interface/interface.h"

#define INTERFACEVERSION_SERVERGAMEDLL "ServerGameDLL003"

// The engine's block of frame time, current time, maximum clients and the like.
class CGlobalVars;

class IServerGameDLL
{
public:
	// Starts the library with the engine's three factories and its global-variables
	// block; false when a required engine service is missing.
	virtual bool DLLInit(InterfaceFactory engineFactory, InterfaceFactory physicsFactory,
						 InterfaceFactory fileSystemFactory, CGlobalVars *pGlobals) = 0;
	// Seconds per server tick.
	virtual float GetTickInterval() const = 0;

protected:
	~IServerGameDLL() = default;
};
