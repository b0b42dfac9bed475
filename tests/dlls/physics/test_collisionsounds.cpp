// Collision sounds: impacts merged per surface and played once a tick, scrape
// sounds in eight slots that fall silent when no longer refreshed, and the
// dust and sparks of hard scrapes and hits.
#include "dlls/effects/soundtestfixture.h"

#include "dlls/entities/util/util.h"
#include "dlls/physics/collision/entitycollisionhooks.h"
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/physicshook.h"
#include "dlls/player/baseplayer.h"
#include "dlls/physics/sounds/collisioneffects.h"
#include "dlls/physics/sounds/frictionsounds.h"
#include "game_shared/physics/scrapereports.h"
#include "dlls/physics/sounds/impactsounds.h"
#include "dlls/entities/tempentcapture.h"
#include "engine/services/engineserver.h"
#include "game_shared/sound/soundenvelopecontroller.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "qphysics/surfaces/physicssurfaceprops.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "support/expectnear.h"
#include "qstdlib/random.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// Gives each test a small sound script, a surface table that refers to it and a clock. Tests queue
// hits or scrapes, then read the impact queue, the friction slots, the engine's sound log or the
// captured temporary entities.
class CollisionSoundTest : public SoundTest
{
protected:
	// The temporary entities and named effects the server sends while the test runs.
	CTempEntCapture m_TempEntCapture;

	void SetUp() override
	{
		SoundTest::SetUp();
		// A fatal failure inside StartSounds only leaves that helper. The wrapper passes it on, so
		// SetUp stops before it uses a sound system that did not start.
		ASSERT_NO_FATAL_FAILURE(StartSounds(
			"\"file\" \"scripts/sounds.txt\"",
			"\"Wood.Hard\" { \"volume\" \"0.8\" \"soundlevel\" \"SNDLVL_80dB\" \"wave\" \"test/woodhard.wav\" }\n"
			"\"Wood.Soft\" { \"wave\" \"test/woodsoft.wav\" }\n"
			"\"Metal.Hard\" { \"wave\" \"test/metalhard.wav\" }\n"
			"\"Metal.Scrape\" { \"wave\" \"test/metalscrape.wav\" }\n"));
		for (const char *pszSound : {"Wood.Hard", "Wood.Soft", "Metal.Hard", "Metal.Scrape"})
			SoundEmitterSystem().PrecacheScriptSound(pszSound);
		// The surfaces differ in just what the tests need. Wood has both impact sounds and a
		// threshold of 0.5, which metal's hardness of 1 passes and the cushion's 0.1 does not.
		// Ghost names a sound that the script lacks, and unheard has a valid sound but a different
		// game material.
		m_Surfaces.ParseSurfaceData(
			"test", "\"wood\" { \"gamematerial\" \"W\" \"hardimpact\" \"Wood.Hard\" \"softimpact\" \"Wood.Soft\" "
					"\"hardthreshold\" \"0.5\" \"hardnessfactor\" \"1\" }\n"
					"\"metal\" { \"gamematerial\" \"M\" \"hardimpact\" \"Metal.Hard\" \"roughscrape\" \"Metal.Scrape\" "
					"\"hardnessfactor\" \"1\" }\n"
					"\"ghost\" { \"gamematerial\" \"W\" \"hardimpact\" \"Ghost.Missing\" }\n"
					"\"concrete\" { \"gamematerial\" \"C\" \"hardnessfactor\" \"1\" }\n"
					"\"cushion\" { \"gamematerial\" \"W\" \"hardnessfactor\" \"0.1\" }\n"
					"\"unheard\" { \"gamematerial\" \"X\" \"hardimpact\" \"Wood.Hard\" }\n");
		m_iWood = m_Surfaces.GetSurfaceIndex("wood");
		m_iMetal = m_Surfaces.GetSurfaceIndex("metal");
		m_iGhost = m_Surfaces.GetSurfaceIndex("ghost");
		m_iConcrete = m_Surfaces.GetSurfaceIndex("concrete");
		m_iCushion = m_Surfaces.GetSurfaceIndex("cushion");
		m_iUnheard = m_Surfaces.GetSurfaceIndex("unheard");
		// The global points into this fixture, so TearDown has to clear it before the table is
		// destroyed.
		g_pPhysicsSurfaceProps = &m_Surfaces;
		m_Globals.m_flCurTime = 10.0f;
		ClearDispatchedEffects();
	}
	void TearDown() override
	{
		// Hits left in the queue refer to surfaces by index, so the queue is emptied while the
		// surface table is still installed. Scrape sounds are likewise stopped before the
		// controller that holds their patches is reset.
		PlayImpactSounds();
		PhysStopAllFrictionSounds();
		CSoundEnvelopeController::GetController().SystemReset();
		g_pPhysicsSurfaceProps = nullptr;
		ClearDispatchedEffects();
		SoundTest::TearDown();
	}

