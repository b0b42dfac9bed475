// The motor over real brushes: the yaw turn and its yaw speeds, ground steps
// (clipping, the final height check, partial moves and what blocked them),
// ExecuteMove's outcomes and its event, fly steps, stopping distances, the
// facing queue and its save; and the local movement records on their own.
#include "moveprobefixture.h"

#include "dlls/ai/navigation/ai_facingtarget.h"
#include "dlls/ai/navigation/ai_localmovegoal.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/scopedsavedata.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "ostrum1/mathlib/anglearithmetic.h"

#include <cmath>
#include <vector>

using namespace moveprobetest;

namespace
{
// The NPC's floor on the flat lane.
const Vector LANE_START(0.0f, 0.0f, 1.0f);
const Vector EAST(1.0f, 0.0f, 0.0f);

// Records the motor's events and answers them as told.
class CRecordingSink : public CAI_DefMovementSink
{
public:
	// A negative speed, the default, counts as no answer, and the NPC's own yaw speed is used.
	float QueryYawSpeed() override { return m_flYawSpeed; }
	bool OnMoveStalled(const LocalMoveGoal &) override
	{
		++m_nStalled;
		return m_bHandleStalled;
	}
	// The goal is kept by address, so a test can check that the very object it passed came
	// through, and it must still be alive then. The result is copied. The outcome is stored before
	// it may be replaced, so a test sees what the motor proposed as well as what ExecuteMove
	// returned. Since 0 means "leave it alone", 0 cannot be used as a replacement.
	bool OnMoveExecuteFailed(const LocalMoveGoal &goal, const MoveProbeResult &result, MotorMoveResult motorResult,
							 int *pOutcome) override
	{
		++m_nFailed;
		m_pFailedGoal = &goal;
		m_FailedResult = result;
		m_FailedMotorResult = motorResult;
		m_nFailedOutcome = *pOutcome;
		if (m_nReplaceOutcome != 0)
			*pOutcome = m_nReplaceOutcome;
		return m_nReplaceOutcome != 0;
	}

	float m_flYawSpeed = -1.0f;
	bool m_bHandleStalled = false;
	int m_nReplaceOutcome = 0;
	int m_nStalled = 0;
	int m_nFailed = 0;
	const LocalMoveGoal *m_pFailedGoal = nullptr;
	MoveProbeResult m_FailedResult;
	MotorMoveResult m_FailedMotorResult = MOTOR_MOVE_SUCCESS;
	int m_nFailedOutcome = 0;
};

// Target, speed and route keep their defaults, so what these tests measure follows from direction,
// distance and the motor's own state.
LocalMoveGoal GroundGoal(const Vector &dir, float maxDistance, CBaseEntity *pMoveTarget = nullptr, int flags = 0)
{
	LocalMoveGoal goal;
	goal.dir = dir;
	goal.facing = dir;
	goal.maxDistance = maxDistance;
	goal.navType = NAVTYPE_GROUND;
	goal.moveTarget = pMoveTarget;
	goal.flags = flags;
	return goal;
}

class MotorTest : public MoveProbeTest
{
protected:
	// An NPC on the flat lane whose motor reports to the recording sink, at
	// 100 a second and facing east.
	CProbeTestNPC *MotorNPC(const Vector &origin = LANE_START)
	{
		CProbeTestNPC *pNPC = SpawnNPC(origin);
		pNPC->GetMotor()->SetMovementSinkTarget(&m_Sink);
		pNPC->SetGroundSpeed(100.0f);
		pNPC->SetLocalAngles(QAngle(0.0f, 0.0f, 0.0f));
		return pNPC;
	}
	// The NPC's last think lies the gap before now.
	void SetThinkGap(CAI_BaseNPC *pNPC, float gap) { pNPC->SetLastThink(-1, m_Globals.m_flCurTime - gap); }

	// The motors report to this one sink, so its counts add up over the NPCs of a test. Loops that
	// check exact counts of events reset it for each case.
	CRecordingSink m_Sink;
};
} // namespace

// A goal is filled in field by field, as GroundGoal does, so a field that is left out must read as
// "nothing": no flags, no entity, no distance and a probe that met no obstacle.
TEST(LocalMoveGoalRecord, ANewGoalHasNoFlagsNoTraceAndEmptyProbes)
{
	const LocalMoveGoal goal;
	EXPECT_EQ(goal.flags, 0);
	EXPECT_FALSE(goal.traced);
	EXPECT_EQ(goal.moveTarget, nullptr);
	EXPECT_EQ(goal.route, nullptr);
	EXPECT_EQ(goal.maxDistance, 0.0f);
	EXPECT_EQ(goal.plannedTravel, 0.0f);
	EXPECT_EQ(goal.speed, 0.0f);
	for (const Vector &v : {goal.target, goal.dir, goal.facing})
		EXPECT_EQ(v, Vector(0.0f, 0.0f, 0.0f));
	for (const MoveProbeResult &probe : {goal.directProbe, goal.blockedProbe})
	{
		EXPECT_EQ(probe.outcome, PROBE_OK);
		EXPECT_EQ(probe.blocker, nullptr);
		EXPECT_EQ(probe.endPoint, Vector(0.0f, 0.0f, 0.0f));
		EXPECT_EQ(probe.totalDistance, 0.0f);
		EXPECT_EQ(probe.remainingDistance, 0.0f);
		EXPECT_EQ(probe.riseTotal, 0.0f);
	}
}

