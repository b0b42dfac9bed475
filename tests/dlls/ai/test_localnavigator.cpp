// The local navigator over real brushes: zero-speed goals, the quarter-second
// trust in a clear way (counted in move tests), goal waypoints blocked past
// their end, shortening, the order of the movement events, the facing limit and
// the switches that turn steering off.
#include "moveprobefixture.h"

#include "dlls/ai/navigation/ai_arcdirectionsolver.h"
#include "dlls/ai/navigation/ai_localnavigator.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/directions.h"
#include "interfaces/iqdebugoverlay.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/anglearithmetic.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace moveprobetest;

namespace localnavtest
{
const Vector kWalkerStart(0.0f, 0.0f, 1.0f);
constexpr float kWalkerInterval = 0.1f;
constexpr float kWalkerSpeed = 100.0f;

// Records the events the local navigator raises; the event named by m_Handle
// is handled and sets m_nOutcome.
class CLocalNavRecordingSink : public CAI_DefMovementSink
{
public:
	bool OnBaseMoveComputed(LocalMoveGoal &, float clearDistance, int *pOutcome) override
	{
		return Record("base", clearDistance, pOutcome);
	}
	bool OnObstructionBeforeSteer(LocalMoveGoal &, float clearDistance, int *pOutcome) override
	{
		return Record("obstruction", clearDistance, pOutcome);
	}
	bool OnSteerFailed(LocalMoveGoal &, float clearDistance, int *pOutcome) override
	{
		return Record("steerfailed", clearDistance, pOutcome);
	}
	bool OnLocalNavigationFailed(LocalMoveGoal &, float clearDistance, int *pOutcome) override
	{
		return Record("localfailed", clearDistance, pOutcome);
	}
	bool OnStopDistanceShort(LocalMoveGoal &, float clearDistance, int *pOutcome) override
	{
		return Record("stopshort", clearDistance, pOutcome);
	}

	std::vector<std::string> m_Events;
	float m_flLastClearDistance = -1.0f;
	std::string m_Handle;
	int m_nOutcome = 1;

private:
	bool Record(const char *pszEvent, float clearDistance, int *pOutcome)
	{
		m_Events.emplace_back(pszEvent);
		m_flLastClearDistance = clearDistance;
		if (m_Handle != pszEvent)
			return false;
		*pOutcome = m_nOutcome;
		return true;
	}
};

class LocalNavigatorTest : public MoveProbeTest
{
protected:
	void SetUp() override
	{
		MoveProbeTest::SetUp();
		m_szNoSteer = ai_no_steer.GetString();
	}
	void TearDown() override
	{
		ai_no_steer.SetValue(m_szNoSteer.c_str());
		MoveProbeTest::TearDown();
	}

	// A walking NPC whose local navigator reports to the recording sink.
	CProbeTestNPC *SpawnWalker(const Vector &origin = kWalkerStart)
	{
		CProbeTestNPC *pNPC = SpawnNPC(origin);
		pNPC->SetGroundSpeed(kWalkerSpeed);
		pNPC->GetMotor()->SetMoveInterval(kWalkerInterval);
		pNPC->GetLocalNavigator()->Init(&m_Sink);
		return pNPC;
	}
	static LocalMoveGoal GoalToward(CAI_BaseNPC *pNPC, const Vector &target, float speed = kWalkerSpeed)
	{
		LocalMoveGoal goal;
		goal.target = target;
		Vector dir = target - pNPC->GetLocalOrigin();
		dir.z = 0.0f;
		goal.maxDistance = dir.Length();
		goal.dir = dir * (1.0f / goal.maxDistance);
		goal.facing = goal.dir;
		goal.speed = speed;
		goal.plannedTravel = std::min(speed * kWalkerInterval, goal.maxDistance);
		goal.navType = NAVTYPE_GROUND;
		return goal;
	}
	static int ProbesOf(CAI_BaseNPC *pNPC) { return pNPC->GetMoveProbe()->GetProbeMoveCount(); }

	CLocalNavRecordingSink m_Sink;
	std::string m_szNoSteer;
};
} // namespace localnavtest