	// A player in the first slot, who sees every effect of this level.
	void AddViewer()
	{
		m_Globals.m_nMaxClients = 1;
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("viewer", false);
		// The player takes edict 1, the slot after the world's 0. A failed assertion here ends
		// only this helper, not the test that called it.
		ASSERT_NE(CBasePlayer::CreateForEdict("player", EngineServer().CreateEdict(1)), nullptr);
	}
	CBaseEntity *At(const Vector &origin)
	{
		CBaseEntity *pEntity = Create("info_landmark");
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}
	// The sounds played since the mark.
	std::vector<SoundLogEntry_t> PlayedSince(size_t mark) const
	{
		const auto &log = EngineSoundServer().Log();
		// Returns a copy, so sounds logged later do not change a result already taken. The mark
		// must come from Mark() before the sounds are played.
		return std::vector<SoundLogEntry_t>(log.begin() + static_cast<long>(mark), log.end());
	}
	size_t Mark() const { return EngineSoundServer().Log().size(); }
	std::vector<std::string> EffectNames() const
	{
		std::vector<std::string> names;
		for (const dispatchedeffect_t &effect : DispatchedEffects())
			names.push_back(effect.m_strName);
		return names;
	}

	CPhysicsSurfaceProps m_Surfaces;
	// The indices stay -1 until SetUp has parsed the table.
	int m_iWood = -1;
	int m_iMetal = -1;
	int m_iGhost = -1;
	int m_iConcrete = -1;
	int m_iCushion = -1;
	int m_iUnheard = -1;
};
} // namespace

TEST_F(CollisionSoundTest, HitsOnOneSurfaceMergeIntoOneSoundAtTheLouderHit)
{
	CBaseEntity *pQuiet = At(Vector(10, 0, 0));
	CBaseEntity *pLoud = At(Vector(0, 50, 0));
	// The three wood hits become one entry. Its volume is the sum, 0.3 + 0.6 + 0.2 = 1.1, its
	// speed is the highest, 200, and its entity and origin come from the 0.6 hit. The last wood
	// hit is quieter and adds only its volume. The metal hit gets an entry of its own.
	PhysQueueImpactSound(pQuiet, nullptr, 0, m_iWood, m_iMetal, 0.3f, 100.0f);
	PhysQueueImpactSound(pLoud, nullptr, 4, m_iWood, m_iMetal, 0.6f, 200.0f);
	PhysQueueImpactSound(pQuiet, nullptr, 0, m_iWood, m_iMetal, 0.2f, 150.0f);
	PhysQueueImpactSound(pQuiet, nullptr, 0, m_iMetal, m_iWood, 0.4f, 90.0f);
	ASSERT_EQ(PhysImpactSoundQueue().size(), 2u);
	// A reference into the queue, so it must not be read after PlayImpactSounds has emptied it.
	const impactsound_t &wood = PhysImpactSoundQueue()[0];
	EXPECT_EQ(wood.pEntity, pLoud);
	EXPECT_NEAR(wood.volume, 1.1f, 1e-5f);
	EXPECT_NEAR(wood.impactSpeed, 200.0f, 1e-3f);
	EXPECT_EQ(wood.origin, Vector(0, 50, 0));

	const size_t mark = Mark();
	PlayImpactSounds();
	EXPECT_TRUE(PhysImpactSoundQueue().empty());
	const std::vector<SoundLogEntry_t> played = PlayedSince(mark);
	ASSERT_EQ(played.size(), 2u);
	EXPECT_EQ(played[0].m_Sample, "test/metalhard.wav") << "the newest entry plays first";
	EXPECT_EQ(played[1].m_Sample, "test/woodhard.wav");
	// The sum of 1.1 is cut to 1 before the script's 0.8 is applied, which gives 0.8 and not 0.88.
	EXPECT_FLOAT_EQ(played[1].m_flVolume, 0.8f) << "script volume times the summed volume capped at 1";
	EXPECT_EQ(played[1].m_nSoundLevel, 80);
	EXPECT_EQ(played[1].m_nEntityIndex, 0) << "played from the world";
	EXPECT_EQ(played[1].m_vecOrigin, Vector(0, 50, 0));
	EXPECT_EQ(played[1].m_nChannel, 4) << "the louder hit's channel";
	EXPECT_EQ(played[1].m_nFlags, 0) << "a new sound, not a change to one playing";
}

