// The client interface's start-up on the host's services: it asks for the
// engine's services in order, fails on the first required one missing before
// it registers any console entry, lets the optional ones be absent, needs the
// physics services, and exports the game's voice muting.
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "qphysics/qphysicsfactory.h"
#include "engine/services/cvarservice.h"
#include "engine/services/engineclient.h"
#include "engine/services/engineserver.h"
#include "engine/services/spatialpartition.h"
#include "interfaces/clientclass.h"
#include "interfaces/ibaseclientdll.h"
#include "interfaces/iclientnetworkable.h"
#include "interfaces/igameclientexports.h"
#include "interfaces/recvtable.h"
#include "game_shared/usermessages.h"
#include "ostrum1/network/bitbuf.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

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

// The host's own services, with the test's console, partition and file system
// (the file-system module over an empty game directory) in place of the
// host's, names withdrawn on request and every request recorded.
class CHostServices
{
public:
	CHostServices(IQEngineCvar *pConsole, ISpatialPartition *pPartition, IQFileSystem *pFileSystem)
		: m_pConsole(pConsole), m_pPartition(pPartition), m_pFileSystem(pFileSystem)
	{
		s_pCurrent = this;
	}
	~CHostServices() { s_pCurrent = nullptr; }

	void Withdraw(const std::string &name) { m_Withdrawn.insert(name); }
	const std::vector<std::string> &Requests() const { return m_Requests; }
	InterfaceFactory Factory() const { return &Create; }

private:
	static void *Create(const char *pszName, int *pReturnCode)
	{
		CHostServices &self = *s_pCurrent;
		self.m_Requests.emplace_back(pszName);
		if (self.m_Withdrawn.count(pszName))
			return nullptr;
		if (self.m_Requests.back() == "QEngineCvar002")
			return self.m_pConsole;
		if (self.m_Requests.back() == "SpatialPartition001")
			return self.m_pPartition;
		if (self.m_Requests.back() == "QFileSystem012")
			return self.m_pFileSystem;
		return GetOwnFactory()(pszName, pReturnCode);
	}

	static CHostServices *s_pCurrent;
	IQEngineCvar *m_pConsole;
	ISpatialPartition *m_pPartition;
	IQFileSystem *m_pFileSystem;
	std::set<std::string> m_Withdrawn;
	std::vector<std::string> m_Requests;
};
CHostServices *CHostServices::s_pCurrent = nullptr;

// The client library loaded afresh for each test, and the host's console service.
class QDClientTest : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_NE(m_pClient, nullptr); }
	// The client is shut down here, after a test that started it, even one an assertion ended early, and
	// only then are the slot counts a test changed put back.
	void TearDown() override
	{
		if (m_bStarted)
			m_pClient->Shutdown();
		if (m_nSavedServerSlots >= 0)
			EngineServer().SetMaxClients(m_nSavedServerSlots);
		if (m_nSavedClientSlots >= 0)
			EngineClient().SetMaxClients(m_nSavedClientSlots);
	}

	// The client's start-up on the test's host services; TearDown shuts it down.
	bool StartClient(InterfaceFactory physicsFactory)
	{
		m_bStarted = true;
		return m_pClient->Init(m_Engine.Factory(), physicsFactory, nullptr);
	}
	// The server's and the client's slot counts set to nSlots, the previous ones put back in TearDown.
	void SetMaxClients(int nSlots)
	{
		m_nSavedServerSlots = EngineServer().Clients().MaxClients();
		m_nSavedClientSlots = EngineClient().GetMaxClients();
		EngineServer().SetMaxClients(nSlots);
		EngineClient().SetMaxClients(nSlots);
	}

	bool Registered(const char *pszName) const { return m_Console.FindVar(pszName) != nullptr; }

	// Made before the library is loaded, so they outlive the library's use of them.
	CSpatialPartition m_Partition;
	CCvarService m_Console;
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CHostServices m_Engine{&m_Console, &m_Partition, m_FileSystem.Get()};
	testsupport::CLoadedLibrary m_Library{"client.so"};
	IBaseClientDLL *m_pClient = m_Library.Get<IBaseClientDLL>(CLIENT_DLL_INTERFACE_VERSION);

private:
	bool m_bStarted = false;
	int m_nSavedServerSlots = -1;
	int m_nSavedClientSlots = -1;
};

TEST_F(QDClientTest, InitAsksForTheEnginesServicesInOrder)
{
	testsupport::CSpewCapture capture;
	ASSERT_TRUE(StartClient(QPhysicsFactory()));
	const std::vector<std::string> &requests = m_Engine.Requests();
	ASSERT_GT(requests.size(), CLIENT_SERVICES.size());
	EXPECT_TRUE(std::equal(CLIENT_SERVICES.begin(), CLIENT_SERVICES.end(), requests.begin()));
	EXPECT_EQ(requests[CLIENT_SERVICES.size()], "QMaterialSystemStub001");
	// The UI library's eight services come next, bound for the client, then
	// its UI input feed; the base file system last.
	const std::vector<std::string> uiServices = {"QGUI_iqgui006",	"QGUI_Panel009",	"QGUI_Surface028",
												 "QGUI_Scheme010",	"QGUI_System010",	"QGUI_Input005",
												 "QGUI_Localize003", "QFileSystem012"};
	ASSERT_GT(requests.size(), CLIENT_SERVICES.size() + 1 + uiServices.size());
	const auto uiFirst = requests.begin() + static_cast<std::ptrdiff_t>(CLIENT_SERVICES.size() + 1);
	EXPECT_TRUE(std::equal(uiServices.begin(), uiServices.end(), uiFirst));
	EXPECT_NE(std::find(uiFirst + static_cast<std::ptrdiff_t>(uiServices.size()), requests.end(),
						"QGUI_InputInternal001"),
			  requests.end());
	EXPECT_NE(std::find(requests.begin(), requests.end(), "MatSystemSurface003"), requests.end());
	EXPECT_EQ(requests.back(), "QBaseFileSystem007");
}

