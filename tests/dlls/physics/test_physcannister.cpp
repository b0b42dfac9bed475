// The gas cannister: its jet's look for a thrust, its start by bullets, blasts
// and the input, its explosion from damage, and the push from where its nozzle
// would be.
#include "physicsmotionfixture.h"
#include "propdatafixture.h"
#include "testsoundscripts.h"

#include "dlls/effects/steamjet.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/physics/constraints/physcannister.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Gravity is off in these tests, so a velocity that a cannister gains comes from its thrust.
class PhysCannisterTest : public PhysicsMotionTest
{
protected:
	void SetUp() override
	{
		PhysicsMotionTest::SetUp();
		physenv->SetGravity(Vector(0, 0, 0));
	}
	// The defaults give a cannister that is able to start. The brush model has no nozzle
	// attachment, and the explosion damage is set to 0.
	CPhysicsCannister *Cannister(const char *pszThrust = "1000", const char *pszFuel = "5")
	{
		return Spawn<CPhysicsCannister>("physics_cannister",
										{{"model", "*1"}, {"thrust", pszThrust}, {"fuel", pszFuel}, {"expdamage", "0"}});
	}
	// Goes straight to OnTakeDamage and so carries no hit group. That is why bullet damage given
	// here does not start the thrust, unlike a shot made with Bullet.
	static void Damage(CPhysicsCannister *pCannister, float damage, int type)
	{
		pCannister->OnTakeDamage(CTakeDamageInfo(nullptr, nullptr, damage, type));
	}
	// Goes through TraceAttack, where the hit group of the trace decides whether the shot starts
	// the thrust.
	static void Bullet(CPhysicsCannister *pCannister, int hitGroup)
	{
		traceresult_t trace{};
		trace.m_nHitGroup = hitGroup;
		pCannister->TraceAttack(CTakeDamageInfo(nullptr, nullptr, 1.0f, DMG_BULLET), Vector(1, 0, 0), &trace);
	}
};
} // namespace

TEST(PhysCannisterJet, TheJetSpeedAndRateFollowTheThrust)
{
	struct Case
	{
		float thrust;
		float speed;
		float rate;
	};
	// The speeds follow 128 + 100 x thrust / 5000, with the fraction held at 1: 1000 gives 148,
	// and 9000 gives the same 228 as 5000. The rate is a step, still 52 at 4999 and 72 from 5000
	// on.
	const Case cases[] = {{5000.0f, 228.0f, 72.0f}, {9000.0f, 228.0f, 72.0f}, {1000.0f, 148.0f, 52.0f},
						  {4999.0f, 227.98f, 52.0f}, {0.0f, 128.0f, 52.0f}};
	// Comparisons with a value that is no number are false, so a plain limit could let it through
	// into the jet.
	const CannisterJetLook none = CannisterJetLookForThrust(std::nanf(""));
	EXPECT_FLOAT_EQ(none.m_flSpeed, 128.0f) << "a thrust that is no number looks like none";
	EXPECT_FLOAT_EQ(none.m_flRate, 52.0f);
	for (const Case &c : cases)
	{
		const CannisterJetLook look = CannisterJetLookForThrust(c.thrust);
		EXPECT_NEAR(look.m_flSpeed, c.speed, 1e-3f) << c.thrust;
		EXPECT_FLOAT_EQ(look.m_flRate, c.rate) << c.thrust;
		// The spread is not limited like the speed: 9000 gives 135, where 5000 gives 75.
		EXPECT_FLOAT_EQ(look.m_flSpreadSpeed, c.thrust * 0.015f) << c.thrust;
	}
}

