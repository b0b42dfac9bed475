// The physics prop's variants: the prop that comes back where it spawned once
// its place is free, whole again after burning or dissolving, the multiplayer
// prop and box that tell clients how to treat them, and the sphere that needs
// no collision model; and whether a prop's body could be made.
#include "createphysicsanswer.h"
#include "physicspropfixture.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/physics/physbox.h"
#include "dlls/physics/props/physboxmultiplayer.h"
#include "dlls/physics/props/physicspropmultiplayer.h"
#include "dlls/physics/props/physicsproprespawnable.h"
#include "dlls/physics/props/physsphere.h"
#include "game_shared/takedamageinfo.h"
#include "support/sendtablelayout.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// Writes small models, spawns an entity from one through SpawnProp and checks its state straight
// after each call. With gravity off, a prop stays at 0 0 100 unless a test teleports it, and the
// respawn tests depend on that place being free or taken. They break the prop with Event_Killed or
// an input, then call Materialize by hand where the game would wait for the think, so the delay is
// read from the next think time and not waited out. The two extern tables are compared by name,
// type, bit count and flags.
extern SendPropTable DT_PhysicsPropMultiplayer;
extern SendPropTable DT_PhysBoxMultiplayer;

namespace
{
constexpr const char *VARIANT_PLAIN_DATA = "prop_data { health 0 }";
// Differs from the plain data just by the fire block, which lets the burning case set the prop
// alight.
constexpr const char *VARIANT_FLAMMABLE_DATA = "prop_data { health 0 } fire_interactions { flammable yes }";

class PhysicsPropVariantsTest : public PhysicsPropTest
{
protected:
	void SetUp() override
	{
		PhysicsPropTest::SetUp();
		// Needs physenv, so it comes after the base SetUp. Without gravity a spawned body does not
		// fall away from its origin, and a blocker stays in the place it is meant to block.
		physenv->SetGravity(Vector(0, 0, 0));
		WriteBoxModel("crate.mdl", Vector(8, 8, 8), 20.0f, VARIANT_PLAIN_DATA);
	}
	// Sets the keys before DispatchSpawn, since the spawn code reads them. The extra keys come
	// last, after model and origin. The cast is unchecked: T must be the class made for pszClass
	// or one of its bases, as where CPhysicsProp is used for a prop_sphere.
	template <typename T> T *SpawnProp(const char *pszClass, const char *pszModel, EntityKeys extra = {})
	{
		CBaseEntity *pEntity = CreateEntityByName(pszClass);
		EXPECT_NE(pEntity, nullptr) << pszClass;
		pEntity->KeyValue("model", pszModel);
		pEntity->KeyValue("origin", "0 0 100");
		for (const auto &[pszKey, pszValue] : extra)
			pEntity->KeyValue(pszKey, pszValue);
		DispatchSpawn(pEntity);
		return static_cast<T *>(pEntity);
	}
};
} // namespace

// The volume is looked at first and the mass after it. 10 x 10 x 20 is 2000 cubic units and stays
// on the client at 5 kg and at 50 kg alike. 20 x 20 x 20 is 8000, so the mass decides: 5 is not
// solid, 10 is solid. 15 x 15 x 15 is 3375, already over the cube's limit, and its 8 is heavy
// enough to be solid.
TEST_F(PhysicsPropVariantsTest, TheModeComesFromTheSizeAgainstThePushawayCubeAndTheMass)
{
	struct ModeCase
	{
		Vector size;
		float flMass;
		int mode;
	};
	for (const ModeCase &c : {ModeCase{Vector(10, 10, 20), 5.0f, PHYSICS_MULTIPLAYER_CLIENTSIDE},
							  ModeCase{Vector(10, 10, 20), 50.0f, PHYSICS_MULTIPLAYER_CLIENTSIDE},
							  ModeCase{Vector(20, 20, 20), 5.0f, PHYSICS_MULTIPLAYER_NON_SOLID},
							  ModeCase{Vector(20, 20, 20), 10.0f, PHYSICS_MULTIPLAYER_SOLID},
							  ModeCase{Vector(15, 15, 15), 8.0f, PHYSICS_MULTIPLAYER_SOLID}})
	{
		SCOPED_TRACE(c.size.x * c.size.y * c.size.z);
		EXPECT_EQ(PhysicsPropMultiplayerMode(c.size, c.flMass), c.mode);
	}
}

