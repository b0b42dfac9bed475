// func_movelinear: its keys and the ends it computes at spawn, the moves its
// inputs and set-uses start through the toggle's straight move, and the outputs
// of arriving at an end.
#include "dlls/world/worldtestfixture.h"
#include "support/expectnear.h"

#include "dlls/world/funcmovelinear.h"
#include "worldsoundscripts.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Spawns sliding brushes, starts moves by input or use and checks where they head, how fast, and
// what happens on arrival. ExpectMovingTo() reads the state a started move leaves in the entity,
// so no time has to pass. To arrive, the tests call MoveDone() by hand, which puts the mover on
// its destination and fires the output of an end; the delayed stop sound is likewise brought on by
// calling StopMoveSound().
class FuncMoveLinearTest : public WorldTest
{
protected:
	// A slab at (0 0 100) sliding straight up 100 units at 50 units per second.
	CFuncMoveLinear *Lift(Keys extra = {})
	{
		// A pitch of -90 points straight up, so the ends lie at heights 100 and 200.
		return Spawn<CFuncMoveLinear>("func_movelinear",
									  {{"targetname", "lift"},
									   {"model", "*1"},
									   {"origin", "0 0 100"},
									   {"movedir", "-90 0 0"},
									   {"speed", "50"},
									   {"MoveDistance", "100"}},
									  extra);
	}
	// The mover is on its way to the destination at that speed.
	void ExpectMovingTo(CFuncMoveLinear *pMover, const Vector &destination, float speed)
	{
		EXPECT_EQ(pMover->m_movementType, TOGGLE_MOVE_LINEAR);
		ExpectNear(pMover->m_vecFinalDest, destination);
		Vector delta = destination - pMover->GetLocalOrigin();
		EXPECT_NEAR(pMover->GetLocalVelocity().Length(), speed, 1e-3f);
		// The arrival time is kept on the mover's local clock, so it is measured from
		// m_flLocalTime. A full lift of 100 units at 50 a second is due in 2 s.
		EXPECT_NEAR(pMover->m_flMoveDoneTime - pMover->m_flLocalTime, delta.Length() / speed, 1e-4f);
	}
};
} // namespace

TEST_F(FuncMoveLinearTest, SpawnTurnsTheDirectionIntoAVectorAndPlacesTheEnds)
{
	CFuncMoveLinear *pMover = Lift();
	ExpectNear(pMover->m_vecMoveDir, Vector(0, 0, 1));
	EXPECT_EQ(pMover->GetMoveType(), MOVETYPE_PUSH);
	EXPECT_EQ(pMover->CollisionProp()->GetSolid(), SOLIDTYPE_BRUSH);
	EXPECT_FALSE(pMover->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
	EXPECT_STREQ(STRING(pMover->GetModelName()), "*1");
	EXPECT_EQ(pMover->m_flSpeed, 50.0f);
	ExpectNear(pMover->m_vecPosition1, Vector(0, 0, 100));
	ExpectNear(pMover->m_vecPosition2, Vector(0, 0, 200));
	ExpectNear(pMover->m_vecFinalDest, Vector(0, 0, 100));
	EXPECT_EQ(pMover->m_pfnTouch, nullptr);
}

TEST_F(FuncMoveLinearTest, DefaultsAndTheTravelTakenFromTheBrush)
{
	// The slab is 64 wide along y: 62 less the lip of 12.
	CFuncMoveLinear *pMover = Spawn<CFuncMoveLinear>(
		"func_movelinear", {{"model", "*1"}, {"movedir", "0 90 0"}, {"lip", "12"}, {"spawnflags", "8"}});
	// No speed and no distance are given, so the speed falls back to 100 and the distance to 64 -
	// 2 - 12 = 50.
	EXPECT_EQ(pMover->m_flSpeed, 100.0f);
	EXPECT_NEAR(pMover->m_flMoveDistance, 50.0f, 1e-3f);
	ExpectNear(pMover->m_vecPosition2, Vector(0, 50, 0));
	EXPECT_TRUE(pMover->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
}

TEST_F(FuncMoveLinearTest, AStartPositionPlacesTheEndsAroundTheBrush)
{
	CFuncMoveLinear *pMover = Spawn<CFuncMoveLinear>(
		"momentary_door", {{"model", "*1"}, {"movedir", "0 0 0"}, {"MoveDistance", "100"}, {"StartPosition", "0.5"}});
	// Half of the 100 units lies behind the brush and half ahead, so it starts in the middle of
	// its travel.
	ExpectNear(pMover->m_vecPosition1, Vector(-50, 0, 0));
	ExpectNear(pMover->m_vecPosition2, Vector(50, 0, 0));
}

TEST_F(FuncMoveLinearTest, WaterAnalogCarriesVolumeContentsAndIgnoresTheNotSolidFlag)
{
	// The same flag 8 that makes a func_movelinear not solid is given here and must have no
	// effect.
	CFuncMoveLinear *pMover = Spawn<CFuncMoveLinear>("func_water_analog", {{"model", "*1"}, {"spawnflags", "8"}});
	EXPECT_TRUE(pMover->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_VOLUME_CONTENTS));
	EXPECT_FALSE(pMover->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID));
}