// Two different entities are heard on the static channel if either one is moved by physics. A body
// hitting itself uses its body channel and needs a longer gap since the last hit: 0.4 s is refused
// and 0.6 s is accepted.
TEST_F(CollisionSoundTest, TheBaseHandlingSoundsAHitOnlyWhenABodyThePhysicsMovesTakesPart)
{
	CBaseEntity *pMover = At(Vector(0, 0, 0));
	pMover->SetMoveType(MOVETYPE_QPHYSICS);
	CBaseEntity *pStill = At(Vector(64, 0, 0));
	struct BaseHitCase
	{
		const char *m_pszWhat;
		CBaseEntity *m_pSelf;
		CBaseEntity *m_pOther;
		int m_iOwnSurface;
		float m_flSinceLastHit;
		int m_nChannel; // -1: no sound
	};
	const BaseHitCase cases[] = {
		{"a body the physics moves hits a still entity", pMover, pStill, m_iWood, 1.0f, CHAN_STATIC},
		{"the still entity's side of the same hit", pStill, pMover, m_iWood, 1.0f, CHAN_STATIC},
		{"two entities the physics does not move", pStill, pStill, m_iWood, 1.0f, -1},
		{"a body hitting itself again soon", pMover, pMover, m_iWood, 0.4f, -1},
		{"a body hitting itself after a while", pMover, pMover, m_iWood, 0.6f, CHAN_BODY},
		{"a surface that makes no hits heard", pMover, pStill, m_iUnheard, 1.0f, -1},
		{"the same pair meeting again at once", pMover, pStill, m_iWood, 0.01f, -1},
	};
	for (const BaseHitCase &c : cases)
	{
		// Hits on the same surface would merge with those of the case before, so each case starts
		// with an empty queue.
		PhysClearImpactSounds();
		gamephyscontact_t event;
		event.surfaceProps[0] = c.m_iOwnSurface;
		event.surfaceProps[1] = m_iMetal;
		event.deltaCollisionTime = c.m_flSinceLastHit;
		event.collisionSpeed = 300.0f;
		event.pEntities[0] = c.m_pSelf;
		event.pEntities[1] = c.m_pOther;
		// The 0 says which side of the event is being handled. It matches index 0 of surfaceProps
		// and pEntities, where this case put its own surface and entity.
		PhysEntityBaseCollision(c.m_pSelf, 0, &event);
		const std::vector<impactsound_t> &queued = PhysImpactSoundQueue();
		if (c.m_nChannel < 0)
		{
			EXPECT_TRUE(queued.empty()) << c.m_pszWhat;
			continue;
		}
		ASSERT_EQ(queued.size(), 1u) << c.m_pszWhat;
		EXPECT_EQ(queued[0].pEntity, c.m_pSelf) << c.m_pszWhat;
		EXPECT_EQ(queued[0].soundChannel, c.m_nChannel) << c.m_pszWhat;
	}
	PhysClearImpactSounds();
}

TEST_F(CollisionSoundTest, ImpactsQueuedWhenALevelEndsAreNeverPlayed)
{
	CBaseEntity *pEntity = At(Vector(0, 0, 0));
	PhysQueueImpactSound(pEntity, nullptr, 0, m_iWood, m_iMetal, 0.6f, 200.0f);
	// The surfaces are swapped so that this hit does not merge with the first. Two entries show
	// that the whole queue is dropped, not just one of its ends.
	PhysQueueImpactSound(pEntity, nullptr, 0, m_iMetal, m_iWood, 0.6f, 200.0f);
	ASSERT_EQ(PhysImpactSoundQueue().size(), 2u);
	PhysicsGameSystem().LevelShutdownPostEntity();
	EXPECT_TRUE(PhysImpactSoundQueue().empty());

	// The mark is taken after the shutdown, so the check below covers only what the next tick
	// plays.
	const size_t mark = Mark();
	PhysicsGameSystem().PreClientUpdate();
	EXPECT_TRUE(PlayedSince(mark).empty()) << "the next level's first tick plays nothing of the last";
}