using namespace localnavtest;

TEST_F(LocalNavigatorTest, AGoalWithoutSpeedIsIllegalBeforeAnyProbe)
{
	CProbeTestNPC *pNPC = SpawnWalker();
	LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f), 0.0f);
	const int before = ProbesOf(pNPC);
	EXPECT_EQ(pNPC->GetLocalNavigator()->MoveCalc(goal), PROBE_ILLEGAL);
	EXPECT_EQ(ProbesOf(pNPC), before);
	EXPECT_FALSE(goal.traced);
}

// Each think with the same clear goal probes the near distance only until the
// quarter second since the last full probe has passed; turning the goal or
// resetting the steering asks for a full probe at once.
TEST_F(LocalNavigatorTest, AClearWayIsTrustedForAQuarterSecond)
{
	CProbeTestNPC *pNPC = SpawnWalker();
	pNPC->GetMotor()->SetMoveVel(Vector(kWalkerSpeed, 0.0f, 0.0f));
	CAI_LocalNavigator *pLocal = pNPC->GetLocalNavigator();
	const Vector target(600.0f, 0.0f, 1.0f);
	const float start = m_Globals.m_flCurTime;

	struct Think
	{
		float m_flTime;
		bool m_bTurned;
		bool m_bReset;
		int m_nProbes;
	};
	const Think thinks[] = {
		{0.0f, false, false, 2},  // near and full
		{0.1f, false, false, 1},  // near only
		{0.2f, false, false, 1},  // still trusted
		{0.3f, false, false, 2},  // the quarter second is over
		{0.35f, false, false, 1}, // trusted again from 0.3
		{0.4f, true, false, 2},	  // the goal turned
		{0.42f, true, false, 1},  // and stays turned
		{0.45f, true, true, 2},	  // the steering was reset
	};
	for (const Think &think : thinks)
	{
		m_Globals.m_flCurTime = start + think.m_flTime;
		LocalMoveGoal goal = GoalToward(pNPC, target);
		if (think.m_bTurned)
			goal.dir = UTIL_YawToDirection(10.0f);
		if (think.m_bReset)
			pLocal->ResetSteering();
		const int before = ProbesOf(pNPC);
		EXPECT_EQ(pLocal->MoveCalc(goal), PROBE_OK) << think.m_flTime;
		EXPECT_EQ(ProbesOf(pNPC) - before, think.m_nProbes) << think.m_flTime;
		EXPECT_TRUE(goal.traced);
		EXPECT_EQ(goal.directProbe.outcome, PROBE_OK);
	}
	EXPECT_EQ(m_Sink.m_Events, std::vector<std::string>(std::size(thinks), "base"));
}

// A near-only think (the route was just checked) trusts the way for a quarter
// second even without a clear probe of its own.
TEST_F(LocalNavigatorTest, ANearOnlyThinkTrustsTheWayAtOnce)
{
	CProbeTestNPC *pNPC = SpawnWalker();
	pNPC->GetMotor()->SetMoveVel(Vector(kWalkerSpeed, 0.0f, 0.0f));
	LocalMoveGoal goal = GoalToward(pNPC, Vector(600.0f, 0.0f, 1.0f));
	const int before = ProbesOf(pNPC);
	EXPECT_EQ(pNPC->GetLocalNavigator()->MoveCalc(goal, true), PROBE_OK);
	EXPECT_EQ(ProbesOf(pNPC) - before, 1);
	EXPECT_LT(goal.directProbe.totalDistance, 20.0f) << "only this think's travel was probed";
}

