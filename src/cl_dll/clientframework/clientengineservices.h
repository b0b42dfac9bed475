// The engine services the client library calls, obtained by the client
// interface's start-up (each null before it) under the names the server's
// code gives its own, so code both libraries build reaches either library's.
#pragma once

#include "interfaces/globalvars.h"
#include "ostrum1/interface/interface.h"

class IEngineSoundClient;
class IEngineTraceClient;
class IGameEventManager;
class IQGameUIServices;
class IQDebugOverlay;
class IQEngineCache;
class IQEngineClient;
class IQEngineClientStringTable;
class IQEngineCvar;
class IQEngineEffects;
class IQEngineModel;
class IQEngineQGui;
class IQEngineRenderView;
class IQEngineShadowMgr;
class IQFileSystem;
class IQMaterialSystem;
class IQMaterialSystemStub;
class IQModelInfoClient;
class IQSoundEmitter;
class ISpatialPartition;
class IStaticPropMgrClient;
class IUniformRandomStream;

// The engine's global-variables block of the client.
extern CSharedFrameState *g_pFrameState;
// "QEngineClient012": the local player, the packet and client clocks, console lines.
extern IQEngineClient *g_pEngineClient;
// "QEngineModel012": the model renderer.
extern IQEngineModel *g_pModelRender;
// "QEngineEffects001": dynamic lights.
extern IQEngineEffects *g_pEngineEffects;
// "QEngineCvar002": the engine's console, where variables are found by name.
extern IQEngineCvar *g_pCVar;
// "EngineTraceClient003": traces and point contents against the client's entities.
extern IEngineTraceClient *g_pEngineTrace;
// "QEngineRenderView011": the world renderer.
extern IQEngineRenderView *g_pRenderView;
// "QDebugOverlay003": shapes and texts drawn over the world.
extern IQDebugOverlay *g_pDebugOverlay;
// "QMaterialSystem076": materials by name.
extern IQMaterialSystem *g_pMaterialSystem;
// "QEngineCache001": the data-cache (model cache) lock.
extern IQEngineCache *g_pEngineCache;
// "QModelInfoClient003": model indices, names and bounds.
extern IQModelInfoClient *g_pModelInfo;
// "QEngineQGui001": the engine's UI panels.
extern IQEngineQGui *g_pEngineQGui;
// "QEngineClientStringTable001": the client's copies of the server's string tables.
extern IQEngineClientStringTable *g_pNetworkStringTables;
// "SpatialPartition001": entities by their boxes.
extern ISpatialPartition *g_pSpatialPartition;
// "QEngineShadowMgr002": projected shadows.
extern IQEngineShadowMgr *g_pShadowMgr;
// "StaticPropMgrClient004": the level's static props.
extern IStaticPropMgrClient *g_pStaticPropMgr;
// "IEngineSoundClient003": sounds the client starts.
extern IEngineSoundClient *g_pEngineSound;
// "QFileSystem012": the game's files.
extern IQFileSystem *g_pFileSystem;
// "QEngineRandom001": the engine's seedable random stream.
extern IUniformRandomStream *g_pEngineRandom;
// "QENGINE_GAMEUIFUNCS_VERSION004": key bindings.
extern IQGameUIServices *g_pGameUIFuncs;
// "GAMEEVENTSMANAGER001": named game events.
extern IGameEventManager *g_pGameEventManager;
// "QSoundEmitter001": the sound scripts.
extern IQSoundEmitter *g_pSoundEmitter;
// "QMaterialSystemStub001", when the engine offers it; null otherwise.
extern IQMaterialSystemStub *g_pMaterialSystemStub;

// Services start-up takes after the engine's own
class IBaseFileSystem;
class IMatSystemSurface;
class IMaterialSystemHardwareConfig;
class CGaussianRandomStream;
// "MaterialSystemHardwareConfig012", asked of the material system.
extern IMaterialSystemHardwareConfig *g_pMaterialSystemHardwareConfig;
// "MatSystemSurface003": the UI's drawing surface.
extern IMatSystemSurface *g_pMatSystemSurface;
// "QBaseFileSystem007", when the engine offers it; null otherwise.
extern IBaseFileSystem *g_pBaseFileSystem;
// The library's Gaussian draws, on the engine's random stream once started.
CGaussianRandomStream &ClientGaussianRandom();
// Asks for "QMaterialSystemStub001", kept even when null.
void ObtainMaterialSystemStub(InterfaceFactory appSystemFactory);

// Takes the global-variables block and asks the factory for the engine's
// required services above in start-up's order; false at the first one missing
// (named in one warning), leaving those obtained so far in place. Once all are
// there, the studio model code's model service is installed over the model
// information (shutdown removes it).
bool ObtainClientEngineServices(InterfaceFactory appSystemFactory, CSharedFrameState *pGlobals);

// Holds the engine's data-cache lock for its scope (nothing without the service).
class CScopedCacheLock
{
public:
	CScopedCacheLock();
	~CScopedCacheLock();
	CScopedCacheLock(const CScopedCacheLock &) = delete;
	CScopedCacheLock &operator=(const CScopedCacheLock &) = delete;
};

// The engine's client root panel; 0 without one.
unsigned int ClientRootPanel();
