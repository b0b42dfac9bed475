// Solids and collision models: a model's solid read from its collision text,
// the overrides laid over it (and the ones refused), bodies made from a
// model's collision data rather than its bounds, the world's objects, and the
// pairs whose collisions are switched off.
#include "physicshookfixture.h"

#include "dlls/entities/simple/world.h"
#include "dlls/physics/props/physicsprop.h"
#include "dlls/physics/collisionpairs.h"
#include "game_shared/physics/physicsworld.h"
#include "game_shared/physics/physmodelsolid.h"
#include "game_shared/physics/solidsetdefaults.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicscollision.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Each model carries the prop data a physics prop's model needs.
// A model whose bounds reach far beyond its collision hull: an 8-unit cube
// standing on its origin, 12 kg, within bounds 64 units on each side.
constexpr const char *LOOSE_CUBE_TEXT =
	"{\n"
	"  \"name\" \"loose_cube.mdl\" \"mins\" \"-32 -32 -32\" \"maxs\" \"32 32 32\"\n"
	"  \"keyvalues\" \"prop_data { health 0 }\"\n"
	"  \"collision\" \"solid { surfaceprop default mass 12 box -4 -4 0 4 4 8 }\"\n"
	"}\n";
// A crate far lighter than the water it displaces: 32 units on each side, 30 kg.
constexpr const char *LIGHT_CRATE_TEXT =
	"{\n"
	"  \"name\" \"light_crate.mdl\" \"mins\" \"-16 -16 0\" \"maxs\" \"16 16 32\"\n"
	"  \"keyvalues\" \"prop_data { health 0 }\"\n"
	"  \"collision\" \"solid { surfaceprop default mass 30 box -16 -16 0 16 16 32 }\"\n"
	"}\n";
// A model without a collision part.
constexpr const char *HOLLOW_TEXT =
	"{ \"name\" \"hollow.mdl\" \"mins\" \"-4 -4 0\" \"maxs\" \"4 4 8\" \"keyvalues\" \"prop_data { health 0 }\" }\n";

// Writes the model texts above into a temporary game directory and lets the host level read from
// it, so that tests can load them by paths such as "models/hollow.mdl".
class PhysicsSolidsTest : public PhysicsHookTest
{
protected:
	void SetUp() override
	{
		PhysicsHookTest::SetUp();
		const std::filesystem::path models = m_FileSystem.GameDir() / "models";
		std::filesystem::create_directories(models);
		// The stream is a temporary that closes at the end of the statement, so the text is on
		// disk before a model is loaded.
		std::ofstream(models / "loose_cube.mdl") << LOOSE_CUBE_TEXT;
		std::ofstream(models / "hollow.mdl") << HOLLOW_TEXT;
		std::ofstream(models / "light_crate.mdl") << LIGHT_CRATE_TEXT;
		// Must come before a test precaches one of these models, as they are found through this
		// file system.
		HostLevel().SetFileSystem(m_FileSystem.Get());
		PhysicsGameSystem().LevelInitPostEntity();
	}
	void TearDown() override
	{
		// The base fixture is torn down with the file system still in place. It is then withdrawn
		// before m_FileSystem is destroyed, so the host level is not left with a dangling pointer.
		PhysicsHookTest::TearDown();
		HostLevel().SetFileSystem(nullptr);
	}
	// A solid whose mass of 30 and switched-off collisions are set by hand over the default
	// parameters, so a test can tell a kept value from one that was reset.
	static physsoliddesc_t CrateSolid()
	{
		physsoliddesc_t solid;
		solid.params = g_PhysDefaultObjectParams;
		solid.params.mass = 30.0f;
		solid.params.enableCollisions = false;
		return solid;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
};
} // namespace

