// The physics prop: its body's mass and inertia from the keys, debris groups,
// motion held until a hit, damage or a pick-up frees it, its saved and
// networked fields, and what a carrier's launch switches on: sticking into
// wood, breaking on the first impact, spinning in flight and ten times the
// impact damage on the first hit; with the post-step queue that sticking uses;
// the one "OnAwakened" of a prop that starts asleep.
#include "ownedsounds.h"
#include "physicspropfixture.h"
#include "pickupcarrier.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/environment/physicsframe.h"
#include "dlls/physics/props/enablemotionfixup.h"
#include "dlls/physics/ragdolls/ragdollpropattached.h"
#include "dlls/player/qd2player.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "support/datadesclayout.h"
#include "support/expectnear.h"
#include "support/sendtablelayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Drives physics props through hand-made contacts and checks what changes during a physics step
// and what only changes after it. The usual route is to spawn a prop from keys, put it in a
// launched or held state, feed it a contact through Deliver, and let FinishStep run the work that
// contact queued. Checks placed between those two calls pin down that the body is left alone while
// the step is still running. The tests share the global physics environment, the tick and the
// input event queue, so those that count outputs clear the queue first and bodies made by hand are
// destroyed by hand.
extern SendPropTable DT_PhysicsProp;

namespace
{
// A physics prop that keeps the damage it is dealt.
class CDamageRecordingPhysicsProp : public CPhysicsProp
{
public:
	int OnTakeDamage(const CTakeDamageInfo &info) override
	{
		// The amount is stored before the base class handles it, so the record holds the damage as
		// dealt, whatever the base then does with it or with the prop's health.
		m_Damage.push_back(info.GetDamage());
		return BaseClass::OnTakeDamage(info);
	}
	std::vector<float> m_Damage;
};
ENTITY_FACTORY(test_damage_recording_prop, CDamageRecordingPhysicsProp);

// An entity that counts as a player in collisions.
class CCollidingPlayerStandIn : public CBaseEntity
{
public:
	bool IsPlayer() const override { return true; }
};
ENTITY_FACTORY(test_colliding_player, CCollidingPlayerStandIn);

// A sawblade: a thin disc-like box that sticks into walls when launched.
constexpr const char *SAWBLADE_DATA = "prop_data { health 0 } physgun_interactions { onworldimpact stick }";
// It has no interactions, so a crate neither sticks, spins nor breaks when launched and a test
// sees only the behaviour it asks for through keys.
constexpr const char *PLAIN_DATA = "prop_data { health 0 }";

// Supplies weightless props at a fixed place, so positions and velocities in the tests can be
// worked out by hand. Every model it writes gives health 0; tests that need health set it after
// the spawn.
class PhysicsPropBehaviourTest : public PhysicsPropTest
{
protected:
	void SetUp() override
	{
		// The base fixture goes first, because the lines after it already use the physics
		// environment and the model writer.
		PhysicsPropTest::SetUp();
		// Without gravity a body changes speed only through the hit under test, which lets the
		// tests compare velocities and positions with tight tolerances.
		physenv->SetGravity(Vector(0, 0, 0));
		// The mass of 20 is what later expectations build on: mass scales multiply it, and a
		// freeing hit's momentum is divided by it.
		WriteBoxModel("crate.mdl", Vector(8, 8, 8), 20.0f, PLAIN_DATA);
		WriteBoxModel("sawblade.mdl", Vector(8, 8, 1), 5.0f, SAWBLADE_DATA);
	}
	// Spawns a prop of the given model at 0 0 100. The class named must derive from CPhysicsProp,
	// since the result is cast without a check. The checks are EXPECT rather than ASSERT because
	// gtest's fatal assertions can't be used in a function that returns a value.
	CPhysicsProp *Prop(const char *pszModel, EntityKeys extra = {}, const char *pszClass = "prop_physics")
	{
		CBaseEntity *pEntity = CreateEntityByName(pszClass);
		EXPECT_NE(pEntity, nullptr);
		pEntity->KeyValue("model", pszModel);
		pEntity->KeyValue("origin", "0 0 100");
		// The extra keys come after the model and origin but before the spawn, so the spawn sees
		// all of them.
		for (const auto &[pszKey, pszValue] : extra)
			pEntity->KeyValue(pszKey, pszValue);
		DispatchSpawn(pEntity);
		auto *pProp = static_cast<CPhysicsProp *>(pEntity);
		EXPECT_NE(pProp->GetPhysicsObject(), nullptr) << pszModel;
		return pProp;
	}
	// A spike let go by the world a moment ago: it impales what it meets point first.
	CPhysicsProp *LaunchedSpike()
	{
		WriteBoxModel("spike.mdl", Vector(8, 1, 1), 4.0f,
					  "prop_data { health 0 } physgun_interactions { onfirstimpact impale }");
		// Spawn flag 2 turns impact damage off, so what a spike does to its target comes from the
		// impaling alone.
		CPhysicsProp *pSpike = Prop("models/spike.mdl", {{"spawnflags", "2"}});
		// These two fields stand in for a real launch: an attacker and a fresh influence time are
		// enough to make the spike impale, with no carrier involved. The time is set to now
		// because an influence 3 seconds old no longer counts.
		pSpike->m_hPhysicsAttacker = m_pWorld;
		pSpike->m_flLastPhysicsInfluenceTime = CurrentTime();
		return pSpike;
	}
};
} // namespace

TEST_F(PhysicsPropBehaviourTest, TheKeysScaleMassAndInertiaWithTheInertiaNeverBelowHalf)
{
	// The reference comes from a prop without scale keys, so the test compares ratios and needn't
	// know how the engine works out a box's inertia.
	const Vector baseInertia = Prop("models/crate.mdl")->GetPhysicsObject()->GetInertia();
	struct ScaleCase
	{
		const char *pszMassScale;
		const char *pszInertiaScale;
		float flMass;
		float flInertiaFactor;
	};
	// A scale of 0 counts as not set and leaves mass and inertia as they were. An inertia scale of
	// 0.1 is raised to 0.5, the same factor that an explicit 0.5 gives.
	for (const ScaleCase &c : {ScaleCase{"0", "0", 20.0f, 1.0f}, ScaleCase{"2", "3", 40.0f, 3.0f},
							   ScaleCase{"0.5", "0.1", 10.0f, 0.5f}, ScaleCase{"1", "0.5", 20.0f, 0.5f}})
	{
		SCOPED_TRACE(std::string(c.pszMassScale) + " / " + c.pszInertiaScale);
		CPhysicsProp *pProp =
			Prop("models/crate.mdl", {{"massscale", c.pszMassScale}, {"inertiascale", c.pszInertiaScale}});
		IPhysicsObject *pBody = pProp->GetPhysicsObject();
		EXPECT_FLOAT_EQ(pBody->GetMass(), c.flMass);
		// The inertia grows with the mass as well as with its own scale.
		const Vector inertia = pBody->GetInertia();
		// For scales 2 and 3 this is 40 / 20 * 3 = 6 times the plain inertia; for 0.5 and 0.1 it
		// is 10 / 20 * 0.5 = 0.25.
		const float expected = c.flMass / 20.0f * c.flInertiaFactor;
		EXPECT_NEAR(inertia.x / baseInertia.x, expected, 0.001f);
		EXPECT_NEAR(inertia.z / baseInertia.z, expected, 0.001f);
	}
}

