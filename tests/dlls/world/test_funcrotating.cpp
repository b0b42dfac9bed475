// func_rotating: its keys and spawn state, how speed changes are applied at once
// or with friction, stopping exactly at the start angles, the running sound's
// figures and the shove of its hurting touch.
#include "dlls/world/worldtestfixture.h"

#include "dlls/world/funcrotating.h"
#include "worldsoundscripts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Spawns rotators from key values and checks how requests for a speed become an actual spin, with
// friction and without. A request sets a target speed and picks a move-done function; without
// friction the speed is applied at once, while with it that function changes the speed in steps
// 0.1 s apart until the target is met. Some tests call ApplySpeed() or FrictionStep() directly,
// others fire inputs and advance the rotator's own clock with RunMoveDones(), where 7 ticks of
// 0.015 s (0.105 s) cover one step. The sound tests compare the log entries added after a mark.
class FuncRotatingTest : public WorldTest
{
protected:
	CFuncRotating *Rotator(const char *pszSpawnFlags = "0", Keys extra = {})
	{
		// A full speed of 100 lets speeds be read as percentages. A key repeated in the extra ones
		// takes the place of the default here, as the tests with their own maxspeed rely on.
		return Spawn<CFuncRotating>("func_rotating",
									{{"model", "*2"}, {"maxspeed", "100"}, {"spawnflags", pszSpawnFlags}}, extra);
	}
	// Runs the rotator's clock for that many ticks.
	void RunMoveDones(CFuncRotating *pRotator, int ticks)
	{
		for (int i = 0; i < ticks; ++i)
			StepPusher(pRotator);
	}
	static bool MoveDoneIs(const CFuncRotating *pRotator, void (CFuncRotating::*pfn)())
	{
		// The field holds a pointer to a base class member function, so the derived one is cast to
		// that type before comparing.
		return pRotator->m_pfnMoveDone == static_cast<BASEPTR>(pfn);
	}
};
} // namespace

TEST_F(FuncRotatingTest, KeysAreScaledAndDefaulted)
{
	struct Case
	{
		const char *pszFriction;
		const char *pszVolume;
		float friction;
		float volume;
	};
	// Friction is the key divided by 100, and 0 gives 1. Volume is the key divided by 10: 5 gives
	// 0.5, 20 is held at 1, and zero or a negative value also gives 1.
	const Case cases[] = {
		{"50", "5", 0.5f, 0.5f},
		{"0", "0", 1.0f, 1.0f},
		{"200", "20", 2.0f, 1.0f},
		{"100", "-3", 1.0f, 1.0f},
	};
	for (const Case &c : cases)
	{
		CFuncRotating *pRotator = Rotator("0", {{"fanfriction", c.pszFriction}, {"Volume", c.pszVolume}});
		SCOPED_TRACE(std::string(c.pszFriction) + " " + c.pszVolume);
		EXPECT_FLOAT_EQ(pRotator->m_flFanFriction, c.friction);
		EXPECT_FLOAT_EQ(pRotator->m_flVolume, c.volume);
	}

	// The sign of the full speed is dropped; a full speed of 0 becomes 100, as checked below.
	CFuncRotating *pNegative = Rotator("0", {{"maxspeed", "-40"}, {"dmg", "7"}});
	EXPECT_EQ(pNegative->m_flMaxSpeed, 40.0f);
	EXPECT_EQ(pNegative->m_flBlockDamage, 7.0f);
	EXPECT_STREQ(STRING(pNegative->m_NoiseRunning), "DoorSound.Null");
	EXPECT_STREQ(STRING(Rotator("0", {{"message", "Fan.Run"}})->m_NoiseRunning), "Fan.Run");
	EXPECT_EQ(Rotator("0", {{"maxspeed", "0"}})->m_flMaxSpeed, 100.0f);
}

