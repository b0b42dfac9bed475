// CServerGameDLL: the object through which the engine drives the server library.
#pragma once

#include "interfaces/iservergamedll.h"

class ConVar;
class IQEngineCvar;

class CServerGameDLL final : public IServerGameDLL
{
public:
	bool DLLInit(InterfaceFactory engineFactory, InterfaceFactory physicsFactory, InterfaceFactory fileSystemFactory,
				 CGlobalVars *pGlobals) override;
	float GetTickInterval() const override;
};

// The engine's global-variables block kept from start-up; null before it.
extern CGlobalVars *gpGlobals;
// The engine's console service kept from start-up; null before it.
extern IQEngineCvar *g_pCVar;
// The engine's "developer" and "sv_cheats" variables, found at start-up.
extern ConVar *g_pDeveloper;
extern ConVar *g_pSvCheats;
