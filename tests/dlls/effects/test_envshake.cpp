// "env_shake": the screen shake it sends, the physics push that weakens as the
// square of the time left, the velocity changes it gives a touching object,
// and a physics shake without a frequency or a duration, which shakes only
// the screen; the cheat command "shake".
#include "effectsplayerfixture.h"

#include "dlls/effects/envshake.h"
#include "dlls/effects/physicsshake.h"
#include "dlls/gameinterface/commandclient.h"
#include "dlls/entities/io/variant.h"
#include "ostrum1/convar/convar.h"
#include "support/fakephysicsobject.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Sets up "env_shake" from its key values and watches its two results: the message that shakes the
// screens and the force its think leaves in m_shakeCallback for the physics step. StartPushing
// writes the state that PhysicsShakeThink reads, so the force follows a curve the tests can work
// out. The clock moves by SetTick in ticks of 0.015 s, and a next think tick of 0 or less means
// the shake has ended. The step that turns the force into velocity changes is tested apart, on a
// fake object.
class EnvShakeTest : public EffectsPlayerTest
{
protected:
	CEnvShake *MakeShake(float amplitude, float frequency, float duration, float radius, int spawnFlags)
	{
		auto *pShake = static_cast<CEnvShake *>(CreateEntityByName("env_shake"));
		pShake->KeyValue("amplitude", std::to_string(amplitude).c_str());
		pShake->KeyValue("frequency", std::to_string(frequency).c_str());
		pShake->KeyValue("duration", std::to_string(duration).c_str());
		pShake->KeyValue("radius", std::to_string(radius).c_str());
		pShake->KeyValue("spawnflags", std::to_string(spawnFlags).c_str());
		pShake->Spawn();
		return pShake;
	}
	// Starts the physics shake's clock as "StartShake" does, with a fixed push.
	static void StartPushing(CEnvShake *pShake, float now)
	{
		pShake->m_stopTime = now + pShake->m_Duration;
		// Far beyond the clock of these tests, so the think does not choose a new push and the
		// force set below stays in use.
		pShake->m_nextShake = 1.0e6f;
		pShake->m_currentAmp = pShake->m_Amplitude;
		pShake->m_maxForce = Vector(0, 0, 100);
		pShake->SetNextThink(now);
	}
};
} // namespace

TEST_F(EnvShakeTest, StartShakeSendsTheShakeToThePlayersInReach)
{
	AddPlayers(1);
	m_Players[0]->SetAbsOrigin(Vector(0, 0, 0));
	CEnvShake *pShake = MakeShake(4.0f, 40.0f, 2.0f, 500.0f, 0);
	// At the player's very centre, so the distance is 0 and the player is within the radius.
	pShake->SetAbsOrigin(m_Players[0]->WorldSpaceCenter());
	pShake->AcceptInput("StartShake", nullptr, nullptr, variant_t(), 0);
	std::deque<ServerMessage_t> messages = EngineServer().Messages().TakeQueue();
	ASSERT_EQ(messages.size(), 1u);
	EXPECT_EQ(messages[0].m_Recipients, (std::vector<int>{1}));
	// One command byte and three floats of four bytes each: 1 + 12.
	ASSERT_EQ(messages[0].m_Data.size(), 13u);
	EXPECT_EQ(messages[0].m_Data[0], 0) << "command start";
	EXPECT_LE(pShake->GetNextThinkTick(), 0) << "no physics shake asked for";
}

TEST_F(EnvShakeTest, TheGlobalFlagTakesTheRadiusAway)
{
	EXPECT_EQ(MakeShake(4.0f, 40.0f, 2.0f, 500.0f, CEnvShake::kShakeFlagEveryone)->m_Radius, 0.0f);
	EXPECT_EQ(MakeShake(4.0f, 40.0f, 2.0f, 500.0f, 0)->m_Radius, 500.0f);
}