TEST_F(FuncRotatingTest, SpawnFlagsChooseAxisSolidityAndSoundRadius)
{
	struct Case
	{
		const char *pszFlags;
		Vector axis;
		float attenuation;
		bool notSolid;
	};
	// The axis is in the order of angles: pitch, yaw, roll. Yaw is the default, 4 picks roll, 8
	// picks pitch and 2 reverses the direction. Where two flags compete, roll wins in 12 (4 + 8)
	// and the smaller radius of 128 wins in 384 (128 + 256).
	const Case cases[] = {
		{"0", Vector(0, 1, 0), 0.8f, false},
		{"4", Vector(0, 0, 1), 0.8f, false},
		{"8", Vector(1, 0, 0), 0.8f, false},
		{"12", Vector(0, 0, 1), 0.8f, false},
		{"2", Vector(0, -1, 0), 0.8f, false},
		{"64", Vector(0, 1, 0), 0.8f, true},
		{"128", Vector(0, 1, 0), 2.0f, false},
		{"256", Vector(0, 1, 0), 1.25f, false},
		{"384", Vector(0, 1, 0), 2.0f, false},
	};
	for (const Case &c : cases)
	{
		CFuncRotating *pRotator = Rotator(c.pszFlags);
		SCOPED_TRACE(c.pszFlags);
		EXPECT_EQ(pRotator->m_vecMoveAng, c.axis);
		EXPECT_EQ(pRotator->m_flAttenuation, c.attenuation);
		EXPECT_EQ(pRotator->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID), c.notSolid);
		EXPECT_EQ(pRotator->CollisionProp()->GetSolid(), SOLIDTYPE_PHYSICS);
		EXPECT_EQ(pRotator->GetMoveType(), MOVETYPE_PUSH);
		EXPECT_EQ(pRotator->m_flSpeed, 0.0f);
		EXPECT_EQ(pRotator->GetLocalAngularVelocity(), QAngle(0, 0, 0));
	}
	EXPECT_EQ(Rotator("0", {{"solidbsp", "1"}})->CollisionProp()->GetSolid(), SOLIDTYPE_BRUSH);
	EXPECT_NE(Rotator("32")->m_pfnTouch, nullptr);
	EXPECT_EQ(Rotator("0")->m_pfnTouch, nullptr);
}

TEST_F(FuncRotatingTest, StartOnSpinsUpAFifthOfASecondAfterSpawn)
{
	CFuncRotating *pRotator = Rotator("1", {{"angles", "0 30 0"}});
	EXPECT_EQ(pRotator->m_angStart, Vector(0, 30, 0));
	// 0.2 s are 13.3 ticks, so the rotator still stands at tick 13 and turns at tick 14.
	RunTo(13);
	EXPECT_EQ(pRotator->m_flSpeed, 0.0f);
	RunTo(14);
	EXPECT_EQ(pRotator->m_flSpeed, 100.0f);
	EXPECT_EQ(pRotator->GetLocalAngularVelocity(), QAngle(0, 100, 0));
}

TEST_F(FuncRotatingTest, ApplySpeedClampsAndTurnsAlongTheAxis)
{
	struct Case
	{
		const char *pszFlags;
		float speed;
		float applied;
		QAngle angVelocity;
	};
	// The limit of 100 holds in both directions. Flags 10 are 8 + 2, reversed pitch: the speed
	// stays at 30 while the angular velocity is -30, because the reversal lies in the axis and not
	// in the speed.
	const Case cases[] = {
		{"0", 50.0f, 50.0f, QAngle(0, 50, 0)},
		{"0", 150.0f, 100.0f, QAngle(0, 100, 0)},
		{"0", -150.0f, -100.0f, QAngle(0, -100, 0)},
		{"4", 30.0f, 30.0f, QAngle(0, 0, 30)},
		{"10", 30.0f, 30.0f, QAngle(-30, 0, 0)},
	};
	for (const Case &c : cases)
	{
		CFuncRotating *pRotator = Rotator(c.pszFlags);
		pRotator->ApplySpeed(c.speed);
		SCOPED_TRACE(c.speed);
		EXPECT_EQ(pRotator->m_flSpeed, c.applied);
		EXPECT_EQ(pRotator->GetLocalAngularVelocity(), c.angVelocity);
	}
}