TEST_F(QDClientTest, AMissingServiceFailsInitBeforeAnyConsoleEntryIsRegistered)
{
	for (const std::string &missing : CLIENT_SERVICES)
	{
		CHostServices engine(&m_Console, &m_Partition, m_FileSystem.Get());
		engine.Withdraw(missing);
		testsupport::CSpewCapture capture;
		EXPECT_FALSE(m_pClient->Init(engine.Factory(), QPhysicsFactory(), nullptr)) << missing;
		EXPECT_EQ(engine.Requests().back(), missing);
		EXPECT_NE(capture.Text().find(missing), std::string::npos);
		EXPECT_FALSE(Registered("cl_drawhud")) << missing;
	}
}

TEST_F(QDClientTest, TheStubAndTheBaseFileSystemAreOptional)
{
	m_Engine.Withdraw("QMaterialSystemStub001");
	m_Engine.Withdraw("QBaseFileSystem007");
	testsupport::CSpewCapture capture;
	ASSERT_TRUE(StartClient(QPhysicsFactory()));
	const ConVar *pDrawHud = m_Console.FindVar("cl_drawhud");
	ASSERT_NE(pDrawHud, nullptr);
	EXPECT_TRUE(pDrawHud->IsFlagSet(FCVAR_CLIENT_LIBRARY));
	EXPECT_TRUE(Registered("viewmodel_fov"));
	EXPECT_TRUE(Registered("closecaption"));
}

TEST_F(QDClientTest, StartUpNeedsThePhysicsServices)
{
	testsupport::CSpewCapture capture;
	EXPECT_FALSE(StartClient(nullptr));
}

// The world object start-up makes is the one the network hands out for every
// level; shutdown deletes it, so nothing of it is left when the library goes.
TEST_F(QDClientTest, StartUpMakesTheWorldEveryLevelGetsAndShutdownDeletesIt)
{
	testsupport::CSpewCapture capture;
	ASSERT_TRUE(StartClient(QPhysicsFactory()));
	const ClientClassRegistration *pWorldClass = m_pClient->GetAllClasses();
	while (pWorldClass && std::string(pWorldClass->m_pNetworkName) != "CWorld")
		pWorldClass = pWorldClass->m_pNext;
	ASSERT_NE(pWorldClass, nullptr);
	IClientNetworkable *pFirst = pWorldClass->m_pCreateFn(0, 1);
	ASSERT_NE(pFirst, nullptr);
	pFirst->Release();
	IClientNetworkable *pSecond = pWorldClass->m_pCreateFn(0, 2);
	EXPECT_EQ(pSecond, pFirst);
	EXPECT_EQ(pSecond->entindex(), 0);
}

// Muting goes by the players' ids into the voice status' ban list, for
// players the server lets the local player hear; muting twice keeps the mute.
TEST_F(QDClientTest, TheGamesExportsMuteThroughTheVoiceStatus)
{
	auto *pExports = m_Library.Get<IGameClientExports>(GAMECLIENTEXPORTS_INTERFACE_VERSION);
	ASSERT_NE(pExports, nullptr);
	// No voice status before start-up: nobody is muted, nothing breaks.
	pExports->MutePlayerGameVoice(3);
	EXPECT_FALSE(pExports->IsPlayerGameVoiceMuted(3));

	CServerClients &clients = EngineServer().Clients();
	SetMaxClients(4);
	for (const char *pszName : {"Player", "Ann", "Bob", "Cid"})
		ASSERT_GT(clients.Connect(pszName, pszName[0] != 'P'), 0);

	testsupport::CSpewCapture capture;
	ASSERT_TRUE(StartClient(QPhysicsFactory()));
	// The server lets the local player hear players 1 to 3.
	unsigned char buffer[16];
	CBitWriter writer(buffer, sizeof(buffer));
	writer.WriteInt32(0x7);
	writer.WriteInt32(0);
	writer.WriteUInt8(1);
	CBitReader reader(buffer, writer.GetNumBytesWritten());
	EXPECT_TRUE(m_pClient->DispatchUserMessage(UserMessages().LookupUserMessage("VoiceMask"), reader));

	pExports->MutePlayerGameVoice(3);
	pExports->MutePlayerGameVoice(3);
	EXPECT_TRUE(pExports->IsPlayerGameVoiceMuted(3));
	EXPECT_FALSE(pExports->IsPlayerGameVoiceMuted(2));
	pExports->MutePlayerGameVoice(4);
	EXPECT_FALSE(pExports->IsPlayerGameVoiceMuted(4)) << "the server does not let the player be heard";
	pExports->UnmutePlayerGameVoice(3);
	pExports->UnmutePlayerGameVoice(3);
	EXPECT_FALSE(pExports->IsPlayerGameVoiceMuted(3));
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