// With a post 60 ahead, a goal waypoint 30 away is not obstructed; the same
// move toward a further target is.
TEST_F(LocalNavigatorTest, AGoalWaypointBlockedOnlyPastItsEndCountsAsClear)
{
	ai_no_steer.SetValue(1);
	SpawnPost(Vector(60.0f, 0.0f, 0.0f));
	CProbeTestNPC *pNPC = SpawnWalker();
	CAI_LocalNavigator *pLocal = pNPC->GetLocalNavigator();

	for (int flag : {LOCALMOVE_TARGET_IS_GOAL, LOCALMOVE_TARGET_IS_TRANSITION})
	{
		pLocal->ResetSteering();
		LocalMoveGoal goal = GoalToward(pNPC, Vector(30.0f, 0.0f, 1.0f));
		goal.flags = flag;
		float clear = 0.0f;
		int outcome = -99;
		EXPECT_TRUE(pLocal->CheckObstruction(goal, false, &clear, &outcome)) << flag;
		EXPECT_EQ(outcome, PROBE_OK);
		EXPECT_FLOAT_EQ(clear, 30.0f);
		EXPECT_EQ(goal.directProbe.outcome, PROBE_OK);
	}

	pLocal->ResetSteering();
	LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
	float clear = 0.0f;
	int outcome = -99;
	EXPECT_FALSE(pLocal->CheckObstruction(goal, false, &clear, &outcome));
	EXPECT_EQ(outcome, PROBE_OK);
	EXPECT_EQ(goal.directProbe.outcome, PROBE_BLOCKED_ENTITY);
	EXPECT_GT(clear, 20.0f);
	EXPECT_LT(clear, 45.0f);
}

TEST_F(LocalNavigatorTest, ShorteningNeedsAClearDistanceOfATenth)
{
	CProbeTestNPC *pNPC = SpawnWalker();
	struct Case
	{
		float m_flMaxDistance;
		float m_flClear;
		int m_nOutcome;
		float m_flNewMaxDistance;
	};
	const Case cases[] = {
		{50.0f, 0.05f, PROBE_ILLEGAL, 50.0f},
		{50.0f, 0.0f, PROBE_ILLEGAL, 50.0f},
		{50.0f, 0.1f, PROBE_OK, 0.1f},
		{50.0f, 20.0f, PROBE_OK, 20.0f},
		{10.0f, 20.0f, PROBE_OK, 10.0f},
		{0.05f, 0.05f, PROBE_OK, 0.05f},
	};
	for (const Case &c : cases)
	{
		LocalMoveGoal goal;
		goal.maxDistance = c.m_flMaxDistance;
		EXPECT_EQ(pNPC->GetLocalNavigator()->ShortenMove(goal, c.m_flClear), c.m_nOutcome) << c.m_flClear;
		EXPECT_FLOAT_EQ(goal.maxDistance, c.m_flNewMaxDistance);
	}
}

// Steering off and a post closer than the motor's stopping distance: the move
// is shortened to the clear distance, or fails when the NPC touches the post.
TEST_F(LocalNavigatorTest, ABlockInsideTheStoppingDistanceShortensTheMoveOrFails)
{
	ai_no_steer.SetValue(1);
	CBaseEntity *pPost = SpawnPost(Vector(26.0f, 0.0f, 0.0f));
	CProbeTestNPC *pNPC = SpawnWalker();
	LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
	EXPECT_EQ(pNPC->GetLocalNavigator()->MoveCalc(goal), PROBE_OK);
	EXPECT_EQ(m_Sink.m_Events,
			  (std::vector<std::string>{"base", "obstruction", "steerfailed", "localfailed", "stopshort"}));
	EXPECT_GT(goal.maxDistance, 0.1f);
	EXPECT_LT(goal.maxDistance, 10.0f);
	EXPECT_FLOAT_EQ(goal.maxDistance, m_Sink.m_flLastClearDistance);
	EXPECT_LE(goal.plannedTravel, goal.maxDistance);
	EXPECT_EQ(goal.blockedProbe.blocker, pPost);

	UTIL_RemoveImmediate(pPost);
	m_Spawned.erase(std::find(m_Spawned.begin(), m_Spawned.end(), pPost));
	SpawnPost(Vector(21.0f, 0.0f, 0.0f));
	pNPC->GetLocalNavigator()->ResetSteering();
	goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
	EXPECT_EQ(pNPC->GetLocalNavigator()->MoveCalc(goal), PROBE_ILLEGAL);
	EXPECT_FLOAT_EQ(goal.maxDistance, 300.0f);
}

