// momentary_rot_button: its end angles around the placed angles, the position
// it reports, "SetPosition" driven through the real simulation step with the
// arrival outputs, held uses that reverse at each new hold, the locked jiggle,
// and a wheel without a turning distance.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/scopedsavedata.h"
#include "dlls/world/buttons/momentaryrotbutton.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "support/expectnear.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using Events = std::vector<std::string>;
using testsupport::CSpewCapture;

// Drives a momentary_rot_button through simulated ticks and checks its angles, stored state and
// fired outputs. Wheel spawns it with its outputs aimed at "log", Run advances the ticks and
// records those outputs, and TicksOf tells on which ticks a given one fired. The record is filled
// inside Run alone, so an output queued by spawning or by an input counts from the next Run,
// unless the queue is cleared first. A tick lasts 0.015 s, from which the tick counts in the tests
// follow.
Vector AsVector(const QAngle &angles)
{
	return Vector(angles.x, angles.y, angles.z);
}

class MomentaryRotButtonTest : public WorldTest
{
protected:
	// A wheel at yaw 0 turning about yaw, 45 degrees a second.
	CMomentaryRotButton *Wheel(Keys extra = {})
	{
		// An output value reads target, input, parameter, delay and number of firings, where -1
		// means without limit. Keys passed in extra take the place of these defaults, so a test
		// that sets "spawnflags" must include 1024 again.
		return Spawn<CMomentaryRotButton>("momentary_rot_button",
										  {{"targetname", "wheel"},
										   {"model", "*1"},
										   {"distance", "90"},
										   {"speed", "45"},
										   {"spawnflags", "1024"},
										   {"Position", "log,Position,,0,-1"},
										   {"OnReachedPosition", "log,Reached,,0,-1"},
										   {"OnFullyOpen", "log,FullyOpen,,0,-1"},
										   {"OnFullyClosed", "log,FullyClosed,,0,-1"},
										   {"OnPressed", "log,Pressed,,0,-1"},
										   {"OnUnpressed", "log,Unpressed,,0,-1"},
										   {"OnUseLocked", "log,UseLocked,,0,-1"}},
										  extra);
	}
	// Runs ticks of the simulation step and the event queue; the outputs fired
	// to "log" on each tick are kept with the tick's number from the start.
	void Run(int ticks)
	{
		for (int i = 0; i < ticks; ++i)
		{
			SetTick(Tick() + 1);
			Physics_RunThinkFunctions(true);
			++m_nTicks;
			// The queue is read before ServiceEvents, which delivers the events that are due and
			// takes them out. The "log" outputs have no delay, so none of them is left to be
			// counted again on the next tick.
			for (const std::string &event : PendingEvents())
			{
				// Searching backward from position 0 can match only at the start, so this is a
				// prefix test; substr(4) then drops "log.".
				if (event.rfind("log.", 0) == 0)
					m_Fired.emplace_back(m_nTicks, event.substr(4));
			}
			g_InputEventQueue.ServiceEvents();
		}
	}
	// The ticks on which the output fired.
	std::vector<int> TicksOf(const std::string &output) const
	{
		std::vector<int> ticks;
		for (const auto &[tick, event] : m_Fired)
		{
			if (event == output)
				ticks.push_back(tick);
		}
		return ticks;
	}

	int m_nTicks = 0;
	std::vector<std::pair<int, std::string>> m_Fired;
};
} // namespace