// A target of 2 seconds added at 100: its weight over and outside its span.
TEST_F(MotorTest, AFacingTargetWeighsByItsSpanAndRamp)
{
	FacingTarget target;
	target.kind = FACING_POSITION;
	target.start = 100.0f;
	target.end = 102.0f;
	target.importance = 0.8f;
	struct Case
	{
		float m_flRamp;
		float m_flTime;
		float m_flWeight;
	};
	// The span includes both ends. With ramp 0.5, time 100.5 is t = 0.25, so the weight is 0.8 x
	// (1 - 0.2^0.5), about 0.44. Time 101.5 is t = 0.75, so s = 0.25 / 0.5 = 0.5 and the curve
	// gives 0.75 - 0.25 = 0.5. At 101.0 neither ramp applies and the full 0.8 is expected; the
	// ramp-in formula would still give 0.64 there.
	const Case cases[] = {
		{0.0f, 99.9f, 0.0f},
		{0.0f, 100.0f, 0.8f},
		{0.0f, 101.0f, 0.8f},
		{0.0f, 102.0f, 0.8f},
		{0.0f, 102.1f, 0.0f},
		// Ramping in: 1 - 0.2^(t / ramp); ramping out: 3s^2 - 2s^3 of (1 - t) / ramp.
		{0.5f, 100.5f, 0.8f * (1.0f - std::sqrt(0.2f))},
		{0.5f, 101.5f, 0.8f * 0.5f},
		{0.5f, 101.0f, 0.8f},
	};
	for (const Case &c : cases)
	{
		m_Globals.m_flCurTime = c.m_flTime;
		target.ramp = c.m_flRamp;
		EXPECT_NEAR(target.GetWeight(), c.m_flWeight, 1e-4f) << "ramp " << c.m_flRamp << " at " << c.m_flTime;
	}
}

TEST_F(MotorTest, AFacingTargetPastItsTimeOrWithoutItsEntityIsInactiveAndWeighsNothing)
{
	CProbeTestNPC *pOther = SpawnNPC(Vector(0.0f, 100.0f, 1.0f));
	FacingTarget eyes;
	eyes.kind = FACING_ENTITY_EYES;
	eyes.hEntity = pOther;
	eyes.start = m_Globals.m_flCurTime;
	eyes.end = m_Globals.m_flCurTime + 5.0f;
	eyes.importance = 1.0f;
	EXPECT_TRUE(eyes.IsActive());
	EXPECT_TRUE(eyes.IsThis(pOther));
	EXPECT_EQ(eyes.GetPosition(), pOther->EyePosition());
	EXPECT_EQ(eyes.position, pOther->EyePosition()) << "the eye position read is kept";

	// The copy is taken while the entity lives, so it carries the eye position that GetPosition
	// stored. As a fixed position it has to stay active after the entity is removed.
	FacingTarget position = eyes;
	position.kind = FACING_POSITION;
	UTIL_RemoveImmediate(pOther);
	// The entity is already gone, so it is taken off the fixture's list, or the cleanup would meet
	// it a second time. It was the last one spawned, so it is at the back.
	m_Spawned.pop_back();
	EXPECT_FALSE(eyes.IsActive());
	EXPECT_EQ(eyes.GetWeight(), 0.0f);
	EXPECT_TRUE(eyes.IsThis(nullptr)) << "a stale handle matches only null";
	EXPECT_TRUE(position.IsActive()) << "a fixed position needs no entity";
	EXPECT_EQ(position.GetWeight(), 1.0f);

	m_Globals.m_flCurTime += 5.5f;
	EXPECT_FALSE(position.IsActive());
	EXPECT_EQ(position.GetWeight(), 0.0f);
}