TEST_F(PhysicsSolidsTest, AnOverrideChangesOnlyTheKeysItNames)
{
	struct OverrideCase
	{
		const char *m_pszText;
		float m_flMass;
		float m_flDamping;
		bool m_bTaken;
	};
	// Mass alone leaves the damping at the default 0.1, and two pairs change both values. An empty
	// text and one with a quote are not taken, so the mass stays at 30.
	const OverrideCase cases[] = {
		{"mass,50", 50.0f, 0.1f, true},
		{"mass,50,damping,0.5", 50.0f, 0.5f, true},
		{"", 30.0f, 0.1f, false},
		{"mass,5\"0", 30.0f, 0.1f, false},
	};
	for (const OverrideCase &c : cases)
	{
		physsoliddesc_t solid = CrateSolid();
		testsupport::CSpewCapture capture;
		EXPECT_EQ(PhysSolidOverride(solid, POOLED_STRING(c.m_pszText)), c.m_bTaken) << c.m_pszText;
		EXPECT_FLOAT_EQ(solid.params.mass, c.m_flMass) << c.m_pszText;
		EXPECT_FLOAT_EQ(solid.params.damping, c.m_flDamping) << c.m_pszText;
		// None of the texts names this key, so it must still be false in every row.
		EXPECT_FALSE(solid.params.enableCollisions) << "kept as it was: " << c.m_pszText;
	}
}

TEST_F(PhysicsSolidsTest, AnOverrideTooLongOrHoldingAQuoteIsRefusedWithOneWarning)
{
	std::string tooLong = "mass,50";
	// The text starts with 7 characters and grows by 12 in each round, so the loop ends after 342
	// rounds with 4111 characters.
	while (tooLong.size() < 4100)
		tooLong += ",damping,0.5";
	// The quotes stand once at the start of a number and once inside a name, so the place of the
	// quote must not matter.
	const std::string refused[] = {tooLong, "mass,\"50", "surfaceprop,me\"tal"};
	for (const std::string &text : refused)
	{
		physsoliddesc_t solid = CrateSolid();
		testsupport::CSpewCapture capture;
		EXPECT_FALSE(PhysSolidOverride(solid, POOLED_STRING(text.c_str())));
		EXPECT_FLOAT_EQ(solid.params.mass, 30.0f) << "the solid stays as it was";
		EXPECT_FLOAT_EQ(solid.params.damping, 0.1f);
		const std::string warnings = capture.TextOf(SPEW_WARNING);
		// Counts line ends, as one warning is one line; a second message for the same text would
		// make it two.
		EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
	}
}

TEST_F(PhysicsSolidsTest, AModelsSolidComesFromItsCollisionText)
{
	const int modelIndex = CBaseEntity::PrecacheModel("models/loose_cube.mdl");
	ASSERT_GT(modelIndex, 0);
	// Nothing is filled in beforehand: the mass must come from the model's text, and the damping,
	// which the text does not name, from the defaults.
	physsoliddesc_t solid;
	ASSERT_TRUE(PhysModelParseSolid(solid, nullptr, modelIndex));
	EXPECT_FLOAT_EQ(solid.params.mass, 12.0f);
	EXPECT_FLOAT_EQ(solid.params.damping, 0.1f) << "the default parameters under the text's";
	EXPECT_STREQ(solid.surfaceprop, "default");
	EXPECT_TRUE(solid.params.enableCollisions);

	const int hollow = CBaseEntity::PrecacheModel("models/hollow.mdl");
	EXPECT_FALSE(PhysModelParseSolid(solid, nullptr, hollow)) << "no collision part";
	// The model's text holds a single solid, so index 3 is past the end and must give false.
	EXPECT_FALSE(PhysModelParseSolid(solid, nullptr, modelIndex, 3)) << "no solid of that index";
}

TEST_F(PhysicsSolidsTest, APropRestsOnItsCollisionHullNotOnItsBounds)
{
	// The test level's floor is the top of its world box, at z = -1000.
	auto *pProp = Spawn<CPhysicsProp>("prop_physics", {{"model", "models/loose_cube.mdl"}, {"origin", "0 0 -990"}});
	ASSERT_NE(pProp, nullptr);
	IPhysicsObject *pBody = pProp->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	EXPECT_FLOAT_EQ(pBody->GetMass(), 12.0f);
	EXPECT_EQ(pProp->GetMoveType(), MOVETYPE_QPHYSICS);
	// The prop falls only 10 units to the floor; the rest of the frames give the body time to
	// settle and fall asleep.
	for (int tick = 0; tick < 200; ++tick)
		RunFrame();
	// The hull's base is at the entity's origin, so the origin comes to rest at -1000. Resting on
	// the bounds, which reach 32 units below the origin, would leave it at -968.
	EXPECT_NEAR(pProp->GetAbsOrigin().z, -1000.0f, 0.5f) << "the 8-unit cube stands on the floor";
	EXPECT_TRUE(pBody->IsAsleep());
}