TEST_F(FuncRotatingTest, FrictionStepSlowsByATenthOfFullSpeedUntilTheGoal)
{
	struct Case
	{
		float speed;
		float goal;
		float after;
		bool reached;
	};
	// With the default friction a step takes off 100 * 0.1 = 10, so 100 becomes 90. A step that
	// would pass the goal lands on it: 5 goes to 0 and not to -5. A goal of -95 is reached from
	// 100 in a single step.
	const Case cases[] = {
		{100.0f, 0.0f, 90.0f, false},
		{-100.0f, 0.0f, -90.0f, false},
		{5.0f, 0.0f, 0.0f, true},
		{100.0f, 95.0f, 95.0f, true},
		{100.0f, -95.0f, -95.0f, true},
		{50.0f, 30.0f, 40.0f, false},
	};
	for (const Case &c : cases)
	{
		CFuncRotating *pRotator = Rotator("16");
		pRotator->ApplySpeed(c.speed);
		SCOPED_TRACE(testing::Message() << c.speed << " -> " << c.goal);
		EXPECT_EQ(pRotator->FrictionStep(c.goal), c.reached);
		EXPECT_FLOAT_EQ(pRotator->m_flSpeed, c.after);
	}
}

TEST_F(FuncRotatingTest, ChangeTargetSpeedPicksTheMove)
{
	struct Case
	{
		const char *pszFlags;
		float current;
		float target;
		bool reversed;
		void (CFuncRotating::*pfnMoveDone)();
		float speedAfter;
		float interval;
	};
	// Without friction the new speed is in place when the call returns. With friction the speed is
	// still the old one and just the next move is chosen: up, down, or reverse when the signs of
	// current and target speed differ. In the last row the target becomes +50, which is the
	// current speed, so there is nothing left to change.
	const Case cases[] = {
		{"0", 0.0f, 100.0f, false, &CFuncRotating::RotateMove, 100.0f, 0.1f},
		{"0", 100.0f, 0.0f, false, &CFuncRotating::RotateMove, 0.0f, 0.1f},
		{"0", 0.0f, 60.0f, true, &CFuncRotating::RotateMove, -60.0f, 0.1f},
		{"16", 0.0f, 100.0f, false, &CFuncRotating::SpinUpMove, 0.0f, 0.1f},
		{"16", 100.0f, 0.0f, false, &CFuncRotating::SpinDownMove, 100.0f, 0.1f},
		{"16", 100.0f, 100.0f, true, &CFuncRotating::ReverseMove, 100.0f, 0.1f},
		{"16", -50.0f, 100.0f, false, &CFuncRotating::ReverseMove, -50.0f, 0.1f},
		{"16", 50.0f, -50.0f, false, &CFuncRotating::RotateMove, 50.0f, 0.1f},
	};
	for (const Case &c : cases)
	{
		CFuncRotating *pRotator = Rotator(c.pszFlags);
		pRotator->ApplySpeed(c.current);
		// The flag is set directly, after the speed, so that a rotator still turning forwards can
		// be asked to run backwards.
		pRotator->m_bReversed = c.reversed;
		pRotator->ChangeTargetSpeed(c.target);
		SCOPED_TRACE(testing::Message() << c.pszFlags << ": " << c.current << " -> " << c.target);
		// The target takes its sign from m_bReversed alone; the sign of the requested speed is
		// ignored.
		EXPECT_EQ(pRotator->m_flTargetSpeed, c.reversed ? -std::abs(c.target) : std::abs(c.target));
		EXPECT_TRUE(MoveDoneIs(pRotator, c.pfnMoveDone));
		EXPECT_EQ(pRotator->m_flSpeed, c.speedAfter);
		EXPECT_NEAR(pRotator->m_flMoveDoneTime - pRotator->m_flLocalTime, c.interval, 1e-6f);
	}
}