// The first event that is handled ends the calculation with its outcome.
TEST_F(LocalNavigatorTest, AHandledEventEndsTheCalculationWithItsOutcome)
{
	ai_no_steer.SetValue(1);
	SpawnPost(Vector(60.0f, 0.0f, 0.0f));
	CProbeTestNPC *pNPC = SpawnWalker();
	const std::vector<std::string> order{"base", "obstruction", "steerfailed", "localfailed", "stopshort"};
	for (size_t i = 0; i + 1 < order.size(); ++i)
	{
		m_Sink.m_Events.clear();
		m_Sink.m_Handle = order[i];
		m_Sink.m_nOutcome = -2 - static_cast<int>(i);
		LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
		EXPECT_EQ(pNPC->GetLocalNavigator()->MoveCalc(goal), m_Sink.m_nOutcome) << order[i];
		EXPECT_EQ(m_Sink.m_Events, std::vector<std::string>(order.begin(), order.begin() + i + 1));
	}

	// Nobody handles it and the clear distance (about 39) exceeds the stopping
	// distance: the move goes on while this think's travel fits, else fails
	// with the probe's own outcome.
	m_Sink.m_Handle.clear();
	LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
	EXPECT_EQ(pNPC->GetLocalNavigator()->MoveCalc(goal), PROBE_OK);
	goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
	goal.plannedTravel = 50.0f;
	EXPECT_EQ(pNPC->GetLocalNavigator()->MoveCalc(goal), PROBE_BLOCKED_ENTITY);
}

// "ai_no_steer", the efficient spawn flag and the goal's no-steer flag each
// keep the NPC from steering round a post; otherwise it turns aside.
TEST_F(LocalNavigatorTest, SteeringTurnsAsideUnlessSwitchedOff)
{
	SpawnPost(Vector(60.0f, 0.0f, 0.0f));
	CProbeTestNPC *pNPC = SpawnWalker();
	struct Case
	{
		bool m_bNoSteerVariable;
		bool m_bEfficient;
		int m_nGoalFlags;
		bool m_bSteers;
	};
	const Case cases[] = {
		{false, false, 0, true},
		{true, false, 0, false},
		{false, true, 0, false},
		{false, false, LOCALMOVE_NO_STEER, false},
	};
	for (const Case &c : cases)
	{
		ai_no_steer.SetValue(c.m_bNoSteerVariable ? 1 : 0);
		if (c.m_bEfficient)
			pNPC->AddSpawnFlags(kNpcFlagEfficient);
		else
			pNPC->RemoveSpawnFlags(kNpcFlagEfficient);
		pNPC->GetLocalNavigator()->ResetSteering();
		LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
		goal.flags = c.m_nGoalFlags;
		EXPECT_EQ(pNPC->GetLocalNavigator()->MoveCalc(goal), PROBE_OK);
		const float yaw = UTIL_VecToYaw(goal.dir);
		if (c.m_bSteers)
		{
			EXPECT_GT(std::fabs(AngleDifference(yaw, 0.0f)), 10.0f);
			// The facing turns toward the detour, at most as far as the detour.
			const float facingTurn = AngleDifference(UTIL_VecToYaw(goal.facing), 0.0f);
			const float detourTurn = AngleDifference(yaw, 0.0f);
			EXPECT_GT(facingTurn * detourTurn, 0.0f);
			EXPECT_LE(std::fabs(facingTurn), std::fabs(detourTurn) + 0.01f);
		}
		else
		{
			EXPECT_EQ(goal.dir, Vector(1.0f, 0.0f, 0.0f));
		}
	}
}

