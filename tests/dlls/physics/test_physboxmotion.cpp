// The physics box's motion: held still at spawn by its flag or a threshold,
// let go by "EnableMotion" or an impact strong enough, held again by
// "DisableMotion"; and "ForceDrop" asking its carrier to let it go.
#include "physicsmotionfixture.h"

#include "dlls/physics/infomasscenter.h"
#include "dlls/physics/physbox.h"
#include "dlls/player/baseplayer.h"
#include "engine/services/engineserver.h"

#include <algorithm>

namespace
{
// Stands in for a carrier and counts how often the box asks it to let go.
class CDropCountingPlayer : public CBasePlayer
{
public:
	// Nothing is really dropped, so the box keeps its carrier handle and the test can fire the
	// input again with the same carrier.
	void DropCarriedObjects(CBaseEntity *) override { ++m_nDrops; }
	int m_nDrops = 0;
};
ENTITY_FACTORY(test_drop_counting_player, CDropCountingPlayer);

class PhysBoxMotionTest : public PhysicsMotionTest
{
protected:
	// A live player in the first client slot.
	static CDropCountingPlayer *Player()
	{
		// The slots must exist and the client must be connected before the player entity is
		// created at index 1, the first client's entity.
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("player1", false);
		return static_cast<CDropCountingPlayer *>(CreateEntityByName("test_drop_counting_player", 1));
	}
};
} // namespace

TEST_F(PhysBoxMotionTest, ABoxSpawnedMotionlessStaysUnderGravityAndAPushUntilEnableMotionLetsItFall)
{
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"origin", "0 0 100"}, {"spawnflags", "32768"},
												  {"OnMotionEnabled", "watcher,Use,,0,-1"}});
	ASSERT_NE(pBox, nullptr);
	IPhysicsObject *pBody = pBox->GetPhysicsObject();
	ASSERT_NE(pBody, nullptr);
	EXPECT_FALSE(pBody->IsMotionEnabled());
	// A velocity change and a force are both tried, since either could move a body that is merely
	// asleep.
	Push(pBody, Vector(100, 0, 0));
	pBody->ApplyForceOffset(Vector(5000, 0, 0), Origin(pBody));
	Run(20);
	// An exact comparison is right here: a body with its motion off is not moved at all, not even
	// by a rounding error.
	EXPECT_EQ(Origin(pBody), Vector(0, 0, 100));

	Fire(pBox, "EnableMotion");
	EXPECT_TRUE(pBody->IsMotionEnabled());
	// A body that stayed asleep would hang in the air although its motion is on, so the input has
	// to wake it too.
	EXPECT_FALSE(pBody->IsAsleep());
	// No entity called watcher exists. The queued event is itself the proof that the output fired.
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"watcher.Use"});
	Run(10);
	EXPECT_LT(Origin(pBody).z, 100.0f);

	Fire(pBox, "DisableMotion");
	// The place is taken after the input, so the check covers the steps that follow and not the
	// fall before it.
	const Vector stopped = Origin(pBody);
	Run(10);
	EXPECT_EQ(Origin(pBody), stopped) << "held again where it was";
}

TEST_F(PhysBoxMotionTest, EitherThresholdHoldsTheBoxAtSpawnAndTheInputsNeedABody)
{
	auto *pByForce = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"forcetoenablemotion", "100"}});
	// Needs health as well, because this threshold is compared with the health left.
	auto *pByDamage =
		Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"health", "100"}, {"damagetoenablemotion", "50"}});
	auto *pFree = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}});
	ASSERT_TRUE(pByForce && pByDamage && pFree);
	EXPECT_FALSE(pByForce->GetPhysicsObject()->IsMotionEnabled());
	EXPECT_FALSE(pByDamage->GetPhysicsObject()->IsMotionEnabled());
	EXPECT_TRUE(pFree->GetPhysicsObject()->IsMotionEnabled());

	// Without a body each input has to find nothing to act on and return. Getting through the loop
	// is the main thing tested.
	pFree->DestroyPhysicsObject();
	for (const char *pszInput : {"EnableMotion", "DisableMotion", "Wake", "Sleep", "ForceDrop", "DisableFloating"})
		Fire(pFree, pszInput);
	EXPECT_EQ(pFree->m_flForceToEnableMotion, 0.0f);
}