// The numbers passed after the target are importance, duration and ramp time. The queue stores the
// ramp as a fraction of the duration: 1 second of 2 gives 0.5. What counts as the same target
// depends on the kind, and the sizes checked after each step show which older entries were
// replaced.
TEST_F(MotorTest, QueuedFacingTargetsReplaceTheirMatchAndBlendTheirWeights)
{
	CProbeTestNPC *pNPC = MotorNPC();
	CProbeTestNPC *pOther = SpawnNPC(Vector(0.0f, 200.0f, 1.0f));
	CAI_Motor *pMotor = pNPC->GetMotor();
	pMotor->QueueFacingEntity(pOther, 0.5f, 2.0f, 0.0f);
	pMotor->QueueFacingEntity(pOther, 0.25f, 2.0f, 0.0f);
	ASSERT_EQ(pMotor->GetFacingQueue().size(), 1u) << "the same entity without a ramp is replaced";
	EXPECT_EQ(pMotor->GetFacingQueue()[0].importance, 0.25f);
	pMotor->QueueFacingEntity(pOther, 0.25f, 2.0f, 1.0f);
	pMotor->QueueFacingEntity(pOther, 0.25f, 2.0f, 1.0f);
	EXPECT_EQ(pMotor->GetFacingQueue().size(), 2u) << "one with a ramp is kept";
	EXPECT_FLOAT_EQ(pMotor->GetFacingQueue()[1].ramp, 0.5f) << "ramp time over duration";
	pMotor->QueueFacingEntityAt(pOther, Vector(1.0f, 2.0f, 3.0f), 0.5f, 2.0f, 0.0f);
	ASSERT_EQ(pMotor->GetFacingQueue().size(), 1u) << "an entity at a position replaces every target of the entity";
	EXPECT_EQ(pMotor->GetFacingQueue()[0].kind, FACING_ENTITY_AT);

	const Vector ahead(300.0f, 0.0f, 1.0f);
	pMotor->QueueFacingPosition(ahead, 0.1f, 1.0f, 0.0f);
	pMotor->QueueFacingPosition(ahead, 0.5f, 1.0f, 0.0f);
	ASSERT_EQ(pMotor->GetFacingQueue().size(), 2u) << "the same position is replaced";
	// This entry lasts 0.5 seconds, so it has expired when the clock moves on by 0.75, while the
	// position (1 second) and the entity (2 seconds) remain. The blend is what drops it. The clock
	// then goes back so that both survivors are well inside their spans for the sums below.
	pMotor->QueueFacingEntityAt(nullptr, Vector(9.0f, 9.0f, 9.0f), 0.0f, 0.5f, 0.0f);
	ASSERT_EQ(pMotor->GetFacingQueue().size(), 3u) << "no entity replaces no fixed position";
	m_Globals.m_flCurTime += 0.75f;
	Vector direction;
	pMotor->BlendedFacingDirection(direction);
	ASSERT_EQ(pMotor->GetFacingQueue().size(), 2u);
	m_Globals.m_flCurTime -= 0.75f;

	// Weights 0.5 then 0.5: 1 - 0.5 x 0.5; the direction halfway, renormalised.
	pMotor->QueueFacingEntityAt(pOther, Vector(0.0f, 300.0f, 1.0f), 0.5f, 2.0f, 0.0f);
	EXPECT_FLOAT_EQ(pMotor->BlendedFacingDirection(direction), 0.75f);
	// The position lies along +x and the entity's point along +y. The second weight of 0.5 turns
	// the direction half of the way from the first to the second, and normalising gives (0.707,
	// 0.707, 0).
	EXPECT_NEAR((direction - Vector(std::sqrt(0.5f), std::sqrt(0.5f), 0.0f)).Length(), 0.0f, 1e-4f);

	// The position's second is over but the entity's two are not, so only the weight of 0.5 is
	// left. One more second ends that too, and the facing query then both answers false and
	// empties the queue.
	m_Globals.m_flCurTime += 1.5f;
	EXPECT_FLOAT_EQ(pMotor->BlendedFacingDirection(direction), 0.5f);
	EXPECT_EQ(pMotor->GetFacingQueue().size(), 1u) << "the expired position is dropped";
	EXPECT_TRUE(pNPC->MotorFacingQuery());
	m_Globals.m_flCurTime += 1.0f;
	EXPECT_FALSE(pNPC->MotorFacingQuery());
	EXPECT_TRUE(pMotor->GetFacingQueue().empty());
}

TEST_F(MotorTest, TheFacingQueueIsSavedWithTheNPC)
{
	CProbeTestNPC *pNPC = MotorNPC();
	CProbeTestNPC *pCopy = SpawnNPC(Vector(-300.0f, 0.0f, 1.0f));
	CProbeTestNPC *pOther = SpawnNPC(Vector(0.0f, 200.0f, 1.0f));
	pNPC->GetMotor()->QueueFacingEntity(pOther, 0.5f, 2.0f, 1.0f);
	pNPC->GetMotor()->QueueFacingPosition(Vector(5.0f, 6.0f, 7.0f), 0.25f, 4.0f, 0.0f);
	pNPC->GetMotor()->SetIdealYawAndSpeed(30.0f, 12.0f);
	// The copy starts with a target of its own, which must be gone after the restore: the size of
	// 2 checked below would otherwise be 3.
	pCopy->GetMotor()->QueueFacingPosition(Vector(1.0f, 1.0f, 1.0f), 1.0f, 9.0f, 0.0f);
	CScopedSaveData record(65536);
	// The table includes the entity being faced, so that the handle in the queue can be written
	// and found again on restore.
	record.SetEntityTable({pNPC, pCopy, pOther});
	{
		// The inner scope ends the save object before the record is rewound for reading.
		CSave save(record.Get());
		ASSERT_TRUE(pNPC->Save(save));
	}
	record.Rewind();
	CRestore restore(record.Get());
	ASSERT_TRUE(pCopy->Restore(restore));

	const std::vector<FacingTarget> &queue = pCopy->GetMotor()->GetFacingQueue();
	ASSERT_EQ(queue.size(), 2u);
	EXPECT_EQ(queue[0].kind, FACING_ENTITY_EYES);
	EXPECT_TRUE(queue[0].IsThis(pOther));
	EXPECT_FLOAT_EQ(queue[0].end, m_Globals.m_flCurTime + 2.0f);
	EXPECT_FLOAT_EQ(queue[0].ramp, 0.5f);
	EXPECT_EQ(queue[1].kind, FACING_POSITION);
	EXPECT_EQ(queue[1].position, Vector(5.0f, 6.0f, 7.0f));
	EXPECT_FLOAT_EQ(queue[1].importance, 0.25f);
	EXPECT_FLOAT_EQ(pCopy->GetMotor()->GetIdealYaw(), 30.0f);
	EXPECT_FLOAT_EQ(pCopy->GetMotor()->GetYawSpeed(), 12.0f);
}