// The box sizes act as half extents, so these models repeat the volumes of the mode test: 5 5 10
// gives 10 x 10 x 20, or 2000, and 10 10 10 gives 20 x 20 x 20, or 8000. The mode must be settled
// during the spawn, because a client-side prop is already marked for deletion when DispatchSpawn
// returns.
TEST_F(PhysicsPropVariantsTest, AMultiplayerPropTakesItsModeAtSpawnAndASmallOneLeavesTheServer)
{
	WriteBoxModel("pebble.mdl", Vector(5, 5, 10), 5.0f, VARIANT_PLAIN_DATA);
	WriteBoxModel("light.mdl", Vector(10, 10, 10), 5.0f, VARIANT_PLAIN_DATA);
	WriteBoxModel("heavy.mdl", Vector(10, 10, 10), 10.0f, VARIANT_PLAIN_DATA);
	// Same size and mass as the pebble, which is removed. The mode named in the prop data goes
	// before the one worked out from the size, so this one stays and is solid.
	WriteBoxModel("pinned.mdl", Vector(5, 5, 10), 5.0f, "prop_data { health 0 physicsmode 1 }");
	struct SpawnCase
	{
		const char *pszModel;
		bool bRemoved;
		int mode;
		float flMass;
	};
	for (const SpawnCase &c : {SpawnCase{"models/pebble.mdl", true, PHYSICS_MULTIPLAYER_CLIENTSIDE, 0.0f},
							   SpawnCase{"models/light.mdl", false, PHYSICS_MULTIPLAYER_NON_SOLID, 5.0f},
							   SpawnCase{"models/heavy.mdl", false, PHYSICS_MULTIPLAYER_SOLID, 10.0f},
							   SpawnCase{"models/pinned.mdl", false, PHYSICS_MULTIPLAYER_SOLID, 5.0f}})
	{
		SCOPED_TRACE(c.pszModel);
		auto *pProp = SpawnProp<CPhysicsPropMultiplayer>("prop_physics_multiplayer", c.pszModel);
		EXPECT_EQ(pProp->IsMarkedForDeletion(), c.bRemoved);
		EXPECT_EQ(pProp->GetNetworkPhysicsMode(), c.mode);
		// A removed prop has its mode checked but not its group or mass, so the 0 in its row is
		// just a filler.
		if (c.bRemoved)
			continue;
		EXPECT_EQ(pProp->GetCollisionGroup(), 17);
		EXPECT_FLOAT_EQ(pProp->GetNetworkMass(), c.flMass);
	}
	// The order of the entries counts as well as their contents. The mode goes out in two unsigned
	// bits, which hold 0 to 3; a larger mode value would need a wider entry here and in the table.
	ExpectSendTableLayout(DT_PhysicsPropMultiplayer, "DT_PhysicsPropMultiplayer",
						  std::vector<SendPropCase>{{"baseclass", SENDPROP_DATATABLE, 0, 0},
													{"m_iPhysicsMode", SENDPROP_INT, 2, SENDFLAG_UNSIGNED},
													{"m_fMass", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE}});
}