TEST_F(MomentaryRotButtonTest, TheEndsLieAroundThePlacedAnglesByTheStartPosition)
{
	// The start lies the given fraction of the distance before the placed yaw of 0, and the end
	// lies one full distance after the start. For 0.25 and -40 that is 0 - 0.25 * -40 = 10, then
	// 10 - 40 = -30.
	struct Case
	{
		const char *pszStart, *pszDistance;
		float flStartYaw, flEndYaw;
		bool bWarns;
		int direction;
	} cases[] = {
		{"0.5", "90", -45.0f, 45.0f, false, 1},
		{"1.5", "90", -90.0f, 0.0f, true, 1},  // clamped to 1
		{"-1", "90", 0.0f, 90.0f, true, -1},   // clamped to 0
		{"0", "90", 0.0f, 90.0f, false, -1},
		{"0.25", "-40", 10.0f, -30.0f, false, 1}, // a negative distance turns the other way
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.pszStart) + " " + c.pszDistance);
		CSpewCapture spew;
		CMomentaryRotButton *pWheel = Wheel({{"StartPosition", c.pszStart}, {"distance", c.pszDistance}});
		ExpectNear(AsVector(pWheel->m_start), Vector(0, c.flStartYaw, 0));
		ExpectNear(AsVector(pWheel->m_end), Vector(0, c.flEndYaw, 0));
		EXPECT_EQ(spew.Text().find("start position not between 0 and 1.  Clamping.") != std::string::npos, c.bWarns);
		EXPECT_EQ(pWheel->m_direction, c.direction);
		// The placed angles must map back to the clamped start position: in the last case (0 - 10)
		// / -40 = 0.25.
		EXPECT_NEAR(pWheel->FractionOfAngles(pWheel->GetLocalAngles()), pWheel->m_flStartPosition, 1e-5f);
		UTIL_RemoveImmediate(pWheel);
	}
}

TEST_F(MomentaryRotButtonTest, SetPositionTurnsReportsAndArrivesAfterTheTurnsTime)
{
	CMomentaryRotButton *pWheel = Wheel();
	// Drops whatever spawning queued, so that the counts below come from SetPosition.
	g_InputEventQueue.Clear();
	Fire(pWheel, "SetPosition", "0.5");
	Run(80);
	// The turn takes one second, which is 66.7 ticks, so the arrival falls on tick 67.
	EXPECT_EQ(TicksOf("Reached"), std::vector<int>{67}) << "45 degrees at 45 a second";
	EXPECT_TRUE(TicksOf("FullyOpen").empty());
	EXPECT_TRUE(TicksOf("FullyClosed").empty());
	EXPECT_EQ(pWheel->m_Position.Get(), 0.5f);
	EXPECT_GE(TicksOf("Position").size(), 60u) << "reported every tick while turning";
	ExpectNear(AsVector(pWheel->GetLocalAngles()), Vector(0, 45, 0));

	Fire(pWheel, "SetPosition", "0.5");
	Run(1);
	EXPECT_EQ(TicksOf("Reached").size(), 2u) << "already there: arrives at once";

	Fire(pWheel, "SetPosition", "1");
	Run(80);
	EXPECT_EQ(TicksOf("FullyClosed").size(), 1u);
	Fire(pWheel, "SetPositionImmediately", "0");
	// No Run comes between the input and this check, so the input itself has to place the wheel.
	ExpectNear(AsVector(pWheel->GetLocalAngles()), Vector(0, 0, 0));
}

TEST_F(MomentaryRotButtonTest, AHeldUseTurnsUntilReleasedAndEachHoldReverses)
{
	CMomentaryRotButton *pWheel = Wheel({{"StartPosition", "0.5"}, {"returnspeed", "0"}});
	const int firstDirection = pWheel->m_direction;
	// Twenty uses, one a tick, make a single hold of 0.3 s: the gap between them stays below the
	// 0.1 s that counts as a release.
	for (int i = 0; i < 20; ++i)
	{
		pWheel->Use(pWheel, pWheel, USEMODE_SET, 1.0f);
		Run(1);
	}
	// The hold reverses the stored direction before it turns. From 0.5 the direction starts at 1,
	// so the first hold turns the wheel back toward 0 and the second one forward again.
	EXPECT_EQ(pWheel->m_direction, -firstDirection);
	EXPECT_EQ(TicksOf("Pressed").size(), 1u) << "once per hold";
	// Ten ticks are 0.15 s, enough for the release to be noticed.
	Run(10);
	EXPECT_EQ(TicksOf("Unpressed").size(), 1u) << "0.1 s after the last use";
	EXPECT_EQ(pWheel->m_lastUsed, 0);
	const float afterFirst = pWheel->FractionOfAngles(pWheel->GetLocalAngles());
	EXPECT_LT(afterFirst, 0.5f);

	for (int i = 0; i < 20; ++i)
	{
		pWheel->Use(pWheel, pWheel, USEMODE_SET, 1.0f);
		Run(1);
	}
	Run(10);
	EXPECT_EQ(pWheel->m_direction, firstDirection);
	EXPECT_GT(pWheel->FractionOfAngles(pWheel->GetLocalAngles()), afterFirst);
	EXPECT_EQ(pWheel->m_Position.Get(), pWheel->FractionOfAngles(pWheel->GetLocalAngles()));
}