TEST_F(PhysicsPropBehaviourTest, DebrisFlagsChooseTheCollisionGroup)
{
	struct DebrisCase
	{
		const char *pszSpawnFlags;
		int group;
	};
	// 4100 is 4096 + 4. The 4096 bit alone changes nothing; it only picks another group for a prop
	// that already has the debris bit 4.
	for (const DebrisCase &c : {DebrisCase{"0", COLGROUP_ANY}, DebrisCase{"4", COLGROUP_DEBRIS},
								DebrisCase{"4100", 2}, DebrisCase{"4096", COLGROUP_ANY}})
	{
		SCOPED_TRACE(c.pszSpawnFlags);
		EXPECT_EQ(Prop("models/crate.mdl", {{"spawnflags", c.pszSpawnFlags}})->GetCollisionGroup(), c.group);
	}
}

TEST_F(PhysicsPropBehaviourTest, AHitFreesAForceHeldPropOnlyWhenMassTimesSpeedReachesTheThreshold)
{
	struct ForceCase
	{
		const char *pszWhat;
		float flMass;
		float flSpeed;
		const char *pszOtherClass;
		const char *pszSpawnFlags;
		bool bFreed;
	};
	for (const ForceCase &c : {
			 // With the threshold at 1000, 50 * 25 = 1250 frees the prop and 50 * 19 = 950 does
			 // not. The player cases reach 100 * 200 = 20000, so only flag 1024 can be what holds
			 // the prop there, and the last case shows that the flag leaves other bodies alone.
			 ForceCase{"50 kg at 25 u/s", 50.0f, 25.0f, nullptr, "0", true},
			 ForceCase{"50 kg at 19 u/s", 50.0f, 19.0f, nullptr, "0", false},
			 ForceCase{"a player with the flag", 100.0f, 200.0f, "test_colliding_player", "1024", false},
			 ForceCase{"a player without it", 100.0f, 200.0f, "test_colliding_player", "0", true},
			 ForceCase{"a body with the flag", 50.0f, 25.0f, nullptr, "1024", true},
		 })
	{
		SCOPED_TRACE(c.pszWhat);
		CPhysicsProp *pProp =
			Prop("models/crate.mdl", {{"forcetoenablemotion", "1000"}, {"spawnflags", c.pszSpawnFlags}});
		IPhysicsObject *pBody = pProp->GetPhysicsObject();
		// The force key alone must hold the prop from its spawn on; without this check a prop that
		// was never held would pass as freed.
		ASSERT_FALSE(pBody->IsMotionEnabled());
		IPhysicsObject *pOther = LooseBody(Vector(-40, 0, 108), c.flMass);
		// Most cases need only a body, so the other entity stays null and the prop has to cope
		// with a contact that has no entity on the far side.
		CBaseEntity *pOtherEntity = c.pszOtherClass ? CreateEntityByName(c.pszOtherClass) : nullptr;
		Deliver(pProp, Hit(pProp, pOther, pOtherEntity, Vector(c.flSpeed, 0, 0), Vector(1, 0, 0), m_iMetal));
		FinishStep();
		EXPECT_EQ(pBody->IsMotionEnabled(), c.bFreed);
		// Freeing clears the threshold, so the prop counts as an ordinary one from then on. A hit
		// that is too weak leaves it at 1000, and weak hits don't add up.
		EXPECT_EQ(pProp->m_flForceToEnableMotion, c.bFreed ? 0.0f : 1000.0f);
		physenv->DestroyObject(pOther);
	}
}

TEST_F(PhysicsPropBehaviourTest, AFreeingHitPassesTheOthersMomentumOnAfterTheStep)
{
	CPhysicsProp *pProp = Prop("models/crate.mdl", {{"forcetoenablemotion", "1000"}, {"spawnflags", "2"}});
	IPhysicsObject *pBody = pProp->GetPhysicsObject();
	IPhysicsObject *pOther = LooseBody(Vector(-40, 0, 108), 50.0f);
	// The other body runs into the still prop.
	gamephyscontact_t event = Hit(pProp, pOther, nullptr, Vector(100, 0, 0), Vector(1, 0, 0), m_iMetal);
	// Hit fills in the velocity for slot 0, the prop. Here the prop stands still and the other
	// body moves, so the value goes over to slot 1 before slot 0 is zeroed; the other way round
	// would lose it.
	event.preVelocity[1] = event.preVelocity[0];
	event.preVelocity[0] = Vector(0, 0, 0);
	Deliver(pProp, event);
	Vector velocity;
	pBody->GetVelocity(&velocity, nullptr);
	EXPECT_EQ(velocity, Vector(0, 0, 0)) << "nothing moves inside the step";
	FinishStep();
	pBody->GetVelocity(&velocity, nullptr);
	// 50 kg at 100 u/s on a 20 kg body.
	EXPECT_NEAR(velocity.x, 250.0f, 1.0f);
	physenv->DestroyObject(pOther);
}