// A facing more than 15 degrees from the NPC's yaw is turned toward it by at
// most 4 x the difference x the move interval; a closer one is kept.
TEST_F(LocalNavigatorTest, TheFacingTurnsAtMostOneStepFromTheNPCsYaw)
{
	CProbeTestNPC *pNPC = SpawnWalker();
	struct Case
	{
		float m_flInterval;
		float m_flFacingYaw;
		float m_flResultYaw;
	};
	const Case cases[] = {
		{0.1f, 90.0f, 36.0f}, {0.1f, 270.0f, 324.0f}, {0.1f, 10.0f, 10.0f}, {0.1f, 350.0f, 350.0f},
		{0.5f, 90.0f, 90.0f}, {0.3f, 180.0f, 180.0f},
	};
	for (const Case &c : cases)
	{
		pNPC->GetMotor()->SetMoveInterval(c.m_flInterval);
		LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
		goal.facing = UTIL_YawToDirection(c.m_flFacingYaw);
		ASSERT_EQ(pNPC->GetLocalNavigator()->MoveCalc(goal), PROBE_OK);
		EXPECT_NEAR(UTIL_VecToYaw(goal.facing), c.m_flResultYaw, 0.01f) << c.m_flFacingYaw;
		EXPECT_EQ(goal.dir, Vector(1.0f, 0.0f, 0.0f));
	}
}

TEST_F(LocalNavigatorTest, WithoutItsComponentsTheMoveIsIllegal)
{
	CAI_LocalNavigator local;
	LocalMoveGoal goal;
	goal.speed = kWalkerSpeed;
	EXPECT_EQ(local.MoveCalc(goal), PROBE_ILLEGAL);
	local.AddObstacle(Vector(0.0f, 0.0f, 0.0f), 10.0f, 3);
	EXPECT_FALSE(local.HaveObstacles());
}

// A short final leg ignores a detour of a few degrees when most of the look
// distance is clear; a longer leg takes it.
TEST_F(LocalNavigatorTest, AShortFinalLegIgnoresASmallDetour)
{
	// The post's face 98 ahead: 85 of the look distance of 100 is clear.
	SpawnPost(Vector(106.0f, 0.0f, 0.0f));
	CProbeTestNPC *pNPC = SpawnWalker();
	struct Case
	{
		float m_flMaxDistance;
		bool m_bTurns;
	};
	for (const Case &c : {Case{30.0f, false}, Case{50.0f, true}})
	{
		pNPC->GetLocalNavigator()->ResetSteering();
		LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
		goal.maxDistance = c.m_flMaxDistance;
		goal.plannedTravel = 10.0f;
		EXPECT_EQ(pNPC->GetLocalNavigator()->MoveCalc(goal), PROBE_OK) << c.m_flMaxDistance;
		ASSERT_EQ(goal.directProbe.outcome, PROBE_BLOCKED_ENTITY);
		const float turn = std::fabs(AngleDifference(UTIL_VecToYaw(goal.dir), 0.0f));
		if (c.m_bTurns)
		{
			EXPECT_GT(turn, 1.0f);
			EXPECT_LT(turn, 15.0f) << "the detour is within the few degrees a short leg ignores";
		}
		else
		{
			EXPECT_EQ(goal.dir, Vector(1.0f, 0.0f, 0.0f));
		}
	}
}

namespace localnavtest
{
// Keeps the entity texts it is asked to show.
class CEntityTextOverlay final : public IQDebugOverlay
{
public:
	void AddEntityTextOverlay(int entityIndex, int, float, int, int, int, int, const char *pszText) override
	{
		m_Texts.emplace_back(std::to_string(entityIndex) + ":" + pszText);
	}
	void AddBoxOverlay(const Vector &, const Vector &, const Vector &, const QAngle &, int, int, int, int,
					   float) override
	{
	}
	void AddSweptBoxOverlay(const Vector &, const Vector &, const Vector &, const Vector &, const QAngle &, int, int,
							int, int, float) override
	{
	}
	void AddTriangleOverlay(const Vector &, const Vector &, const Vector &, int, int, int, int, bool, float) override {}
	void AddLineOverlay(const Vector &, const Vector &, int, int, int, bool, float) override {}
	void AddTextOverlay(const Vector &, float, const char *) override {}
	void AddScreenTextOverlay(float, float, float, int, int, int, int, const char *) override {}
	void AddGridOverlay(const Vector &) override {}
	void ClearAllOverlays() override {}
	int TextOverlayCount() override { return 0; }
	const DebugOverlayText_t *TextOverlay(int) override { return nullptr; }
	bool TextOverlayScreenPosition(const DebugOverlayText_t &, int &, int &) override { return false; }
	void RemoveExpiredTextOverlays() override {}

