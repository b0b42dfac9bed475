// CQDClient: the object through which the engine drives the client library.
#pragma once

#include "interfaces/ibaseclientdll.h"

class ICvar;

class CQDClient final : public IBaseClientDLL
{
public:
	bool Init(InterfaceFactory appSystemFactory, InterfaceFactory physicsFactory, CGlobalVarsBase *pGlobals) override;
};

// The engine's global-variables block kept from start-up; null before it.
extern CGlobalVarsBase *gpGlobals;
// The engine's console service kept from start-up; null before it.
extern ICvar *g_pCVar;