TEST_F(PhysicsPropVariantsTest, AMultiplayerBoxIsPushedAwayAndSendsItsMass)
{
	auto *pBox = static_cast<CPhysBoxMultiplayer *>(SpawnWithKeys("func_physbox_multiplayer", {{"model", "*1"}}));
	ASSERT_TRUE(pBox && pBox->GetPhysicsObject());
	pBox->Activate();
	EXPECT_EQ(pBox->GetCollisionGroup(), 17);
	EXPECT_FLOAT_EQ(pBox->GetNetworkMass(), pBox->GetPhysicsObject()->GetMass());
	// The box keeps the autodetect value and does not work out a mode from its size as the prop
	// does. Its table gives the mode a single unsigned bit, room for 0 and 1.
	EXPECT_EQ(pBox->GetNetworkPhysicsMode(), PHYSICS_MULTIPLAYER_AUTODETECT);
	ExpectSendTableLayout(DT_PhysBoxMultiplayer, "DT_PhysBoxMultiplayer",
						  std::vector<SendPropCase>{{"baseclass", SENDPROP_DATATABLE, 0, 0},
													{"m_iPhysicsMode", SENDPROP_INT, 1, SENDFLAG_UNSIGNED},
													{"m_fMass", SENDPROP_FLOAT, 0, SENDFLAG_NOSCALE}});
}

TEST_F(PhysicsPropVariantsTest, ABrokenRespawnablePropWaitsForItsPlaceToBeFree)
{
	auto *pProp = SpawnProp<CPhysicsPropRespawnable>("prop_physics_respawnable", "models/crate.mdl",
													 {{"RespawnTime", "5"}});
	ASSERT_NE(pProp->GetPhysicsObject(), nullptr);
	const Vector home = pProp->GetAbsOrigin();
	const Vector moved(200, 0, 100);
	// Moved away first, so that finding it at home after the break shows that the break brought it
	// back.
	pProp->Teleport(&moved, nullptr, nullptr);

	pProp->Event_Killed(CTakeDamageInfo(m_pWorld, m_pWorld, 100.0f, 0));
	EXPECT_FALSE(pProp->IsMarkedForDeletion()) << "it stays";
	EXPECT_EQ(pProp->GetPhysicsObject(), nullptr);
	EXPECT_TRUE(pProp->IsEffectActive(EF_HIDDEN));
	EXPECT_EQ(pProp->GetAbsOrigin(), home);
	EXPECT_NEAR(pProp->GetNextThink(), CurrentTime() + 5.0f, 0.015f);

	// Something stands where it spawned.
	CBaseEntity *pBlocker = SpawnProp<CPhysicsProp>("prop_physics", "models/crate.mdl");
	// The blocker spawns at SpawnProp's fixed origin, which is the respawnable prop's home. It
	// needs a body here, or the check of the place would have less to meet than in the game.
	ASSERT_NE(pBlocker->GetPhysicsObject(), nullptr);
	// Stands in for the think that is due after the delay. With the place taken, the prop stays
	// hidden and sets a new think one second on, not another full RespawnTime.
	pProp->Materialize();
	EXPECT_TRUE(pProp->IsEffectActive(EF_HIDDEN));
	EXPECT_NEAR(pProp->GetNextThink(), CurrentTime() + 1.0f, 0.015f) << "tried again each second";

	const Vector away(0, 300, 100);
	pBlocker->Teleport(&away, nullptr, nullptr);
	pProp->Materialize();
	EXPECT_FALSE(pProp->IsEffectActive(EF_HIDDEN));
	ASSERT_NE(pProp->GetPhysicsObject(), nullptr) << "a fresh body";
	EXPECT_EQ(Origin(pProp->GetPhysicsObject()), home);
}

