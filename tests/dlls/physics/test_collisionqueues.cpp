// What the collision listener keeps for after the step: damage raised inside
// a step or a callback, the speed a killing body gets back, impulses and
// velocities, and pairs of penetrating entities put to sleep and let go.
#include "dlls/entities/physicstestfixture.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/physicshook.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "support/cubebody.h"

#include <gtest/gtest.h>

namespace
{
// Raises damage, impulses, velocities and penetration reports as a physics callback would, and
// checks that they take effect when the queues run after the step and not before. One helper makes
// an entity with a body tied to it in both directions, another makes an entity that damage can
// kill. The listener is shared by all tests, so the queues are run once more at the end of each,
// while its entities and bodies still exist. Time moves only when a test sets the tick.
class CollisionQueueTest : public PhysicsEntityTest
{
protected:
	void TearDown() override
	{
		PhysCollisionEvents().RunQueuesAfterStep();
		PhysicsEntityTest::TearDown();
	}

	CBaseEntity *Mover(IPhysicsObject *&pBody, float mass = 10.0f)
	{
		CBaseEntity *pEntity = Create("info_landmark");
		pEntity->SetSolid(SOLIDTYPE_PHYSICS);
		pEntity->SetMoveType(MOVETYPE_QPHYSICS);
		// Each new body goes 100 units above the last, so 4-unit cubes never touch and the tests
		// alone decide what counts as a hit.
		pBody = CreateCubeBody(physenv, physcollision, Vector(0, 0, 100 * ++m_nBodies), mass, 4.0f);
		pBody->SetGameData(pEntity);
		pEntity->SetPhysicsObject(pBody);
		return pEntity;
	}
	// An entity of the health that damage can kill.
	CBaseEntity *Victim(int health)
	{
		CBaseEntity *pEntity = Create("info_landmark");
		pEntity->SetTakeDamage(DAMAGEMODE_FULL);
		pEntity->SetHealth(health);
		return pEntity;
	}
	// Rounds to whole ticks of 0.015 seconds: 2.9 seconds become 193 ticks, or 2.895 seconds, and
	// 0.2 become 13 ticks, or 0.195.
	void AdvanceSeconds(float seconds) { SetTick(Tick() + static_cast<int>(seconds / 0.015f + 0.5f)); }

	int m_nBodies = 0;
};
} // namespace

TEST_F(CollisionQueueTest, DamageInsideACallbackWaitsForTheEndOfTheStep)
{
	CBaseEntity *pVictim = Victim(100);
	CTakeDamageInfo info(nullptr, nullptr, 30.0f, 0);
	{
		// Marks the listener as inside a callback until the block closes. Leaving the block does
		// not run the queues; that takes the explicit call further down.
		CCollisionEvent::CCallbackScope scope(PhysCollisionEvents());
		EXPECT_EQ(pVictim->TakeDamage(info), 0);
		PhysCallbackDamage(pVictim, info);
		EXPECT_EQ(pVictim->GetHealth(), 100) << "nothing is applied inside the callback";
	}
	EXPECT_EQ(pVictim->GetHealth(), 100) << "nor when the callback returns";
	PhysCollisionEvents().RunQueuesAfterStep();
	// Both ways of hurting the victim were queued, and neither replaced the other: 100 - 30 - 30 =
	// 40.
	EXPECT_EQ(pVictim->GetHealth(), 40);

	PhysCallbackDamage(pVictim, info);
	EXPECT_EQ(pVictim->GetHealth(), 10) << "outside a step damage is applied at once";
}

TEST_F(CollisionQueueTest, DamageTheFilterRefusesInsideACallbackIsDroppedThere)
{
	CBaseEntity *pVictim = Victim(100);
	CBaseEntity *pFilter = Create("filter_base");
	pFilter->KeyValue("Negated", "1");
	pVictim->m_hDamageFilter = pFilter;
	{
		CCollisionEvent::CCallbackScope scope(PhysCollisionEvents());
		EXPECT_EQ(pVictim->TakeDamage(CTakeDamageInfo(nullptr, nullptr, 30.0f, 0)), 0);
	}
	// The filter now lets damage through. Had the blow been queued and the filter asked only after
	// the step, the victim would lose 30 here.
	pFilter->KeyValue("Negated", "0");
	PhysCollisionEvents().RunQueuesAfterStep();
	EXPECT_EQ(pVictim->GetHealth(), 100) << "refused when it came, whatever the filter says after the step";
}

