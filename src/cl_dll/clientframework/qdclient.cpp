#include "cl_dll/clientframework/qdclient.h"

#include "cl_dll/clientframework/dllconvaraccessor.h"
#include "interfaces/icvar.h"
#include "ostrum0/dbg.h"

#include <cstring>

CGlobalVarsBase *gpGlobals = nullptr;
ICvar *g_pCVar = nullptr;

namespace
{
// The engine services start-up needs, in the order it asks for them.
constexpr const char *REQUIRED_INTERFACES[] = {
	"QEngineClient012",
	"QEngineModel012",
	"QEngineEffects001",
	CVAR_INTERFACE_VERSION,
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
	"QMaterialSystemStub001",
	"MaterialSystemHardwareConfig012",
	"MatSystemSurface003",
};

CDLL_ConVarAccessor g_ConVarAccessor;
} // namespace

bool CQDClient::Init(InterfaceFactory appSystemFactory, InterfaceFactory, CGlobalVarsBase *pGlobals)
{
	for (const char *pszVersion : REQUIRED_INTERFACES)
	{
		void *pInterface = appSystemFactory ? appSystemFactory(pszVersion, nullptr) : nullptr;
		if (!pInterface)
		{
			Warning("CQDClient::Init: engine interface %s is missing\n", pszVersion);
			return false;
		}
		if (strcmp(pszVersion, CVAR_INTERFACE_VERSION) == 0)
			g_pCVar = static_cast<ICvar *>(pInterface);
	}

	gpGlobals = pGlobals;
	InstallConVarAccessor(&g_ConVarAccessor);
	return true;
}

EXPOSE_SINGLE_INTERFACE(CQDClient, IBaseClientDLL, CLIENT_DLL_INTERFACE_VERSION);