// The values -1 and -2 are not speeds but instructions: -1 asks the sink and -2 leaves the speed
// as it is. With -2 the ideal yaw still changes, here to 20 while the speed stays 3.
TEST_F(MotorTest, TheYawSpeedIsKeptGivenOrTakenFromTheSink)
{
	CProbeTestNPC *pNPC = MotorNPC();
	CAI_Motor *pMotor = pNPC->GetMotor();
	m_Sink.m_flYawSpeed = 7.0f;
	pMotor->SetIdealYawAndSpeed(10.0f, 3.0f);
	EXPECT_EQ(pMotor->GetYawSpeed(), 3.0f);
	pMotor->SetIdealYawAndSpeed(20.0f, -2.0f);
	EXPECT_EQ(pMotor->GetYawSpeed(), 3.0f) << "-2 keeps the yaw speed";
	EXPECT_EQ(pMotor->GetIdealYaw(), 20.0f);
	pMotor->SetIdealYawAndSpeed(30.0f, -1.0f);
	EXPECT_EQ(pMotor->GetYawSpeed(), 7.0f) << "-1 takes the sink's";
	m_Sink.m_flYawSpeed = -1.0f;
	pMotor->ResetYawSpeed();
	EXPECT_EQ(pMotor->GetYawSpeed(), pNPC->MaxYawSpeed()) << "a sink without an answer leaves the NPC's own";
}

// Yaw speed s turns at most s x 10 degrees a second, over a think gap of at
// most 0.2 seconds, the short way round.
TEST_F(MotorTest, TheTurnTakesTheShortWayAndIsLimitedByTheThinkGap)
{
	CProbeTestNPC *pNPC = MotorNPC();
	CAI_Motor *pMotor = pNPC->GetMotor();
	struct Case
	{
		const char *m_pszName;
		float m_flYaw;
		float m_flIdealYaw;
		float m_flYawSpeed;
		float m_flGap;
		float m_flTurnedYaw;
	};
	// Speed 5 over 0.1 seconds allows 5 x 10 x 0.1 = 5 degrees, so 350 goes to 355 and 10 goes to
	// 5. Speed 50 allows 50 degrees, more than the 20 needed, and the turn ends exactly on the
	// ideal yaw. A gap of 30 seconds is cut to 0.2, which gives 10 degrees instead of the whole
	// 90.
	const Case cases[] = {
		{"350 to 10 through 0", 350.0f, 10.0f, 5.0f, 0.1f, 355.0f},
		{"10 to 350 through 0", 10.0f, 350.0f, 5.0f, 0.1f, 5.0f},
		{"the whole turn when it fits", 350.0f, 10.0f, 50.0f, 0.1f, 10.0f},
		{"a long gap counts as 0.2 s", 0.0f, 90.0f, 5.0f, 30.0f, 10.0f},
		{"no gap, no turn", 0.0f, 90.0f, 5.0f, 0.0f, 0.0f},
	};
	for (const Case &c : cases)
	{
		pNPC->SetLocalAngles(QAngle(0.0f, c.m_flYaw, 0.0f));
		SetThinkGap(pNPC, c.m_flGap);
		pMotor->SetYawSpeed(c.m_flYawSpeed);
		pMotor->SetIdealYaw(c.m_flIdealYaw);
		pMotor->UpdateYaw();
		// The comparison is by angle difference, so that a yaw near 360 counts as equal to one
		// near 0.
		EXPECT_NEAR(AngleDifference(pNPC->GetLocalAngles().y, c.m_flTurnedYaw), 0.0f, 0.01f) << c.m_pszName;
		// The flag is set by the call and not by the turning: it is expected even in the row where
		// the NPC does not move.
		EXPECT_TRUE(pNPC->GetScheduleState().bTaskUpdatedYaw) << c.m_pszName;
	}
	// A speed given to the turn itself outranks the motor's.
	pNPC->SetLocalAngles(QAngle(0.0f, 0.0f, 0.0f));
	SetThinkGap(pNPC, 0.1f);
	// The ideal yaw is still 90 from the last row and the motor's speed is still 5, which would
	// turn 5 degrees. The speed of 2 turns 2 x 10 x 0.1 = 2, leaving 88 to go.
	pMotor->UpdateYaw(2);
	EXPECT_NEAR(pNPC->GetLocalAngles().y, 2.0f, 0.01f);
	EXPECT_NEAR(pMotor->DeltaIdealYaw(), 88.0f, 0.01f);
}

TEST_F(MotorTest, SettingTheIdealYawTurnsAtOnceAndARandomizedYawStaysInItsRange)
{
	CProbeTestNPC *pNPC = MotorNPC();
	CAI_Motor *pMotor = pNPC->GetMotor();
	SetThinkGap(pNPC, 0.1f);
	// The target lies along +y, at yaw 90. Speed 10 over the gap of 0.1 seconds allows 10 degrees,
	// and the call makes that turn itself, without a separate UpdateYaw.
	pMotor->SetIdealYawToTarget(pNPC->GetAbsOrigin() + Vector(0.0f, 100.0f, 0.0f), 10.0f);
	EXPECT_NEAR(pMotor->GetIdealYaw(), 90.0f, 0.01f);
	EXPECT_NEAR(pNPC->GetLocalAngles().y, 10.0f, 0.01f);
	for (int i = 0; i < 20; ++i)
	{
		// A range of 40 means up to 20 to either side of the true yaw of 270. The result is
		// random, hence the repeats, and it must come back wrapped into 0 up to but not including
		// 360.
		pMotor->SetIdealYawToTargetRandomized(pNPC->GetAbsOrigin() + Vector(0.0f, -100.0f, 0.0f), 40.0f);
		EXPECT_LE(std::fabs(AngleDifference(pMotor->GetIdealYaw(), 270.0f)), 20.0f + 1e-3f);
		EXPECT_GE(pMotor->GetIdealYaw(), 0.0f);
		EXPECT_LT(pMotor->GetIdealYaw(), 360.0f);
	}
	EXPECT_EQ(pMotor->GetYawSpeed(), 10.0f) << "the randomized yaw leaves the yaw speed";
	pMotor->SetIdealYawToTargetRandomized(pNPC->GetAbsOrigin() + Vector(-100.0f, 0.0f, 0.0f), 0.0f);
	EXPECT_NEAR(pMotor->GetIdealYaw(), 180.0f, 0.01f);
}

