// The conversion in a level whose physics the frame steps: a converted brush
// falls and comes to rest on the floor, a breakable carried by a parent hands its
// own body over, free of its parent and with its motion let go, and the asleep
// flag keeps new bodies still; an entity with a studio model becomes a simple
// physics prop.
#include "physicshookfixture.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/physconvert.h"
#include "engine/level/hostlevel.h"
#include "support/tempgamefilesystem.h"

#include <filesystem>
#include <fstream>

namespace
{
// An 8-unit cube of 12 kg standing on its origin.
constexpr const char *PHYSCONVERT_CUBE_TEXT =
	"{\n"
	"  \"name\" \"convert_cube.mdl\" \"mins\" \"-4 -4 0\" \"maxs\" \"4 4 8\"\n"
	"  \"collision\" \"solid { surfaceprop default mass 12 box -4 -4 0 4 4 8 }\"\n"
	"}\n";
// The level's floor top and the height the brush starts at.
constexpr float PHYSCONVERT_FLOOR_TOP = -1000.0f;
// 100 units above the floor top. The origin keys below spell the same height as "0 0 -900", so a
// change here has to be made there as well.
constexpr float PHYSCONVERT_START_HEIGHT = -900.0f;

class PhysConvertMotionTest : public PhysicsHookTest
{
protected:
	void SetUp() override
	{
		PhysicsHookTest::SetUp();
		// Comes after the base fixture's set-up and before a test spawns anything, so that the
		// entities appear in a level whose physics has been started.
		PhysicsGameSystem().LevelInitPostEntity();
	}

	// Gives the first brush in the list, or null if none was made, so it suits tests that convert
	// a single brush.
	CBaseEntity *Converted()
	{
		return gEntList.FindEntityByClassname(nullptr, "simple_physics_brush");
	}
	// A failed assertion here leaves only this helper, not the test that called it, so each test
	// checks for the replacement itself.
	void Convert(EntityKeys keys)
	{
		CBaseEntity *pConvert = Spawn("phys_convert", keys);
		ASSERT_NE(pConvert, nullptr);
		pConvert->AcceptInput("ConvertTarget", nullptr, nullptr, variant_t(), 0);
	}
	void RunFrames(int frames)
	{
		for (int i = 0; i < frames; ++i)
			RunFrame();
	}
};
} // namespace

TEST_F(PhysConvertMotionTest, AConvertedBrushFallsAndComesToRestOnTheFloor)
{
	CBaseEntity *pWall = Spawn("func_wall", {{"model", "*1"}, {"targetname", "slab"}, {"origin", "0 0 -900"}});
	ASSERT_NE(pWall, nullptr);
	Convert({{"target", "slab"}});
	CBaseEntity *pNew = Converted();
	ASSERT_NE(pNew, nullptr);
	IPhysicsObject *pBody = pNew->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	EXPECT_FALSE(pBody->IsAsleep());
	// Read before a frame runs: the new body must start exactly where the wall stood.
	EXPECT_FLOAT_EQ(Origin(pBody).z, PHYSCONVERT_START_HEIGHT);

	// Long enough for the drop of 100 units and for settling, since the velocity must be almost
	// nothing afterwards.
	RunFrames(300);
	EXPECT_NEAR(Origin(pBody).z, PHYSCONVERT_FLOOR_TOP, 1.0f);
	EXPECT_NEAR(pNew->GetAbsOrigin().z, PHYSCONVERT_FLOOR_TOP, 1.0f) << "the entity follows its body";
	Vector velocity;
	pBody->GetVelocity(&velocity, nullptr);
	EXPECT_LT(velocity.Length(), 1.0f);
}