TEST_F(PhysicsPropBehaviourTest, AFreeingHitTakesTheSpinOfTheOtherBodyAtTheContact)
{
	CPhysicsProp *pProp = Prop("models/crate.mdl", {{"forcetoenablemotion", "1000"}, {"spawnflags", "2"}});
	IPhysicsObject *pBody = pProp->GetPhysicsObject();
	IPhysicsObject *pOther = LooseBody(Vector(-40, 0, 108), 50.0f);
	// The other body, turned a quarter about z, spins half a turn a second about
	// the world's x axis and meets the prop 10 units above its mass centre.
	pOther->SetPosition(Vector(-40, 0, 108), QAngle(0, 90, 0), true);
	gamephyscontact_t event = Hit(pProp, pOther, nullptr, Vector(100, 0, 0), Vector(1, 0, 0), m_iMetal);
	event.preVelocity[1] = event.preVelocity[0];
	event.preVelocity[0] = Vector(0, 0, 0);
	// The spin is given in degrees about the world's axes. The quarter turn tells the two frames
	// apart: read in the body's own frame, this spin would lie along world y and push the contact
	// point along x, not y.
	event.preAngularVelocity[1] = AngularImpulse(180, 0, 0);
	Vector massCentre;
	// The lever arm is measured from the mass centre, not the origin, so the contact point is
	// placed relative to the mass centre in world space.
	pOther->LocalToWorld(&massCentre, pOther->GetMassCenterLocalSpace());
	event.contactPoint = massCentre + Vector(0, 0, 10);
	Deliver(pProp, event);
	FinishStep();
	Vector velocity;
	pBody->GetVelocity(&velocity, nullptr);
	// The contact point moves at 100 along x plus pi x 10 against y: 50 kg on 20 kg.
	EXPECT_NEAR(velocity.x, 250.0f, 1.0f);
	// 180 degrees a second is pi radians a second, and at 10 units that moves the contact at about
	// 31.4 against y. Scaled by 50 / 20 = 2.5, the prop gets about -78.5.
	EXPECT_NEAR(velocity.y, -2.5f * 10.0f * 3.14159f, 1.0f);
	physenv->DestroyObject(pOther);
}

TEST_F(PhysicsPropBehaviourTest, DamageFreesAHeldPropOnceHealthDropsBelowTheThreshold)
{
	CPhysicsProp *pProp = Prop("models/crate.mdl", {{"damagetoenablemotion", "20"}});
	// Health and damage mode are set by hand after the spawn, because the crate's own prop data
	// gives it health 0.
	pProp->SetHealth(100);
	pProp->SetTakeDamage(DAMAGEMODE_FULL);
	// Past the spawning tick, whose damage never destroys a prop.
	SetTick(Tick() + 1);
	IPhysicsObject *pBody = pProp->GetPhysicsObject();
	ASSERT_FALSE(pBody->IsMotionEnabled());
	// 100 - 70 leaves 30, still above the threshold of 20, so the prop stays held. The next 15
	// leave 15, below it, and free the prop.
	pProp->TakeDamage(CTakeDamageInfo(m_pWorld, m_pWorld, 70.0f, 0));
	EXPECT_FALSE(pBody->IsMotionEnabled()) << "health 30";
	pProp->TakeDamage(CTakeDamageInfo(m_pWorld, m_pWorld, 15.0f, 0));
	EXPECT_TRUE(pBody->IsMotionEnabled()) << "health 15";
	// Like the force threshold, this one is cleared once it has done its work.
	EXPECT_EQ(pProp->m_damageToEnableMotion, 0);
}

TEST_F(PhysicsPropBehaviourTest, EachBurnOfABurningPropRefreshesOneWarningWhereItIsHeaded)
{
	// The sound list has to exist before the first burn, as the warnings are read back from it;
	// the test shuts it down again at its end.
	ASSERT_TRUE(CSoundEnt::InitSoundEnt());
	CPhysicsProp *pProp = Prop("models/crate.mdl");
	pProp->SetHealth(1000);
	pProp->SetTakeDamage(DAMAGEMODE_FULL);
	// The flag alone makes the prop count as burning, so no fire entity is needed that could deal
	// damage or make sounds of its own.
	pProp->AddFlag(FL_BURNING);
	SetTick(Tick() + 1);
	const int fireBurn = 0x8 | 0x10000000;
	// Three burns of 1 barely touch the 1000 health, so the prop survives and each burn gets the
	// chance to add a second record.
	for (int burn = 0; burn < 3; ++burn)
		pProp->TakeDamage(CTakeDamageInfo(m_pWorld, m_pWorld, 1.0f, fireBurn));
	const std::vector<CSound> warnings = SoundsOwnedBy(pProp);
	ASSERT_EQ(warnings.size(), 1u) << "the prop's own channel keeps one record however often it burns";
	EXPECT_EQ(warnings[0].m_iType, SOUND_DANGER);
	EXPECT_EQ(warnings[0].m_iVolume, 256);
	CSoundEnt::ShutdownSoundEnt();
}

TEST_F(PhysicsPropBehaviourTest, ALaunchedSawbladeSticksEightUnitsIntoWoodAfterTheStep)
{
	struct StickCase
	{
		const char *pszWhat;
		Vector velocity;
		bool bWood;
		bool bSticks;
	};
	// Only the first case sticks, and each other case spoils one condition. The glancing velocity
	// is still about 1188 units a second long, close to the 1200 that sticks, but only 300 of it
	// goes along the normal, so it fails on its angle and not on its speed.
	for (const StickCase &c : {
			 StickCase{"head-on into wood", Vector(1200, 0, 0), true, true},
			 StickCase{"head-on into metal", Vector(1200, 0, 0), false, false},
			 StickCase{"too slow", Vector(900, 0, 0), true, false},
			 StickCase{"glancing", Vector(300, 1150, 0), true, false},
		 })
	{
		SCOPED_TRACE(c.pszWhat);
		CPhysicsProp *pBlade = Prop("models/sawblade.mdl");
		IPhysicsObject *pBody = pBlade->GetPhysicsObject();
		CPickupCarrier carrier;
		ASSERT_TRUE(carrier.PickUp(pBlade));
		carrier.Launch(c.velocity);
		// The launch sets this mark, which the first contact uses up; without it the contact below
		// would be an ordinary hit.
		ASSERT_TRUE(pBlade->m_bFirstCollisionAfterLaunch);
		// Taken after the launch, since being picked up may itself affect the body; the 8 units
		// are counted from here.
		const Vector before = Origin(pBody);
		IPhysicsObject *pWall = Wall(Vector(40, 0, 100));
		Deliver(pBlade, Hit(pBlade, pWall, m_pWorld, c.velocity, Vector(1, 0, 0), c.bWood ? m_iWood : m_iMetal));
		EXPECT_EQ(Origin(pBody), before) << "nothing moves inside the step";
		EXPECT_TRUE(pBody->IsMotionEnabled());
		FinishStep();
		// The mark goes with the first hit whether or not the blade sticks, so a blade that met
		// metal first gets no second try at wood.
		EXPECT_FALSE(pBlade->m_bFirstCollisionAfterLaunch);
		EXPECT_EQ(!pBody->IsMotionEnabled(), c.bSticks);
		// A stuck blade has its motion turned off, so it also gets the flag that lets a later
		// pick-up turn it on again. Without that flag it could be grabbed but would stay fixed.
		EXPECT_EQ(pBlade->HasSpawnFlags(CPhysicsProp::kPhysPropFlagEnableOnPickup), c.bSticks);
		EXPECT_EQ(pBlade->FindMotionFixup() != nullptr, c.bSticks);
		if (c.bSticks)
		{
			Vector direction = c.velocity;
			VectorNormalize(direction);
			// The blade is moved along its flight, not along the wall's normal. For 1200 0 0 that
			// is 8 units further along x.
			ExpectNear(Origin(pBody), before + direction * 8.0f, 0.01f);
			EXPECT_EQ(pBlade->GetCollisionGroup(), COLGROUP_DEBRIS);
			// The fixup child keeps the place from before the push into the wall, so that a
			// pick-up can put the blade back there.
			ExpectNear(pBlade->FindMotionFixup()->GetAbsOrigin(), before, 0.01f);
		}
		physenv->DestroyObject(pWall);
	}
}