TEST_F(FuncMoveLinearTest, OpenAndCloseSlideToTheEndsUnlessAlreadyThere)
{
	CFuncMoveLinear *pMover = Lift();
	Fire(pMover, "Close");
	EXPECT_EQ(pMover->m_movementType, TOGGLE_MOVE_NONE) << "already closed";

	Fire(pMover, "Open");
	ExpectMovingTo(pMover, Vector(0, 0, 200), 50.0f);

	// MoveDone() sets the mover on the open end at once, in place of two seconds of simulation.
	pMover->MoveDone();
	ExpectNear(pMover->GetLocalOrigin(), Vector(0, 0, 200));
	Fire(pMover, "Open");
	EXPECT_EQ(pMover->m_movementType, TOGGLE_MOVE_NONE) << "already open";
	Fire(pMover, "Close");
	ExpectMovingTo(pMover, Vector(0, 0, 100), 50.0f);
}

TEST_F(FuncMoveLinearTest, SetPositionSlidesToTheFractionWithoutClamping)
{
	struct Case
	{
		const char *pszValue;
		Vector destination;
	};
	// The destination is the first end plus the fraction of 100 units: 100 + 0.25 * 100 = 125. A
	// value of 2 goes past the open end to 300, and -0.5 goes below the closed one to 50.
	const Case cases[] = {
		{"0.25", Vector(0, 0, 125)},
		{"1", Vector(0, 0, 200)},
		{"2", Vector(0, 0, 300)},
		{"-0.5", Vector(0, 0, 50)},
	};
	for (const Case &c : cases)
	{
		CFuncMoveLinear *pMover = Lift();
		Fire(pMover, "SetPosition", c.pszValue);
		SCOPED_TRACE(c.pszValue);
		ExpectMovingTo(pMover, c.destination, 50.0f);
	}
}

TEST_F(FuncMoveLinearTest, SetPositionWhereTheMoverStandsOrWithAWordStartsNothing)
{
	CFuncMoveLinear *pMover = Lift();
	Fire(pMover, "SetPosition", "0");
	EXPECT_EQ(pMover->m_movementType, TOGGLE_MOVE_NONE);
	Fire(pMover, "SetPosition", "halfway");
	EXPECT_EQ(pMover->m_movementType, TOGGLE_MOVE_NONE) << "a word counts as 0";
	// 0.000001 of 100 units is 0.0001, under the smallest distance that starts a move.
	Fire(pMover, "SetPosition", "0.000001");
	EXPECT_EQ(pMover->m_movementType, TOGGLE_MOVE_NONE) << "closer than 0.001";
	testsupport::CSpewCapture capture;
	// Infinity comes in through the input and NaN through a set-use, so both ways of giving a
	// position are covered.
	Fire(pMover, "SetPosition", "inf");
	pMover->Use(nullptr, nullptr, USEMODE_SET, std::numeric_limits<float>::quiet_NaN());
	EXPECT_EQ(pMover->m_movementType, TOGGLE_MOVE_NONE) << "no number, no slide";
	EXPECT_EQ(pMover->GetLocalOrigin(), Vector(0, 0, 100));
}

TEST_F(FuncMoveLinearTest, ASetUseReachesItsPointInATenthOfASecondAndStopsAtTheSecondEnd)
{
	CFuncMoveLinear *pMover = Lift();
	// The speed follows from the distance: 50 units in 0.1 s are 500 a second, whatever the speed
	// key says.
	pMover->Use(nullptr, nullptr, USEMODE_SET, 0.5f);
	ExpectMovingTo(pMover, Vector(0, 0, 150), 500.0f);

	CFuncMoveLinear *pOther = Lift();
	// Unlike SetPosition, a set-use of 2 ends at height 200, so the speed is 100 / 0.1 = 1000.
	pOther->Use(nullptr, nullptr, USEMODE_SET, 2.0f);
	ExpectMovingTo(pOther, Vector(0, 0, 200), 1000.0f);

	CFuncMoveLinear *pIgnored = Lift();
	for (UseMode_t useType : {USEMODE_SWITCH_OFF, USEMODE_SWITCH_ON, USEMODE_TOGGLE})
		pIgnored->Use(nullptr, nullptr, useType, 1.0f);
	EXPECT_EQ(pIgnored->m_movementType, TOGGLE_MOVE_NONE);
}

