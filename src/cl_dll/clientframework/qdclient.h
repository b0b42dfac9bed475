// CQDClient: the object through which the engine drives the client library.
#pragma once

#include "interfaces/ibaseclientdll.h"

class IQEngineCvar;

class CQDClient final : public IBaseClientDLL
{
public:
	bool Init(InterfaceFactory appSystemFactory, InterfaceFactory physicsFactory, CGlobalVarsBase *pGlobals) override;
};

// The engine's global-variables block kept from start-up; null before it.
extern CGlobalVarsBase *gpGlobals;
// The engine's console service kept from start-up; null before it.
extern IQEngineCvar *g_pCVar;
// The engine's stub material system, when it offers one; null otherwise.
extern void *g_pMaterialSystemStub;