TEST_F(EnvShakeTest, APhysicsShakeOfTwoSecondsFallsAsTheSquareOfTheFractionLeftAndStops)
{
	CEnvShake *pShake = MakeShake(4.0f, 40.0f, 2.0f, 500.0f, CEnvShake::kShakeFlagPhysics);
	SetTick(100);
	const float start = m_Globals.m_flCurTime;
	StartPushing(pShake, start);
	struct Case
	{
		int m_nTicksIn;
		float m_flFraction;
	};
	// 2 s is 133.3 ticks.
	const Case cases[] = {{0, 1.0f}, {33, 1.0f - 33 * 0.015f / 2.0f}, {66, 1.0f - 66 * 0.015f / 2.0f},
						  {100, 1.0f - 100 * 0.015f / 2.0f}, {133, 1.0f - 133 * 0.015f / 2.0f}};
	for (const Case &c : cases)
	{
		SetTick(100 + c.m_nTicksIn);
		const float now = m_Globals.m_flCurTime;
		pShake->PhysicsShakeThink();
		// The frequency is divided by the fraction left, so the wave quickens as the shake fades.
		// At 33 ticks, 0.495 s in, the fraction is 0.7525 and the force should have fallen to its
		// square, about 0.566.
		const float wave = std::sin(now * 40.0f / c.m_flFraction);
		// The envelope is found by dividing by the wave, and near 0 that would blow up any
		// rounding error.
		ASSERT_GT(std::fabs(wave), 0.05f) << "a tick where the wave is away from 0";
		const float envelope = pShake->m_shakeCallback.m_force.z / (100.0f * wave);
		EXPECT_NEAR(envelope, c.m_flFraction * c.m_flFraction, 2e-3f) << c.m_nTicksIn << " ticks in";
		EXPECT_GT(pShake->GetNextThinkTick(), 0);
	}
	// 133 ticks are 1.995 s and still push; 134 are 2.01 s, past the stop time.
	SetTick(100 + 134);
	pShake->PhysicsShakeThink();
	EXPECT_LE(pShake->GetNextThinkTick(), 0) << "past 2 s the shake ends";
}

TEST(PhysicsShake, ATouchingObjectGetsTheVelocityChangesOfTheScaledForceAtItsContact)
{
	// A 10 kg box turned a quarter round, touching at its mass centre: the
	// force grown to five times (1 + 0.4 x 10) changes its velocity by that
	// over its mass, along its own axes, and does not turn it.
	physobjectdesc_t params{};
	params.mass = 10.0f;
	// With a yaw of 90 degrees the world's +x runs along the box's own -y, so the result shows
	// whether the force was turned into the box's axes.
	CFakePhysicsObject box(Vector(-8, -8, -8), Vector(8, 8, 8), Vector(0, 0, 0), QAngle(0, 90, 0), &params, false);
	CPhysicsShake shake;
	shake.m_force = Vector(20, 0, 0);
	Vector linear;
	AngularImpulse angular;
	// The force is already set here, so it is the missing contact alone that keeps the object from
	// being pushed.
	EXPECT_EQ(shake.Simulate(nullptr, &box, 0.015f, linear, angular), MOTION_RESULT_NONE) << "touching nothing";

	// The contact lies at the mass centre, so the push has no lever arm and the angular change
	// must be 0.
	box.AddContact({nullptr, Vector(0, 0, 0), Vector(0, 0, 1), 1.0f});
	ASSERT_EQ(shake.Simulate(nullptr, &box, 0.015f, linear, angular), MOTION_RESULT_LOCAL_FORCE);
	EXPECT_NEAR(linear.x, 0.0f, 1e-4f);
	EXPECT_NEAR(linear.y, -10.0f, 1e-4f) << "20 x 5 / 10, along the box's own -y";
	EXPECT_NEAR(angular.Length(), 0.0f, 1e-4f);
}

TEST_F(EnvShakeTest, APhysicsShakeStepsAsTheEntitysOwnThinkUntilItEnds)
{
	CEnvShake *pShake = MakeShake(4.0f, 40.0f, 2.0f, 500.0f, CEnvShake::kShakeFlagPhysics);
	SetTick(100);
	StartPushing(pShake, m_Globals.m_flCurTime);
	int steps = 0;
	// Ticks 101 to 233 are the 133 steps within the 2 s, and tick 234 ends the shake. The bound of
	// 300 stops the loop if it never ends.
	for (int tick = 101; tick < 300 && pShake->GetNextThinkTick() > 0; ++tick)
	{
		SetTick(tick);
		// Cleared before each step, so a force found afterwards was written by this tick's think
		// and is not left from the last one.
		pShake->m_shakeCallback.m_force = Vector(0, 0, 0);
		ASSERT_TRUE(pShake->PhysicsRunThink());
		// The think that ends the shake also runs in this loop but must not count as a step.
		if (pShake->GetNextThinkTick() > 0)
		{
			++steps;
			EXPECT_NE(pShake->m_shakeCallback.m_force, Vector(0, 0, 0)) << "tick " << tick << " pushes";
		}
	}
	EXPECT_EQ(steps, 133) << "every tick of the 2 s";
	EXPECT_LE(pShake->GetNextThinkTick(), 0) << "the shake ended and stopped thinking";
}