// 100 a second from rest over a second covers 50: a step of 20 is clipped and
// leaves the rest of the interval, unless it is the last step.
TEST_F(MotorTest, AGroundStepCoversTheIntervalAndAClippedOneLeavesTheRest)
{
	struct Case
	{
		const char *m_pszName;
		float m_flMaxDistance;
		int m_nFlags;
		float m_flMoved;
		float m_flIntervalLeft;
	};
	// Starting from rest, the average speed is 50, so the full second covers 50. Clipped to 20,
	// the step uses 20 / 50 of the interval and leaves 0.6 for another move. With the stop flag
	// the rest is given up, so the interval ends at 0.
	const Case cases[] = {
		{"not clipped", 80.0f, 0, 50.0f, 0.0f},
		{"clipped", 20.0f, 0, 20.0f, 0.6f},
		{"clipped, stop after the step", 20.0f, LOCALMOVE_STOP_AFTER_STEP, 20.0f, 0.0f},
	};
	for (const Case &c : cases)
	{
		// Each case needs a new NPC, because a step leaves the motor at 100 a second and the next
		// one would no longer start from rest.
		CProbeTestNPC *pNPC = MotorNPC();
		CAI_Motor *pMotor = pNPC->GetMotor();
		pMotor->SetMoveInterval(1.0f);
		EXPECT_FLOAT_EQ(pMotor->IntervalDistance(), 50.0f);
		EXPECT_EQ(pMotor->ExecuteMove(GroundGoal(EAST, c.m_flMaxDistance, nullptr, c.m_nFlags)), PROBE_OK)
			<< c.m_pszName;
		EXPECT_NEAR(pNPC->GetAbsOrigin().x, c.m_flMoved, 0.01f) << c.m_pszName;
		EXPECT_NEAR(pMotor->GetMoveInterval(), c.m_flIntervalLeft, 1e-4f) << c.m_pszName;
		EXPECT_EQ(pMotor->GetCurVel(), Vector(100.0f, 0.0f, 0.0f)) << c.m_pszName;
		EXPECT_EQ(m_Sink.m_nFailed, 0) << c.m_pszName;
		RemoveSpawned();
	}
}

// Aimed 50 above the floor 40 ahead: the walk stays on the floor, so only
// the final height check finds its end too far below the destination.
TEST_F(MotorTest, AClippedGroundStepKeepsTheFinalHeightCheck)
{
	for (bool bClipped : {false, true})
	{
		CProbeTestNPC *pNPC = MotorNPC();
		MoveProbeResult result;
		const MotorMoveResult motorResult = pNPC->GetMotor()->MoveGroundStep(
			LANE_START + Vector(40.0f, 0.0f, 50.0f), nullptr, -1.0f, true, bClipped, &result);
		EXPECT_EQ(motorResult, bClipped ? MOTOR_MOVE_BLOCKED : MOTOR_MOVE_SUCCESS) << bClipped;
		EXPECT_EQ(result.outcome, bClipped ? PROBE_BLOCKED_WORLD : PROBE_OK) << bClipped;
		// Both walks end at 40. Partial moves are allowed, so even the one that reports a block
		// leaves the NPC where the walk got to; a blocked result does not mean that it stood
		// still.
		EXPECT_NEAR(pNPC->GetAbsOrigin().x, 40.0f, 0.01f) << bClipped;
		RemoveSpawned();
	}
}

// A post at 100 stops a walk east some way short of it: partial moves go as
// far as the walk got and say what stopped them; a blocked step without them
// fails and stays; the move target is hit, not blocked.
TEST_F(MotorTest, ABlockedGroundStepMovesAsFarAsItGotWhenPartialMovesAreAllowed)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bNPCBlocks;
		bool m_bPartial;
		bool m_bBlockerIsTarget;
		MotorMoveResult m_Result;
		bool m_bMoves;
	};
	const Case cases[] = {
		{"an NPC, partial", true, true, false, MOTOR_MOVE_BLOCKED_NPC, true},
		{"a post, partial", false, true, false, MOTOR_MOVE_BLOCKED, true},
		{"a post, not partial", false, false, false, MOTOR_MOVE_FAILED, false},
		{"the target post, not partial", false, false, true, MOTOR_MOVE_HIT_TARGET, true},
	};
	for (const Case &c : cases)
	{
		CProbeTestNPC *pNPC = MotorNPC();
		CBaseEntity *pBlocker =
			c.m_bNPCBlocks ? SpawnNPC(Vector(100.0f, 0.0f, 1.0f)) : SpawnPost(Vector(100.0f, 0.0f, 0.0f));
		// With yaw speed 0 a gradual turn could not move the NPC, so the 45 checked below must
		// have been set outright from the yaw passed in.
		pNPC->GetMotor()->SetYawSpeed(0.0f);
		MoveProbeResult result;
		const MotorMoveResult motorResult =
			pNPC->GetMotor()->MoveGroundStep(LANE_START + Vector(200.0f, 0.0f, 0.0f),
											 c.m_bBlockerIsTarget ? pBlocker : nullptr, 45.0f, c.m_bPartial, false,
											 &result);
		EXPECT_EQ(motorResult, c.m_Result) << c.m_pszName;
		EXPECT_EQ(result.blocker, pBlocker) << c.m_pszName;
		if (c.m_bMoves)
		{
			// The bounds are loose on purpose of the check: it matters that the NPC got well along
			// the lane without passing the blocker, and that it stands exactly at the end point
			// reported.
			EXPECT_GT(result.endPoint.x, 40.0f) << c.m_pszName;
			EXPECT_LT(result.endPoint.x, 100.0f) << c.m_pszName;
			EXPECT_EQ(pNPC->GetAbsOrigin(), result.endPoint) << c.m_pszName;
			EXPECT_NEAR(pNPC->GetLocalAngles().y, 45.0f, 0.01f) << c.m_pszName << ": the yaw given";
		}
		else
		{
			// A failed step must leave nothing half done: the yaw passed in is not applied either.
			EXPECT_EQ(pNPC->GetAbsOrigin(), LANE_START) << c.m_pszName;
			EXPECT_EQ(pNPC->GetLocalAngles().y, 0.0f) << c.m_pszName;
		}
		RemoveSpawned();
	}
}