TEST_F(MomentaryRotButtonTest, SetPositionWhereTheWheelStandsLeavesItsNextHoldTurning)
{
	CMomentaryRotButton *pWheel = Wheel({{"returnspeed", "0"}});
	ASSERT_EQ(pWheel->FractionOfAngles(pWheel->GetLocalAngles()), 0.0f);
	const int direction = pWheel->m_direction;
	Fire(pWheel, "SetPosition", "0");
	// The next hold reverses the stored direction. If this input flipped it at the end of the
	// travel, the hold would flip it back and push the wheel against its stop.
	EXPECT_EQ(pWheel->m_direction, direction);
	for (int i = 0; i < 20; ++i)
	{
		pWheel->Use(pWheel, pWheel, USEMODE_SET, 1.0f);
		Run(1);
	}
	Run(10);
	EXPECT_GT(pWheel->FractionOfAngles(pWheel->GetLocalAngles()), 0.0f) << "the hold turns it off its end";
}

TEST_F(MomentaryRotButtonTest, ALockedWheelJigglesWithoutReportingAndReportsAgainAfterHalfASecond)
{
	// The value is 1024 + 2048 + 8192.
	CMomentaryRotButton *pWheel = Wheel({{"spawnflags", "11264"}}); // use, locked, jiggle
	ASSERT_TRUE(pWheel->m_bLocked);
	// Nothing has run yet, so this is 0 and the later comparison demands that the jiggle reports
	// no position at all.
	const size_t reportsBefore = TicksOf("Position").size();
	pWheel->Use(pWheel, pWheel, USEMODE_SET, 1.0f);
	float largest = 0.0f;
	// The 25 ticks cover 0.375 s: past the return at 0.3 s, which needs about three ticks for its
	// 2 degrees, and short of the half second after which reporting resumes.
	for (int i = 0; i < 25; ++i)
	{
		Run(1);
		largest = std::max(largest, pWheel->GetLocalAngles().y);
		EXPECT_FALSE(pWheel->m_bUpdateTarget);
	}
	EXPECT_NEAR(largest, 2.0f, 1e-3f) << "2 / 90 of the way: 2 degrees";
	EXPECT_NEAR(pWheel->GetLocalAngles().y, 0.0f, 1e-3f) << "sent back at 0.3 s";
	EXPECT_EQ(TicksOf("Position").size(), reportsBefore);
	EXPECT_EQ(TicksOf("UseLocked").size(), 1u);
	// This brings the total to 35 ticks, or 0.525 s, just past the half second.
	Run(10);
	EXPECT_TRUE(pWheel->m_bUpdateTarget);
	Fire(pWheel, "SetPosition", "0.2");
	Run(5);
	EXPECT_FALSE(TicksOf("Position").empty());
}