TEST_F(CollisionSoundTest, WorkQueuedAfterAStepWhenALevelEndsIsNeverDoneInTheNext)
{
	bool bRan = false;
	// The action writes to a local through a reference. It would set bRan if it survived the
	// shutdown and ran in the queues below.
	PhysCollisionEvents().AddPostStepAction(At(Vector(0, 0, 0)), [&bRan](CBaseEntity *) { bRan = true; });
	PhysCollisionEvents().SetBufferTouchEvents(true);
	PhysicsGameSystem().LevelShutdownPostEntity();
	PhysCollisionEvents().RunQueuesAfterStep();
	EXPECT_FALSE(bRan);
	EXPECT_FALSE(PhysCollisionEvents().IsBufferingTouchEvents()) << "the next level hears of touches as they come";
}

TEST_F(CollisionSoundTest, ImpactSpeedDecidesWhetherAndHowLoudAHitSounds)
{
	// The queued volume is the square of speed over 320, capped at 1: 70 gives 0.21875 squared, or
	// 0.0478515625, and 160 gives 0.25. The volume passed in does not scale it, but at 0.04 it is
	// too low for the hit to be queued at all. Below a speed of 70 nothing is queued either.
	const struct
	{
		float m_flVolume;
		float m_flSpeed;
		bool m_bQueued;
		float m_flQueuedVolume;
	} cases[] = {
		{1.0f, 69.0f, false, 0.0f},		{0.04f, 300.0f, false, 0.0f}, {1.0f, 70.0f, true, 0.0478515625f},
		{0.1f, 160.0f, true, 0.25f},	{0.1f, 320.0f, true, 1.0f},	  {0.1f, 1000.0f, true, 1.0f},
	};
	CBaseEntity *pEntity = At(Vector(0, 0, 0));
	for (const auto &c : cases)
	{
		PhysicsImpactSound(pEntity, nullptr, 0, m_iWood, m_iMetal, c.m_flVolume, c.m_flSpeed);
		ASSERT_EQ(PhysImpactSoundQueue().size(), c.m_bQueued ? 1u : 0u) << c.m_flSpeed;
		if (c.m_bQueued)
		{
			EXPECT_NEAR(PhysImpactSoundQueue()[0].volume, c.m_flQueuedVolume, 1e-5f) << c.m_flSpeed;
		}
		// Empties the queue, so the next case's size of 0 or 1 counts its own hit alone.
		PlayImpactSounds();
	}
}

TEST_F(CollisionSoundTest, ASoftHitSurfaceGivesTheSoftSound)
{
	CBaseEntity *pEntity = At(Vector(0, 0, 0));
	// Wood is the surface that sounds and the cushion is what it meets. The cushion's hardness of
	// 0.1 is under wood's threshold of 0.5, which selects the soft sound.
	PhysQueueImpactSound(pEntity, nullptr, 0, m_iWood, m_iCushion, 0.5f, 100.0f);
	const size_t mark = Mark();
	PlayImpactSounds();
	const std::vector<SoundLogEntry_t> played = PlayedSince(mark);
	ASSERT_EQ(played.size(), 1u);
	EXPECT_EQ(played[0].m_Sample, "test/woodsoft.wav");
}

TEST_F(CollisionSoundTest, ASoundWithoutAScriptEntryIsSkippedAlone)
{
	CBaseEntity *pEntity = At(Vector(0, 0, 0));
	PhysQueueImpactSound(pEntity, nullptr, 0, m_iWood, m_iMetal, 0.5f, 100.0f);
	// Queued between two good entries on purpose. Playback runs from the newest, so it goes metal,
	// ghost, wood, and wood must still be heard after the failure.
	PhysQueueImpactSound(pEntity, nullptr, 0, m_iGhost, m_iMetal, 0.5f, 100.0f);
	PhysQueueImpactSound(pEntity, nullptr, 0, m_iMetal, m_iWood, 0.5f, 100.0f);
	const size_t mark = Mark();
	PlayImpactSounds();
	const std::vector<SoundLogEntry_t> played = PlayedSince(mark);
	ASSERT_EQ(played.size(), 2u) << "the entries before the failed one still play";
	EXPECT_EQ(played[0].m_Sample, "test/metalhard.wav");
	EXPECT_EQ(played[1].m_Sample, "test/woodhard.wav");
}

