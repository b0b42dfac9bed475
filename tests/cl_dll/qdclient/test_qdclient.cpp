// The client interface's start-up asks the engine for its services in order,
// fails on the first one missing and registers its console entries with the
// host's console service.
#include "support/fakefactory.h"
#include "support/testsupport.h"

#include "engine/services/cvarservice.h"
#include "engine/services/enginecache.h"
#include "engine/services/spatialpartition.h"
#include "interfaces/ibaseclientdll.h"
#include "interfaces/recvtable.h"

#include <gtest/gtest.h>

namespace
{
const std::vector<std::string> CLIENT_SERVICES = {
	"QEngineClient012",		   "QEngineModel012",		 "QEngineEffects001",			  "QEngineCvar002",
	"EngineTraceClient003",	   "QEngineRenderView011",	 "QDebugOverlay003",			  "QMaterialSystem076",
	"QEngineCache001",		   "QModelInfoClient003",	 "QEngineQGui001",				  "QEngineClientStringTable001",
	"SpatialPartition001",	   "QEngineShadowMgr002",	 "StaticPropMgrClient004",		  "IEngineSoundClient003",
	"QFileSystem012",		   "QEngineRandom001",		 "QENGINE_GAMEUIFUNCS_VERSION004", "GAMEEVENTSMANAGER001",
	"QSoundEmitter001",
};

// The client library loaded afresh for each test, and the host's console service.
class QDClientTest : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_NE(m_pClient, nullptr); }

	// An engine offering every service the client asks for, with the console as
	// its console service and a model-cache lock and spatial partition of the
	// test's own, which the client's game systems use while they start.
	testsupport::CFakeFactory Engine()
	{
		testsupport::CFakeFactory engine({CLIENT_SERVICES.begin(), CLIENT_SERVICES.end()});
		engine.Provide("QEngineCvar002", static_cast<IQEngineCvar *>(&m_Console));
		engine.Provide("QEngineCache001", static_cast<IQEngineCache *>(&m_Cache));
		engine.Provide("SpatialPartition001", static_cast<ISpatialPartition *>(&m_Partition));
		return engine;
	}

	testsupport::CLoadedLibrary m_Library{"client.so"};
	IBaseClientDLL *m_pClient = m_Library.Get<IBaseClientDLL>(CLIENT_DLL_INTERFACE_VERSION);
	CCvarService m_Console;
	CEngineCache m_Cache;
	CSpatialPartition m_Partition;
};

TEST_F(QDClientTest, MaterialStubIsOptional)
{
	testsupport::CFakeFactory engine = Engine();
	EXPECT_TRUE(m_pClient->Init(engine.Install(), nullptr, nullptr));
}

TEST_F(QDClientTest, InitAsksForEveryServiceInOrder)
{
	testsupport::CFakeFactory engine = Engine();
	EXPECT_TRUE(m_pClient->Init(engine.Install(), nullptr, nullptr));
	std::vector<std::string> expected = CLIENT_SERVICES;
	expected.push_back("QMaterialSystemStub001");
	EXPECT_EQ(engine.Requests(), expected);

	for (const std::string &missing : {CLIENT_SERVICES.front(), CLIENT_SERVICES[12], CLIENT_SERVICES.back()})
	{
		testsupport::CFakeFactory partial = Engine();
		partial.Withdraw(missing);
		testsupport::CSpewCapture capture;
		EXPECT_FALSE(m_pClient->Init(partial.Install(), nullptr, nullptr)) << missing;
		EXPECT_EQ(partial.Requests().back(), missing);
		EXPECT_NE(capture.Text().find(missing), std::string::npos);
	}
}

TEST_F(QDClientTest, HandsOutTheFiveStandardProxies)
{
	const CStandardRecvProxies *pProxies = m_pClient->GetStandardRecvProxies();
	ASSERT_NE(pProxies, nullptr);
	for (RecvValueProxyFn proxy : {pProxies->m_Int32ToInt8, pProxies->m_Int32ToInt16, pProxies->m_Int32ToInt32,
								   pProxies->m_FloatToFloat, pProxies->m_VectorToVector})
		EXPECT_NE(proxy, nullptr);
}
} // namespace
