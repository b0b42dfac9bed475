// The client physics listener: impact sounds of collisions (speed and gap
// thresholds, merging per surface, playing after the step), the step's time
// scale, the collision filter for ragdolls, friction sounds and the fluid
// splash records; and the binding of the physics services.
#include "clientphysicsfixture.h"

#include "cl_dll/clientworld/collisionevent.h"
#include "game_shared/physics/physicsgameflags.h"
#include "ostrum1/convar/convar.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Drives the collision listener by hand: contacts, touches and scrapes are built in the test and
// passed straight to it, and the results are read from the impact queue, the friction slots and
// the recorded engine sounds. Stepping the physics system is what plays and empties the impact
// queue, so a test reads the queue before the step and the sounds after it. The listener, the
// physics system and the console variables outlive a single case, so cases clear the queue, free
// their sound slot or restore the variable before the next one starts.
extern ConVar cl_phys_timescale;
extern ConVar cl_ragdoll_collide;

namespace clientcollisioneventstest
{
using clientphysicstest::ClientPhysicsTest;

// Sets a console variable for the scope and puts its value back after.
class CScopedVar
{
public:
	// The old value is copied into a string of its own before the change, as the text behind
	// GetString need not survive SetValue.
	CScopedVar(ConVar &var, const char *pszValue) : m_Var(var), m_Saved(var.GetString()) { m_Var.SetValue(pszValue); }
	// Runs on an early return too, so a failed ASSERT inside the scope does not leave the changed
	// value to later tests.
	~CScopedVar() { m_Var.SetValue(m_Saved.c_str()); }

private:
	ConVar &m_Var;
	std::string m_Saved;
};

// Builds a contact between two bodies. Fields not set here are zero from the empty braces.
// pObject1 may be null, and a surface may be -1 for a side without one.
physcontact_t Contact(IPhysicsObject *pObject0, IPhysicsObject *pObject1, int surface0, int surface1, float speed,
					  float gap)
{
	physcontact_t contact{};
	contact.pObjects[0] = pObject0;
	contact.pObjects[1] = pObject1;
	contact.surfaceProps[0] = surface0;
	contact.surfaceProps[1] = surface1;
	contact.collisionSpeed = speed;
	contact.deltaCollisionTime = gap;
	return contact;
}

// A reference to the live queue, not a copy: its entries are gone after a PhysicsSimulate or
// LevelInitPreEntity, so read them before.
const std::vector<impactsound_t> &Queued()
{
	return ClientPhysicsSystem().QueuedImpactSounds();
}

class ClientCollisionEventsTest : public ClientPhysicsTest
{
protected:
	void TearDown() override
	{
		// Stops what a test left playing while its entities still exist; the base TearDown comes
		// after.
		for (int i = 0; i < CLIENT_FRICTION_SLOTS; ++i)
			StopFrictionSoundsForEntity(ClientCollisionEvents().FrictionSlots()[i].pEntity);
		ClientPhysicsTest::TearDown();
	}
};

TEST_F(ClientCollisionEventsTest, CollisionsQueueImpactSoundsAboveTheSpeedAndGap)
{
	struct Case
	{
		float m_flSpeed;
		float m_flGap;
		bool m_bQueued;
		// Read only for queued cases; the others leave it at 0.
		float m_flVolume;
	};
	// Both limits are exclusive: speed 70 and gap 0.1 are refused, 71 and 0.11 pass. Volume is
	// speed squared over 320 squared, so 160 gives 25600 / 102400 = 0.25, and 640 would give 4 but
	// a single impact is capped at 1.
	const Case cases[] = {
		{70.0f, 1.0f, false, 0.0f},
		{71.0f, 0.1f, false, 0.0f},
		{71.0f, 0.11f, true, 71.0f * 71.0f / (320.0f * 320.0f)},
		{160.0f, 1.0f, true, 0.25f},
		{320.0f, 1.0f, true, 1.0f},
		{640.0f, 1.0f, true, 1.0f},
	};
	IPhysicsObject *pCrate = EntityWithBody(5, Vector(10, 20, 30));
	for (const Case &c : cases)
	{
		// Empties the queue. Without it the impacts of later cases would merge into the first
		// entry, since they share a surface.
		ClientPhysicsSystem().LevelInitPreEntity();
		physcontact_t contact = Contact(pCrate, nullptr, Surface("hit_wood"), Surface("hit_metal"), c.m_flSpeed,
										c.m_flGap);
		ClientCollisionEvents().PostCollision(&contact);
		ASSERT_EQ(Queued().size(), c.m_bQueued ? 1u : 0u) << c.m_flSpeed << " after " << c.m_flGap;
		if (!c.m_bQueued)
			continue;
		const impactsound_t &entry = Queued()[0];
		EXPECT_NEAR(entry.volume, c.m_flVolume, 1e-5f) << c.m_flSpeed;
		// The client queues the square of the speed.
		EXPECT_NEAR(entry.impactSpeed, c.m_flSpeed * c.m_flSpeed, 0.01f) << c.m_flSpeed;
		// The entry carries index 0 although the crate was made with index 5; the place of the
		// sound comes from the origin instead.
		EXPECT_EQ(entry.entityIndex, 0);
		EXPECT_EQ(entry.soundChannel, 6);
		// surfaceProps is the surface of the side that sounds, surfacePropsHit that of the other
		// side, here a side without a body.
		EXPECT_EQ(entry.surfaceProps, Surface("hit_wood"));
		EXPECT_EQ(entry.surfacePropsHit, Surface("hit_metal"));
		EXPECT_EQ(entry.origin, Vector(10, 20, 30));
	}
}

TEST_F(ClientCollisionEventsTest, StaticOwnerlessAndUnsurfacedSidesQueueNothing)
{
	IPhysicsObject *pCrate = EntityWithBody(5, Vector(0, 0, 0));
	IPhysicsObject *pWorld = ClientPhysicsSystem().GetEnvironment()->CreateSphereObject(
		4.0f, Vector(0, 0, 0), QAngle(0, 0, 0), nullptr, true);
	// With an owner here and a valid surface in the contact below, neither of those can be the
	// reason this side stays silent.
	pWorld->SetGameData(Networked(0));
	IPhysicsObject *pLoose = ClientPhysicsSystem().GetEnvironment()->CreateSphereObject(
		4.0f, Vector(0, 0, 0), QAngle(0, 0, 0), nullptr, false);

	// Speed 200 and gap 1 pass both limits in the two contacts of this test, so a missing entry
	// comes from the side itself.
	physcontact_t againstWorld = Contact(pCrate, pWorld, Surface("hit_wood"), Surface("hit_metal"), 200.0f, 1.0f);
	ClientCollisionEvents().PostCollision(&againstWorld);
	ASSERT_EQ(Queued().size(), 1u) << "the static side sounds nothing";
	EXPECT_EQ(Queued()[0].surfaceProps, Surface("hit_wood"));

	ClientPhysicsSystem().LevelInitPreEntity();
	// Each side lacks one thing: the loose sphere has a surface but no game data, the crate has an
	// owner but surface -1.
	physcontact_t ownerless = Contact(pLoose, pCrate, Surface("hit_metal"), -1, 200.0f, 1.0f);
	ClientCollisionEvents().PostCollision(&ownerless);
	EXPECT_TRUE(Queued().empty()) << "no owner on one side, no surface on the other";
	// The sphere stays in the environment when the test ends, so it drops its pointer to the
	// entity first.
	pWorld->SetGameData(nullptr);
}

TEST_F(ClientCollisionEventsTest, ImpactsOfOneSurfaceInAStepPlayOnceSummedAtTheLouderPlace)
{
	IPhysicsObject *pQuiet = EntityWithBody(5, Vector(100, 0, 0));
	IPhysicsObject *pLoud = EntityWithBody(6, Vector(0, 200, 0));
	physcontact_t quiet = Contact(pQuiet, nullptr, Surface("hit_wood"), Surface("hit_metal"), 200.0f, 1.0f);
	physcontact_t loud = Contact(pLoud, nullptr, Surface("hit_wood"), Surface("hit_metal"), 300.0f, 1.0f);
	ClientCollisionEvents().PostCollision(&quiet);
	ClientCollisionEvents().PostCollision(&loud);
	ASSERT_EQ(Queued().size(), 1u);
	// 40000 + 90000 over 102400 is about 1.27. The cap of 1 holds for one impact as it is queued,
	// not for the sum.
	const float expected = (200.0f * 200.0f + 300.0f * 300.0f) / (320.0f * 320.0f);
	EXPECT_NEAR(Queued()[0].volume, expected, 1e-5f) << "summed, clamped only when played";
	// The louder impact arrives second and takes over the place; the quiet one came first at (100,
	// 0, 0).
	EXPECT_EQ(Queued()[0].origin, Vector(0, 200, 0));

	// Drops sounds recorded earlier, so the count below is that of this one step.
	m_EngineSound.m_Sounds.clear();
	ClientPhysicsSystem().PhysicsSimulate();
	ASSERT_EQ(m_EngineSound.m_Sounds.size(), 1u);
	const clientsimtest::StartedSound &sound = m_EngineSound.m_Sounds[0];
	EXPECT_EQ(sound.m_Sample, "Wood.ImpactHard.wav");
	// The scripts' volume 0.5 times the entry's, clamped to 1.
	EXPECT_FLOAT_EQ(sound.m_flVolume, 0.5f);
	EXPECT_EQ(sound.m_nEntity, 0);
	EXPECT_EQ(sound.m_nChannel, 6);
	ASSERT_TRUE(sound.m_bHasOrigin);
	EXPECT_EQ(sound.m_vecOrigin, Vector(0, 200, 0));
	EXPECT_TRUE(Queued().empty());
}

// The queue is played from its newest entry back. Without the broken surface that gives wood, mute
// skipped, metal: two sounds. With it, wood plays, mute is skipped and broken ends the run before
// metal is reached: one sound.
TEST_F(ClientCollisionEventsTest, PlayingPicksTheSoftSoundAndStopsAtAMissingScript)
{
	IPhysicsObject *pCrate = EntityWithBody(5, Vector(0, 0, 0));
	auto *pOwner = static_cast<C_BaseEntity *>(pCrate->GetGameData());
	struct Case
	{
		bool m_bBrokenQueued;
		size_t m_nPlayed;
	};
	// Queued oldest first: metal, (broken), mute, wood on the cushion.
	const Case cases[] = {{false, 2u}, {true, 1u}};
	for (const Case &c : cases)
	{
		CPhysicsSystem &system = ClientPhysicsSystem();
		// Queued directly, so the speed and gap limits of PostCollision play no part. The surfaces
		// differ, which keeps the entries from merging.
		system.QueueImpactSound(pOwner, pCrate, Surface("hit_metal"), Surface("hit_wood"), 0.2f, 100.0f);
		if (c.m_bBrokenQueued)
			system.QueueImpactSound(pOwner, pCrate, Surface("hit_broken"), Surface("hit_wood"), 0.2f, 100.0f);
		system.QueueImpactSound(pOwner, pCrate, Surface("hit_mute"), Surface("hit_wood"), 0.2f, 100.0f);
		system.QueueImpactSound(pOwner, pCrate, Surface("hit_wood"), Surface("hit_cushion"), 0.2f, 100.0f);
		m_EngineSound.m_Sounds.clear();
		system.PhysicsSimulate();
		ASSERT_EQ(m_EngineSound.m_Sounds.size(), c.m_nPlayed) << "newest first; the mute surface is skipped";
		EXPECT_EQ(m_EngineSound.m_Sounds[0].m_Sample, "Wood.ImpactSoft.wav")
			<< "the cushion is softer than wood's threshold";
		if (c.m_nPlayed == 2u)
		{
			EXPECT_EQ(m_EngineSound.m_Sounds[1].m_Sample, "Metal.ImpactHard.wav");
			// Script volume 0.5 times the queued 0.2.
			EXPECT_FLOAT_EQ(m_EngineSound.m_Sounds[1].m_flVolume, 0.1f);
		}
		// The metal entry behind the broken one is dropped unplayed, not kept for the next step;
		// the next case relies on an empty queue.
		EXPECT_TRUE(Queued().empty()) << "emptied after a stop too";
	}
}

TEST_F(ClientCollisionEventsTest, TimeScaleZeroMovesNothingButQueuedSoundsStillPlay)
{
	IPhysicsObject *pFalling = EntityWithBody(5, Vector(0, 0, 500));
	Vector velocity(100, 0, 0);
	// Sideways speed besides gravity, so a step that did move the body would show in x as well as
	// in z.
	pFalling->SetVelocity(&velocity, nullptr);
	auto *pOwner = static_cast<C_BaseEntity *>(pFalling->GetGameData());
	ClientPhysicsSystem().QueueImpactSound(pOwner, pFalling, Surface("hit_wood"), Surface("hit_metal"), 0.5f, 100.0f);
	m_EngineSound.m_Sounds.clear();
	{
		// The inner block ends the variable's scope, which puts the scale back before the second
		// run of frames.
		CScopedVar timescale(cl_phys_timescale, "0");
		for (int frame = 0; frame < 10; ++frame)
			ClientPhysicsSystem().PhysicsSimulate();
	}
	Vector origin;
	pFalling->GetPosition(&origin, nullptr);
	EXPECT_EQ(origin, Vector(0, 0, 500));
	// One sound over ten frames: a step at scale 0 plays the queue and empties it, so the later
	// frames have nothing to repeat.
	EXPECT_EQ(m_EngineSound.m_Sounds.size(), 1u);

	for (int frame = 0; frame < 10; ++frame)
		ClientPhysicsSystem().PhysicsSimulate();
	pFalling->GetPosition(&origin, nullptr);
	EXPECT_GT(origin.x, 1.0f) << "at scale 1 the same frames move it";
	EXPECT_LT(origin.z, 500.0f);
}

// Two ragdoll parts of different entities meet head on: they pass through
// each other unless "cl_ragdoll_collide" lets them collide.
TEST_F(ClientCollisionEventsTest, RagdollPartsPassThroughEachOtherUnlessRagdollsCollide)
{
	struct Case
	{
		const char *m_pszCollide;
		unsigned short m_nFlags;
		bool m_bPassThrough;
	};
	// The last case shows that the variable concerns flagged parts only: with flags 0 the bodies
	// collide even at "0".
	const Case cases[] = {
		{"0", PHYSGAME_RAGDOLL_PART, true},
		{"1", PHYSGAME_RAGDOLL_PART, false},
		{"0", 0, false},
	};
	// Keeps both bodies on the x axis, so that comparing x alone tells whether they crossed.
	ClientPhysicsSystem().GetEnvironment()->SetGravity(Vector(0, 0, 0));
	int index = 10;
	for (const Case &c : cases)
	{
		CScopedVar collide(cl_ragdoll_collide, c.m_pszCollide);
		IPhysicsObject *pLeft = EntityWithBody(index++, Vector(-20, 0, 0));
		IPhysicsObject *pRight = EntityWithBody(index++, Vector(20, 0, 0));
		pLeft->SetGameFlags(c.m_nFlags);
		pRight->SetGameFlags(c.m_nFlags);
		// The centres start 40 units apart and close at 400 units a second, so unhindered they
		// cross after 0.1 s; the frames below must last longer than that.
		Vector toRight(200, 0, 0);
		Vector toLeft(-200, 0, 0);
		pLeft->SetVelocity(&toRight, nullptr);
		pRight->SetVelocity(&toLeft, nullptr);
		// Asks the filter directly, where 0 means pass through; the frames after it check that the
		// simulation obeys the answer.
		EXPECT_EQ(ClientCollisionEvents().ShouldCollide(pLeft, pRight, pLeft->GetGameData(), pRight->GetGameData()),
				  c.m_bPassThrough ? 0 : 1);
		for (int frame = 0; frame < 20; ++frame)
			ClientPhysicsSystem().PhysicsSimulate();
		Vector left, right;
		pLeft->GetPosition(&left, nullptr);
		pRight->GetPosition(&right, nullptr);
		EXPECT_EQ(left.x > right.x, c.m_bPassThrough) << c.m_pszCollide << " flags " << c.m_nFlags;
		// The pair must go before the next case puts two new bodies in the same places. The
		// fixture's list forgets them too, or it would keep pointers to destroyed objects.
		ClientPhysicsSystem().GetEnvironment()->DestroyObject(pLeft);
		ClientPhysicsSystem().GetEnvironment()->DestroyObject(pRight);
		std::erase(m_Bodies, pLeft);
		std::erase(m_Bodies, pRight);
	}
}

TEST_F(ClientCollisionEventsTest, FilterFollowsOwnersMasksAndThePairHash)
{
	IPhysicsObject *pA = EntityWithBody(5, Vector(0, 0, 0));
	IPhysicsObject *pB = EntityWithBody(6, Vector(0, 0, 0));
	CCollisionEvent &events = ClientCollisionEvents();
	EXPECT_EQ(events.ShouldCollide(pA, pB, nullptr, pB->GetGameData()), 1) << "an ownerless side always collides";
	EXPECT_EQ(events.ShouldCollide(pA, pB, pA->GetGameData(), pB->GetGameData()), 1);

	IPhysicsObjectPairHash *pHash = ClientPhysicsSystem().GetPairHash();
	ASSERT_NE(pHash, nullptr);
	// The hash takes plain pointers, and the filter looks up the owners as well as the bodies.
	// Each pair is removed before the next check so that only one reason can refuse the collision.
	pHash->AddObjectPair(pA->GetGameData(), pB->GetGameData());
	EXPECT_EQ(events.ShouldCollide(pA, pB, pA->GetGameData(), pB->GetGameData()), 0) << "the owners' pair";
	pHash->RemoveObjectPair(pA->GetGameData(), pB->GetGameData());
	pHash->AddObjectPair(pA, pB);
	EXPECT_EQ(events.ShouldCollide(pA, pB, pA->GetGameData(), pB->GetGameData()), 0) << "the objects' pair";
	pHash->RemoveObjectPair(pA, pB);

	// Contents 0 share no bit with any mask. pA keeps them, which is why the checks below use pB
	// and a second body.
	pA->SetContents(0);
	EXPECT_EQ(events.ShouldCollide(pA, pB, pA->GetGameData(), pB->GetGameData()), 0) << "contents outside the mask";

	// A second body of the same owner collides with the first by default; the flag on just one of
	// the two is enough to stop that.
	IPhysicsObject *pSecond = BoxBody(static_cast<C_BaseEntity *>(pB->GetGameData()));
	EXPECT_EQ(events.ShouldCollide(pB, pSecond, pB->GetGameData(), pSecond->GetGameData()), 1);
	pSecond->SetGameFlags(PHYSGAME_NO_SELF_COLLISIONS);
	EXPECT_EQ(events.ShouldCollide(pB, pSecond, pB->GetGameData(), pSecond->GetGameData()), 0);
}

TEST_F(ClientCollisionEventsTest, FrictionSoundsStartAboveTheirThresholdsAndExpire)
{
	struct Case
	{
		float m_flVolume;
		bool m_bStarts;
	};
	// The scripts play at volume 0.5: a start needs 0.5 x volume above 0.1.
	const Case cases[] = {
		{1.0f / 128.0f, false},
		{0.2f, false},
		{0.21f, true},
		{4.0f, true},
	};
	int index = 20;
	for (const Case &c : cases)
	{
		C_BaseEntity *pScraper = Networked(index++);
		// 0.5 x 0.2 is exactly 0.1 and does not start; 0.5 x 0.21 = 0.105 does.
		UpdateFrictionSoundPatch(pScraper, nullptr, "Metal.ScrapeRough", c.m_flVolume);
		const clientfrictionslot_t &slot = ClientCollisionEvents().FrictionSlots()[0];
		EXPECT_EQ(slot.pEntity == pScraper, c.m_bStarts) << c.m_flVolume;
		EXPECT_EQ(slot.pSound != nullptr, c.m_bStarts) << c.m_flVolume;
		// Frees slot 0, which the next case reads again.
		StopFrictionSoundsForEntity(pScraper);
	}

	C_BaseEntity *pScraper = Networked(30);
	UpdateFrictionSoundPatch(pScraper, nullptr, "Metal.ScrapeRough", 0.5f);
	ASSERT_EQ(ClientCollisionEvents().FrictionSlots()[0].pEntity, pScraper);
	// The limit is exclusive: the sound survives at 0.1 s without an update and is gone at 0.11 s.
	MoveClock(m_Globals, 0.1f);
	ClientCollisionEvents().ExpireFrictionSounds();
	EXPECT_EQ(ClientCollisionEvents().FrictionSlots()[0].pEntity, pScraper) << "0.1 s is not yet over 0.1 s";
	MoveClock(m_Globals, 0.01f);
	ClientCollisionEvents().ExpireFrictionSounds();
	EXPECT_EQ(ClientCollisionEvents().FrictionSlots()[0].pEntity, nullptr);
}

// The scrape's volume of 0.25 times the script's 0.5 is 0.125, just over the 0.1 a start needs.
TEST_F(ClientCollisionEventsTest, ScrapesPlayTheSurfacesFrictionSound)
{
	IPhysicsObject *pCrate = EntityWithBody(5, Vector(0, 0, 0));
	phystouch_t touch{Vector(0, 0, -4), Vector(0, 0, 1)};
	// Volume (energy / 15500) squared: 0.25.
	ClientCollisionEvents().Friction(pCrate, 7750.0f, Surface("hit_metal"), Surface("hit_wood"), &touch);
	const clientfrictionslot_t &slot = ClientCollisionEvents().FrictionSlots()[0];
	EXPECT_EQ(slot.pEntity, pCrate->GetGameData());
	EXPECT_NE(slot.pSound, nullptr);
}

// In multiplayer a scrape within 0.5 s of the entity's last friction sound
// only keeps the sound alive; a report below energy 0.05 is not even that.
TEST_F(ClientCollisionEventsTest, ScrapesBelowTheEnergyFloorAreIgnored)
{
	struct Case
	{
		float m_flEnergy;
		bool m_bKeptAlive;
	};
	// The floor itself counts: 0.05 is accepted, 0.049 is not.
	const Case cases[] = {{0.049f, false}, {0.05f, true}};
	m_Globals.m_nMaxClients = 2;
	int index = 40;
	for (const Case &c : cases)
	{
		IPhysicsObject *pCrate = EntityWithBody(index++, Vector(0, 0, 0));
		auto *pEntity = static_cast<C_BaseEntity *>(pCrate->GetGameData());
		UpdateFrictionSoundPatch(pEntity, pCrate, "Metal.ScrapeRough", 0.5f);
		phystouch_t touch{Vector(0, 0, -4), Vector(0, 0, 1)};
		// Two moves of 0.08 s put expiry 0.16 s after the start but only 0.08 s after the scrape.
		// With the limit at 0.1 s the sound is left only if the scrape renewed it.
		MoveClock(m_Globals, 0.08f);
		ClientCollisionEvents().Friction(pCrate, c.m_flEnergy, Surface("hit_metal"), Surface("hit_wood"), &touch);
		MoveClock(m_Globals, 0.08f);
		ClientCollisionEvents().ExpireFrictionSounds();
		EXPECT_EQ(ClientCollisionEvents().FrictionSlots()[0].pEntity == pEntity, c.m_bKeptAlive) << c.m_flEnergy;
		StopFrictionSoundsForEntity(pEntity);
	}
	// The loop uses only EXPECT, so a failed case still reaches this line and later tests get one
	// client again.
	m_Globals.m_nMaxClients = 1;
}

TEST_F(ClientCollisionEventsTest, AnEntitySplashesOnceWithinHalfASecondOfItsRecord)
{
	struct Step
	{
		float m_flAdvance;
		bool m_bSplashes;
	};
	// Advances from the first entry, each followed by the records' expiry.
	const Step steps[] = {
		{0.0f, true}, {0.3f, false}, {0.1999f, false}, {0.2f, true}, {1.0f, true}, {0.31f, true},
	};
	C_BaseEntity *pEntity = Networked(5);
	for (const Step &step : steps)
	{
		MoveClock(m_Globals, step.m_flAdvance);
		// The call both reads and writes: with no record it makes one and reports 2 s. Finding a
		// record does not renew it, so times count from the first entry: 0.3, 0.4999, 0.6999,
		// 1.6999, 2.0099. Were it renewed at each splash, the last step would see 0.31 and fail.
		EXPECT_EQ(ClientCollisionEvents().TimeSinceFluidSplash(pEntity) >= 0.5f, step.m_bSplashes)
			<< "at " << m_Globals.m_flCurTime;
		ClientCollisionEvents().ExpireFluidSplashRecords();
	}
	// The last expiry removed the record at age 2.0099, so this is the answer for an unknown
	// entity, not a measured time.
	EXPECT_FLOAT_EQ(ClientCollisionEvents().TimeSinceFluidSplash(pEntity), 2.0f) << "the old record went after 2 s";
	// The check above made a new record; moving 3 s on lets the expiry remove it, so none is left
	// for this entity.
	MoveClock(m_Globals, 3.0f);
	ClientCollisionEvents().ExpireFluidSplashRecords();
}

TEST_F(ClientCollisionEventsTest, ContactsWhileSteppingLinkTheEntitiesAfterTheStep)
{
	auto *pLeft = Box(5, Vector(0, 0, 0));
	auto *pRight = Box(6, Vector(8, 0, 0));
	IPhysicsObject *pLeftBody = BoxBody(pLeft);
	IPhysicsObject *pRightBody = BoxBody(pRight);
	CCollisionEvent &events = ClientCollisionEvents();
	events.SetBufferTouchEvents(true);
	events.StartTouch(pLeftBody, pRightBody, nullptr);
	EXPECT_FALSE(pLeft->IsTouchingSomething()) << "buffered while stepping";
	// Turning buffering off links nothing by itself; the dispatch does. Later touches, such as the
	// EndTouch below, then act at once.
	events.SetBufferTouchEvents(false);
	events.DispatchBufferedTouchEvents();
	EXPECT_TRUE(pLeft->IsTouchingSomething());
	EXPECT_TRUE(pRight->IsTouchingSomething());

	events.EndTouch(pLeftBody, pRightBody, nullptr);
	EXPECT_FALSE(pLeft->IsTouchingSomething());
	EXPECT_FALSE(pRight->IsTouchingSomething());
}

// The factory answers every physics service but the one the test leaves out.
const char *g_pszLeftOut = nullptr;

void *FactoryLeavingOneOut(const char *pszName, int *pReturnCode)
{
	// Compares the text of the names, not the pointers. With no name set the real factory answers
	// each request.
	if (g_pszLeftOut && std::strcmp(pszName, g_pszLeftOut) == 0)
		return nullptr;
	return QPhysicsFactory()(pszName, pReturnCode);
}

TEST_F(ClientCollisionEventsTest, BindingFailsWhenAnyPhysicsServiceIsMissing)
{
	const char *missing[] = {"QPhysics030", "QPhysicsSurfaceProps001", "QPhysicsCollision007"};
	for (const char *pszName : missing)
	{
		// The bind call takes a bare function, so the name to refuse reaches the factory through
		// this global.
		g_pszLeftOut = pszName;
		EXPECT_FALSE(BindClientPhysicsInterfaces(FactoryLeavingOneOut)) << pszName;
	}
	// Must be null again before the last bind, which then finds the three services and succeeds.
	g_pszLeftOut = nullptr;
	EXPECT_TRUE(BindClientPhysicsInterfaces(FactoryLeavingOneOut)) << "without a file system the surfaces wait";
}
} // namespace clientcollisioneventstest