TEST_F(MomentaryRotButtonTest, AWheelWithoutADistanceWarnsReportsZeroAndDoesNotJiggle)
{
	CSpewCapture spew;
	CMomentaryRotButton *pWheel = Wheel({{"distance", "0"}, {"spawnflags", "11264"}});
	EXPECT_NE(spew.Text().find("without a \"distance\""), std::string::npos);
	// With no distance there is nothing to divide the angle by, so the fraction has to be a plain
	// 0 for any angles.
	EXPECT_EQ(pWheel->FractionOfAngles(QAngle(0, 30, 0)), 0.0f);

	pWheel->Use(pWheel, pWheel, USEMODE_SET, 1.0f);
	Run(40);
	EXPECT_EQ(TicksOf("UseLocked").size(), 1u);
	EXPECT_TRUE(pWheel->m_bUpdateTarget) << "no jiggle queued";
	ExpectNear(AsVector(pWheel->GetLocalAngles()), Vector(0, 0, 0));

	Fire(pWheel, "Unlock");
	Fire(pWheel, "SetPosition", "0.5");
	Run(5);
	EXPECT_EQ(pWheel->m_Position.Get(), 0.0f);
	// The wheel cannot turn, yet the input still has to end in an arrival.
	EXPECT_EQ(TicksOf("Reached").size(), 1u);
	ExpectNear(AsVector(pWheel->GetLocalAngles()), Vector(0, 0, 0));
}

TEST_F(MomentaryRotButtonTest, LockingStopsTheWheelAndUnlockingStartsTheReturn)
{
	CMomentaryRotButton *pWheel = Wheel({{"StartPosition", "0.5"}, {"returnspeed", "90"}});
	Fire(pWheel, "SetPosition", "1");
	Run(5);
	Fire(pWheel, "Lock");
	EXPECT_EQ(AsVector(pWheel->GetLocalAngularVelocity()), Vector(0, 0, 0));
	// With the pending arrival function cleared, the interrupted turn cannot report an arrival
	// later.
	EXPECT_EQ(pWheel->m_pfnMoveDone, nullptr);
	Fire(pWheel, "Unlock");
	// The way back is about 48 degrees, roughly 0.54 s at 90 degrees a second, well within these
	// 1.8 s.
	Run(120);
	EXPECT_NEAR(pWheel->FractionOfAngles(pWheel->GetLocalAngles()), 0.0f, 1e-5f) << "returned to position 0";
	EXPECT_EQ(pWheel->m_Position.Get(), 0.0f);
}

TEST_F(MomentaryRotButtonTest, ASavedWheelRestoresItsEndsTargetPositionAndBothSounds)
{
	CMomentaryRotButton *pWheel = Wheel({{"StartPosition", "0.5"}, {"sounds", "3"}});
	// The wheel class and its base each have a field called m_sNoise, and the derived one hides
	// the other. Different values show that saving and restoring keep the two apart.
	pWheel->CBaseButton::m_sNoise = AllocPooledString("Buttons.snd9");
	Fire(pWheel, "SetPosition", "0.75");
	// The turn to 0.75 needs about 33 ticks, so the wheel is saved in the middle of it.
	Run(5);
	CScopedSaveData record(16384);
	record.SetEntityTable({pWheel});
	{
		CSave save(record.Get());
		save.WriteAll(pWheel, pWheel->GetDataDescMap());
		ASSERT_TRUE(save.WriteSucceeded());
	}
	record.Rewind();
	// The copy is created but never spawned, so the values checked below come from the restored
	// record and not from keys.
	auto *pCopy = dynamic_cast<CMomentaryRotButton *>(CreateEntityByName("momentary_rot_button"));
	ASSERT_NE(pCopy, nullptr);
	CRestore restore(record.Get());
	restore.ReadAll(pCopy, pCopy->GetDataDescMap());
	ExpectNear(AsVector(pCopy->m_start), AsVector(pWheel->m_start));
	ExpectNear(AsVector(pCopy->m_end), AsVector(pWheel->m_end));
	EXPECT_EQ(pCopy->m_IdealYaw, 0.75f);
	EXPECT_EQ(pCopy->m_Position.Get(), pWheel->m_Position.Get());
	EXPECT_STREQ(STRING(pCopy->m_sNoise), "Buttons.snd3");
	EXPECT_STREQ(STRING(pCopy->CBaseButton::m_sNoise), "Buttons.snd9");
	EXPECT_EQ(pCopy->m_pfnMoveDone, pWheel->m_pfnMoveDone);
}