TEST_F(FuncRotatingTest, WithFrictionSpinUpTakesHalfASecondAndSpinDownASecond)
{
	CFuncRotating *pRotator = Rotator("16");
	Fire(pRotator, "Start");
	std::vector<float> speeds;
	for (int step = 0; step < 5; ++step)
	{
		// Each 7 ticks hold one step, and a step up adds 20, so full speed comes after five.
		RunMoveDones(pRotator, 7);
		speeds.push_back(pRotator->m_flSpeed);
	}
	EXPECT_EQ(speeds, (std::vector<float>{20, 40, 60, 80, 100}));
	EXPECT_TRUE(MoveDoneIs(pRotator, &CFuncRotating::RotateMove));

	Fire(pRotator, "Stop");
	RunMoveDones(pRotator, 7);
	EXPECT_FLOAT_EQ(pRotator->m_flSpeed, 90.0f);
	// Slowing takes 10 a step. The first step has left 90, so nine more reach 0.
	RunMoveDones(pRotator, 7 * 9);
	EXPECT_FLOAT_EQ(pRotator->m_flSpeed, 0.0f);
	EXPECT_EQ(pRotator->GetLocalAngularVelocity(), QAngle(0, 0, 0));
	EXPECT_TRUE(MoveDoneIs(pRotator, &CFuncRotating::RotateMove));
}

TEST_F(FuncRotatingTest, ReverseWithFrictionSlowsToZeroThenSpinsUpTheOtherWay)
{
	CFuncRotating *pRotator = Rotator("16");
	pRotator->ApplySpeed(100.0f);
	Fire(pRotator, "Reverse");
	EXPECT_TRUE(MoveDoneIs(pRotator, &CFuncRotating::ReverseMove));
	float lowest = pRotator->m_flSpeed;
	// Ten steps down to 0 and five up to -100 take 15 * 7 = 105 ticks, and the loop allows 140.
	for (int i = 0; i < 7 * 20; ++i)
	{
		StepPusher(pRotator);
		// The lowest speed is recorded on every tick, so an overshoot past -100 that was later
		// corrected would still show.
		lowest = std::min(lowest, pRotator->m_flSpeed);
	}
	EXPECT_EQ(pRotator->m_flSpeed, -100.0f);
	EXPECT_EQ(lowest, -100.0f);
	EXPECT_TRUE(pRotator->m_bReversed);
}

TEST_F(FuncRotatingTest, InputsSetTargetsAndDirection)
{
	CFuncRotating *pHalf = Rotator();
	// The value is a fraction of full speed, and its sign sets the direction: -0.5 gives -50 and
	// marks the rotator as reversed.
	Fire(pHalf, "SetSpeed", "-0.5");
	EXPECT_EQ(pHalf->m_flSpeed, -50.0f);
	EXPECT_TRUE(pHalf->m_bReversed);
	Fire(pHalf, "SetSpeed", "3");
	EXPECT_EQ(pHalf->m_flSpeed, 100.0f) << "clamped to full speed";

	CFuncRotating *pBackward = Rotator();
	Fire(pBackward, "StartBackward");
	EXPECT_EQ(pBackward->m_flSpeed, -100.0f);
	Fire(pBackward, "Toggle");
	EXPECT_EQ(pBackward->m_flSpeed, -100.0f) << "a toggle of a backward rotator spins it up again";
	// Turning forwards again comes first, since the next toggle is to stop the rotator and a
	// backward one would keep spinning.
	Fire(pBackward, "StartForward");
	EXPECT_EQ(pBackward->m_flSpeed, 100.0f);
	Fire(pBackward, "Toggle");
	EXPECT_EQ(pBackward->m_flSpeed, 0.0f);

	CFuncRotating *pUsed = Rotator();
	pUsed->Use(nullptr, nullptr, USEMODE_SWITCH_OFF, 0.0f);
	EXPECT_EQ(pUsed->m_flSpeed, 100.0f) << "any use starts a stopped rotator";
	pUsed->Use(nullptr, nullptr, USEMODE_SWITCH_ON, 0.0f);
	EXPECT_EQ(pUsed->m_flSpeed, 0.0f) << "and stops a turning one";
}