TEST_F(PhysCannisterTest, ActivateStartsTheThrustAndAJetOfTheThrustsLook)
{
	CPhysicsCannister *pCannister = Cannister("5000");
	// No health key was given, so 25 is the cannister's own default. The damage cases below count
	// down from it.
	EXPECT_EQ(pCannister->GetHealth(), 25);
	EXPECT_EQ(pCannister->m_takedamage, DAMAGEMODE_FULL);
	Fire(pCannister, "Activate");
	ASSERT_TRUE(pCannister->m_active);
	ASSERT_NE(pCannister->m_pController, nullptr);
	CSteamJet *pJet = pCannister->m_pJet.Get();
	ASSERT_NE(pJet, nullptr);
	EXPECT_FLOAT_EQ(pJet->m_Speed, 228.0f);
	EXPECT_FLOAT_EQ(pJet->m_Rate, 72.0f);
	EXPECT_FLOAT_EQ(pJet->m_StartSize, 10.0f);
	EXPECT_FLOAT_EQ(pJet->m_EndSize, 25.0f);
	EXPECT_FLOAT_EQ(pJet->m_JetLength, 64.0f);
	EXPECT_TRUE(pJet->m_bEmit);
	EXPECT_EQ(pJet->GetMoveParent(), pCannister);

	// Stopping does not pause the cannister: it sets the remaining thrust time to zero, so a
	// second Activate finds nothing to burn. The jet entity is kept and merely stops emitting,
	// which is why pJet may still be read.
	Fire(pCannister, "Deactivate");
	EXPECT_FALSE(pCannister->m_active);
	EXPECT_EQ(pCannister->m_pController, nullptr);
	EXPECT_EQ(pCannister->m_thrustTime, 0.0f);
	EXPECT_FALSE(pJet->m_bEmit);
	EXPECT_EQ(pJet->m_Rate, 0.0f);
	Fire(pCannister, "Activate");
	EXPECT_FALSE(pCannister->m_active) << "the fuel is gone";
}

TEST_F(PhysCannisterTest, ACannisterWithoutNozzleThrustsFromItsOriginAgainstItsUpAxis)
{
	CPhysicsCannister *pCannister = Cannister("1000");
	// The call returns the direction and also stores the thrust's origin in the cannister, so it
	// has to come before the check of m_thrustOrigin.
	const Vector direction = pCannister->CalcThrustDirection(Vector(0, 0, 0));
	ExpectVectorNear(pCannister->m_thrustOrigin, pCannister->GetAbsOrigin(), "origin");
	ExpectVectorNear(direction, Vector(0, 0, -1), "direction");

	Fire(pCannister, "Activate");
	Run(2);
	Vector velocity;
	pCannister->GetPhysicsObject()->GetVelocity(&velocity, nullptr);
	EXPECT_LT(velocity.z, 0.0f);
}

TEST_F(PhysCannisterTest, FuelZeroNeverActivates)
{
	CPhysicsCannister *pCannister = Cannister("1000", "0");
	// The input, a blast and a bullet on a hit group are the three starts that work in the other
	// tests; none may get past an empty tank.
	Fire(pCannister, "Activate");
	Damage(pCannister, 1.0f, DMG_BLAST);
	Bullet(pCannister, 1);
	EXPECT_FALSE(pCannister->m_active);
	EXPECT_EQ(pCannister->m_pController, nullptr);
}

TEST_F(PhysCannisterTest, OnlyABulletOnAHitGroupOtherThanZeroStartsTheThrust)
{
	struct Case
	{
		int hitGroup;
		bool bActive;
	};
	for (const Case &c : {Case{0, false}, Case{1, true}, Case{3, true}})
	{
		// A new cannister for every case, because one that has started would stay active for the
		// next.
		CPhysicsCannister *pCannister = Cannister();
		Bullet(pCannister, c.hitGroup);
		EXPECT_EQ(pCannister->m_active, c.bActive) << c.hitGroup;
		UTIL_Remove(pCannister);
	}
}