// However it breaks, by damage, by "Break" or by losing its health, a
// respawnable prop stays, hidden and without a body, at its spawn place; it
// does not break again while it waits, and comes back after its delay.
TEST_F(PhysicsPropVariantsTest, ARespawnablePropStaysToComeBackHoweverItBreaks)
{
	struct BreakCase
	{
		const char *m_pszCase;
		const char *m_pszInput;
		const char *m_pszValue;
	};
	const BreakCase cases[] = {
		{"killed by damage", nullptr, ""},
		{"the input Break", "Break", ""},
		{"the input RemoveHealth", "RemoveHealth", "500"},
	};
	for (const BreakCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		auto *pProp = SpawnProp<CPhysicsPropRespawnable>("prop_physics_respawnable", "models/crate.mdl",
														 {{"RespawnTime", "5"}});
		ASSERT_NE(pProp->GetPhysicsObject(), nullptr);
		const Vector home = pProp->GetAbsOrigin();
		const Vector moved(200, 0, 100);
		pProp->Teleport(&moved, nullptr, nullptr);
		// A null input name picks the damage path, which calls Event_Killed directly; the other
		// rows go through AcceptInput with their value as a string.
		if (c.m_pszInput)
		{
			variant_t value;
			value.SetString(AllocPooledString(c.m_pszValue));
			pProp->AcceptInput(c.m_pszInput, m_pWorld, m_pWorld, value, 0);
		}
		else
			pProp->Event_Killed(CTakeDamageInfo(m_pWorld, m_pWorld, 100.0f, 0));
		EXPECT_FALSE(pProp->IsMarkedForDeletion()) << "it stays";
		EXPECT_EQ(pProp->GetPhysicsObject(), nullptr);
		EXPECT_TRUE(pProp->IsEffectActive(EF_HIDDEN));
		EXPECT_EQ(pProp->GetAbsOrigin(), home);
		EXPECT_NEAR(pProp->GetNextThink(), CurrentTime() + 5.0f, 0.015f);

		// The clock moves on one tick so that the second break comes at a later time than the
		// first. Taking 0.015 off the current time gives the time of the first break, so the think
		// expected is still the one that break set.
		SetTick(Tick() + 1);
		variant_t none;
		pProp->AcceptInput("Break", m_pWorld, m_pWorld, none, 0);
		EXPECT_NEAR(pProp->GetNextThink(), CurrentTime() - 0.015f + 5.0f, 0.015f) << "a second break does nothing";

		pProp->Materialize();
		EXPECT_FALSE(pProp->IsEffectActive(EF_HIDDEN));
		ASSERT_NE(pProp->GetPhysicsObject(), nullptr) << "a fresh body";
		EXPECT_EQ(Origin(pProp->GetPhysicsObject()), home);
		EXPECT_FALSE(pProp->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID)) << "solid again";
		// UTIL_Remove just marks the prop; the cleanup takes it out of the list at once. The next
		// case spawns at the same origin, and a prop left there could keep its Materialize from
		// finding the place free.
		UTIL_Remove(pProp);
		gEntList.CleanupDeleteList();
	}
}

// The flame or dissolve ends with the break: the prop that comes back is
// neither burning nor dissolving, and catches fire or dissolves anew.
TEST_F(PhysicsPropVariantsTest, ARespawnablePropThatBurnedOrDissolvedComesBackWholeAndCanAgain)
{
	WriteBoxModel("torch.mdl", Vector(8, 8, 8), 20.0f, VARIANT_FLAMMABLE_DATA);
	struct EffectCase
	{
		const char *m_pszCase;
		int m_nFlag;
		// The lambdas capture nothing, so they convert to plain function pointers, and the same
		// start can be run before the break and again after the return.
		void (*m_pfnStart)(CPhysicsPropRespawnable *);
	};
	const EffectCase cases[] = {
		{"burning", FL_BURNING, [](CPhysicsPropRespawnable *pProp) { pProp->Ignite(30.0f); }},
		{"dissolving", FL_BEING_DISSOLVED,
		 [](CPhysicsPropRespawnable *pProp) { pProp->Dissolve(nullptr, CurrentTime(), false, 0); }},
	};
	for (const EffectCase &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		auto *pProp = SpawnProp<CPhysicsPropRespawnable>("prop_physics_respawnable", "models/torch.mdl",
														 {{"RespawnTime", "5"}});
		ASSERT_NE(pProp->GetPhysicsObject(), nullptr);
		c.m_pfnStart(pProp);
		ASSERT_TRUE(pProp->GetFlags() & c.m_nFlag);
		ASSERT_NE(pProp->GetEffectEntity(), nullptr);

		// No time passes between the start and this break, so the effect cannot have run out by
		// itself: a cleared flag is the work of the break.
		pProp->Event_Killed(CTakeDamageInfo(m_pWorld, m_pWorld, 100.0f, 0));
		EXPECT_FALSE(pProp->GetFlags() & c.m_nFlag) << "the effect ends with the break";
		pProp->Materialize();
		ASSERT_NE(pProp->GetPhysicsObject(), nullptr);
		EXPECT_FALSE(pProp->GetFlags() & (FL_BURNING | FL_BEING_DISSOLVED)) << "back whole";

		// A flag or effect entity left over from the first time could make the second start do
		// nothing, so the flag has to come on again.
		c.m_pfnStart(pProp);
		EXPECT_TRUE(pProp->GetFlags() & c.m_nFlag) << "it burns or dissolves again";
		UTIL_Remove(pProp);
		gEntList.CleanupDeleteList();
	}
}