TEST_F(PhysicsSolidsTest, APropWithoutCollisionDataStaysWithoutABody)
{
	// Opened before the spawn, because the message is printed while the prop is being created.
	testsupport::CSpewCapture capture;
	auto *pProp = Spawn<CPhysicsProp>("prop_physics", {{"model", "models/hollow.mdl"}, {"origin", "0 0 -990"}});
	ASSERT_NE(pProp, nullptr);
	EXPECT_EQ(pProp->GetPhysicsObject(), nullptr);
	// Without a body the prop is also left neither solid nor moving.
	EXPECT_FALSE(pProp->CollisionProp()->IsSolid());
	EXPECT_EQ(pProp->GetMoveType(), MOVETYPE_NONE);
	EXPECT_NE(capture.Text().find("ERROR!: Can't create physics object for models/hollow.mdl"), std::string::npos)
		<< capture.Text();
}

TEST_F(PhysicsSolidsTest, APropsKeysScaleItsMassAndHoldItsMotion)
{
	// The model's mass of 12 is doubled by the scale to 24.
	auto *pHeavy = Spawn<CPhysicsProp>("physics_prop", {{"model", "models/loose_cube.mdl"}, {"massscale", "2"}});
	// The override's mass of 40 takes the place of the model's 12, and the spawn flags make the
	// body start with its motion switched off.
	auto *pHeld = Spawn<CPhysicsProp>(
		"prop_physics_override", {{"model", "models/loose_cube.mdl"}, {"spawnflags", "8"}, {"overridescript", "mass,40"}});
	ASSERT_TRUE(pHeavy && pHeld && pHeavy->GetPhysicsObject() && pHeld->GetPhysicsObject());
	EXPECT_FLOAT_EQ(pHeavy->GetPhysicsObject()->GetMass(), 24.0f);
	EXPECT_FLOAT_EQ(pHeld->GetPhysicsObject()->GetMass(), 40.0f);
	// Both props were spawned under other class names and must end up with this one.
	EXPECT_STREQ(pHeavy->GetClassname(), "prop_physics");
	EXPECT_STREQ(pHeld->GetClassname(), "prop_physics");
	EXPECT_FALSE(pHeld->GetPhysicsObject()->IsMotionEnabled());
	// The input releases the body that the spawn flags held.
	pHeld->AcceptInput("EnableMotion", nullptr, nullptr, variant_t(), 0);
	EXPECT_TRUE(pHeld->GetPhysicsObject()->IsMotionEnabled());
}

TEST_F(PhysicsSolidsTest, ABrushModelsFluidContentsAlsoMakeItSolid)
{
	// Collision sets are kept by model name for a level: the new level's "*1" is another.
	physcollision->DestroyAllModelCollisionSets();
	std::string error;
	HostLevel().SetLevel(LoadLevelText("fluids",
									   "{ \"classname\" \"worldspawn\" { box ( -512 -512 -1016 ) ( 512 512 -1000 ) } }\n"
									   "{ \"classname\" \"func_box\" { box ( -8 -4 0 ) ( 8 4 32 ) contents water } }\n",
									   error));
	ASSERT_TRUE(error.empty()) << error;
	// The body is made without an owning entity, so nothing else will remove it and the test
	// destroys it itself at the end.
	IPhysicsObject *pWater = PhysModelCreate(nullptr, g_pModelInfo->GetModelIndex("*1"), Vector(0, 0, 0), QAngle(0, 0, 0));
	ASSERT_NE(pWater, nullptr);
	// Two bits are set although the brush names water as its only contents; the second one is the
	// solid bit added to it.
	EXPECT_EQ(pWater->GetContents(), 0x21u);
	physenv->DestroyObject(pWater);
}