TEST_F(PhysicsPropBehaviourTest, PickingAStuckBladeUpFreesItWhereItHit)
{
	CPhysicsProp *pBlade = Prop("models/sawblade.mdl", {{"OnPhysGunPickup", "watcher,Use,,0,-1"}});
	IPhysicsObject *pBody = pBlade->GetPhysicsObject();
	CPickupCarrier carrier;
	ASSERT_TRUE(carrier.PickUp(pBlade));
	// The first pick-up already fired OnPhysGunPickup, so the queue is emptied here; what is
	// counted at the end then belongs to the second pick-up alone.
	g_InputEventQueue.Clear();
	carrier.Launch(Vector(1200, 0, 0));
	const Vector hitAt = Origin(pBody);
	IPhysicsObject *pWall = Wall(Vector(40, 0, 100));
	Deliver(pBlade, Hit(pBlade, pWall, m_pWorld, Vector(1200, 0, 0), Vector(1, 0, 0), m_iWood));
	FinishStep();
	ASSERT_FALSE(pBody->IsMotionEnabled());

	ASSERT_TRUE(carrier.PickUp(pBlade));
	EXPECT_TRUE(pBody->IsMotionEnabled());
	// The blade comes back out of the wood to where it hit. The fixup that held this place is used
	// up, and the debris group gives way to one that can still be touched.
	ExpectNear(Origin(pBody), hitAt, 0.01f);
	EXPECT_EQ(pBlade->FindMotionFixup(), nullptr);
	EXPECT_EQ(pBlade->GetCollisionGroup(), COLGROUP_TOUCHABLE_DEBRIS);
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"watcher.Use"});
	physenv->DestroyObject(pWall);
}

TEST_F(PhysicsPropBehaviourTest, AHeldPropIsTakenWithoutBeingFreedUnlessItsFlagSaysSo)
{
	struct HeldCase
	{
		const char *pszSpawnFlags;
		bool bFreed;
	};
	// Flag 8 holds the prop, and 72 is 64 + 8, where the 64 lets a pick-up free it.
	for (const HeldCase &c : {HeldCase{"8", false}, HeldCase{"72", true}})
	{
		SCOPED_TRACE(c.pszSpawnFlags);
		g_InputEventQueue.Clear();
		CPhysicsProp *pProp = Prop("models/crate.mdl", {{"spawnflags", c.pszSpawnFlags},
														{"OnPhysGunPickup", "picked,Use,,0,-1"},
														{"OnMotionEnabled", "freed,Use,,0,-1"}});
		CPickupCarrier carrier;
		ASSERT_TRUE(carrier.PickUp(pProp));
		EXPECT_EQ(pProp->GetPhysicsObject()->IsMotionEnabled(), c.bFreed);
		// The order counts: the prop is freed before the pick-up is reported. A prop that stays
		// held reports nothing at all, though the carrier's PickUp still succeeds.
		const std::vector<std::string> expected =
			c.bFreed ? std::vector<std::string>{"freed.Use", "picked.Use"} : std::vector<std::string>{};
		EXPECT_EQ(PendingEvents(), expected);
	}
}

TEST_F(PhysicsPropBehaviourTest, ALaunchedPropDealsTenTimesTheDamageOnItsFirstHitOnly)
{
	struct LaunchCase
	{
		const char *pszWhat;
		bool bThrownFirst;
		bool bLaunched;
		const char *pszSpawnFlags;
		std::vector<float> factors;
	};
	for (const LaunchCase &c : {
			 LaunchCase{"launched", false, true, "0", {10.0f, 1.0f}},
			 LaunchCase{"thrown, still moving, then launched", true, true, "0", {1.0f, 1.0f}},
			 LaunchCase{"never launched", false, false, "0", {1.0f, 1.0f}},
			 LaunchCase{"launched without impact damage", false, true, "2", {}},
		 })
	{
		SCOPED_TRACE(c.pszWhat);
		auto *pProp = static_cast<CDamageRecordingPhysicsProp *>(
			Prop("models/crate.mdl", {{"spawnflags", c.pszSpawnFlags}}, "test_damage_recording_prop"));
		// Fixed at 1 so the damage doesn't hang on the model's own setting; the test only compares
		// one hit with the other.
		pProp->m_impactEnergyScale = 1.0f;
		CPickupCarrier carrier;
		if (c.bThrownFirst)
		{
			ASSERT_TRUE(carrier.PickUp(pProp));
			carrier.Throw(Vector(500, 0, 0));
		}
		if (c.bLaunched)
		{
			ASSERT_TRUE(carrier.PickUp(pProp));
			carrier.Launch(Vector(500, 0, 0));
		}
		IPhysicsObject *pWall = Wall(Vector(40, 0, 100));
		// The same contact is delivered twice, so the only thing that can change the damage
		// between the hits is the launch state of the prop.
		const gamephyscontact_t event = Hit(pProp, pWall, m_pWorld, Vector(500, 0, 0), Vector(1, 0, 0), m_iWood);
		Deliver(pProp, event);
		FinishStep();
		Deliver(pProp, event);
		FinishStep();
		// The count is checked before anything is read, since flag 2 leaves the record empty and
		// back() must not be called on an empty vector.
		ASSERT_EQ(pProp->m_Damage.size(), c.factors.size());
		if (c.factors.empty())
			continue;
		// The last hit is always an ordinary one with factor 1, so it serves as the unit. A
		// launched prop must then have recorded ten times this on its first hit.
		const float normal = pProp->m_Damage.back() / c.factors.back();
		EXPECT_GT(normal, 0.0f);
		for (size_t i = 0; i < c.factors.size(); ++i)
			EXPECT_FLOAT_EQ(pProp->m_Damage[i], normal * c.factors[i]) << i;
		physenv->DestroyObject(pWall);
	}
}

