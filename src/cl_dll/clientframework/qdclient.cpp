#include "cl_dll/clientframework/qdclient.h"

#include "ostrum0/dbg.h"

namespace
{
// The engine services start-up needs, in the order it asks for them.
constexpr const char *REQUIRED_INTERFACES[] = {
	"QEngineClient012",
	"QEngineModel012",
	"QEngineEffects001",
	"QEngineCvar002",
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
} // namespace

CGlobalVarsBase *gpGlobals = nullptr;

bool CQDClient::Init(InterfaceFactory appSystemFactory, InterfaceFactory, CGlobalVarsBase *pGlobals)
{
	for (const char *pszVersion : REQUIRED_INTERFACES)
	{
		if (!appSystemFactory || !appSystemFactory(pszVersion, nullptr))
		{
			Warning("CQDClient::Init: engine interface %s is missing\n", pszVersion);
			return false;
		}
	}

	gpGlobals = pGlobals;
	return true;
}

EXPOSE_SINGLE_INTERFACE(CQDClient, IBaseClientDLL, CLIENT_DLL_INTERFACE_VERSION);