TEST_F(PhysBoxMotionTest, AnImpactLetsTheMotionGoOnlyWhenMassTimesSpeedReachesTheThreshold)
{
	// Without gravity the strikers keep the speed they were given, so mass times speed at the
	// impact is known exactly.
	physenv->SetGravity(Vector(0, 0, 0));
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"forcetoenablemotion", "100"},
												  {"OnMotionEnabled", "watcher,Use,,0,-1"}});
	ASSERT_NE(pBox, nullptr);
	IPhysicsObject *pBody = pBox->GetPhysicsObject();

	// 30 kg at 3 units/s (90), then at 4 (120); each starts touching the box's side.
	// Contacts are found at the start of a substep: each impact is told in the second.
	// A collision is told only between bodies that both have an entity.
	CBaseEntity *pStriker = Create("info_landmark");
	ASSERT_NE(pStriker, nullptr);
	// Placed on the negative side and moving towards the box. 30 x 3 = 90 stays under the
	// threshold of 100, so the box must neither wake nor shift.
	IPhysicsObject *pSlow = LooseBody(Vector(-12, 0, 16), 30.0f);
	pSlow->SetGameData(pStriker);
	Push(pSlow, Vector(3, 0, 0));
	Run(2);
	EXPECT_FALSE(pBody->IsMotionEnabled());
	EXPECT_EQ(Origin(pBody), Vector(0, 0, 0));
	// The slow body is still touching the box and has to go, or its contacts would mix with those
	// of the second impact.
	physenv->DestroyObject(pSlow);

	// Comes from the other side with 30 x 4 = 120, which passes 100. The direction reverses the
	// sign of the velocity but not the strength of the blow.
	IPhysicsObject *pFast = LooseBody(Vector(12, 0, 16), 30.0f);
	pFast->SetGameData(pStriker);
	Push(pFast, Vector(-4, 0, 0));
	Run(2);
	EXPECT_TRUE(pBody->IsMotionEnabled());
	EXPECT_FLOAT_EQ(pBox->m_flForceToEnableMotion, 0.0f);
	// The bodies may still be in contact. With the threshold at zero, further collisions must not
	// fire the output again.
	Run(2);
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"watcher.Use"}) << "fired once";
}

TEST_F(PhysBoxMotionTest, ForceDropAsksALiveCarrierToLetGo)
{
	CDropCountingPlayer *pPlayer = Player();
	ASSERT_NE(pPlayer, nullptr);
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}});
	ASSERT_NE(pBox, nullptr);

	// No carrier is set yet, so this must ask nobody. Had it been counted, the total below would
	// be 2.
	Fire(pBox, "ForceDrop");
	pBox->m_hCarryingPlayer = pPlayer;
	Fire(pBox, "ForceDrop");
	EXPECT_EQ(pPlayer->m_nDrops, 1);
	// The handle still points at the player; the life state alone now keeps the box from asking.
	pPlayer->m_lifeState = LIFESTATE_DEAD;
	Fire(pBox, "ForceDrop");
	EXPECT_EQ(pPlayer->m_nDrops, 1) << "a dead carrier is not asked";
}

TEST_F(PhysBoxMotionTest, APickUpTakesAMotionlessBoxOnlyWhenItsFlagLetsTheMotionGo)
{
	auto *pHeld = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"spawnflags", "32768"},
												   {"OnPhysGunPickup", "watcher,Held,,0,-1"}});
	// 163840 is 32768 + 131072: the same motionless flag as the first box plus the one that lets a
	// pick-up free it.
	auto *pFreed = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"spawnflags", "163840"},
													{"OnPhysGunPickup", "watcher,Freed,,0,-1"}});
	CDropCountingPlayer *pCarrier = Player();
	ASSERT_TRUE(pHeld && pFreed && pCarrier);
	pHeld->OnPickedUp(pCarrier, PICKUP_REASON_HAND);
	// A refused pick-up must leave no carrier behind, or a later ForceDrop would ask a player who
	// holds nothing.
	EXPECT_EQ(pHeld->m_hCarryingPlayer.Get(), nullptr);
	EXPECT_FALSE(pHeld->GetPhysicsObject()->IsMotionEnabled());

	pFreed->OnPickedUp(pCarrier, PICKUP_REASON_HAND);
	EXPECT_TRUE(pFreed->GetPhysicsObject()->IsMotionEnabled());
	EXPECT_EQ(pFreed->m_hCarryingPlayer.Get(), pCarrier);
	const std::vector<std::string> events = PendingEvents();
	// The queue is read once and searched for both names, so the missing event and the fired one
	// come from the same moment.
	EXPECT_EQ(std::count(events.begin(), events.end(), "watcher.Held"), 0);
	EXPECT_EQ(std::count(events.begin(), events.end(), "watcher.Freed"), 1);
}