TEST_F(PhysicsPropBehaviourTest, ALaunchMarksTheBodyUntilTheThinkAfterItsFirstCollision)
{
	WriteBoxModel("spinner.mdl", Vector(8, 8, 1), 5.0f,
				  "prop_data { health 0 } physgun_interactions { onlaunch spin_zaxis }");
	CPhysicsProp *pProp = Prop("models/spinner.mdl");
	IPhysicsObject *pBody = pProp->GetPhysicsObject();
	// This holds before any launch, so it comes from the model's spin interaction and not from the
	// carrier.
	EXPECT_TRUE(pBody->GetGameFlags() & PHYSGAME_ANGULAR_DAMAGE) << "its spin counts in its damage";
	CPickupCarrier carrier;
	ASSERT_TRUE(carrier.PickUp(pProp));
	carrier.Launch(Vector(500, 0, 0));
	Vector velocity;
	AngularImpulse spin;
	pBody->GetVelocity(&velocity, &spin);
	EXPECT_NEAR(spin.z, 5000.0f, 1.0f);
	EXPECT_TRUE(pBody->GetGameFlags() & PHYSGAME_THROWN_BY_PLAYER);

	IPhysicsObject *pWall = Wall(Vector(40, 0, 100));
	Deliver(pProp, Hit(pProp, pWall, m_pWorld, Vector(500, 0, 0), Vector(1, 0, 0), m_iWood));
	FinishStep();
	EXPECT_TRUE(pBody->GetGameFlags() & PHYSGAME_THROWN_BY_PLAYER) << "until the think";
	// The collision only schedules the clearing, for the current time. No thinks run in this test,
	// so the mark is still there to be checked and the think is called by hand below.
	EXPECT_EQ(pProp->GetNextThink(CPhysicsProp::CLEAR_FLAGS_CONTEXT), CurrentTime());
	pProp->ClearFlagsThink();
	EXPECT_FALSE(pBody->GetGameFlags() & PHYSGAME_THROWN_BY_PLAYER);
	physenv->DestroyObject(pWall);
}

TEST_F(PhysicsPropBehaviourTest, APropThatBreaksOnFirstImpactBreaksOnlyOnTheFirstHitAfterALaunch)
{
	WriteBoxModel("vase.mdl", Vector(4, 4, 8), 2.0f,
				  "prop_data { health 0 } physgun_interactions { onfirstimpact break damage none }");
	// With impact damage off by flag 2, whatever the recorder holds can only have come from the
	// breaking.
	auto *pVase = static_cast<CDamageRecordingPhysicsProp *>(
		Prop("models/vase.mdl", {{"spawnflags", "2"}}, "test_damage_recording_prop"));
	pVase->SetHealth(25);
	IPhysicsObject *pWall = Wall(Vector(40, 0, 100));
	const gamephyscontact_t event = Hit(pVase, pWall, m_pWorld, Vector(500, 0, 0), Vector(1, 0, 0), m_iWood);
	// A contact before any launch has to leave the vase whole; the very same event breaks it once
	// it has been launched.
	Deliver(pVase, event);
	FinishStep();
	EXPECT_TRUE(pVase->m_Damage.empty()) << "not launched";

	CPickupCarrier carrier;
	ASSERT_TRUE(carrier.PickUp(pVase));
	carrier.Launch(Vector(500, 0, 0));
	Deliver(pVase, event);
	EXPECT_TRUE(pVase->m_Damage.empty()) << "its whole health waits for the end of the step";
	FinishStep();
	// Breaking is dealt as damage equal to the whole health, here 25, and goes through
	// OnTakeDamage like other damage.
	EXPECT_EQ(pVase->m_Damage, std::vector<float>{25.0f});
	// The launch mark is used up by now, so a repeat of the contact must add nothing to the
	// record.
	Deliver(pVase, event);
	FinishStep();
	EXPECT_EQ(pVase->m_Damage.size(), 1u);
	physenv->DestroyObject(pWall);
}

TEST_F(PhysicsPropBehaviourTest, ThePlayersCarryRefusesWhatItMayNotTake)
{
	struct CarryCase
	{
		const char *pszWhat;
		const char *pszSpawnFlags;
		bool bNoPickupEFlag;
		bool bCarriable;
	};
	for (const CarryCase &c : {
			 CarryCase{"a plain crate", "0", false, true},
			 CarryCase{"motion disabled", "8", false, false},
			 CarryCase{"pick-up prevented", "512", false, false},
			 CarryCase{"debris", "4", false, false},
			 CarryCase{"refused the player's tool", "0", true, false},
		 })
	{
		SCOPED_TRACE(c.pszWhat);
		CPhysicsProp *pProp = Prop("models/crate.mdl", {{"spawnflags", c.pszSpawnFlags}});
		if (c.bNoPickupEFlag)
			pProp->AddEFlags(ENTFLAG_NO_PLAYER_PICKUP);
		EXPECT_EQ(CanPickupPhysicsObject(pProp, 35.0f, 128.0f), c.bCarriable);
		// The use capability has to agree with the carry check in every row, so a player isn't
		// offered a use that the carry would then refuse.
		EXPECT_EQ((pProp->ObjectCaps() & FCAP_USE_ON_PRESS) != 0, c.bCarriable);
	}
	// 264 is 256 + 8. Flag 8 alone takes the use capability away, as the table shows, and the 256
	// brings it back without making the prop carriable.
	CPhysicsProp *pUsable = Prop("models/crate.mdl", {{"spawnflags", "264"}});
	EXPECT_TRUE(pUsable->ObjectCaps() & FCAP_USE_ON_PRESS) << "usable though it cannot be carried";
}