TEST_F(PhysConvertMotionTest, ACarriedBreakableHandsItsBodyOverFreeOfItsParentWithTheMotionLetGo)
{
	CBaseEntity *pCarrier = Spawn("info_landmark", {{"origin", "0 0 -900"}});
	// Created by hand instead of through Spawn, because the parent must be set before
	// DispatchSpawn: the body is made during the spawn, and its kind depends on whether the
	// breakable is carried.
	CBaseEntity *pWall = CreateEntityByName("func_breakable");
	ASSERT_TRUE(pCarrier && pWall);
	pWall->KeyValue("model", "*1");
	pWall->KeyValue("targetname", "slab");
	pWall->SetParent(pCarrier);
	DispatchSpawn(pWall);
	IPhysicsObject *pBody = pWall->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	ASSERT_FALSE(pBody->IsStatic()) << "a carried breakable's body follows its parent";
	// With the motion off, a body handed over unchanged would hang in the air. The conversion
	// therefore has to turn it on again for the fall below.
	pBody->EnableMotion(false);
	EXPECT_FALSE(pBody->IsMoveable());

	Convert({{"target", "slab"}});
	CBaseEntity *pNew = Converted();
	ASSERT_NE(pNew, nullptr);
	// The handover has three sides: the new entity holds the body, the old one lets go of it, and
	// the body's game data names its new owner. Otherwise two entities would hold one body, or its
	// owner would be wrong.
	EXPECT_EQ(pNew->GetPhysicsObject(), pBody);
	EXPECT_EQ(pWall->GetPhysicsObject(), nullptr);
	EXPECT_EQ(pBody->GetGameData(), pNew);
	EXPECT_TRUE(pBody->IsMotionEnabled());
	EXPECT_TRUE(pBody->IsMoveable()) << "no longer the shadow of its old owner";
	RunFrames(300);
	// The bound of -990 is one-sided, because a toppled body need not rest with its origin at the
	// floor top as the upright brush above does.
	EXPECT_LT(Origin(pBody).z, PHYSCONVERT_FLOOR_TOP + 10.0f) << "down on the floor, upright or toppled";
	Vector velocity;
	pBody->GetVelocity(&velocity, nullptr);
	EXPECT_LT(velocity.Length(), 1.0f);
}

TEST_F(PhysConvertMotionTest, WithTheAsleepFlagTheNewBodyWaitsWhereItWas)
{
	Spawn("func_wall", {{"model", "*1"}, {"targetname", "slab"}, {"origin", "0 0 -900"}});
	// Bit 1 of the converter's spawnflags is its asleep flag.
	Convert({{"target", "slab"}, {"spawnflags", "1"}});
	CBaseEntity *pNew = Converted();
	ASSERT_NE(pNew, nullptr);
	IPhysicsObject *pBody = pNew->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	EXPECT_TRUE(pBody->IsAsleep());
	// An awake body would have dropped by now, so the exact height below shows that the frames did
	// not wake it.
	RunFrames(20);
	EXPECT_FLOAT_EQ(Origin(pBody).z, PHYSCONVERT_START_HEIGHT);
}

namespace
{
class PhysConvertModelTest : public PhysConvertMotionTest
{
protected:
	void SetUp() override
	{
		PhysConvertMotionTest::SetUp();
		const std::filesystem::path models = m_FileSystem.GameDir() / "models";
		std::filesystem::create_directories(models);
		// The temporary stream is closed at the end of this statement, so the file is complete
		// before the model is read.
		std::ofstream(models / "convert_cube.mdl") << PHYSCONVERT_CUBE_TEXT;
		HostLevel().SetFileSystem(m_FileSystem.Get());
	}
	void TearDown() override
	{
		// The base tears down while the file system is still set. The pointer is cleared
		// afterwards, before the member it refers to is destroyed with the fixture.
		PhysConvertMotionTest::TearDown();
		HostLevel().SetFileSystem(nullptr);
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};
} // namespace

TEST_F(PhysConvertModelTest, AnEntityWithAStudioModelBecomesASimplePhysicsPropThatFalls)
{
	CBaseEntity *pStatue = Spawn("info_landmark", {{"targetname", "statue"}, {"origin", "0 0 -900"}});
	ASSERT_NE(pStatue, nullptr);
	// The model has to be precached before SetModel uses it, and the entity is given it only after
	// its spawn.
	CBaseEntity::PrecacheModel("models/convert_cube.mdl");
	pStatue->SetModel("models/convert_cube.mdl");
	Convert({{"target", "statue"}});

	CBaseEntity *pNew = gEntList.FindEntityByClassname(nullptr, "simple_physics_prop");
	ASSERT_NE(pNew, nullptr);
	EXPECT_STREQ(STRING(pNew->GetEntityName()), "statue");
	EXPECT_STREQ(STRING(pNew->GetModelName()), "models/convert_cube.mdl");
	EXPECT_EQ(pNew->GetMoveType(), MOVETYPE_QPHYSICS);
	EXPECT_EQ(pNew->m_takedamage, 1);
	IPhysicsObject *pBody = pNew->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	// The 12 comes from the "mass 12" of the model's collision text.
	EXPECT_FLOAT_EQ(pBody->GetMass(), 12.0f);
	RunFrames(200);
	// The cube's box begins at z 0, so at rest its origin lies at the floor top, -1000.
	EXPECT_NEAR(pNew->GetAbsOrigin().z, PHYSCONVERT_FLOOR_TOP, 0.5f);
}