TEST_F(PhysCannisterTest, DamageLowersHealthExplodesBelowZeroAndABlastStartsTheThrust)
{
	struct Case
	{
		float damage;
		int type;
		bool bExploded;
		int health;
		bool bActive;
	};
	// Health starts at 25. A hit of 30 leaves -5 and explodes, while 25 leaves exactly 0 and does
	// not, so the limit is below zero. A damage of 1e30 does not fit an int and is held at
	// INT_MAX; 25 - INT_MAX still fits, so the health cannot wrap round to a positive number.
	const Case cases[] = {
		{30.0f, DMG_BULLET, true, -5, false},
		{10.0f, DMG_BLAST, false, 15, true},
		{10.0f, DMG_BULLET, false, 15, false},
		{25.0f, 0, false, 0, false},
		{1e30f, DMG_BULLET, true, 25 - INT_MAX, false},
	};
	for (const Case &c : cases)
	{
		CPhysicsCannister *pCannister = Cannister();
		Damage(pCannister, c.damage, c.type);
		EXPECT_EQ(pCannister->IsMarkedForDeletion(), c.bExploded) << c.damage;
		EXPECT_EQ(pCannister->GetHealth(), c.health) << c.damage;
		EXPECT_EQ(pCannister->m_active, c.bActive) << c.damage;
		// An exploded cannister has already marked itself for deletion, so the survivors alone are
		// removed here. Being immune keeps it from exploding again before it is freed.
		if (c.bExploded)
		{
			EXPECT_EQ(pCannister->m_takedamage, DAMAGEMODE_IMMUNE);
		}
		else
		{
			UTIL_Remove(pCannister);
		}
	}
}

TEST_F(PhysCannisterTest, AnActiveCannisterHitByABulletExplodesOnlyAfterATenthOfASecond)
{
	CPhysicsCannister *pCannister = Cannister();
	Fire(pCannister, "Activate");
	ASSERT_TRUE(pCannister->m_active);
	// Comes in the same tick as the start, so the shot that sets a cannister off cannot also blow
	// it up.
	Damage(pCannister, 1.0f, DMG_BULLET);
	EXPECT_FALSE(pCannister->IsMarkedForDeletion());
	EXPECT_EQ(pCannister->GetHealth(), 25) << "an active cannister takes no health";
	// Seven ticks take the clock just past the tenth of a second. The next bullet then explodes
	// the cannister whatever health it has left.
	SetTick(Tick() + 7);
	Damage(pCannister, 1.0f, DMG_BULLET);
	EXPECT_TRUE(pCannister->IsMarkedForDeletion());
	EXPECT_EQ(pCannister->m_pController, nullptr);
}

TEST_F(PhysCannisterTest, ThePhysicsAttackerIsTheLastCarrierWithinTheSpan)
{
	CPhysicsCannister *pCannister = Cannister();
	CBaseEntity *pOther = Cannister();
	// Carrier and time are set by hand in place of a real drop; another cannister serves, since
	// the check needs no more than an entity.
	pCannister->m_hPhysicsAttacker = pOther;
	pCannister->m_flLastPhysicsInfluenceTime = CurrentTime();
	EXPECT_EQ(pCannister->HasPhysicsAttacker(1.0f), pOther);
	// A hundred ticks are longer than the span of one second asked for, so the same carrier no
	// longer counts.
	SetTick(Tick() + 100);
	EXPECT_EQ(pCannister->HasPhysicsAttacker(1.0f), nullptr);
}

namespace
{
// A cannister with a gas sound of the sound scripts.
class PhysCannisterSoundTest : public PropDataTest
{
protected:
	void SetUp() override
	{
		PropDataTest::SetUp();
		physenv->SetGravity(Vector(0, 0, 0));
		// Built after the base SetUp because it takes the fixture's file system.
		m_Sounds.emplace(m_FileSystem, "test_cannister_sounds.txt", std::vector<const char *>{"Cannister.Gas"});
	}
	// The scripts go before the base fixture, the reverse of the order in which they were set up.
	void TearDown() override
	{
		m_Sounds.reset();
		PropDataTest::TearDown();
	}
	// Optional so that its life can begin in SetUp and end in TearDown, inside that of the base
	// fixture.
	std::optional<CTestSoundScripts> m_Sounds;
};
} // namespace

