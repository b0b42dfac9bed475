// The engine services the entity framework calls, kept by the server's start-up,
// and the entity allocation every entity class goes through.
#pragma once

#include "interfaces/globalvars.h"
#include "interfaces/iqenginecache.h"
#include "qstdlib/random.h"

#include <cstddef>

class IQEngineServer;
class IEngineSoundServer;
class IQPhysicsSurfaceProps;
class IQFileSystem;
class IQModelInfoServer;
class IEngineTraceServer;
class IStaticPropMgrServer;
class ISpatialPartition;
class IQEngineCvar;
class IGameEventManager;
class IVoiceServer;

// The engine's global-variables block; null before start-up.
extern CServerFrameState *g_pFrameState;
// The server's clock, 0 before start-up.
inline float CurrentTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}
// The length of the server's frame, 0 before start-up.
inline float FrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}
// The server's tick count, 0 before start-up.
inline int CurrentTick()
{
	return g_pFrameState ? g_pFrameState->m_nTickCount : 0;
}
// The number of client slots, 0 before start-up.
inline int MaxClients()
{
	return g_pFrameState ? g_pFrameState->m_nMaxClients : 0;
}
// "QEngineServer021": entity memory, edicts, precaching.
extern IQEngineServer *g_pEngineServer;
// "QModelInfoServer001": model indices, types and bounds.
extern IQModelInfoServer *g_pModelInfo;
// "QEngineCache001": the data-cache lock held around spawns and activations.
extern IQEngineCache *g_pEngineCache;
// "QFileSystem012": the game's files, rooted at the game directory.
extern IQFileSystem *g_pFileSystem;
// "EngineTraceServer003": traces and point contents.
extern IEngineTraceServer *g_pEngineTrace;
// "StaticPropMgrServer002": tells static props from entities in traces.
extern IStaticPropMgrServer *g_pStaticPropMgr;
// "SpatialPartition001": entities by their boxes, for traces and area queries.
extern ISpatialPartition *g_pSpatialPartition;
// "QEngineRandom001": the engine's seedable random stream.
extern IUniformRandomStream *g_pEngineRandom;

// "QEngineCvar002": the engine's console, where variables are found by name.
extern IQEngineCvar *g_pCVar;
// Draws from the engine's random stream (the platform's before start-up).
inline float EngineRandomFloat(float minValue, float maxValue)
{
	return g_pEngineRandom ? g_pEngineRandom->RandomFloat(minValue, maxValue) : RandomFloat(minValue, maxValue);
}
// EngineRandomFloat(pMins[i], pMaxs[i]) into pValues[i] for each i in turn, in one call.
inline void EngineRandomFloats(float *pValues, const float *pMins, const float *pMaxs, int count)
{
	(g_pEngineRandom ? g_pEngineRandom : g_pUniformRandomStream)->RandomFloats(pValues, pMins, pMaxs, count);
}
inline int EngineRandomInt(int minValue, int maxValue)
{
	return g_pEngineRandom ? g_pEngineRandom->RandomInt(minValue, maxValue) : RandomInt(minValue, maxValue);
}

// "IEngineSoundServer003": sounds started on entities.
extern IEngineSoundServer *g_pEngineSound;
// "QPhysicsSurfaceProps001" of the physics factory: surface materials; may be null.
extern IQPhysicsSurfaceProps *g_pPhysicsSurfaceProps;

// Game events and voice chat
// "GAMEEVENTSMANAGER001": the engine's game events, which the event log hears.
extern IGameEventManager *g_pGameEventManager;
// "VoiceServer001": who hears whose voice; the voice game manager sets it.
extern IVoiceServer *g_pVoiceServer;

// Entity memory, zero-filled, from the engine's entity allocation.
void *EntityAlloc(size_t size);
void EntityFree(void *pMemory);

// Holds the engine's data-cache lock for its scope (nothing without the service).
class CScopedCacheLock
{
public:
	// Inline: every think and every entity simulation takes the lock.
	CScopedCacheLock()
	{
		if (g_pEngineCache)
			g_pEngineCache->BeginLock();
	}
	~CScopedCacheLock()
	{
		if (g_pEngineCache)
			g_pEngineCache->EndLock();
	}
	CScopedCacheLock(const CScopedCacheLock &) = delete;
	CScopedCacheLock &operator=(const CScopedCacheLock &) = delete;
};