// How a step ended maps to a probe outcome; every outcome but OK is offered
// to the sink, which may change it, and spends the move interval.
TEST_F(MotorTest, ExecuteMoveMapsTheStepsEndToAProbeOutcomeAndReportsAFailure)
{
	struct Case
	{
		const char *m_pszName;
		int m_nBlocker; // 0 none, 1 an NPC, 2 a post, 3 the post as the move target
		float m_flMaxDistance;
		int m_nReplaceOutcome;
		MotorMoveResult m_MotorResult;
		int m_nOutcome;
	};
	const Case cases[] = {
		{"clear", 0, 150.0f, 0, MOTOR_MOVE_SUCCESS, PROBE_OK},
		{"an NPC", 1, 150.0f, 0, MOTOR_MOVE_BLOCKED_NPC, PROBE_BLOCKED_NPC},
		{"a post", 2, 150.0f, 0, MOTOR_MOVE_BLOCKED, PROBE_BLOCKED_WORLD},
		{"the move target", 3, 150.0f, 0, MOTOR_MOVE_HIT_TARGET, PROBE_BLOCKED_WORLD},
		{"no distance", 0, 0.0f, 0, MOTOR_MOVE_FAILED, PROBE_ILLEGAL},
		{"changed by the sink", 2, 150.0f, 1, MOTOR_MOVE_BLOCKED, 1},
	};
	for (const Case &c : cases)
	{
		// A new sink sets the counts back to 0, so that exactly one failure can be expected in
		// each case that fails. The replacement has to be set after that, or the reset would wipe
		// it.
		m_Sink = CRecordingSink();
		m_Sink.m_nReplaceOutcome = c.m_nReplaceOutcome;
		CProbeTestNPC *pNPC = MotorNPC();
		CBaseEntity *pBlocker = nullptr;
		if (c.m_nBlocker == 1)
			pBlocker = SpawnNPC(Vector(100.0f, 0.0f, 1.0f));
		else if (c.m_nBlocker >= 2)
			pBlocker = SpawnPost(Vector(100.0f, 0.0f, 0.0f));
		CAI_Motor *pMotor = pNPC->GetMotor();
		// 150 a second from rest over two seconds covers 150.
		pNPC->SetGroundSpeed(150.0f);
		pMotor->SetMoveInterval(2.0f);
		// The goal is a named local because the sink keeps its address, which is compared after
		// the move. Only case 3 names the post as the move target, and that alone turns a block
		// into a hit. The probe outcome stays the same for both, so the motor result is what tells
		// them apart.
		const LocalMoveGoal goal = GroundGoal(EAST, c.m_flMaxDistance, c.m_nBlocker == 3 ? pBlocker : nullptr);
		EXPECT_EQ(pMotor->ExecuteMove(goal), c.m_nOutcome) << c.m_pszName;
		EXPECT_EQ(pMotor->GetMoveInterval(), 0.0f) << c.m_pszName;
		if (c.m_MotorResult == MOTOR_MOVE_SUCCESS)
		{
			EXPECT_EQ(m_Sink.m_nFailed, 0) << c.m_pszName;
			EXPECT_NEAR(pNPC->GetAbsOrigin().x, 150.0f, 0.01f) << c.m_pszName;
		}
		else
		{
			EXPECT_EQ(m_Sink.m_nFailed, 1) << c.m_pszName;
			EXPECT_EQ(m_Sink.m_pFailedGoal, &goal) << c.m_pszName;
			EXPECT_EQ(m_Sink.m_FailedMotorResult, c.m_MotorResult) << c.m_pszName;
			// In the last row the sink is given PROBE_BLOCKED_WORLD and answers 1. The first value
			// is checked here, the second in what ExecuteMove returned.
			EXPECT_EQ(m_Sink.m_nFailedOutcome, c.m_nReplaceOutcome ? PROBE_BLOCKED_WORLD : c.m_nOutcome)
				<< c.m_pszName << ": the mapped outcome comes to the sink";
			// In the "no distance" row nothing was hit, so a null blocker is expected.
			EXPECT_EQ(m_Sink.m_FailedResult.blocker, pBlocker) << c.m_pszName;
		}
		RemoveSpawned();
	}
}

