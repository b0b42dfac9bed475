// The client interface's start-up asks the engine for its services in order,
// fails on the first one missing and registers its console entries with the
// host's console service.
#include "support/fakefactory.h"
#include "support/testsupport.h"

#include "engine/services/cvarservice.h"
#include "interfaces/ibaseclientdll.h"

#include <gtest/gtest.h>

namespace
{
// Init's requests are compared with this list element by element, so an entry added, removed or
// moved here has to match the order in which the client asks.
const std::vector<std::string> CLIENT_SERVICES = {
	"QEngineClient012",		   "QEngineModel012",		 "QEngineEffects001",			  "QEngineCvar002",
	"EngineTraceClient003",	   "QEngineRenderView011",	 "QDebugOverlay003",			  "QMaterialSystem076",
	"QEngineCache001",		   "QModelInfoClient003",	 "QEngineQGui001",				  "QEngineClientStringTable001",
	"SpatialPartition001",	   "QEngineShadowMgr002",	 "StaticPropMgrClient004",		  "IEngineSoundClient003",
	"QFileSystem012",		   "QEngineRandom001",		 "QENGINE_GAMEUIFUNCS_VERSION004", "GAMEEVENTSMANAGER001",
	"QSoundEmitter001",		   "QMaterialSystemStub001", "MaterialSystemHardwareConfig012", "MatSystemSurface003",
};

TEST(QDClientTest, InitAsksForEveryServiceInOrder)
{
	testsupport::CLoadedLibrary library("client.so");
	IBaseClientDLL *pClient = library.Get<IBaseClientDLL>(CLIENT_DLL_INTERFACE_VERSION);
	ASSERT_NE(pClient, nullptr);

	// A real console service stands behind the cvar name, because a successful Init registers the
	// client's console entries with it.
	CCvarService console;
	testsupport::CFakeFactory engine({CLIENT_SERVICES.begin(), CLIENT_SERVICES.end()});
	engine.Provide("QEngineCvar002", static_cast<ICvar *>(&console));
	EXPECT_TRUE(pClient->Init(engine.Install(), nullptr, nullptr));
	EXPECT_EQ(engine.Requests(), CLIENT_SERVICES);

	// The first, the thirteenth (SpatialPartition001) and the last service cover a failure at the
	// start, in the middle and at the end.
	for (const std::string &missing : {CLIENT_SERVICES.front(), CLIENT_SERVICES[12], CLIENT_SERVICES.back()})
	{
		// A new factory for each name starts with no recorded requests and lacks just that one
		// service.
		testsupport::CFakeFactory partial({CLIENT_SERVICES.begin(), CLIENT_SERVICES.end()});
		partial.Provide("QEngineCvar002", static_cast<ICvar *>(&console));
		partial.Withdraw(missing);
		testsupport::CSpewCapture capture;
		EXPECT_FALSE(pClient->Init(partial.Install(), nullptr, nullptr)) << missing;
		// The missing name has to be the last request, which shows that Init stops there and asks
		// for nothing further.
		EXPECT_EQ(partial.Requests().back(), missing);
		EXPECT_NE(capture.Text().find(missing), std::string::npos);
	}
}
} // namespace
