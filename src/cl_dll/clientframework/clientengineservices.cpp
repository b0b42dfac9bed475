/*
 * Defines the shared pointers through which client code reaches the engine and fills most of them
 * from an interface factory at start-up. ObtainClientEngineServices stores the frame-state block,
 * then requests the services one after another through Obtain, and only a complete set puts the
 * model information behind the studio model code. The material system stub is requested by its own
 * function, because its absence is no failure. The cache lock and ClientRootPanel test their
 * pointer at each use, so both can be called before start-up.
 */
#include "cl_dll/clientframework/clientengineservices.h"

#include "game_shared/modelinfostudioservice.h"
#include "interfaces/ienginesoundclient.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/igameevents.h"
#include "interfaces/iqgameuiservices.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqenginecache.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqengineclientstringtable.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqengineeffects.h"
#include "interfaces/iqenginemodel.h"
#include "interfaces/iqengineqgui.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqengineshadowmgr.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmaterialsystemstub.h"
#include "interfaces/iqmodelinfoclient.h"
#include "interfaces/iqsoundemitter.h"
#include "interfaces/ispatialpartition.h"
#include "interfaces/istaticpropmgrclient.h"
#include "interfaces/iuniformrandomstream.h"
#include "ostrum0/dbg.h"
#include "qstdlib/random.h"

// These pointers are constant-initialized to null before constructors of static objects run, so
// code that runs at library load sees null here and not garbage.
CSharedFrameState *g_pFrameState = nullptr;
IQEngineClient *g_pEngineClient = nullptr;
IQEngineModel *g_pModelRender = nullptr;
IQEngineEffects *g_pEngineEffects = nullptr;
IQEngineCvar *g_pCVar = nullptr;
IEngineTraceClient *g_pEngineTrace = nullptr;
IQEngineRenderView *g_pRenderView = nullptr;
IQDebugOverlay *g_pDebugOverlay = nullptr;
IQMaterialSystem *g_pMaterialSystem = nullptr;
IQEngineCache *g_pEngineCache = nullptr;
IQModelInfoClient *g_pModelInfo = nullptr;
IQEngineQGui *g_pEngineQGui = nullptr;
IQEngineClientStringTable *g_pNetworkStringTables = nullptr;
ISpatialPartition *g_pSpatialPartition = nullptr;
IQEngineShadowMgr *g_pShadowMgr = nullptr;
IStaticPropMgrClient *g_pStaticPropMgr = nullptr;
IEngineSoundClient *g_pEngineSound = nullptr;
IQFileSystem *g_pFileSystem = nullptr;
IUniformRandomStream *g_pEngineRandom = nullptr;
IQGameUIServices *g_pGameUIFuncs = nullptr;
IGameEventManager *g_pGameEventManager = nullptr;
IQSoundEmitter *g_pSoundEmitter = nullptr;
// Not part of the required chain in ObtainClientEngineServices; ObtainMaterialSystemStub sets it,
// and users must allow for null.
IQMaterialSystemStub *g_pMaterialSystemStub = nullptr;

namespace
{
// Writes the result to pService even on failure, so a pointer left from an earlier start becomes
// null when its service can't be had. A null factory counts as a missing service and gives the
// same warning.
template <class Service> bool Obtain(InterfaceFactory factory, const char *pszVersion, Service *&pService)
{
	// The cast is unchecked: the interface version string alone ties the returned object to
	// Service, so the string and the pointer passed in must belong together.
	pService = factory ? static_cast<Service *>(factory(pszVersion, nullptr)) : nullptr;
	if (pService)
		return true;
	Warning("CQDClient::Init: engine interface %s is missing\n", pszVersion);
	return false;
}
} // namespace