TEST_F(MotorTest, AStepWithNoDistanceLeftAsksTheSinkAndStopsTheMotorWhenUnhandled)
{
	for (bool bHandled : {false, true})
	{
		m_Sink = CRecordingSink();
		m_Sink.m_bHandleStalled = bHandled;
		CProbeTestNPC *pNPC = MotorNPC();
		CAI_Motor *pMotor = pNPC->GetMotor();
		// Without any interval there is no distance to cover, although the goal still allows 100.
		// The sink's answer decides only the result: handled gives success, unhandled gives
		// failure, and the NPC stays where it is in both.
		pMotor->SetMoveInterval(0.0f);
		EXPECT_EQ(pMotor->ExecuteGroundMove(GroundGoal(EAST, 100.0f), nullptr),
				  bHandled ? MOTOR_MOVE_SUCCESS : MOTOR_MOVE_FAILED);
		EXPECT_EQ(m_Sink.m_nStalled, 1);
		EXPECT_EQ(pNPC->GetAbsOrigin(), LANE_START);
		RemoveSpawned();
	}
}

// A flight of 100 a second for half a second covers 50; one that cannot
// start fails, and one stopped on the way stops where the sweep did.
TEST_F(MotorTest, AFlyStepFliesUntilItsSweepIsStopped)
{
	struct Case
	{
		const char *m_pszName;
		Vector m_vecStart;
		MotorMoveResult m_Result;
		float m_flEndX;
	};
	// Flight runs at full speed from the start, so half a second covers 50 where a ground step
	// from rest would cover 25. From 60 the flight would end at 110, but the sweep meets the post
	// with the origin at 79. Starting at 79 there is no room left at all, which is a failure and
	// not a block.
	const Case cases[] = {
		{"clear", Vector(0.0f, 0.0f, 20.0f), MOTOR_MOVE_SUCCESS, 50.0f},
		{"into the post", Vector(60.0f, 0.0f, 20.0f), MOTOR_MOVE_BLOCKED, 79.0f},
		{"against the post", Vector(79.0f, 0.0f, 20.0f), MOTOR_MOVE_FAILED, 79.0f},
	};
	for (const Case &c : cases)
	{
		CProbeTestNPC *pNPC = MotorNPC(c.m_vecStart);
		SpawnPost(Vector(100.0f, 0.0f, 0.0f));
		LocalMoveGoal goal = GroundGoal(EAST, 100.0f);
		goal.navType = NAVTYPE_FLY;
		pNPC->GetMotor()->SetMoveInterval(0.5f);
		MoveProbeResult result;
		EXPECT_EQ(pNPC->GetMotor()->ExecuteFlyMove(goal, &result), c.m_Result) << c.m_pszName;
		EXPECT_NEAR(pNPC->GetAbsOrigin().x, c.m_flEndX, 0.1f) << c.m_pszName;
		RemoveSpawned();
	}
}

TEST_F(MotorTest, TheStoppingDistanceAndLookAheadFollowTheSpeed)
{
	CProbeTestNPC *pNPC = MotorNPC();
	CAI_Motor *pMotor = pNPC->GetMotor();
	// Deceleration is the ground speed plus 50: 150 from 100.
	pMotor->SetMoveVel(Vector(150.0f, 0.0f, 0.0f));
	// The distance is speed squared over twice the deceleration: 150 x 150 / (2 x 150) = 75. The
	// argument is a lower limit, so 100 outranks the 75.
	EXPECT_FLOAT_EQ(pMotor->StoppingDistance(0.0f), 75.0f);
	EXPECT_FLOAT_EQ(pMotor->StoppingDistance(100.0f), 100.0f);
	pMotor->SetMoveInterval(0.1f);
	// Three different figures decide the look-ahead here: the stopping distance of 75 at speed,
	// the hull's width at rest with a short interval, and the ground speed times the interval, 100
	// x 2 = 200, with a long one.
	EXPECT_FLOAT_EQ(pMotor->ProbeLookAhead(), 75.0f);
	pMotor->SetMoveVel(Vector(0.0f, 0.0f, 0.0f));
	EXPECT_FLOAT_EQ(pMotor->ProbeLookAhead(), AI_HullWidth(HULL_HUMAN));
	pMotor->SetMoveInterval(2.0f);
	EXPECT_FLOAT_EQ(pMotor->ProbeLookAhead(), 200.0f);
	// Going from 100 to 200 at 150 takes (200 x 200 - 100 x 100) / (2 x 150) = 100 units.
	EXPECT_FLOAT_EQ(CAI_Motor::SpeedChangeDistance(100.0f, 200.0f, 150.0f), 100.0f);
	pNPC->SetPlaybackRate(0.5f);
	EXPECT_FLOAT_EQ(pMotor->GroundSpeedScaled(), 50.0f);

	pMotor->SetMoveVel(Vector(10.0f, 0.0f, 0.0f));
	pMotor->EndMove();
	EXPECT_EQ(pMotor->GetCurVel(), Vector(0.0f, 0.0f, 0.0f));
}