TEST_F(FuncRotatingTest, StopAtStartPosEndsExactlyOnTheStartAngles)
{
	for (const char *pszFlags : {"0", "16"})
	{
		CFuncRotating *pRotator = Rotator(pszFlags, {{"angles", "0 10 0"}});
		pRotator->ApplySpeed(100.0f);
		// The rotator is put 250 degrees past its start angles, so 110 degrees of forward turning
		// are left.
		pRotator->SetLocalAngles(QAngle(0, 10 + 250, 0));
		Fire(pRotator, "StopAtStartPos");
		SCOPED_TRACE(pszFlags);
		float fastestNear = 0.0f;
		int ticks = 0;
		// The rotator clears m_bStopAtStartPos once it has stopped. The cap of 2000 ticks makes a
		// rotator that never stops fail the test rather than hang it.
		for (; ticks < 2000 && pRotator->m_bStopAtStartPos; ++ticks)
		{
			StepPusher(pRotator);
			// Adding 360 before the remainder keeps the result from going negative when the yaw is
			// a little below 10.
			const float turned = std::fmod(pRotator->GetLocalAngles().y - 10.0f + 360.0f, 360.0f);
			// The first character '1' picks out the case with friction. More than 270 degrees
			// turned means that fewer than 90 are left.
			if (pszFlags[0] == '1' && turned > 270.0f && pRotator->m_flSpeed != 0.0f)
				fastestNear = std::max(fastestNear, pRotator->m_flSpeed);
		}
		EXPECT_LT(ticks, 2000);
		// The comparison is exact, so stopping merely close to the start angles would fail.
		EXPECT_EQ(pRotator->GetLocalAngles(), QAngle(0, 10, 0));
		EXPECT_EQ(pRotator->m_flSpeed, 0.0f);
		EXPECT_EQ(pRotator->GetLocalAngularVelocity(), QAngle(0, 0, 0));
		if (pszFlags[0] == '1')
		{
			EXPECT_LE(fastestNear, 90.0f) << "within 90 degrees it slows to the distance left";
			// If no moving tick had been seen in the last 90 degrees, the value would still be 0
			// and the upper bound would prove nothing.
			EXPECT_GE(fastestNear, 20.0f);
		}
	}
}

TEST_F(FuncRotatingTest, RunningSoundFiguresFollowSpeedAndRadius)
{
	struct Case
	{
		const char *pszFlags;
		const char *pszVolume;
		float speed;
		float volume;
		int pitch;
		int soundLevel;
	};
	// Volume is the key's tenth times the share of full speed, without its sign. The pitches fit
	// 30 + 70 times that share: half speed gives 65, and full speed gives 99 where the sum would
	// be 100. The levels fit 50 + 20 / attenuation: 0.8 gives 75, 1.25 gives 66 and 2.0 gives 60.
	const Case cases[] = {
		{"0", "10", 100.0f, 1.0f, 99, 75},
		{"256", "10", 100.0f, 1.0f, 99, 66},
		{"128", "10", 100.0f, 1.0f, 99, 60},
		{"0", "5", 100.0f, 0.5f, 99, 75},
		{"0", "10", -50.0f, 0.5f, 65, 75},
		{"0", "10", 0.0f, 0.0f, 30, 75},
	};
	for (const Case &c : cases)
	{
		CFuncRotating *pRotator = Rotator(c.pszFlags, {{"Volume", c.pszVolume}});
		pRotator->ApplySpeed(c.speed);
		const RotatingSoundParams_t params = pRotator->RunningSoundParams();
		SCOPED_TRACE(testing::Message() << c.pszFlags << " at " << c.speed);
		EXPECT_FLOAT_EQ(params.m_flVolume, c.volume);
		EXPECT_EQ(params.m_nPitch, c.pitch);
		EXPECT_EQ(params.m_nSoundLevel, c.soundLevel);
	}
}

