// CServerGameDLL: the object through which the engine drives the server library.
#pragma once

#include "interfaces/iservergamedll.h"

class CServerGameDLL final : public IServerGameDLL
{
public:
	bool DLLInit(InterfaceFactory engineFactory, InterfaceFactory physicsFactory, InterfaceFactory fileSystemFactory,
				 CGlobalVars *pGlobals) override;
	float GetTickInterval() const override;
};

// The engine's global-variables block kept from start-up; null before it.
extern CGlobalVars *gpGlobals;