TEST_F(EnvShakeTest, APhysicsShakeWithoutFrequencyOrDurationPushesNothingAndStops)
{
	struct Case
	{
		float m_flFrequency;
		float m_flDuration;
	};
	const Case cases[] = {{0.0f, 2.0f}, {40.0f, 0.0f}, {0.0f, 0.0f}, {-5.0f, 2.0f}};
	for (const Case &c : cases)
	{
		CEnvShake *pShake = MakeShake(4.0f, c.m_flFrequency, c.m_flDuration, 500.0f, CEnvShake::kShakeFlagPhysics);
		SetTick(100);
		StartPushing(pShake, m_Globals.m_flCurTime);
		// Makes a new push due at once, which StartPushing otherwise holds back, so that path is
		// also run with these values. The fraction left is taken over the duration, so a duration
		// of 0 could give infinity or NaN without a guard.
		pShake->m_nextShake = 0.0f;
		SetTick(101);
		pShake->PhysicsShakeThink();
		const Vector force = pShake->m_shakeCallback.m_force;
		EXPECT_TRUE(std::isfinite(force.x) && std::isfinite(force.y) && std::isfinite(force.z))
			<< c.m_flFrequency << " / " << c.m_flDuration;
		EXPECT_TRUE(std::isfinite(pShake->m_currentAmp));
		EXPECT_LE(pShake->GetNextThinkTick(), 0) << c.m_flFrequency << " / " << c.m_flDuration;
	}
}

TEST_F(EnvShakeTest, AmplitudeAndFrequencyInputsStoreTheirValues)
{
	AddPlayers(1);
	CEnvShake *pShake = MakeShake(4.0f, 40.0f, 2.0f, 0.0f, 0);
	variant_t value;
	value.SetFloat(9.0f);
	pShake->AcceptInput("Amplitude", nullptr, nullptr, value, 0);
	EXPECT_EQ(pShake->m_Amplitude, 9.0f);
	value.SetFloat(12.0f);
	pShake->AcceptInput("Frequency", nullptr, nullptr, value, 0);
	EXPECT_EQ(pShake->m_Frequency, 12.0f);
	std::deque<ServerMessage_t> messages = EngineServer().Messages().TakeQueue();
	ASSERT_EQ(messages.size(), 2u);
	// The first byte tells the kind of message: 0 starts a shake, 2 changes the amplitude, 3 the
	// frequency. Each input sends one, though no shake was started here.
	EXPECT_EQ(messages[0].m_Data[0], 2);
	EXPECT_EQ(messages[1].m_Data[0], 3);
}

TEST_F(EnvShakeTest, TheShakeCommandShakesTheViewOfThePlayerWhoTypesItAndNobodyFromTheServer)
{
	AddPlayers(1);
	auto *pCommand = static_cast<ConCommand *>(ConCommandBase::FindCommand("shake"));
	ASSERT_NE(pCommand, nullptr);
	EXPECT_TRUE(pCommand->IsFlagSet(FCVAR_CHEAT));
	struct Case
	{
		int m_nCommandClient;
		size_t m_nMessages;
	};
	// Index 0 is the server's own console, which has no view to shake; 1 is the player added
	// above.
	const Case cases[] = {{0, 0u}, {1, 1u}};
	for (const Case &c : cases)
	{
		UTIL_SetCommandClientIndex(c.m_nCommandClient);
		pCommand->Dispatch();
		// The index is global state, so it goes back to the server before anything else runs.
		UTIL_SetCommandClientIndex(0);
		std::deque<ServerMessage_t> messages = EngineServer().Messages().TakeQueue();
		ASSERT_EQ(messages.size(), c.m_nMessages) << c.m_nCommandClient;
		if (c.m_nMessages == 1)
		{
			float amplitude = 0, frequency = 0, duration = 0;
			// The floats follow the command byte at offsets 1, 5 and 9, which are not aligned for
			// a float, so they are copied out and not read through a cast pointer.
			std::memcpy(&amplitude, &messages[0].m_Data[1], 4);
			std::memcpy(&frequency, &messages[0].m_Data[5], 4);
			std::memcpy(&duration, &messages[0].m_Data[9], 4);
			EXPECT_EQ(amplitude, 16.0f) << "25 at the player's centre, cut to the strongest shake";
			EXPECT_EQ(frequency, 150.0f);
			EXPECT_EQ(duration, 1.0f);
		}
	}
}