TEST_F(PhysicsPropBehaviourTest, AnOverridePropKeepsItsClassUntilPropDataIsApplied)
{
	EXPECT_STREQ(Prop("models/crate.mdl", {}, "prop_physics_override")->GetClassname(), "prop_physics");
	EXPECT_STREQ(Prop("models/crate.mdl", {}, "physics_prop")->GetClassname(), "prop_physics");
	CPhysicsProp *pPlain = Prop("models/crate.mdl");
	EXPECT_FALSE(pPlain->OverridesPropData());
	// This one is deliberately not spawned: spawning renames it to prop_physics, as the first
	// check shows, so the override can only be asked for while the class name it was created with
	// still stands.
	CBaseEntity *pOverride = CreateEntityByName("prop_physics_override");
	EXPECT_TRUE(static_cast<CPhysicsProp *>(pOverride)->OverridesPropData());
}

// A prop that starts asleep fires "OnAwakened" (itself activator and caller)
// at the first physics frame that finds its body awake, and never again
// however often it sleeps and wakes; a prop that starts awake never fires it.
TEST_F(PhysicsPropBehaviourTest, AStartAsleepPropFiresOnAwakenedOnceWhenFirstWoken)
{
	// Each round moves the tick on by one and runs a whole physics frame, because the awakening is
	// noticed by the frame and not by the input that wakes the body.
	const auto frames = [this](int count) {
		for (int i = 0; i < count; ++i)
		{
			SetTick(Tick() + 1);
			PhysFrame(0.015f);
		}
	};
	struct Case
	{
		const char *pszSpawnFlags;
		int awakenings;
	};
	for (const Case &c : {Case{"1", 1}, Case{"0", 0}})
	{
		SCOPED_TRACE(c.pszSpawnFlags);
		g_InputEventQueue.Clear();
		CPhysicsProp *pProp =
			Prop("models/crate.mdl", {{"spawnflags", c.pszSpawnFlags}, {"OnAwakened", "log,Woke,,0,-1"}});
		IPhysicsObject *pBody = pProp->GetPhysicsObject();
		EXPECT_EQ(pBody->IsAsleep(), c.awakenings == 1);
		// Frames have to pass with the body asleep, or an output that fires on any first frame
		// would go unnoticed.
		frames(5);
		if (c.awakenings == 1)
		{
			EXPECT_TRUE(PendingEvents().empty()) << "still asleep";
			EXPECT_TRUE(pProp->HasSpawnFlags(CPhysicsProp::kPhysPropFlagStartAsleep));
		}

		Fire(pProp, "Wake");
		frames(10);
		EXPECT_TRUE(pProp->m_bAwake);
		// A second round of sleeping and waking, with a push so that the body really moves. An
		// output that isn't limited to once would show up as a second event in the count below.
		Fire(pProp, "Sleep");
		frames(3);
		Fire(pProp, "Wake");
		Push(pBody, Vector(0, 0, 50));
		frames(10);
		EXPECT_FALSE(pProp->HasSpawnFlags(CPhysicsProp::kPhysPropFlagStartAsleep));
		const std::vector<std::string> events = PendingEvents();
		EXPECT_EQ(static_cast<int>(events.size()), c.awakenings);
		// For the prop that started awake the queue is empty and there is no first event, so the
		// details are only checked when one exists.
		if (const EventQueuePrioritizedEvent_t *pEvent = g_InputEventQueue.GetFirstEvent())
		{
			EXPECT_EQ(events.front(), "log.Woke");
			EXPECT_EQ(pEvent->m_pActivator.Get(), pProp);
			EXPECT_EQ(pEvent->m_pCaller.Get(), pProp);
		}
		UTIL_Remove(pProp);
		g_InputEventQueue.Clear();
	}
}

TEST_F(PhysicsPropBehaviourTest, ItsSavedFieldsAndNetworkTableAreLaidOutInOrder)
{
	// The field map belongs to the class, so an entity that was never spawned is enough to read
	// it.
	const datadescmap_t *pMap = CreateEntityByName("prop_physics")->GetDataDescMap();
	ASSERT_NE(pMap, nullptr);
	EXPECT_STREQ(pMap->m_pszClassName, "CPhysicsProp");
	// A field added to or dropped from the saved ones changes this count, so such a change has to
	// be made here as well.
	EXPECT_EQ(pMap->m_nEntries, 20);
	ExpectSendTableLayout(DT_PhysicsProp, "DT_PhysicsProp",
						  std::vector<SendPropCase>{{"baseclass", SENDPROP_DATATABLE, 0, 0},
													{"m_bAwake", SENDPROP_INT, 1, SENDFLAG_UNSIGNED}});
}

TEST_F(PhysicsPropBehaviourTest, WorkAfterTheStepRunsAtOnceOutsideItAndIsDroppedForAGoneEntity)
{
	CPhysicsProp *pKept = Prop("models/crate.mdl");
	CPhysicsProp *pGone = Prop("models/crate.mdl");
	std::vector<CBaseEntity *> ran;
	const auto record = [&ran](CBaseEntity *pEntity) { ran.push_back(pEntity); };
	PhysCallbackAfterStep(pKept, record);
	EXPECT_EQ(ran, std::vector<CBaseEntity *>{pKept}) << "no step runs";
	ran.clear();
	{
		// The scope makes the code believe a physics step is running, which is what turns the
		// immediate call into a queued one.
		CCollisionEvent::CCallbackScope scope(PhysCollisionEvents());
		PhysCallbackAfterStep(pKept, record);
		PhysCallbackAfterStep(pGone, record);
	}
	EXPECT_TRUE(ran.empty());
	// The entity goes away after its work was queued but before the queue runs. The callback must
	// then be skipped, as it would otherwise be handed an entity that is on its way out.
	UTIL_Remove(pGone);
	FinishStep();
	EXPECT_EQ(ran, std::vector<CBaseEntity *>{pKept});
}

namespace
{
// A character a launched spike may run into.
class CImpaleTargetStandIn : public CBaseAnimating
{
public:
	// Being an NPC is what makes a spike pin a ragdoll in its place rather than stick into it like
	// a wall.
	bool IsNPC() const override { return true; }
};
ENTITY_FACTORY(test_impale_target, CImpaleTargetStandIn);

// The same character with a model of limbs a trace meets through its hitboxes.
class CLimbedImpaleTarget : public CImpaleTargetStandIn
{
public:
	void Spawn() override
	{
		// Set up by hand so the target has a real model; it is precached first, as the engine
		// expects of a model before it is set.
		PrecacheModel(STRING(GetModelName()));
		SetModel(STRING(GetModelName()));
		SetSolid(SOLIDTYPE_BOX);
		// The flag has traces tested against the hitboxes instead of the plain box, so a trace can
		// tell which limb it met.
		CollisionProp()->AddSolidFlags(SOLIDFLAG_CUSTOM_RAY_TEST);
	}
};
ENTITY_FACTORY(test_impale_limbed_target, CLimbedImpaleTarget);
} // namespace