TEST_F(PhysBoxMotionTest, AMassCentreMarkerSpawnedFirstMovesTheBodysCentreToItsPlace)
{
	// The marker has to exist before the box, which looks for one aimed at its name while it
	// spawns. The box stands at the origin, so the marker's world position is also the centre in
	// the body's own space.
	auto *pMarker = Spawn<CInfoMassCenter>("info_mass_center", {{"target", "crate"}, {"origin", "6 0 4"}});
	// Spawned between marker and target under another name, to show that a box the marker is not
	// aimed at neither takes its centre nor uses it up.
	auto *pPlain = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"targetname", "other"}});
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"targetname", "crate"}});
	ASSERT_TRUE(pMarker && pPlain && pBox);
	EXPECT_TRUE(pMarker->IsMarkedForDeletion());
	ExpectVectorNear(pPlain->GetPhysicsObject()->GetMassCenterLocalSpace(), Vector(0, 0, 16), "the model's own");
	ExpectVectorNear(pBox->GetPhysicsObject()->GetMassCenterLocalSpace(), Vector(6, 0, 4), "the marker's place");

	// Same name as the target, but the marker has been spent on the first box, so this one keeps
	// the model's centre at 0 0 16.
	auto *pAgain = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"targetname", "crate"}});
	ASSERT_NE(pAgain, nullptr);
	ExpectVectorNear(pAgain->GetPhysicsObject()->GetMassCenterLocalSpace(), Vector(0, 0, 16), "used up");
}

TEST_F(PhysBoxMotionTest, AMassCentreMarkerWithoutTargetStaysAndChangesNothing)
{
	auto *pMarker = Spawn<CInfoMassCenter>("info_mass_center", {{"origin", "6 0 4"}});
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}});
	ASSERT_TRUE(pMarker && pBox);
	// With no target there is no box to serve, so the marker is not used up either.
	EXPECT_FALSE(pMarker->IsMarkedForDeletion());
	ExpectVectorNear(pBox->GetPhysicsObject()->GetMassCenterLocalSpace(), Vector(0, 0, 16));
}

TEST_F(PhysBoxMotionTest, APositiveMassScaleMultipliesTheMassAndOthersLeaveIt)
{
	auto *pPlain = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}});
	ASSERT_NE(pPlain, nullptr);
	// The unscaled mass is measured and not written down, so the test does not depend on the
	// model's volume or density.
	const float mass = pPlain->GetPhysicsObject()->GetMass();
	ASSERT_GT(mass, 0.0f);
	struct Case
	{
		const char *pszScale;
		float factor;
	};
	// Zero and negative scales expect a factor of 1: they count as not set, since multiplying by
	// them would give a body without a usable mass.
	constexpr Case cases[] = {{"2", 2.0f}, {"0.5", 0.5f}, {"0", 1.0f}, {"-3", 1.0f}};
	for (const Case &c : cases)
	{
		auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"massScale", c.pszScale}});
		ASSERT_NE(pBox, nullptr);
		EXPECT_NEAR(pBox->GetPhysicsObject()->GetMass(), mass * c.factor, mass * 1e-4f) << c.pszScale;
	}
	// A mass the override script names is the mass, scale or no scale.
	auto *pNamed =
		Spawn<CPhysBox>("func_physbox", {{"model", "*1"}, {"massScale", "2"}, {"overridescript", "mass,50"}});
	ASSERT_NE(pNamed, nullptr);
	EXPECT_FLOAT_EQ(pNamed->GetPhysicsObject()->GetMass(), 50.0f);
}

TEST_F(PhysBoxMotionTest, DisableFloatingStopsTheBodyFloating)
{
	auto *pBox = Spawn<CPhysBox>("func_physbox", {{"model", "*1"}});
	ASSERT_NE(pBox, nullptr);
	IPhysicsObject *pBody = pBox->GetPhysicsObject();
	// The flag is set by hand first, so the input is sure to have something to clear.
	pBody->SetCallbackFlags(pBody->GetCallbackFlags() | PHYSCALLBACKFLAG_FLOATS);
	Fire(pBox, "DisableFloating");
	EXPECT_FALSE(pBody->GetCallbackFlags() & PHYSCALLBACKFLAG_FLOATS);
}