bool ObtainClientEngineServices(InterfaceFactory factory, CSharedFrameState *pGlobals)
{
	g_pFrameState = pGlobals;
	// The && chain stops at the first failure. If the console service is missing, for example,
	// g_pEngineClient, g_pModelRender and g_pEngineEffects stay set, g_pCVar is null, and
	// g_pEngineTrace and those after it are not asked for and keep their earlier values. A new
	// required service needs its own link in this chain.
	const bool bObtained =
		Obtain(factory, QENGINECLIENT_INTERFACE_VERSION, g_pEngineClient) &&
		Obtain(factory, QENGINEMODEL_INTERFACE_VERSION, g_pModelRender) &&
		Obtain(factory, QENGINEEFFECTS_INTERFACE_VERSION, g_pEngineEffects) &&
		Obtain(factory, QENGINECVAR_INTERFACE_VERSION, g_pCVar) &&
		Obtain(factory, ENGINETRACECLIENT_INTERFACE_VERSION, g_pEngineTrace) &&
		Obtain(factory, QENGINERENDERVIEW_INTERFACE_VERSION, g_pRenderView) &&
		Obtain(factory, QDEBUGOVERLAY_INTERFACE_VERSION, g_pDebugOverlay) &&
		Obtain(factory, QMATERIALSYSTEM_INTERFACE_VERSION, g_pMaterialSystem) &&
		Obtain(factory, QENGINECACHE_INTERFACE_VERSION, g_pEngineCache) &&
		Obtain(factory, QMODELINFOCLIENT_INTERFACE_VERSION, g_pModelInfo) &&
		Obtain(factory, QENGINEQGUI_INTERFACE_VERSION, g_pEngineQGui) &&
		Obtain(factory, QENGINECLIENTSTRINGTABLE_INTERFACE_VERSION, g_pNetworkStringTables) &&
		Obtain(factory, SPATIALPARTITION_INTERFACE_VERSION, g_pSpatialPartition) &&
		Obtain(factory, QENGINESHADOWMGR_INTERFACE_VERSION, g_pShadowMgr) &&
		Obtain(factory, STATICPROPMGRCLIENT_INTERFACE_VERSION, g_pStaticPropMgr) &&
		Obtain(factory, IENGINESOUNDCLIENT_INTERFACE_VERSION, g_pEngineSound) &&
		Obtain(factory, QFILESYSTEM_INTERFACE_VERSION, g_pFileSystem) &&
		Obtain(factory, QENGINERANDOM_INTERFACE_VERSION, g_pEngineRandom) &&
		Obtain(factory, QENGINE_GAMEUIFUNCS_INTERFACE_VERSION, g_pGameUIFuncs) &&
		Obtain(factory, GAMEEVENTSMANAGER_INTERFACE_VERSION, g_pGameEventManager) &&
		Obtain(factory, QSOUNDEMITTER_INTERFACE_VERSION, g_pSoundEmitter);
	// The studio model code reads the client's own copies of the models.
	InstallModelInfoStudioService(bObtained ? g_pModelInfo : nullptr);
	return bObtained;
}

IMaterialSystemHardwareConfig *g_pMaterialSystemHardwareConfig = nullptr;
IMatSystemSurface *g_pMatSystemSurface = nullptr;
IBaseFileSystem *g_pBaseFileSystem = nullptr;

CGaussianRandomStream &ClientGaussianRandom()
{
	// Constructed at the first call, so its use doesn't depend on the order in which static
	// objects of other files are initialized; callers share the one stream and its state.
	static CGaussianRandomStream s_Random;
	return s_Random;
}

void ObtainMaterialSystemStub(InterfaceFactory factory)
{
	g_pMaterialSystemStub =
		factory ? static_cast<IQMaterialSystemStub *>(factory(QMATERIALSYSTEMSTUB_INTERFACE_VERSION, nullptr)) : nullptr;
}

// The constructor and the destructor each test g_pEngineCache for themselves, so the pointer must
// not change while a lock object is alive; otherwise BeginLock and EndLock would not pair up.
CScopedCacheLock::CScopedCacheLock()
{
	if (g_pEngineCache)
		g_pEngineCache->BeginLock();
}

CScopedCacheLock::~CScopedCacheLock()
{
	if (g_pEngineCache)
		g_pEngineCache->EndLock();
}

unsigned int ClientRootPanel()
{
	return g_pEngineQGui ? g_pEngineQGui->GetPanel(PANEL_CLIENTDLL) : 0;
}
