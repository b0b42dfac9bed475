// The client physics' level start and end: the new environment gets the level's
// static props' objects from the engine's static-prop manager, made with the
// solid defaults (a client body dropped on such a prop rests on it); the
// environment is in its quick-delete mode before the client's entities release
// their objects; and level after level leaves nothing behind.
#include "clientphysicsfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/qdclient.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/services/staticpropmgrclient.h"
#include "game_shared/physics/solidsetdefaults.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/istaticpropmgrclient.h"
#include "qphysics/environment/physicsenvironment.h"
#include "support/gamesystemlist.h"
#include "support/tempgamefilesystem.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace clientphysicsleveltest
{
namespace
{
// What the client asked of the static props: each request's environment, key
// handler and game data.
class CPropObjectRequests final : public IStaticPropMgrClient
{
public:
	struct Request
	{
		IPhysicsEnvironment *m_pEnvironment;
		IQPhysicsKeyHandler *m_pDefaults;
		void *m_pGameData;
	};
	void ComputePropOpacity(const Vector &) override {}
	void AddDecalToStaticProp(const Vector &, const Vector &, int, int, bool, traceresult_t &) override {}
	void ClipRayToStaticProp(const raydesc_t &, unsigned int, int, traceresult_t &) override {}
	void GetStaticPropSurfaceLight(int, const Vector &, Vector &, Vector &) override {}
	int GetStaticPropCount() const override { return 1; }
	void CastOnStaticProp(ShadowHandle_t, IClientRenderable *) override {}
	void ClearStaticPropShadows(IClientRenderable *) override {}
	void CreatePropPhysicsObjects(IPhysicsEnvironment *pEnvironment, IQPhysicsKeyHandler *pDefaults,
								  void *pGameData) override
	{
		m_Requests.push_back({pEnvironment, pDefaults, pGameData});
	}

	std::vector<Request> m_Requests;
};

// An entity that, as it is released, gives up its body and notes whether the
// environment was already in its quick-delete mode.
class C_TearDownProbe final : public C_BaseEntity
{
public:
	void UpdateOnRemove() override
	{
		auto *pEnvironment = static_cast<CPhysicsEnvironment *>(ClientPhysicsSystem().GetEnvironment());
		ms_bReleased = true;
		ms_bQuickDeleteOn = pEnvironment && pEnvironment->IsTearingDown();
		if (pEnvironment && m_pBody)
			pEnvironment->DestroyObject(m_pBody);
		m_pBody = nullptr;
		C_BaseEntity::UpdateOnRemove();
	}

	IPhysicsObject *m_pBody = nullptr;
	static inline bool ms_bReleased = false;
	static inline bool ms_bQuickDeleteOn = false;
};

// A slab 64 units across and 16 high standing on its origin.
constexpr const char *kSlabModel = "{ \"mins\" \"-32 -32 0\" \"maxs\" \"32 32 16\"\n"
								   "\"collision\" \"solid { surfaceprop default mass 50 box -32 -32 0 32 32 16 }\" }\n";

class ClientPhysicsLevelTest : public clientphysicstest::ClientPhysicsTest
{
protected:
	void SetUp() override
	{
		ClientPhysicsTest::SetUp();
		m_pPreviousProps = g_pStaticPropMgr;
	}
	void TearDown() override
	{
		g_pStaticPropMgr = m_pPreviousProps;
		ClientPhysicsTest::TearDown();
		StaticPropMgrClient().SetPhysicsFactory(nullptr);
		HostLevel().SetLevel(nullptr);
		HostLevel().SetFileSystem(nullptr);
	}

	// The host's static-prop manager over a level with one solid slab at the origin.
	void UseHostStaticProps()
	{
		const std::filesystem::path models = m_FileSystem.GameDir() / "models";
		std::filesystem::create_directories(models);
		std::ofstream(models / "slab.mdl") << kSlabModel;
		HostLevel().SetFileSystem(m_FileSystem.Get());
		std::string error;
		std::unique_ptr<CLevel> pLevel =
			LoadLevelText("t",
						  "{ \"classname\" \"worldspawn\" }\n"
						  "{ \"classname\" \"prop_static\" \"model\" \"models/slab.mdl\" \"origin\" \"0 0 -200\" }\n",
						  error);
		ASSERT_NE(pLevel, nullptr) << error;
		HostLevel().SetLevel(std::move(pLevel));
		StaticPropMgrClient().SetPhysicsFactory(QPhysicsFactory());
		g_pStaticPropMgr = &StaticPropMgrClient();
	}

	IStaticPropMgrClient *m_pPreviousProps = nullptr;
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};
} // namespace

TEST_F(ClientPhysicsLevelTest, TheNewEnvironmentAsksForTheStaticPropsObjectsWithTheSolidDefaults)
{
	CPropObjectRequests props;
	g_pStaticPropMgr = &props;
	CPhysicsSystem &system = ClientPhysicsSystem();
	system.DestroyEnvironment();
	EXPECT_TRUE(props.m_Requests.empty());
	system.CreateEnvironment();
	ASSERT_EQ(props.m_Requests.size(), 1u);
	EXPECT_EQ(props.m_Requests[0].m_pEnvironment, system.GetEnvironment());
	EXPECT_EQ(props.m_Requests[0].m_pDefaults, &PhysSolidSetDefaults());
	EXPECT_EQ(props.m_Requests[0].m_pGameData, nullptr);
	system.CreateEnvironment();
	EXPECT_EQ(props.m_Requests.size(), 1u) << "a level has one environment";
}

TEST_F(ClientPhysicsLevelTest, AClientBodyDroppedOnAStaticPropRestsOnIt)
{
	UseHostStaticProps();
	CPhysicsSystem &system = ClientPhysicsSystem();
	system.DestroyEnvironment();
	system.CreateEnvironment();
	ASSERT_NE(system.GetEnvironment(), nullptr);
	IPhysicsObject *pBody = EntityWithBody(5, Vector(0, 0, -100));
	pBody->Wake();
	for (int frame = 0; frame < 200; ++frame)
		system.PhysicsSimulate();
	Vector origin;
	pBody->GetPosition(&origin, nullptr);
	EXPECT_NEAR(origin.z, -180.0f, 1.0f) << "the 8-unit box lies on the slab's top at -184";
	EXPECT_LT(std::fabs(origin.x), 28.0f);
	EXPECT_LT(std::fabs(origin.y), 28.0f);
}

TEST_F(ClientPhysicsLevelTest, QuickDeleteIsOnBeforeTheEntitiesReleaseTheirObjects)
{
	testsupport::JoinSelfRegisteringGameSystems();
	CQDClient client;
	client.LevelInitPreEntity("t");
	client.LevelInitPostEntity();
	ASSERT_NE(ClientPhysicsSystem().GetEnvironment(), nullptr);
	auto *pProbe = Networked<C_TearDownProbe>(6);
	pProbe->m_pBody = BoxBody(pProbe);
	m_Bodies.clear();
	C_TearDownProbe::ms_bReleased = false;
	C_TearDownProbe::ms_bQuickDeleteOn = false;
	EXPECT_FALSE(static_cast<CPhysicsEnvironment *>(ClientPhysicsSystem().GetEnvironment())->IsTearingDown());
	client.LevelShutdown();
	EXPECT_TRUE(C_TearDownProbe::ms_bReleased);
	EXPECT_TRUE(C_TearDownProbe::ms_bQuickDeleteOn);
	EXPECT_EQ(ClientPhysicsSystem().GetEnvironment(), nullptr);
}

TEST_F(ClientPhysicsLevelTest, LevelAfterLevelLeavesNothingBehind)
{
	UseHostStaticProps();
	CPhysicsSystem &system = ClientPhysicsSystem();
	system.DestroyEnvironment();
	const CPhysCollisionSet *pFirstSet = nullptr;
	for (int level = 0; level < 3; ++level)
	{
		system.LevelInitPreEntity();
		system.LevelInitPostEntity();
		IPhysicsEnvironment *pEnvironment = system.GetEnvironment();
		ASSERT_NE(pEnvironment, nullptr);
		EXPECT_EQ(pEnvironment->GetObjectCount(), 1) << "the slab alone, level " << level;
		// The model's collision set is the one kept for it, not a new one per level.
		const CPhysCollisionSet *pSet = system.GetCollision()->FindModelCollisionSet("models/slab.mdl");
		ASSERT_NE(pSet, nullptr);
		if (!pFirstSet)
			pFirstSet = pSet;
		EXPECT_EQ(pSet, pFirstSet) << level;
		// A body of an entity released while the environment goes.
		IPhysicsObject *pBody = EntityWithBody(7, Vector(0, 0, -100));
		pBody->Wake();
		system.PhysicsSimulate();
		system.LevelShutdownPreEntity();
		pEnvironment->DestroyObject(pBody);
		m_Bodies.clear();
		ClientEntityList().Release();
		system.LevelShutdownPostEntity();
		EXPECT_EQ(system.GetEnvironment(), nullptr);
		EXPECT_EQ(system.ObjectCount(), 0);
	}
	m_pPlayer = nullptr;
}
} // namespace clientphysicsleveltest