	std::vector<std::string> m_Texts;
};
} // namespace localnavtest

// "ai_debug_directnavprobe" shows each verdict as the NPC's text.
TEST_F(LocalNavigatorTest, TheDebugVariableShowsTheProbeVerdicts)
{
	CEntityTextOverlay overlay;
	IQDebugOverlay *pPrevious = g_pDebugOverlay;
	g_pDebugOverlay = &overlay;
	const std::string previousDebug = ai_debug_directnavprobe.GetString();
	ai_no_steer.SetValue(1);

	CProbeTestNPC *pNPC = SpawnWalker();
	pNPC->GetMotor()->SetMoveVel(Vector(kWalkerSpeed, 0.0f, 0.0f));
	const std::string tag = std::to_string(pNPC->entindex()) + ":";
	LocalMoveGoal goal = GoalToward(pNPC, Vector(0.0f, 150.0f, 1.0f));
	pNPC->GetLocalNavigator()->MoveCalc(goal);
	const size_t hidden = overlay.m_Texts.size();

	ai_debug_directnavprobe.SetValue(1);
	for (int i = 0; i < 2; ++i)
	{
		goal = GoalToward(pNPC, Vector(-300.0f, 0.0f, 1.0f));
		pNPC->GetLocalNavigator()->MoveCalc(goal);
	}
	SpawnPost(Vector(40.0f, 0.0f, 0.0f));
	goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
	pNPC->GetLocalNavigator()->MoveCalc(goal);
	CBaseEntity *pNear = SpawnPost(Vector(27.0f, 0.0f, 0.0f));
	ASSERT_NE(pNear, nullptr);
	goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
	pNPC->GetLocalNavigator()->MoveCalc(goal);

	ai_debug_directnavprobe.SetValue(previousDebug.c_str());
	g_pDebugOverlay = pPrevious;

	EXPECT_EQ(hidden, 0u);
	ASSERT_EQ(overlay.m_Texts.size(), 4u);
	EXPECT_EQ(overlay.m_Texts[0], tag + "No obstruction\n");
	EXPECT_EQ(overlay.m_Texts[1], tag + "No obstruction (Near probe only)\n");
	EXPECT_EQ(overlay.m_Texts[2].rfind(tag + "Obstruction ", 0), 0u) << overlay.m_Texts[2];
	EXPECT_EQ(overlay.m_Texts[3].rfind(tag + "Close obstruction ", 0), 0u) << overlay.m_Texts[3];
}

// A queued obstacle makes a clear way steered and fully probed; it is used by
// one solve only.
TEST_F(LocalNavigatorTest, AQueuedObstacleIsSteeredRoundOnce)
{
	CProbeTestNPC *pNPC = SpawnWalker();
	pNPC->GetMotor()->SetMoveVel(Vector(kWalkerSpeed, 0.0f, 0.0f));
	CAI_LocalNavigator *pLocal = pNPC->GetLocalNavigator();
	const Vector centre = pNPC->WorldSpaceCenter();

	pLocal->AddObstacle(centre + Vector(40.0f, 0.0f, 0.0f), 10.0f, AIMST_BLOCKED_NPC);
	ASSERT_TRUE(pLocal->HaveObstacles());
	LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
	const int before = ProbesOf(pNPC);
	EXPECT_EQ(pLocal->MoveCalc(goal, true), PROBE_OK);
	EXPECT_GT(std::fabs(AngleDifference(UTIL_VecToYaw(goal.dir), 0.0f)), 30.0f);
	EXPECT_FALSE(pLocal->HaveObstacles());
	EXPECT_EQ(goal.directProbe.totalDistance, 100.0f) << "the near-only check is not used beside an obstacle";
	EXPECT_GT(ProbesOf(pNPC) - before, 2) << "the fan was probed";
	EXPECT_EQ(m_Sink.m_Events, std::vector<std::string>{"base"});

	goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
	EXPECT_EQ(pLocal->MoveCalc(goal, true), PROBE_OK);
	EXPECT_EQ(goal.dir, Vector(1.0f, 0.0f, 0.0f));
}