TEST_F(FuncMoveLinearTest, ArrivalFiresTheOutputOfTheEndOnlyAtAnEnd)
{
	CFuncMoveLinear *pMover =
		Lift({{"OnFullyOpen", "watcher,Opened,,0,-1"}, {"OnFullyClosed", "watcher,Closed,,0,-1"}});

	// Arriving at height 150 is an arrival at neither end, so no output may be queued.
	Fire(pMover, "SetPosition", "0.5");
	pMover->MoveDone();
	EXPECT_TRUE(PendingEvents().empty()) << "between the ends";

	Fire(pMover, "Open");
	pMover->MoveDone();
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"watcher.Opened"});

	// The Opened event is dropped so that the next comparison sees Closed alone.
	g_InputEventQueue.Clear();
	Fire(pMover, "Close");
	pMover->MoveDone();
	EXPECT_EQ(PendingEvents(), std::vector<std::string>{"watcher.Closed"});
}

TEST_F(FuncMoveLinearTest, TheStopSoundTakesOverATenthOfASecondAfterArrival)
{
	CFuncMoveLinear *pMover = Lift({{"StartSound", "Lift.Start"}, {"StopSound", "Lift.Stop"}});
	Fire(pMover, "Open");
	EXPECT_STREQ(STRING(pMover->m_currentSound), "Lift.Start");
	pMover->MoveDone();
	EXPECT_STREQ(STRING(pMover->m_currentSound), "Lift.Start");
	// The change of sound is left to a think 0.1 s after arrival; the tolerance of 0.015 allows
	// for rounding to a tick.
	EXPECT_NEAR(pMover->GetNextThink(), CurrentTime() + 0.1f, 0.015f);

	pMover->StopMoveSound();
	EXPECT_STREQ(STRING(pMover->m_currentSound), "Lift.Stop");
	EXPECT_EQ(pMover->m_pfnThink, nullptr);

	Fire(pMover, "Close");
	EXPECT_STREQ(STRING(pMover->m_currentSound), "Lift.Start");
	EXPECT_EQ(pMover->m_pfnThink, nullptr) << "a new move cancels the pending stop";
}

TEST_F(FuncMoveLinearTest, TheStartSoundPlaysOncePerRunOfMovesAndTheStopSoundOnArrival)
{
	WorldSoundScripts sounds;
	ASSERT_NO_FATAL_FAILURE(sounds.Start("\"Lift.Start\" { \"channel\" \"CHAN_BODY\" \"wave\" \"lift/start.wav\" }\n"
										 "\"Lift.Stop\" { \"channel\" \"CHAN_BODY\" \"wave\" \"lift/stop.wav\" }\n"));
	CFuncMoveLinear *pMover = Lift({{"StartSound", "Lift.Start"}, {"StopSound", "Lift.Stop"}});
	EXPECT_TRUE(EngineSoundServer().IsSoundPrecached("lift/start.wav"));
	const size_t mark = WorldSoundScripts::Mark();
	Fire(pMover, "Open");
	// This move starts while the first is still under way, so the start sound is already the
	// current one.
	Fire(pMover, "SetPosition", "0.5");
	std::vector<std::string> played;
	for (const SoundLogEntry_t &entry : WorldSoundScripts::Since(mark))
		played.push_back((entry.m_bStop ? "stop " : "") + entry.m_Sample);
	// The two moves together leave one start of the start sound and one stop of the stop sound, in
	// that order.
	EXPECT_EQ(played, std::vector<std::string>({"lift/start.wav", "stop lift/stop.wav"}))
		<< "the second move does not restart the start sound";

	pMover->MoveDone();
	pMover->StopMoveSound();
	const std::vector<SoundLogEntry_t> after = WorldSoundScripts::Since(mark);
	// The entries are counted from the end because the log since the mark also holds those of the
	// two moves; the size is asserted before indexing.
	ASSERT_GE(after.size(), 2u);
	EXPECT_TRUE(after[after.size() - 2].m_bStop);
	EXPECT_EQ(after[after.size() - 2].m_Sample, "lift/start.wav");
	EXPECT_EQ(after.back().m_Sample, "lift/stop.wav");
	// 4 is the number of CHAN_BODY, the channel named in the script.
	EXPECT_EQ(after.back().m_nChannel, 4);
	sounds.Stop();
}