TEST_F(PhysCannisterSoundTest, TheGasSoundOfTheScriptsStopsWhenTheThrustEnds)
{
	auto *pCannister = Spawn<CPhysicsCannister>(
		"physics_cannister", {{"model", "*1"}, {"thrust", "1000"}, {"fuel", "5"}, {"gassound", "Cannister.Gas"}});
	ASSERT_NE(pCannister, nullptr);
	// The engine's log holds wave names, not names of script entries, so the entry has to be
	// translated before the log is searched.
	const std::string wave = CTestSoundScripts::WaveOf("Cannister.Gas");
	// Counts the logged starts or stops of this one wave, depending on the flag.
	const auto Logged = [&wave](bool bStop) {
		const auto &log = EngineSoundServer().Log();
		return std::count_if(log.begin(), log.end(), [&](const SoundLogEntry_t &sound) {
			return sound.m_bStop == bStop && sound.m_Sample == wave;
		});
	};
	pCannister->AcceptInput("Activate", nullptr, nullptr, variant_t(), 0);
	ASSERT_TRUE(pCannister->m_active);
	EXPECT_EQ(Logged(false), 1) << "the gas starts";
	pCannister->AcceptInput("Deactivate", nullptr, nullptr, variant_t(), 0);
	EXPECT_EQ(Logged(true), 1) << "the wave the entry chose is stopped";
}

namespace
{
// The sample cannister model in a game directory of the test's own.
class PhysCannisterModelTest : public PropDataTest
{
protected:
	// The model is written from the shipped source text, so the test follows changes to the
	// sample. If that cannot be read, the assertion leaves SetUp before a model is written.
	void SetUp() override
	{
		PropDataTest::SetUp();
		physenv->SetGravity(Vector(0, 0, 0));
		std::ifstream source(VANTIRA_GAME_DIR "/modelsrc/props/cannister.txt");
		ASSERT_TRUE(source.good());
		std::stringstream text;
		text << source.rdbuf();
		WriteModel("cannister.mdl", text.str());
	}
};
} // namespace

TEST_F(PhysCannisterModelTest, TheSampleCannisterVentsFromItsNozzleAndIsPushedAwayFromIt)
{
	auto *pCannister = Spawn<CPhysicsCannister>(
		"physics_cannister", {{"model", "models/cannister.mdl"}, {"origin", "0 0 -900"}, {"thrust", "1000"},
							  {"fuel", "5"}});
	ASSERT_NE(pCannister, nullptr);
	// Attachment numbers start at 1 and 0 means not found. Without this check the test could go on
	// with the push from the origin that a cannister without nozzle gets.
	ASSERT_GT(pCannister->FindAttachment("nozzle"), 0);
	ASSERT_NE(pCannister->GetPhysicsObject(), nullptr);

	traceresult_t trace{};
	trace.m_nHitGroup = 1;
	pCannister->TraceAttack(CTakeDamageInfo(nullptr, nullptr, 1.0f, DMG_BULLET), Vector(1, 0, 0), &trace);
	ASSERT_TRUE(pCannister->m_active);
	// The nozzle sits 40 units above the origin: -900 + 40 = -860. Thrust and jet must share that
	// place.
	ExpectVectorNear(pCannister->m_thrustOrigin, Vector(0, 0, -860), "the nozzle");
	ASSERT_NE(pCannister->m_pJet.Get(), nullptr);
	ExpectVectorNear(pCannister->m_pJet->GetAbsOrigin(), Vector(0, 0, -860), "the jet");

	// Three steps of 0.015 seconds are enough for the thrust to show as a velocity.
	for (int i = 0; i < 3; ++i)
		physenv->Simulate(0.015f);
	Vector velocity;
	pCannister->GetPhysicsObject()->GetVelocity(&velocity, nullptr);
	EXPECT_LT(velocity.z, 0.0f) << "pushed mostly along the nozzle's negative third axis";
	// Some sideways speed is allowed, but it must stay smaller than the downward one.
	EXPECT_LT(std::fabs(velocity.x), -velocity.z);
}
