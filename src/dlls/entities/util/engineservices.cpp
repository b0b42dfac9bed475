/*
 * Defines the shared service pointers, all null until set elsewhere, and passes entity memory
 * requests to the engine server, treating a missing service or a refused allocation as an error.
 */
#include "dlls/entities/util/engineservices.h"

#include "interfaces/iqengineserver.h"
#include "interfaces/iuniformrandomstream.h"
#include "ostrum0/dbg.h"

CServerFrameState *g_pFrameState = nullptr;
IQEngineServer *g_pEngineServer = nullptr;
IQModelInfoServer *g_pModelInfo = nullptr;
IQEngineCache *g_pEngineCache = nullptr;
IQFileSystem *g_pFileSystem = nullptr;
IEngineTraceServer *g_pEngineTrace = nullptr;
IStaticPropMgrServer *g_pStaticPropMgr = nullptr;
ISpatialPartition *g_pSpatialPartition = nullptr;
IUniformRandomStream *g_pEngineRandom = nullptr;
IQEngineCvar *g_pCVar = nullptr;

IEngineSoundServer *g_pEngineSound = nullptr;
IQPhysicsSurfaceProps *g_pPhysicsSurfaceProps = nullptr;

// Game events and voice chat
IGameEventManager *g_pGameEventManager = nullptr;
IVoiceServer *g_pVoiceServer = nullptr;

void *EntityAlloc(size_t size)
{
	if (!g_pEngineServer)
		Error("EntityAlloc: no engine server service\n");
	// Reached only with a service: the code relies on Error not returning.
	void *pMemory = g_pEngineServer->AllocEntityMemory(size);
	if (!pMemory)
		Error("EntityAlloc: the engine refused %zu bytes\n", size);
	return pMemory;
}

void EntityFree(void *pMemory)
{
	// Null is ignored before the service is touched. Other blocks must come from EntityAlloc,
	// since the engine that allocated them frees them.
	if (pMemory)
		g_pEngineServer->FreeEntityMemory(pMemory);
}