TEST_F(PhysicsPropVariantsTest, ARespawnablePropWithoutADelayWaitsAMinute)
{
	// No RespawnTime key is given, so the field must hold its default of 60 seconds once the spawn
	// is done.
	auto *pProp = SpawnProp<CPhysicsPropRespawnable>("prop_physics_respawnable", "models/crate.mdl");
	EXPECT_FLOAT_EQ(pProp->m_flRespawnTime, 60.0f);
}

TEST_F(PhysicsPropVariantsTest, ASphereIsABallOfRadiusTwelveWhateverItsModel)
{
	auto *pSphere = SpawnProp<CPhysSphere>("prop_sphere", "models/crate.mdl");
	IPhysicsObject *pBody = pSphere->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	// The crate's half extents are 8, so bounds of 12 each way show that the sphere sets its own
	// size and does not take the model's.
	EXPECT_EQ(pSphere->CollisionProp()->OBBMins(), Vector(-12, -12, -12));
	EXPECT_EQ(pSphere->CollisionProp()->OBBMaxs(), Vector(12, 12, 12));
	EXPECT_EQ(pSphere->GetMoveType(), MOVETYPE_QPHYSICS);
	EXPECT_FALSE(pBody->IsAsleep());
	// The body's game data must point back to the entity, as that is how code holding just the
	// body finds its owner.
	EXPECT_EQ(pBody->GetGameData(), pSphere);
	EXPECT_TRUE(pSphere->OverridesPropData());
}

// CreatePhysics answers whether the body was made: a model without a collision
// model gives none.
TEST_F(PhysicsPropVariantsTest, CreatePhysicsAnswersWhetherTheBodyWasMade)
{
	// The model has bounds and prop data but no collision entry. The stream is a temporary and
	// closes at the end of the statement, so the text is on disk before a spawn reads it. It makes
	// no directories: models must exist by now.
	std::ofstream(m_FileSystem.GameDir() / "models" / "hollow.mdl")
		<< "{ \"mins\" \"-8 -8 0\" \"maxs\" \"8 8 16\" \"keyvalues\" \"prop_data { health 0 }\" }\n";
	struct BodyCase
	{
		const char *m_pszClass;
		const char *m_pszModel;
		bool m_bMade;
	};
	// The two hollow rows differ just in the class: the ordinary prop depends on the model's
	// collision data and gets no body, while the sphere makes its ball without it.
	const BodyCase cases[] = {
		{"prop_physics", "models/crate.mdl", true},
		{"prop_physics", "models/hollow.mdl", false},
		{"prop_sphere", "models/hollow.mdl", true},
	};
	for (const BodyCase &c : cases)
	{
		SCOPED_TRACE(std::string(c.m_pszClass) + " " + c.m_pszModel);
		auto *pProp = SpawnProp<CPhysicsProp>(c.m_pszClass, c.m_pszModel);
		ASSERT_NE(pProp, nullptr);
		ExpectCreatePhysicsAnswers(pProp, c.m_bMade);
	}
}