TEST_F(CollisionSoundTest, AScrapeFallsSilentATenthOfASecondAfterItsLastReport)
{
	CBaseEntity *pEntity = At(Vector(0, 0, 0));
	PhysScrapeSound(pEntity, nullptr, 12000.0f, m_iMetal, m_iConcrete);
	frictionsound_t *pSlot = PhysFindFrictionSound(pEntity);
	ASSERT_NE(pSlot, nullptr);
	ASSERT_NE(pSlot->pSound, nullptr);
	EXPECT_STREQ(STRING(CSoundEnvelopeController::GetController().GetPatchName(pSlot->pSound)),
				 "test/metalscrape.wav");

	// The reports come at 10.00 and 10.08. The first expiry check, at 10.16, is 0.16 s after the
	// first report but 0.08 s after the second, so the slot lives only because it was refreshed.
	// The check at 10.19 is past the limit.
	m_Globals.m_flCurTime += 0.08f;
	PhysScrapeSound(pEntity, nullptr, 12000.0f, m_iMetal, m_iConcrete);
	m_Globals.m_flCurTime += 0.08f;
	PhysFrictionSoundExpiry();
	EXPECT_NE(PhysFindFrictionSound(pEntity), nullptr) << "refreshed 0.08 s ago";
	m_Globals.m_flCurTime += 0.03f;
	PhysFrictionSoundExpiry();
	EXPECT_EQ(PhysFindFrictionSound(pEntity), nullptr) << "0.11 s without a report";
}

TEST_F(CollisionSoundTest, QuietScrapesAndANinthScraperStaySilent)
{
	PhysScrapeSound(At(Vector(0, 0, 0)), nullptr, 74.0f, m_iMetal, m_iConcrete);
	PhysScrapeSound(At(Vector(0, 0, 0)), nullptr, 4000.0f, m_iMetal, m_iConcrete);
	// Looking for a null entity finds a free slot. Getting the very first one back shows that
	// neither scrape above took it.
	EXPECT_EQ(PhysFindFrictionSound(nullptr), &PhysCollisionEvents().FrictionSlots()[0])
		<< "below the energy floor and below a tenth of volume nothing starts";

	std::vector<CBaseEntity *> scrapers;
	for (int i = 0; i < FRICTION_SOUND_SLOTS + 1; ++i)
	{
		scrapers.push_back(At(Vector(static_cast<float>(i), 0, 0)));
		// Slots are held per entity, so each scraper is a new one. The clock stands still here,
		// which means no slot can free itself by expiring.
		PhysScrapeSound(scrapers.back(), nullptr, 15500.0f, m_iMetal, m_iConcrete);
	}
	for (int i = 0; i < FRICTION_SOUND_SLOTS; ++i)
		EXPECT_NE(PhysFindFrictionSound(scrapers[static_cast<size_t>(i)]), nullptr) << i;
	EXPECT_EQ(PhysFindFrictionSound(scrapers.back()), nullptr) << "every slot is taken";

	// Frees a slot in the middle of the array. The scraper refused a moment ago can then start
	// with the same call as before.
	PhysCleanupFrictionSounds(scrapers[3]);
	PhysScrapeSound(scrapers.back(), nullptr, 15500.0f, m_iMetal, m_iConcrete);
	EXPECT_NE(PhysFindFrictionSound(scrapers.back()), nullptr) << "a freed slot takes the next scraper";
}

TEST_F(CollisionSoundTest, AnEntityDeletedWhileScrapingFreesItsSlot)
{
	CBaseEntity *pEntity = At(Vector(0, 0, 0));
	PhysScrapeSound(pEntity, nullptr, 15500.0f, m_iMetal, m_iConcrete);
	ASSERT_NE(PhysFindFrictionSound(pEntity), nullptr);
	// Neither the clock nor the expiry check runs in this test, so it is the removal itself that
	// has to free the slot.
	UTIL_RemoveImmediate(pEntity);
	EXPECT_EQ(PhysFindFrictionSound(pEntity), nullptr);
}

