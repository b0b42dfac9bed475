// The static props' physics objects the host's "StaticPropMgrClient004" makes:
// one unmoving world object per solid of a solid prop's model, read with the
// caller's key handler, at the prop's place; a body dropped on one rests on it,
// a prop of "solid" "0" lets it through, and a model without collision is
// named and left out.
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "engine/services/staticpropmgrclient.h"
#include "engine/services/staticpropmgrserver.h"
#include "interfaces/contents.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "interfaces/iqphysicskeys.h"
#include "interfaces/iqphysicsobject.h"
#include "qphysics/qphysicsfactory.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace staticpropphysicstest
{
namespace
{
// A slab 64 units across and 16 high standing on its origin.
constexpr const char *kSlabModel = "{ \"mins\" \"-32 -32 0\" \"maxs\" \"32 32 16\"\n"
								   "\"collision\" \"solid { surfaceprop default mass 50 box -32 -32 0 32 32 16 }\" }\n";
// It has bounds but no "collision" part, so a prop of it loads and counts as a prop yet has no
// solid to build an object from.
constexpr const char *kBareModel = "{ \"mins\" \"-8 -8 0\" \"maxs\" \"8 8 8\" }\n";

// Counts the solid blocks it is given, and the keys it does not know.
class CCountingKeys final : public IQPhysicsKeyHandler
{
public:
	void ParseKeyValue(void *, const char *pKey, const char *) override { m_Keys.push_back(pKey); }
	// The key handler is asked for defaults once per solid block, so this count equals the solids
	// read: 1 for the slab, 0 when no model is parsed.
	void SetDefaults(void *) override { ++m_nBlocks; }

	int m_nBlocks = 0;
	std::vector<std::string> m_Keys;
};

// Lets every pair collide and keeps the static object of each pair it is asked about.
class CPairSolver final : public IPhysicsCollisionSolver
{
public:
	// The static object may come as either argument, so both are looked at. A pair asked about on
	// several steps adds its object again, so m_Met can hold duplicates.
	int ShouldCollide(IPhysicsObject *pObject0, IPhysicsObject *pObject1, void *, void *) override
	{
		for (IPhysicsObject *pObject : {pObject0, pObject1})
		{
			if (pObject->IsStatic())
				m_Met.push_back(pObject);
		}
		// Nonzero lets the pair collide; with 0 the ball would fall through the prop and never
		// rest on it.
		return 1;
	}

	std::vector<IPhysicsObject *> m_Met;
};

class StaticPropPhysicsTest : public ::testing::Test
{
protected:
	// The model files have to be on disk and the file system set before a test calls StartLevel,
	// because the props' models are entered with the level.
	void SetUp() override
	{
		const std::filesystem::path models = m_FileSystem.GameDir() / "models";
		std::filesystem::create_directories(models);
		// The temporary stream closes at the end of the statement, so the text is fully written
		// before anything reads it.
		std::ofstream(models / "slab.mdl") << kSlabModel;
		std::ofstream(models / "bare.mdl") << kBareModel;
		HostLevel().SetFileSystem(m_FileSystem.Get());
		m_pPhysics = static_cast<IQPhysics *>(QPhysicsFactory()(QPHYSICS_INTERFACE_VERSION, nullptr));
		ASSERT_NE(m_pPhysics, nullptr);
		// Only the client's manager gets the module here. The server's is left without one, which
		// the server test relies on for its first call.
		StaticPropMgrClient().SetPhysicsFactory(QPhysicsFactory());
	}
	// The managers and the host level outlive a test, so whatever SetUp, StartLevel or the test
	// gave them is taken back here, the level before the file system it was loaded with.
	void TearDown() override
	{
		// Null when the test never got as far as making an environment in StartLevel.
		if (m_pEnvironment)
			m_pPhysics->DestroyEnvironment(m_pEnvironment);
		StaticPropMgrClient().SetPhysicsFactory(nullptr);
		StaticPropMgrServer().SetPhysicsFactory(nullptr);
		HostLevel().SetLevel(nullptr);
		HostLevel().SetFileSystem(nullptr);
	}

	void StartLevel(const std::string &entities)
	{
		std::string error;
		std::unique_ptr<CLevel> pLevel = LoadLevelText("t", "{ \"classname\" \"worldspawn\" }\n" + entities, error);
		ASSERT_NE(pLevel, nullptr) << error;
		HostLevel().SetLevel(std::move(pLevel));
		m_pEnvironment = m_pPhysics->CreateEnvironment();
		m_pEnvironment->SetGravity(Vector(0, 0, -600));
	}

	// A 4-unit ball dropped from the height, after two seconds.
	Vector DropBall(const Vector &from)
	{
		physobjectdesc_t desc;
		desc.mass = 5.0f;
		IPhysicsObject *pBall = m_pEnvironment->CreateSphereObject(4.0f, from, QAngle(0, 0, 0), &desc, false);
		pBall->Wake();
		// 133 steps of 0.015 s make 1.995 s, time enough for the ball to fall and settle.
		for (int step = 0; step < 133; ++step)
			m_pEnvironment->Simulate(0.015f);
		Vector origin;
		pBall->GetPosition(&origin, nullptr);
		return origin;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	IQPhysics *m_pPhysics = nullptr;
	IPhysicsEnvironment *m_pEnvironment = nullptr;
};
} // namespace

TEST_F(StaticPropPhysicsTest, ASolidPropBecomesAnUnmovingWorldObjectABallRestsOn)
{
	StartLevel("{ \"classname\" \"prop_static\" \"model\" \"models/slab.mdl\" \"origin\" \"100 0 0\" "
			   "\"angles\" \"0 45 0\" }\n");
	EXPECT_EQ(StaticPropMgrClient().GetStaticPropCount(), 1);
	CCountingKeys keys;
	int gameData = 0;
	StaticPropMgrClient().CreatePropPhysicsObjects(m_pEnvironment, &keys, &gameData);
	EXPECT_EQ(keys.m_nBlocks, 1) << "the handler sets the defaults of the model's one solid";
	// The prop's object is counted among all objects but not among the active ones, as it never
	// moves. Both are checked before the ball adds an object of its own.
	ASSERT_EQ(m_pEnvironment->GetObjectCount(), 1);
	ASSERT_EQ(m_pEnvironment->GetActiveObjectCount(), 0);

	const Vector rest = DropBall(Vector(100, 0, 80));
	// The slab's top at 16 plus the ball's radius of 4 gives 20. The prop's 45 degree yaw turns it
	// about the vertical axis and leaves that height as it was.
	EXPECT_NEAR(rest.z, 20.0f, 0.5f) << "the ball lies on the slab's top at 16";
	EXPECT_NEAR(rest.x, 100.0f, 0.5f);
	EXPECT_EQ(m_pEnvironment->GetObjectCount(), 2);
}

// CreatePropPhysicsObjects hands back no object, so the test reaches the prop's through the
// collision solver, which has to be set before the ball is dropped.
TEST_F(StaticPropPhysicsTest, ThePropObjectCarriesTheGameDataAndStandsAsWorld)
{
	StartLevel("{ \"classname\" \"prop_static\" \"model\" \"models/slab.mdl\" \"origin\" \"100 0 0\" }\n");
	CPairSolver solver;
	m_pEnvironment->SetCollisionSolver(&solver);
	CCountingKeys keys;
	int gameData = 0;
	StaticPropMgrClient().CreatePropPhysicsObjects(m_pEnvironment, &keys, &gameData);
	DropBall(Vector(100, 0, 80));
	ASSERT_FALSE(solver.m_Met.empty()) << "the ball met the prop";
	// The ball is not static and the level has one prop, so the first object kept is that prop's.
	IPhysicsObject *pProp = solver.m_Met.front();
	EXPECT_TRUE(pProp->IsStatic());
	EXPECT_EQ(pProp->GetGameData(), &gameData);
	EXPECT_EQ(pProp->GetContents(), static_cast<unsigned int>(CONTENTS_SOLID));
	// Masked rather than compared whole, since the object may carry other callback flags too.
	EXPECT_NE(pProp->GetCallbackFlags() & PHYSCALLBACKFLAG_WORLD_OBJECT, 0);
	Vector origin;
	pProp->GetPosition(&origin, nullptr);
	EXPECT_EQ(origin, Vector(100, 0, 0));
}

TEST_F(StaticPropPhysicsTest, NonSolidPropsAndPropsWithoutCollisionMakeNothing)
{
	StartLevel("{ \"classname\" \"prop_static\" \"model\" \"models/slab.mdl\" \"solid\" \"0\" }\n"
			   "{ \"classname\" \"prop_static\" \"model\" \"models/bare.mdl\" \"origin\" \"0 100 0\" }\n");
	// Both props count as static props although neither gets a physics object.
	EXPECT_EQ(StaticPropMgrClient().GetStaticPropCount(), 2);
	CCountingKeys keys;
	testsupport::CSpewCapture spew;
	StaticPropMgrClient().CreatePropPhysicsObjects(m_pEnvironment, &keys, nullptr);
	EXPECT_EQ(m_pEnvironment->GetObjectCount(), 0);
	EXPECT_EQ(keys.m_nBlocks, 0);
	EXPECT_EQ(spew.Text(),
			  "maps/t.map:3: static prop \"models/bare.mdl\" has no collision model; nothing collides with it\n");
	// Undamped free fall over 1.995 s at 600 covers about 1194 units, from 80 to about -1114, so
	// -100 leaves a wide margin.
	EXPECT_LT(DropBall(Vector(0, 0, 80)).z, -100.0f) << "the ball falls through the prop that is not solid";
}

TEST_F(StaticPropPhysicsTest, WithoutThePhysicsModuleOrALevelNothingIsMade)
{
	StartLevel("{ \"classname\" \"prop_static\" \"model\" \"models/slab.mdl\" }\n");
	CCountingKeys keys;
	StaticPropMgrClient().SetPhysicsFactory(nullptr);
	StaticPropMgrClient().CreatePropPhysicsObjects(m_pEnvironment, &keys, nullptr);
	EXPECT_EQ(m_pEnvironment->GetObjectCount(), 0);
	// The module is put back before the level is taken away, so the second call tests the missing
	// level alone.
	StaticPropMgrClient().SetPhysicsFactory(QPhysicsFactory());
	HostLevel().SetLevel(nullptr);
	StaticPropMgrClient().CreatePropPhysicsObjects(m_pEnvironment, &keys, nullptr);
	EXPECT_EQ(m_pEnvironment->GetObjectCount(), 0);
	EXPECT_EQ(StaticPropMgrClient().GetStaticPropCount(), 0);
}

// The server's "StaticPropMgrServer002" builds the same objects through the
// module the server was started with, and none before it has one.
TEST_F(StaticPropPhysicsTest, TheServerManagerMakesTheSameObjectsThroughItsOwnModule)
{
	StartLevel("{ \"classname\" \"prop_static\" \"model\" \"models/slab.mdl\" \"origin\" \"100 0 0\" }\n");
	IStaticPropMgrServer &server = StaticPropMgrServer();
	CCountingKeys keys;
	int worldEntity = 0;
	server.CreatePropPhysicsObjects(m_pEnvironment, &keys, &worldEntity);
	EXPECT_EQ(m_pEnvironment->GetObjectCount(), 0) << "the server has no physics module yet";
	StaticPropMgrServer().SetPhysicsFactory(QPhysicsFactory());
	CPairSolver solver;
	m_pEnvironment->SetCollisionSolver(&solver);
	server.CreatePropPhysicsObjects(m_pEnvironment, &keys, &worldEntity);
	// The same handler served both calls, so a count of 1 also shows that the first call, without
	// a module, read no solid.
	EXPECT_EQ(keys.m_nBlocks, 1);
	ASSERT_EQ(m_pEnvironment->GetObjectCount(), 1);
	EXPECT_NEAR(DropBall(Vector(100, 0, 80)).z, 20.0f, 0.5f) << "the ball lies on the slab's top at 16";
	ASSERT_FALSE(solver.m_Met.empty());
	IPhysicsObject *pProp = solver.m_Met.front();
	EXPECT_EQ(pProp->GetGameData(), &worldEntity);
	EXPECT_NE(pProp->GetCallbackFlags() & PHYSCALLBACKFLAG_WORLD_OBJECT, 0);
}

// The props' models are entered with the level, right after its brush models.
TEST_F(StaticPropPhysicsTest, PropModelsFollowTheBrushModelsInTheTable)
{
	StartLevel("{ \"classname\" \"func_wall\" { box ( 0 0 0 ) ( 8 8 8 ) } }\n"
			   "{ \"classname\" \"prop_static\" \"model\" \"models/slab.mdl\" }\n");
	const CModelRegistry &models = HostLevel().Models();
	// The func_wall's brush model "*1" takes index 2, so the first prop model follows at 3.
	EXPECT_EQ(models.FindIndex("*1"), 2);
	EXPECT_EQ(models.FindIndex("models/slab.mdl"), 3);
	ASSERT_NE(models.Get(3), nullptr);
	EXPECT_EQ(models.Get(3)->m_vecMaxs, Vector(32, 32, 16));
}
} // namespace staticpropphysicstest
