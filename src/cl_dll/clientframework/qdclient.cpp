#include "cl_dll/clientframework/qdclient.h"

#include "cl_dll/clientframework/dllconvaraccessor.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum0/dbg.h"

#include <cstring>

CGlobalVarsBase *gpGlobals = nullptr;
IQEngineCvar *g_pCVar = nullptr;
void *g_pMaterialSystemStub = nullptr;

namespace
{
// The engine services start-up needs, in the order it asks for them.
constexpr const char *REQUIRED_INTERFACES[] = {
	"QEngineClient012",
	"QEngineModel012",
	"QEngineEffects001",
	QENGINECVAR_INTERFACE_VERSION,
	"EngineTraceClient003",
	"QEngineRenderView011",
	"QDebugOverlay003",
	"QMaterialSystem076",
	"QEngineCache001",
	"QModelInfoClient003",
	"QEngineQGui001",
	"QEngineClientStringTable001",
	"SpatialPartition001",
	"QEngineShadowMgr002",
	"StaticPropMgrClient004",
	"IEngineSoundClient003",
	"QFileSystem012",
	"QEngineRandom001",
	"QENGINE_GAMEUIFUNCS_VERSION004",
	"GAMEEVENTSMANAGER001",
	"QSoundEmitter001",
};

// Kept when the engine offers it; start-up goes on without it.
constexpr const char *MATERIAL_STUB_INTERFACE = "QMaterialSystemStub001";

CDLL_ConVarAccessor g_ConVarAccessor;
} // namespace

bool CQDClient::Init(InterfaceFactory appSystemFactory, InterfaceFactory, CGlobalVarsBase *pGlobals)
{
	gpGlobals = pGlobals;
	for (const char *pszVersion : REQUIRED_INTERFACES)
	{
		void *pInterface = appSystemFactory ? appSystemFactory(pszVersion, nullptr) : nullptr;
		if (!pInterface)
		{
			Warning("CQDClient::Init: engine interface %s is missing\n", pszVersion);
			return false;
		}
		if (strcmp(pszVersion, QENGINECVAR_INTERFACE_VERSION) == 0)
			g_pCVar = static_cast<IQEngineCvar *>(pInterface);
	}

	g_pMaterialSystemStub = appSystemFactory(MATERIAL_STUB_INTERFACE, nullptr);
	InstallConVarAccessor(&g_ConVarAccessor);
	return true;
}

EXPOSE_SINGLE_INTERFACE(CQDClient, IBaseClientDLL, CLIENT_DLL_INTERFACE_VERSION);