TEST_F(CollisionSoundTest, HardScrapesRaiseDustOffConcreteAndSparksOffMetal)
{
	// The capture holds what the server sends to players, so the effects need someone to receive
	// them.
	AddViewer();
	// Dust depends on the surface being scraped and starts between 7000 and 8000. Sparks depend on
	// the scraping surface and need more energy: metal on concrete gives only dust at 8000 but
	// both at 26000, while wood on concrete gives only dust at either.
	const struct
	{
		const char *m_pszWhat;
		float m_flEnergy;
		bool m_bOwnMetal;
		bool m_bHitMetal;
		std::vector<std::string> m_Tables;
	} cases[] = {
		{"concrete below the dust energy", 7000.0f, true, false, {}},
		{"concrete at 8000", 8000.0f, true, false, {"DT_TEDust"}},
		{"metal on metal at 26000", 26000.0f, true, true, {"DT_TEMetalSparks"}},
		{"metal on concrete at 26000", 26000.0f, true, false, {"DT_TEDust", "DT_TEMetalSparks"}},
		{"wood on concrete at 26000", 26000.0f, false, false, {"DT_TEDust"}},
	};
	for (const auto &c : cases)
	{
		m_TempEntCapture.Clear();
		PhysScrapeEffect(Vector(1, 2, 3), Vector(0, 0, -10), c.m_flEnergy, c.m_bOwnMetal ? m_iMetal : m_iWood,
						   c.m_bHitMetal ? m_iMetal : m_iConcrete);
		std::vector<std::string> tables;
		for (const TempEntRecord_t &record : m_TempEntCapture.Records())
		{
			tables.push_back(record.m_Table);
			EXPECT_EQ(record.m_vecPosition, Vector(1, 2, 3)) << c.m_pszWhat;
			// The velocity (0, 0, -10) is reversed and brought to unit length, so its speed does
			// not show in the effect.
			EXPECT_EQ(record.m_vecStart, Vector(0, 0, 1)) << "against the motion: " << c.m_pszWhat;
			if (record.m_Table == "DT_TEDust")
			{
				// Size and speed are the same at 8000 and at 26000, so the energy decides only
				// whether there is dust.
				EXPECT_FLOAT_EQ(record.m_flHeight, 1.0f) << "size";
				EXPECT_FLOAT_EQ(record.m_flSpeed, 16.0f);
			}
		}
		// The lists are compared in order, so dust has to be sent before sparks.
		EXPECT_EQ(tables, c.m_Tables) << c.m_pszWhat;
		EXPECT_TRUE(m_TempEntCapture.Effects().empty()) << "through the effects interface, no named effect";
	}
}

TEST_F(CollisionSoundTest, FastHitsOnConcreteRaiseDust)
{
	AddViewer();
	const surfaceprops_t *pConcrete = m_Surfaces.GetSurfaceData(m_iConcrete);
	gamephyscontact_t event;
	event.contactPoint = Vector(4, 5, 6);
	// The two speeds stand on either side of the limit, and 340 itself already raises dust. Unlike
	// scrape dust, this dust takes the speed of the hit as its own.
	for (const auto &[speed, dust] : {std::pair{339.0f, false}, std::pair{340.0f, true}})
	{
		m_TempEntCapture.Clear();
		event.collisionSpeed = speed;
		PhysicsImpactDust(&event, pConcrete);
		ASSERT_EQ(m_TempEntCapture.Records().size(), dust ? 1u : 0u) << speed;
		if (dust)
		{
			const TempEntRecord_t &record = m_TempEntCapture.Records()[0];
			EXPECT_EQ(record.m_Table, "DT_TEDust");
			EXPECT_EQ(record.m_vecPosition, Vector(4, 5, 6));
			EXPECT_FLOAT_EQ(record.m_flHeight, 8.0f) << "size";
			EXPECT_FLOAT_EQ(record.m_flSpeed, speed);
			EXPECT_GE(record.m_vecStart.z, 0.0f);
		}
	}

	// The direction's draws come x, y, z, then the upward z that replaces it.
	CUniformRandomStream engine;
	// Seeded like the engine's stream and then drawn from in the same order, so it predicts the
	// direction exactly.
	CUniformRandomStream twin;
	engine.SetSeed(7);
	twin.SetSeed(7);
	IUniformRandomStream *pPreviousRandom = g_pEngineRandom;
	g_pEngineRandom = &engine;
	m_TempEntCapture.Clear();
	// The event still carries the speed of 340 from the loop's last pass, so this hit raises dust
	// again.
	PhysicsImpactDust(&event, pConcrete);
	// Put back before any assertion can leave the test, because the stream it replaced is a local.
	g_pEngineRandom = pPreviousRandom;
	Vector expected;
	expected.x = twin.RandomFloat(-1.0f, 1.0f);
	expected.y = twin.RandomFloat(-1.0f, 1.0f);
	// This draw is thrown away but must be made. Without it the next call would return the third
	// number of the sequence instead of the fourth.
	twin.RandomFloat(-1.0f, 1.0f);
	expected.z = twin.RandomFloat(0.3f, 1.0f);
	VectorNormalize(expected);
	ASSERT_EQ(m_TempEntCapture.Records().size(), 1u);
	ExpectNear(m_TempEntCapture.Records()[0].m_vecStart, expected, 1e-3f);
}