TEST_F(PhysicsSolidsTest, APropDroppedIntoTheWorldsWaterFloatsInIt)
{
	// A level whose world holds a pool of water 40 deep on its floor (z = -1000).
	PhysicsGameSystem().LevelShutdownPostEntity();
	std::string error;
	// The level is changed between the shutdown of the old physics and LevelInitPreEntity below,
	// so the new environment is built from the pool's world.
	HostLevel().SetLevel(LoadLevelText("pool",
									   "{ \"classname\" \"worldspawn\" { box ( -512 -512 -1016 ) ( 512 512 -1000 ) }\n"
									   "  { box ( -128 -128 -1000 ) ( 128 128 -960 ) contents water } }\n",
									   error));
	ASSERT_TRUE(error.empty()) << error;
	// The world's objects belong to the world entity, as in a running level.
	CBaseEntity *pWorld = CreateEntityByName("worldspawn", 0);
	ASSERT_NE(pWorld, nullptr);
	// The entity is made known as the world before it is spawned and before the physics starts, so
	// the world's objects can find their owner.
	HostLevel().SetWorldEntity(pWorld);
	DispatchSpawn(pWorld);
	ASSERT_EQ(GetWorldEntity(), pWorld);
	PhysicsGameSystem().LevelInitPreEntity();
	PhysicsGameSystem().LevelInitPostEntity();
	// The crate's base is at its origin, 32 units above the water's surface at -960, so it drops
	// in from the air.
	auto *pCrate = Spawn<CPhysicsProp>("prop_physics", {{"model", "models/light_crate.mdl"}, {"origin", "0 0 -928"}});
	ASSERT_TRUE(pCrate && pCrate->GetPhysicsObject());
	// Gives the crate time to fall in and for its bobbing to die down before it is measured.
	for (int tick = 0; tick < 400; ++tick)
		RunFrame();
	// Neither resting on the water's surface nor sunk to the floor: its base
	// floats a little below the surface.
	EXPECT_LT(pCrate->GetAbsOrigin().z, -960.0f);
	// The base must be less than 8 units under the surface; a crate on the floor would be at
	// -1000.
	EXPECT_GT(pCrate->GetAbsOrigin().z, -968.0f);
	// The host level must not keep a pointer to an entity that belongs to this test.
	HostLevel().SetWorldEntity(nullptr);
}

TEST_F(PhysicsSolidsTest, SwitchedOffPairsAreKeptInTheLevelsPairHash)
{
	auto *pA = Spawn("func_physbox", {{"model", "*1"}});
	auto *pB = Spawn("func_physbox", {{"model", "*1"}, {"origin", "64 0 0"}});
	IPhysicsObject *pObjectA = pA->GetPhysicsObject();
	IPhysicsObject *pObjectB = pB->GetPhysicsObject();
	ASSERT_TRUE(pObjectA && pObjectB);
	// Switches the pair off for the entities that own the two objects, which is why the lookup by
	// the objects themselves still finds nothing.
	PhysDisableEntityCollisions(pObjectA, pObjectB);
	EXPECT_TRUE(PhysEntityCollisionsAreDisabled(pA, pB));
	EXPECT_FALSE(PhysEntityCollisionsAreDisabled(pObjectA, pObjectB)) << "the owners, not the objects";
	PhysDisableObjectCollisions(pObjectA, pObjectB);
	// Asked with the objects the other way round, since the order of a pair must not matter.
	EXPECT_TRUE(PhysEntityCollisionsAreDisabled(pObjectB, pObjectA));
	// The entity pair and the object pair are separate entries, so each has to be switched on
	// again by its own call.
	PhysEnableEntityCollisions(pObjectA, pObjectB);
	PhysEnableObjectCollisions(pObjectA, pObjectB);
	EXPECT_FALSE(PhysEntityCollisionsAreDisabled(pA, pB));
	EXPECT_FALSE(PhysEntityCollisionsAreDisabled(pObjectA, pObjectB));

	// Puts one pair back in, so that the hash holds something for the destruction to remove.
	PhysDisableObjectCollisions(pObjectA, pObjectB);
	pA->DestroyPhysicsObject();
	// Object B still exists, and its only pair was with the destroyed object, so it must no longer
	// appear in the hash.
	EXPECT_FALSE(g_pPhysicsPairHash->IsObjectInHash(pObjectB)) << "a destroyed object's pairs go with it";
}