TEST_F(FuncRotatingTest, StoppingAtTheStartAnglesEndsTheRunningSoundOnce)
{
	WorldSoundScripts sounds;
	ASSERT_NO_FATAL_FAILURE(sounds.Start("\"Fan.Run\" { \"channel\" \"CHAN_STATIC\" \"wave\" \"fan/run.wav\" }\n"));
	struct Case
	{
		const char *pszFlags;
		const char *pszMaxSpeed;
		float flFromStart;
	};
	// With friction and a high full speed each slowing step asks for 0; without
	// friction a request to stop near the start asks for 0 at once.
	const Case cases[] = {{"16", "200", 250.0f}, {"0", "100", 0.5f}, {"16", "100", 250.0f}, {"0", "100", 250.0f}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszFlags) + " " + c.pszMaxSpeed + " " + std::to_string(c.flFromStart));
		CFuncRotating *pRotator =
			Rotator(c.pszFlags, {{"maxspeed", c.pszMaxSpeed}, {"angles", "0 10 0"}, {"message", "Fan.Run"}});
		Fire(pRotator, "Start");
		// 100 ticks are 1.5 s, enough for the half second of spinning up with friction, so the
		// stop begins at full speed with the sound running.
		RunMoveDones(pRotator, 100);
		pRotator->SetLocalAngles(QAngle(0, 10 + c.flFromStart, 0));
		const size_t mark = WorldSoundScripts::Mark();
		Fire(pRotator, "StopAtStartPos");
		for (int ticks = 0; ticks < 3000 && pRotator->m_bStopAtStartPos; ++ticks)
			StepPusher(pRotator);
		// The clock runs on after the stop so that a second stop entry, sent by a later move,
		// would be counted too.
		RunMoveDones(pRotator, 20);
		int stops = 0;
		for (const SoundLogEntry_t &entry : WorldSoundScripts::Since(mark))
			stops += entry.m_bStop ? 1 : 0;
		EXPECT_EQ(pRotator->m_flSpeed, 0.0f);
		EXPECT_EQ(stops, 1);
	}
	sounds.Stop();
}

TEST_F(FuncRotatingTest, HurtTouchShovesWhatCanTakeDamageAwayFromTheCentre)
{
	CFuncRotating *pRotator = Rotator("32");
	pRotator->ApplySpeed(100.0f);
	CBaseEntity *pVictim = Create("info_landmark");
	pVictim->SetAbsOrigin(Vector(0, 50, 0));
	// Being able to take damage is what sets the victim apart from the bystander, which is touched
	// in the same way and must stay at rest.
	pVictim->SetTakeDamage(1);
	CBaseEntity *pBystander = Create("info_landmark");
	pBystander->SetAbsOrigin(Vector(50, 0, 0));

	pRotator->Touch(pVictim);
	pRotator->Touch(pBystander);
	// At a speed of 100 the damage becomes a tenth of it, 10. The shove is as large and points
	// along +y, from the centre to the victim at (0 50 0).
	EXPECT_FLOAT_EQ(pRotator->m_flBlockDamage, 10.0f);
	const Vector &velocity = pVictim->GetAbsVelocity();
	EXPECT_NEAR(velocity.x, 0.0f, 1e-4f);
	EXPECT_NEAR(velocity.y, 10.0f, 1e-4f);
	EXPECT_EQ(pBystander->GetAbsVelocity(), Vector(0, 0, 0));
}

TEST_F(FuncRotatingTest, DistantAnglesDoNotOverflowTheStopTest)
{
	CFuncRotating *pRotator = Rotator();
	pRotator->ApplySpeed(100.0f);
	// 3.0e9 degrees is more than a 32-bit int can hold (2147483647), and converting such a float
	// to int is undefined in C++.
	pRotator->SetLocalAngles(QAngle(0, 3.0e9f, 0));
	Fire(pRotator, "StopAtStartPos");
	RunMoveDones(pRotator, 10);
	EXPECT_TRUE(std::isfinite(pRotator->GetLocalAngles().y));
}

TEST_F(FuncRotatingTest, NumbersThatAreNotFiniteNeitherSpinNorStick)
{
	EXPECT_EQ(Rotator("0", {{"maxspeed", "inf"}})->m_flMaxSpeed, 100.0f);
	CFuncRotating *pRotator = Rotator();
	// A request that is no number leaves a standing rotator at rest.
	Fire(pRotator, "SetSpeed", "nan");
	EXPECT_EQ(pRotator->m_flSpeed, 0.0f);
	CFuncRotating *pFriction = Rotator("16", {{"fanfriction", "nan"}});
	Fire(pFriction, "Start");
	RunMoveDones(pFriction, 20);
	EXPECT_TRUE(std::isfinite(pFriction->m_flSpeed));
	// The test accepts a rotator that stayed still or one that reached full speed, as long as the
	// pitch matches: 30 or 99.
	EXPECT_EQ(pFriction->RunningSoundParams().m_nPitch, pFriction->m_flSpeed == 0.0f ? 30 : 99);
}