TEST_F(PhysicsPropBehaviourTest, ASpikeRecentlyLetGoImpalesOnlyWhatItMeetsPointFirst)
{
	WriteBoxModel("spike.mdl", Vector(8, 1, 1), 4.0f,
				  "prop_data { health 0 } physgun_interactions { onfirstimpact impale }");
	struct ImpaleCase
	{
		const char *pszWhat;
		Vector velocity;
		Vector normal;
		float flAttackerAge;
		bool bSticks;
	};
	for (const ImpaleCase &c : {
			 // The angled normal meets the flight at 0.6 instead of 1. The slow case moves at
			 // about 1273 overall but only at 900 along its point, which shows that the speed
			 // along the point decides. The last case differs from the first in nothing but the
			 // age of the influence.
			 ImpaleCase{"point first into a wall", Vector(1200, 0, 0), Vector(1, 0, 0), 0.5f, true},
			 ImpaleCase{"into a wall at an angle", Vector(1200, 0, 0), Vector(0.6f, 0.8f, 0), 0.5f, false},
			 ImpaleCase{"too slow along its point", Vector(900, 900, 0), Vector(1, 0, 0), 0.5f, false},
			 ImpaleCase{"let go too long ago", Vector(1200, 0, 0), Vector(1, 0, 0), 3.0f, false},
		 })
	{
		SCOPED_TRACE(c.pszWhat);
		CPhysicsProp *pSpike = Prop("models/spike.mdl", {{"spawnflags", "2"}});
		pSpike->m_hPhysicsAttacker = m_pWorld;
		pSpike->m_flLastPhysicsInfluenceTime = CurrentTime() - c.flAttackerAge;
		IPhysicsObject *pWall = Wall(Vector(40, 0, 100));
		Deliver(pSpike, Hit(pSpike, pWall, m_pWorld, c.velocity, c.normal, m_iWood));
		EXPECT_TRUE(pSpike->GetPhysicsObject()->IsMotionEnabled()) << "nothing happens inside the step";
		FinishStep();
		EXPECT_EQ(!pSpike->GetPhysicsObject()->IsMotionEnabled(), c.bSticks);
		physenv->DestroyObject(pWall);
	}
}

TEST_F(PhysicsPropBehaviourTest, ASpikeImpalingACharacterPinsARagdollAndASlowHitLetsItGo)
{
	CPhysicsProp *pSpike = LaunchedSpike();
	CBaseEntity *pTarget = SpawnWithKeys("test_impale_target", {{"origin", "40 0 100"}});
	IPhysicsObject *pTargetBody = Wall(Vector(40, 0, 100));
	Deliver(pSpike, Hit(pSpike, pTargetBody, pTarget, Vector(1200, 0, 0), Vector(1, 0, 0), m_iWood));
	FinishStep();
	// The character gives way to a ragdoll hanging from the spike.
	EXPECT_TRUE(pTarget->IsMarkedForDeletion());
	EXPECT_TRUE(pSpike->HasSpawnFlags(CPhysicsProp::kPhysPropFlagHasAttachedRagdolls));
	// The ragdoll is found as the spike's first child, which also proves that it is attached to
	// the spike and not merely created near it.
	auto *pRagdoll = dynamic_cast<CRagdollPropAttached *>(pSpike->FirstMoveChild());
	ASSERT_NE(pRagdoll, nullptr);
	EXPECT_FALSE(pRagdoll->m_bShouldDetach);

	// A slow hit lets go of whatever was pinned.
	Deliver(pSpike, Hit(pSpike, pTargetBody, pTarget, Vector(100, 0, 0), Vector(1, 0, 0), m_iWood));
	FinishStep();
	EXPECT_FALSE(pSpike->HasSpawnFlags(CPhysicsProp::kPhysPropFlagHasAttachedRagdolls));
	EXPECT_TRUE(pRagdoll->m_bShouldDetach);
	physenv->DestroyObject(pTargetBody);
}

TEST_F(PhysicsPropBehaviourTest, TwoSpikesImpalingOneCharacterInOneStepMakeOneRagdoll)
{
	CPhysicsProp *pSpikes[2] = {LaunchedSpike(), LaunchedSpike()};
	CBaseEntity *pTarget = SpawnWithKeys("test_impale_target", {{"origin", "40 0 100"}});
	IPhysicsObject *pTargetBody = Wall(Vector(40, 0, 100));
	// Both contacts are queued before either is worked off, so the second spike's work still names
	// a character that the first one has already replaced.
	for (CPhysicsProp *pSpike : pSpikes)
		Deliver(pSpike, Hit(pSpike, pTargetBody, pTarget, Vector(1200, 0, 0), Vector(1, 0, 0), m_iWood));
	FinishStep();
	EXPECT_TRUE(pTarget->IsMarkedForDeletion());
	int ragdolls = 0;
	for (CPhysicsProp *pSpike : pSpikes)
		ragdolls += dynamic_cast<CRagdollPropAttached *>(pSpike->FirstMoveChild()) ? 1 : 0;
	EXPECT_EQ(ragdolls, 1) << "the character the first spike took is no longer there for the second";
	physenv->DestroyObject(pTargetBody);
}