TEST_F(MotorTest, AJumpLaunchesTheNPCAndLandsAtOnceWithoutALandingSequence)
{
	CProbeTestNPC *pNPC = MotorNPC();
	CAI_Motor *pMotor = pNPC->GetMotor();
	// The jump heads along +y, so the launch has 90 degrees to turn. Speed 100 over 0.1 seconds
	// allows 100 degrees, enough to finish the turn in one call.
	m_Sink.m_flYawSpeed = 100.0f;
	SetThinkGap(pNPC, 0.1f);
	pMotor->BeginJump(Vector(0.0f, 200.0f, 300.0f));
	EXPECT_EQ(pNPC->GetAbsVelocity(), Vector(0.0f, 200.0f, 300.0f));
	EXPECT_EQ(pNPC->GetGroundEntity(), nullptr);
	EXPECT_NEAR(pMotor->GetIdealYaw(), 90.0f, 0.01f);
	EXPECT_NEAR(pNPC->GetLocalAngles().y, 90.0f, 0.01f) << "the launch turns toward the jump";
	pMotor->SetMoveInterval(0.1f);
	EXPECT_EQ(pMotor->JumpStep(), PROBE_OK);
	EXPECT_EQ(pMotor->GetMoveInterval(), 0.0f);
	EXPECT_TRUE(pMotor->EndJump());
	EXPECT_EQ(pNPC->GetAbsVelocity(), Vector(0.0f, 0.0f, 0.0f));
}

// Up a climb of 40 at 100 a second (no dismount sequence): a tenth of a
// second climbs without arriving, half a second arrives with time to spare.
TEST_F(MotorTest, AClimbStepArrivesWhenTheIntervalCoversTheDistance)
{
	CProbeTestNPC *pNPC = MotorNPC();
	CAI_Motor *pMotor = pNPC->GetMotor();
	const Vector up(0.0f, 0.0f, 1.0f);
	const Vector top = LANE_START + Vector(0.0f, 0.0f, 40.0f);
	pMotor->BeginClimb(top, up, 40.0f, 90.0f);
	EXPECT_TRUE(pNPC->GetFlags() & FL_FLY);
	EXPECT_EQ(pNPC->m_flGravity, 0.0f);
	EXPECT_EQ(pMotor->GetDismountSequence(), -1);
	pMotor->SetMoveInterval(0.1f);
	// The model-less NPC cannot take a climb activity.
	EXPECT_EQ(pMotor->MoveClimbStep(top, up, 40.0f, 90.0f), PROBE_ILLEGAL);

	// A level direction keeps the climb activity out of it, so the distance and time of the step
	// can be tested on an NPC without a model.
	const Vector across(1.0f, 0.0f, 0.0f);
	const Vector end = LANE_START + Vector(40.0f, 0.0f, 0.0f);
	// A tenth of a second covers 10 of the 40, so the step returns 0, uses up the interval and
	// leaves the velocity set toward the end.
	EXPECT_EQ(pMotor->MoveClimbStep(end, across, 40.0f, 90.0f), 0);
	EXPECT_EQ(pMotor->GetMoveInterval(), 0.0f);
	EXPECT_EQ(pNPC->GetAbsVelocity(), Vector(100.0f, 0.0f, 0.0f));
	EXPECT_NEAR(pMotor->GetIdealYaw(), 90.0f, 0.01f);
	pMotor->SetMoveInterval(0.5f);
	// The 40 units take 0.4 seconds at 100 a second. The step returns 1, puts the NPC exactly on
	// the end point and leaves 0.1 seconds for the next move.
	EXPECT_EQ(pMotor->MoveClimbStep(end, across, 40.0f, 90.0f), 1);
	EXPECT_NEAR(pMotor->GetMoveInterval(), 0.1f, 1e-5f);
	EXPECT_EQ(pNPC->GetAbsOrigin(), end);

	// Ending the climb has to undo what BeginClimb set, the fly flag and the zero gravity, and
	// also clear the climbing velocity.
	pMotor->EndClimb();
	EXPECT_FALSE(pNPC->GetFlags() & FL_FLY);
	EXPECT_EQ(pNPC->m_flGravity, 1.0f);
	EXPECT_EQ(pNPC->GetAbsVelocity(), Vector(0.0f, 0.0f, 0.0f));
}

// Without a "move_yaw" pose the NPC faces the way it walks, whatever it is
// asked to face; the turn comes at the sink's yaw speed.
TEST_F(MotorTest, AGroundMoveFacesTheWayItWalksWithoutAMoveYawPose)
{
	CProbeTestNPC *pNPC = MotorNPC();
	CAI_Motor *pMotor = pNPC->GetMotor();
	m_Sink.m_flYawSpeed = 3.0f;
	SetThinkGap(pNPC, 0.1f);
	pMotor->QueueFacingPosition(LANE_START + Vector(-100.0f, 0.0f, 0.0f), 1.0f, 5.0f, 0.0f);
	pMotor->SetMoveInterval(0.1f);
	// The queued target lies along -x at full weight, yet the ideal yaw becomes 90, the direction
	// of the walk. The turn is 3 x 10 x 0.1 = 3 degrees, and from rest the walk covers half of 100
	// x 0.1, which is 5.
	EXPECT_EQ(pMotor->ExecuteMove(GroundGoal(Vector(0.0f, 1.0f, 0.0f), 100.0f)), PROBE_OK);
	EXPECT_NEAR(pMotor->GetIdealYaw(), 90.0f, 0.01f);
	EXPECT_EQ(pMotor->GetYawSpeed(), 3.0f);
	EXPECT_NEAR(pNPC->GetLocalAngles().y, 3.0f, 0.01f);
	EXPECT_NEAR(pNPC->GetAbsOrigin().y, 5.0f, 0.01f);
}