// A damaged save's full speed is taken as the level's would be at spawn, so
// speeds keep within plus and minus a positive full speed.
TEST_F(FuncRotatingTest, ARestoredFullSpeedThatIsNoPositiveNumberIsMadeOne)
{
	struct Case
	{
		float saved;
		float restored;
	};
	// A negative speed loses its sign, while zero, infinity and NaN give way to the default of
	// 100; a good value such as 30 is kept.
	const Case cases[] = {{-50.0f, 50.0f}, {0.0f, 100.0f}, {-INFINITY, 100.0f}, {NAN, 100.0f}, {30.0f, 30.0f}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.saved);
		CFuncRotating *pRotator = Rotator();
		// The field is overwritten after spawn and OnRestore() is called by hand, which stands in
		// for loading a save with that value.
		pRotator->m_flMaxSpeed = c.saved;
		pRotator->OnRestore();
		EXPECT_EQ(pRotator->m_flMaxSpeed, c.restored);
		Fire(pRotator, "Start");
		EXPECT_EQ(pRotator->m_flSpeed, c.restored) << "starts forwards at its full speed";
		EXPECT_EQ(pRotator->GetLocalAngularVelocity(), QAngle(0, c.restored, 0));
	}
}

// A save names the entity's touch and use functions by the description's
// function entries; without them a restored brush would lose both.
TEST_F(FuncRotatingTest, TheTouchAndUseFunctionsHaveNamesInTheDescription)
{
	const datadescmap_t *pMap = &CFuncRotating::m_DataMap;
	// The description holds its functions under one pointer type, while touch and use functions
	// have different signatures. Each is first cast to its base class type and then has its bits
	// taken over unchanged, which std::bit_cast permits only between types of equal size.
	const auto touch = std::bit_cast<inputfunc_t>(static_cast<ENTITYFUNCPTR>(&CFuncRotating::HurtTouch));
	const auto use = std::bit_cast<inputfunc_t>(static_cast<USEPTR>(&CFuncRotating::RotatingUse));
	EXPECT_STREQ(FindFunctionName(pMap, touch), "CFuncRotatingHurtTouch");
	EXPECT_STREQ(FindFunctionName(pMap, use), "CFuncRotatingRotatingUse");
}

TEST_F(FuncRotatingTest, TheRunningSoundIsPrecachedStartsFollowsTheSpeedAndStops)
{
	WorldSoundScripts sounds;
	ASSERT_NO_FATAL_FAILURE(sounds.Start("\"Fan.Run\" { \"channel\" \"CHAN_STATIC\" \"wave\" \"fan/run.wav\" }\n"));
	CFuncRotating *pRotator = Rotator("0", {{"message", "Fan.Run"}});
	// Spawning alone must have precached the sample, since no input has been fired yet.
	EXPECT_TRUE(EngineSoundServer().IsSoundPrecached("fan/run.wav"));

	size_t mark = WorldSoundScripts::Mark();
	Fire(pRotator, "Start");
	std::vector<SoundLogEntry_t> played = WorldSoundScripts::Since(mark);
	ASSERT_EQ(played.size(), 2u);
	EXPECT_EQ(played[0].m_Sample, "fan/run.wav");
	EXPECT_FALSE(played[0].m_bStop);
	// The low two bits mark a change of volume (1) and of pitch (2). The first entry has neither
	// and begins the sound; the second has both and adjusts it to the speed.
	EXPECT_EQ(played[0].m_nFlags & 3, 0) << "starts the sound";
	EXPECT_EQ(played[1].m_nFlags & 3, 3) << "changes the playing sound";
	EXPECT_NEAR(played[1].m_flVolume, 1.0f, 1e-6f);
	EXPECT_EQ(played[1].m_nPitch, 99);
	EXPECT_EQ(played[1].m_nSoundLevel, 75);

	// A new mark leaves out the two entries of the start, so the stop must account for exactly
	// one.
	mark = WorldSoundScripts::Mark();
	Fire(pRotator, "Stop");
	played = WorldSoundScripts::Since(mark);
	ASSERT_EQ(played.size(), 1u);
	EXPECT_TRUE(played[0].m_bStop);
	sounds.Stop();
}