TEST_F(CollisionQueueTest, AKillingBlowGivesTheInflictorBackItsSpeedByMass)
{
	// The fraction is the share of the lost speed that is given back. The 500 kg body gets all of
	// it although its victim weighs twice as much, so the fixed mass comes before the comparison
	// of the two. At 1 against 20 the inflictor is below a tenth and gets nothing.
	const struct
	{
		const char *m_pszWhat;
		float m_flInflictorMass;
		bool m_bVictimHasBody;
		float m_flVictimMass;
		float m_flFraction;
	} cases[] = {
		{"as heavy as the victim: half", 10.0f, true, 10.0f, 0.5f},
		{"500 kg or more: all", 500.0f, true, 1000.0f, 1.0f},
		{"a tenth of the victim or less: none", 1.0f, true, 20.0f, 0.0f},
		{"a victim without a body weighs nothing", 10.0f, false, 0.0f, 1.0f},
	};
	for (const auto &c : cases)
	{
		IPhysicsObject *pInflictorBody = nullptr;
		Mover(pInflictorBody, c.m_flInflictorMass);
		CBaseEntity *pVictim = Victim(10);
		if (c.m_bVictimHasBody)
		{
			IPhysicsObject *pVictimBody = CreateCubeBody(physenv, physcollision, Vector(500, 0, 0), c.m_flVictimMass, 4.0f);
			pVictimBody->SetGameData(pVictim);
			pVictim->SetPhysicsObject(pVictimBody);
		}
		// The victim is side 0, as the last argument of the damage call says, so the inflictor's
		// body and its speed before the hit go into slot 1.
		gamephyscontact_t event;
		event.pObjects[1] = pInflictorBody;
		event.preVelocity[1] = Vector(200, 0, 0);
		const Vector afterImpact(20, 0, 0);
		// The body already has the slower speed the impact left it, so the 200 read back below can
		// only come from the event.
		pInflictorBody->SetVelocity(&afterImpact, nullptr);

		PhysCallbackDamageFromCollision(pVictim, CTakeDamageInfo(nullptr, nullptr, 50.0f, 0), event, 0);
		Vector saved;
		AngularImpulse savedAngular;
		ASSERT_TRUE(PhysGetDamageInflictorVelocityStartOfFrame(pInflictorBody, saved, savedAngular)) << c.m_pszWhat;
		EXPECT_FLOAT_EQ(saved.x, 200.0f) << c.m_pszWhat;
		PhysCollisionEvents().RunQueuesAfterStep();

		Vector velocity;
		pInflictorBody->GetVelocity(&velocity, nullptr);
		// With 200 before the hit and 20 after it, 180 was lost: half of it gives 110, all of it
		// 200 and none of it 20.
		EXPECT_NEAR(velocity.x, 20.0f + (200.0f - 20.0f) * c.m_flFraction, 0.5f) << c.m_pszWhat;
		EXPECT_FALSE(PhysGetDamageInflictorVelocityStartOfFrame(pInflictorBody, saved, savedAngular))
			<< "the records go with the damage: " << c.m_pszWhat;
	}
}

TEST_F(CollisionQueueTest, ABlowThatLeavesTheVictimStandingRestoresNothing)
{
	IPhysicsObject *pInflictorBody = nullptr;
	Mover(pInflictorBody);
	CBaseEntity *pVictim = Victim(100);
	gamephyscontact_t event;
	event.pObjects[1] = pInflictorBody;
	event.preVelocity[1] = Vector(200, 0, 0);
	const Vector afterImpact(20, 0, 0);
	pInflictorBody->SetVelocity(&afterImpact, nullptr);
	// 5 damage of 100 health does not kill, so the body keeps the 20 it had after the impact,
	// although the event carried 200.
	PhysCallbackDamageFromCollision(pVictim, CTakeDamageInfo(nullptr, nullptr, 5.0f, 0), event, 0);
	PhysCollisionEvents().RunQueuesAfterStep();
	Vector velocity;
	pInflictorBody->GetVelocity(&velocity, nullptr);
	EXPECT_NEAR(velocity.x, 20.0f, 0.5f);
	EXPECT_EQ(pVictim->GetHealth(), 95);
}

TEST_F(CollisionQueueTest, ImpulsesAndVelocitiesWaitForTheQueues)
{
	IPhysicsObject *pPushed = nullptr;
	IPhysicsObject *pSet = nullptr;
	// A mass of 2 tells an impulse from a velocity: 20 / 2 = 10. The second body is given its
	// speed directly, so its mass plays no part.
	Mover(pPushed, 2.0f);
	Mover(pSet);
	PhysCallbackImpulse(pPushed, Vector(20, 0, 0), AngularImpulse(0, 0, 0));
	PhysCallbackSetVelocity(pSet, Vector(0, 30, 0));
	Vector velocity;
	pPushed->GetVelocity(&velocity, nullptr);
	EXPECT_FLOAT_EQ(velocity.x, 0.0f);
	PhysCollisionEvents().RunQueuesAfterStep();
	pPushed->GetVelocity(&velocity, nullptr);
	EXPECT_NEAR(velocity.x, 10.0f, 1e-3f) << "impulse / mass";
	pSet->GetVelocity(&velocity, nullptr);
	EXPECT_NEAR(velocity.y, 30.0f, 1e-3f);
}