// The pinned ragdoll hangs from the spike as its child: removing the spike
// lets it fall instead of taking it along.
TEST_F(PhysicsPropBehaviourTest, RemovingASpikeLetsTheRagdollItPinnedFall)
{
	CPhysicsProp *pSpike = LaunchedSpike();
	CBaseEntity *pTarget = SpawnWithKeys("test_impale_target", {{"origin", "40 0 100"}});
	IPhysicsObject *pTargetBody = Wall(Vector(40, 0, 100));
	Deliver(pSpike, Hit(pSpike, pTargetBody, pTarget, Vector(1200, 0, 0), Vector(1, 0, 0), m_iWood));
	FinishStep();
	auto *pRagdoll = dynamic_cast<CRagdollPropAttached *>(pSpike->FirstMoveChild());
	ASSERT_NE(pRagdoll, nullptr);
	// A handle stops resolving once its entity is deleted, so it can tell whether the ragdoll
	// survived where a raw pointer could not.
	const EHANDLE ragdoll(pRagdoll);

	UTIL_Remove(pSpike);
	// Removal only marks an entity; the deletion happens here, and it is the moment at which
	// children could go along with their parent.
	gEntList.CleanupDeleteList();
	ASSERT_EQ(ragdoll.Get(), pRagdoll) << "the ragdoll went with the spike";
	EXPECT_FALSE(pRagdoll->IsMarkedForDeletion());
	EXPECT_EQ(pRagdoll->GetMoveParent(), nullptr);
	// It must be left simulating on its own, as a ragdoll without a parent that kept its attached
	// movement would hang in the air.
	EXPECT_EQ(pRagdoll->GetMoveType(), MOVETYPE_QPHYSICS);
	physenv->DestroyObject(pTargetBody);
}

TEST_F(PhysicsPropBehaviourTest, ASpikeMeetingALimbMovesOntoItAndPinsTheRagdollByIt)
{
	// A body (element 0) with an arm (element 1) held out 40 units above it.
	std::ofstream(m_FileSystem.GameDir() / "models" / "limbs.mdl")
		<< "{ \"mins\" \"-8 -8 0\" \"maxs\" \"8 8 48\" \"collision\" \""
		   "solid { index 0 bone b0 mass 20 box -4 -4 0 4 4 30 } "
		   "solid { index 1 bone b1 mass 5 box -4 -4 -4 4 4 4 } "
		   "ragdollconstraint { parent 0 child 1 xmin -10 xmax 10 ymin -10 ymax 10 zmin -10 zmax 10 }\"\n"
		   "\"bone\" { \"name\" \"b0\" }\n"
		   "\"bone\" { \"name\" \"b1\" \"parent\" \"b0\" \"position\" \"0 0 40\" }\n"
		   "\"hitboxset\" { \"name\" \"default\" "
		   "\"hitbox\" { \"bone\" \"b0\" \"group\" \"0\" \"mins\" \"-4 -4 0\" \"maxs\" \"4 4 30\" } "
		   "\"hitbox\" { \"bone\" \"b1\" \"group\" \"0\" \"mins\" \"-4 -4 -4\" \"maxs\" \"4 4 4\" } } }\n";
	CPhysicsProp *pSpike = LaunchedSpike();
	// With the origin at z 60 the arm's bone lies at 60 + 40 = 100, the height of the spike. The
	// body's hitbox ends at 90 and the arm's reaches from 96 to 104, so a level flight at 100 can
	// only meet the arm.
	CBaseEntity *pTarget =
		SpawnWithKeys("test_impale_limbed_target", {{"model", "models/limbs.mdl"}, {"origin", "40 0 60"}});
	IPhysicsObject *pTargetBody = Wall(Vector(40, 0, 100));
	Deliver(pSpike, Hit(pSpike, pTargetBody, pTarget, Vector(1200, 0, 0), Vector(1, 0, 0), m_iWood));
	FinishStep();
	auto *pRagdoll = dynamic_cast<CRagdollPropAttached *>(pSpike->FirstMoveChild());
	ASSERT_NE(pRagdoll, nullptr);
	EXPECT_EQ(pRagdoll->m_ragdollAttachedObjectIndex, 1) << "the arm the spike met hangs from it";
	// The spike ends up on the arm's bone, at 40 0 100, and not at the character's origin 40 units
	// lower.
	ExpectNear(pSpike->GetAbsOrigin(), Vector(40, 0, 100), 0.01f);
	physenv->DestroyObject(pTargetBody);
}

TEST_F(PhysicsPropBehaviourTest, ALaunchedBladeFlyingIntoAWoodenWallSticksOnceTheStepIsOver)
{
	CPhysicsProp *pBlade = Prop("models/sawblade.mdl");
	IPhysicsObject *pBody = pBlade->GetPhysicsObject();
	IPhysicsObject *pWall = Wall(Vector(48, 0, 101));
	// Here the simulation itself reports the contact, so the wall's body must carry the entity and
	// the wood that the other tests pass to Hit.
	pWall->SetGameData(m_pWorld);
	pWall->SetMaterialIndex(m_iWood);
	CPickupCarrier carrier;
	ASSERT_TRUE(carrier.PickUp(pBlade));
	carrier.Launch(Vector(1200, 0, 0));
	int tick = 0;
	// At 1200 units a second each step covers 18 units, so ten steps reach far beyond the wall at
	// 48. The limit only ends the loop if no contact ever comes.
	for (; tick < 10 && pBlade->m_bFirstCollisionAfterLaunch; ++tick)
	{
		SetTick(Tick() + 1);
		// The environment is stepped directly rather than through PhysFrame, which leaves a gap
		// before FinishStep in which to see that the contact has been noted but the blade not yet
		// stopped.
		physenv->Simulate(0.015f);
		if (!pBlade->m_bFirstCollisionAfterLaunch)
		{
			EXPECT_TRUE(pBody->IsMotionEnabled()) << "still moving until the step's queues run";
		}
		FinishStep();
	}
	ASSERT_FALSE(pBlade->m_bFirstCollisionAfterLaunch) << "it never hit the wall";
	EXPECT_FALSE(pBody->IsMotionEnabled());
	CEnableMotionFixup *pFixup = pBlade->FindMotionFixup();
	ASSERT_NE(pFixup, nullptr);
	// The simulation decides where the blade touches, so the depth is measured from the place the
	// fixup kept and not from a figure worked out beforehand.
	EXPECT_NEAR(Origin(pBody).x - pFixup->GetAbsOrigin().x, 8.0f, 0.01f) << "8 units deeper than where it hit";
	physenv->DestroyObject(pWall);
}

TEST_F(PhysicsPropBehaviourTest, AChildOfAnotherKindNamedLikeTheMotionFixupIsNotTakenForIt)
{
	CPhysicsProp *pBlade = Prop("models/sawblade.mdl");
	CBaseEntity *pChild = CreateEntityByName("info_target");
	ASSERT_NE(pChild, nullptr);
	// The key gives an info_target the class name of the fixup. A search that trusted the name
	// alone would return this child and treat it as a type it is not.
	pChild->KeyValue("classname", "point_enable_motion_fixup");
	pChild->SetParent(pBlade);
	EXPECT_EQ(pBlade->FindMotionFixup(), nullptr);
}