TEST_F(CollisionQueueTest, APairStuckForThreeSecondsSleepsAndIsWatchedAgainASecondLater)
{
	IPhysicsObject *pBody0 = nullptr;
	IPhysicsObject *pBody1 = nullptr;
	CBaseEntity *pEntity0 = Mover(pBody0);
	CBaseEntity *pEntity1 = Mover(pBody1);
	CCollisionEvent &events = PhysCollisionEvents();
	// Repeats one penetration report for the pair. Its answer is dropped, because only the record
	// it leaves matters here.
	auto Report = [&] { events.ShouldSolvePenetration(pBody0, pBody1, pEntity0, pEntity1, 0.015f); };

	Report();
	EXPECT_EQ(events.PenetrationState(pEntity0, pEntity1), PENETRATION_WATCHING);
	EXPECT_TRUE(pBody0->GetGameFlags() & PHYSGAME_PENETRATING);
	std::vector<CBaseEntity *> penetrating;
	PhysGetPenetratingEntities(pEntity1, penetrating);
	EXPECT_EQ(penetrating, std::vector<CBaseEntity *>{pEntity0});

	AdvanceSeconds(2.9f);
	// Reported again before the queues run. A run that finds a watched pair quiet for long enough
	// drops it, as the end of this test shows, and the last report is 2.9 seconds old by now.
	Report();
	events.RunQueuesAfterStep();
	EXPECT_EQ(events.PenetrationState(pEntity0, pEntity1), PENETRATION_WATCHING) << "not yet three seconds";
	EXPECT_FALSE(pBody0->IsAsleep());

	// 193 + 13 ticks make 3.09 seconds since the first report, just past the three that put a pair
	// to sleep.
	AdvanceSeconds(0.2f);
	Report();
	events.RunQueuesAfterStep();
	EXPECT_EQ(events.PenetrationState(pEntity0, pEntity1), PENETRATION_ASLEEP);
	EXPECT_TRUE(pBody0->IsAsleep());
	EXPECT_TRUE(pBody1->IsAsleep());

	// From here nothing is reported. 0.9 seconds after the last report the pair still sleeps, and
	// at about 1.1 it is let go, but only back to being watched.
	AdvanceSeconds(0.9f);
	events.RunQueuesAfterStep();
	EXPECT_EQ(events.PenetrationState(pEntity0, pEntity1), PENETRATION_ASLEEP);
	AdvanceSeconds(0.2f);
	events.RunQueuesAfterStep();
	EXPECT_EQ(events.PenetrationState(pEntity0, pEntity1), PENETRATION_WATCHING) << "a second after the last report";

	AdvanceSeconds(1.2f);
	events.RunQueuesAfterStep();
	EXPECT_EQ(events.PenetrationState(pEntity0, pEntity1), -1) << "a quiet watched pair is dropped";
	// The flag goes with the record, on both bodies, once the pair is dropped.
	EXPECT_FALSE(pBody0->GetGameFlags() & PHYSGAME_PENETRATING);
	EXPECT_FALSE(pBody1->GetGameFlags() & PHYSGAME_PENETRATING);
}

TEST_F(CollisionQueueTest, WhilePausedPenetrationsAreNotWatched)
{
	IPhysicsObject *pBody0 = nullptr;
	IPhysicsObject *pBody1 = nullptr;
	CBaseEntity *pEntity0 = Mover(pBody0);
	CBaseEntity *pEntity1 = Mover(pBody1);
	PhysicsGameSystem().SetPaused(true);
	// The answer 1 still lets the physics solve the penetration; only the watching is left out, so
	// a pause cannot count towards the three seconds.
	EXPECT_EQ(PhysCollisionEvents().ShouldSolvePenetration(pBody0, pBody1, pEntity0, pEntity1, 0.015f), 1);
	// The physics system is shared, so the pause is lifted before the state is checked.
	PhysicsGameSystem().SetPaused(false);
	EXPECT_EQ(PhysCollisionEvents().PenetrationState(pEntity0, pEntity1), -1);
}

TEST_F(CollisionQueueTest, FloatingIsSwitchedOnTheBody)
{
	IPhysicsObject *pBody = nullptr;
	Mover(pBody);
	PhysEnableFloating(pBody, true);
	EXPECT_TRUE(pBody->GetCallbackFlags() & PHYSCALLBACKFLAG_FLOATS);
	PhysEnableFloating(pBody, false);
	EXPECT_FALSE(pBody->GetCallbackFlags() & PHYSCALLBACKFLAG_FLOATS);
	// There is nothing to compare here: the call only has to return when given no body.
	PhysEnableFloating(nullptr, true);
}
