// The steering solvers: the arc solver's bins on small tables of suggestions,
// and the plane solver over real brushes and NPCs (fan span and sectors, the
// arcs of standing and walking NPCs, the refused reversal, the stuck test and a
// flyer's climb).
#include "moveprobefixture.h"

#include "dlls/ai/navigation/ai_arcdirectionsolver.h"
#include "dlls/ai/navigation/ai_localnavigator.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_planesolver.h"
#include "dlls/entities/util/directions.h"
#include "ostrum1/mathlib/anglearithmetic.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace moveprobetest;

namespace steeringtest
{
using Suggestions = std::vector<AI_MoveSuggestion>;

// Each call builds a fresh solver, so a standing suggestion from one table can't leak into the
// next. The standing ones go in before SolveArcs runs, which weighs them along with the passed
// list: a standing arc alone is enough for a solution.
bool SolveTable(const Suggestions &suggestions, float *pYaw, const Suggestions &standing = {})
{
	ArcDirectionSolver solver;
	for (const AI_MoveSuggestion &suggestion : standing)
		solver.AddStandingSuggestion(suggestion);
	return solver.SolveArcs(suggestions.data(), static_cast<int>(suggestions.size()), pYaw);
}
} // namespace steeringtest

using namespace steeringtest;

TEST(ArcDirectionSolverTest, ArcsWrapAndWeightsMapByKind)
{
	const AI_MoveSuggestion wrapped(AIMST_CLOSED, 1.0f, -30.0f, 400.0f);
	EXPECT_FLOAT_EQ(wrapped.m_flYaw, 330.0f);
	EXPECT_FLOAT_EQ(wrapped.m_flSpan, 40.0f);
	// The wrapped range is half open, 0 included and 360 not, so one direction has one value and
	// yaws can be compared exactly. NaN is mapped to 0 rather than passed on.
	EXPECT_FLOAT_EQ(AI_WrapArcAngle(360.0f), 0.0f);
	EXPECT_FLOAT_EQ(AI_WrapArcAngle(359.5f), 359.5f);
	EXPECT_FLOAT_EQ(AI_WrapArcAngle(-720.0f), 0.0f);
	EXPECT_FLOAT_EQ(AI_WrapArcAngle(NAN), 0.0f);

	struct Case
	{
		int m_nKind;
		float m_flWeight;
		float m_flMapped;
	};
	// Desired weights stay positive but aren't scaled evenly: 0.5 becomes 0.6, while 0.005 falls
	// to 0. The illegal and blocked rows come out at -0.25 times their weight, such as 0.4 to
	// -0.1, whereas a closed arc counts as -1 even at 0.3. Unknown kinds, 42 and -1 here, weigh
	// nothing.
	const Case cases[] = {
		{AIMST_DESIRED, 1.0f, 1.0f},	   {AIMST_DESIRED, 0.5f, 0.6f},		  {AIMST_DESIRED, 0.005f, 0.0f},
		{AIMST_ILLEGAL, 1.0f, -0.25f},	   {AIMST_BLOCKED_NPC, 0.4f, -0.1f}, {AIMST_BLOCKED_WORLD, 0.01f, -0.0025f},
		{AIMST_CLOSED, 0.3f, -1.0f},	   {AIMST_DISCOURAGED, 1.0f, -0.6f}, {AIMST_NONE, 1.0f, 0.0f},
		{AIMST_BLOCKED_ENTITY, 0.0f, 0.0f}, {42, 1.0f, 0.0f},				  {-1, 1.0f, 0.0f},
	};
	for (const Case &c : cases)
		EXPECT_FLOAT_EQ(AI_MapSuggestionWeight(c.m_nKind, c.m_flWeight), c.m_flMapped) << c.m_nKind;
}

TEST(ArcDirectionSolverTest, SmallTablesOfArcsGiveTheirBestYaw)
{
	struct Case
	{
		const char *m_pszName;
		Suggestions m_Suggestions;
		Suggestions m_Standing;
		bool m_bSolved;
		float m_flYaw;
	};
	// With several arcs the answer is a bin's yaw, here a multiple of 9 degrees, unless the
	// desired arc's own yaw falls in the winning bin, which keeps 31 as 31. In the closed middle
	// row the arc covers -15 to 15, so 18 and 342 are equally near and the first, 18, wins. In the
	// falloff rows 84 to 96 is closed, leaving 81 and 99 tied until a slower falloff favours one
	// side.
	const Case cases[] = {
		{"nothing", {}, {}, false, 0.0f},
		{"one desired arc is taken as it is", {{AIMST_DESIRED, 1.0f, 37.5f, 90.0f}}, {}, true, 37.5f},
		{"a desired arc's own yaw inside the winning bin",
		 {{AIMST_DESIRED, 1.0f, 31.0f, 10.0f}, {AIMST_NONE, 1.0f, 200.0f, 10.0f}}, {}, true, 31.0f},
		{"closed in the middle: the first best bin beside it",
		 {{AIMST_DESIRED, 1.0f, 0.0f, 90.0f}, {AIMST_CLOSED, 1.0f, 0.0f, 30.0f}}, {}, true, 18.0f},
		{"a slower counter-clockwise falloff wins that side",
		 {{AIMST_DESIRED, 1.0f, 90.0f, 60.0f, nullptr, AIMSF_SLOW_FALLOFF_CCW}, {AIMST_CLOSED, 1.0f, 90.0f, 12.0f}},
		 {},
		 true,
		 99.0f},
		{"without a flag the clockwise side comes first",
		 {{AIMST_DESIRED, 1.0f, 90.0f, 60.0f}, {AIMST_CLOSED, 1.0f, 90.0f, 12.0f}}, {}, true, 81.0f},
		{"a slower clockwise falloff keeps that side",
		 {{AIMST_DESIRED, 1.0f, 90.0f, 60.0f, nullptr, AIMSF_SLOW_FALLOFF_CW}, {AIMST_CLOSED, 1.0f, 90.0f, 12.0f}},
		 {},
		 true,
		 81.0f},
		{"a desired arc across 0 degrees",
		 {{AIMST_DESIRED, 1.0f, 350.0f, 60.0f}, {AIMST_BLOCKED_WORLD, 1.0f, 350.0f, 6.0f}}, {}, true, 342.0f},
		{"only negative arcs",
		 {{AIMST_CLOSED, 1.0f, 0.0f, 90.0f}, {AIMST_DISCOURAGED, 1.0f, 180.0f, 90.0f}}, {}, false, 0.0f},
		{"a standing closed arc over the whole desired arc",
		 {{AIMST_DESIRED, 1.0f, 100.0f, 30.0f}}, {{AIMST_CLOSED, 1.0f, 100.0f, 60.0f}}, false, 0.0f},
		{"a standing arc alone is solved", {}, {{AIMST_DESIRED, 1.0f, 200.0f, 30.0f}}, true, 200.0f},
	};
	for (const Case &c : cases)
	{
		float yaw = -1.0f;
		EXPECT_EQ(SolveTable(c.m_Suggestions, &yaw, c.m_Standing), c.m_bSolved) << c.m_pszName;
		if (c.m_bSolved)
		{
			EXPECT_FLOAT_EQ(yaw, c.m_flYaw) << c.m_pszName;
		}
	}
}

TEST(ArcDirectionSolverTest, StandingSuggestionsAreFoundAndRemovedByEntity)
{
	ArcDirectionSolver solver;
	// Built without an entity, this suggestion has a null one, so a lookup or removal by nullptr
	// matches it instead of matching nothing.
	solver.AddStandingSuggestion(AI_MoveSuggestion(AIMST_CLOSED, 1.0f, 10.0f, 20.0f));
	EXPECT_TRUE(solver.HasStandingSuggestionFor(nullptr));
	solver.RemoveStandingSuggestions(nullptr);
	EXPECT_EQ(solver.NumStandingSuggestions(), 0);
	EXPECT_FALSE(solver.HasStandingSuggestionFor(nullptr));
}

namespace steeringtest
{
const Vector kSteerStart(0.0f, 0.0f, 1.0f);
constexpr float kSteerInterval = 0.1f;
constexpr float kSteerSpeed = 100.0f;

class PlaneSolverTest : public MoveProbeTest
{
protected:
	CProbeTestNPC *SpawnWalker(const Vector &origin = kSteerStart)
	{
		CProbeTestNPC *pNPC = SpawnNPC(origin);
		pNPC->SetGroundSpeed(kSteerSpeed);
		pNPC->GetMotor()->SetMoveInterval(kSteerInterval);
		return pNPC;
	}
	// Builds the goal from the NPC's present origin, so the NPC must be moved first. A ground goal
	// drops the height difference, so maxDistance is the level distance; a flyer keeps it: from
	// height 50 to (300, 0, 350) is about 424 units. The target must not coincide with the origin,
	// nor lie straight above or below it for a ground goal, or the division by maxDistance is by
	// zero.
	static LocalMoveGoal GoalToward(CAI_BaseNPC *pNPC, const Vector &target, int navType = NAVTYPE_GROUND)
	{
		LocalMoveGoal goal;
		goal.target = target;
		Vector dir = target - pNPC->GetLocalOrigin();
		if (navType == NAVTYPE_GROUND)
			dir.z = 0.0f;
		goal.maxDistance = dir.Length();
		goal.dir = dir * (1.0f / goal.maxDistance);
		goal.facing = goal.dir;
		goal.speed = kSteerSpeed;
		goal.plannedTravel = kSteerSpeed * kSteerInterval;
		goal.navType = navType;
		return goal;
	}
	static ObstaclePlaneSolver &SolverOf(CAI_BaseNPC *pNPC) { return *pNPC->GetLocalNavigator()->GetPlaneSolver(); }
	static std::vector<AI_MoveSuggestion> OfKind(const ObstaclePlaneSolver &solver, int kind)
	{
		std::vector<AI_MoveSuggestion> found;
		for (const AI_MoveSuggestion &suggestion : solver.GetSuggestions())
		{
			if (suggestion.m_nKind == kind)
				found.push_back(suggestion);
		}
		return found;
	}
};
} // namespace steeringtest

// Right in front of a block the desired arc and the fan cover 340 degrees,
// leaving 20 closed behind; with room ahead they cover 270.
TEST_F(PlaneSolverTest, ABlockRightInFrontWidensTheFan)
{
	SpawnPost(Vector(60.0f, 0.0f, 0.0f));
	CProbeTestNPC *pNPC = SpawnWalker();
	struct Case
	{
		float m_flClear;
		float m_flSpan;
	};
	// 0.99 and 1 straddle the limit: less than one unit of clear way widens the fan. The closed
	// arc behind is what remains of the circle, 360 - 340 = 20 or 360 - 270 = 90 degrees, centred
	// at 180.
	for (const Case &c : {Case{0.5f, 340.0f}, Case{0.99f, 340.0f}, Case{1.0f, 270.0f}, Case{39.0f, 270.0f}})
	{
		ObstaclePlaneSolver &solver = SolverOf(pNPC);
		solver.Reset();
		LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
		Vector direction;
		solver.Solve(goal, c.m_flClear, &direction);
		const auto desired = OfKind(solver, AIMST_DESIRED);
		ASSERT_EQ(desired.size(), 1u) << c.m_flClear;
		EXPECT_FLOAT_EQ(desired[0].m_flSpan, c.m_flSpan);
		const auto closed = OfKind(solver, AIMST_CLOSED);
		EXPECT_TRUE(std::any_of(closed.begin(), closed.end(), [&](const AI_MoveSuggestion &s) {
			return s.m_flYaw == 180.0f && std::fabs(s.m_flSpan - (360.0f - c.m_flSpan)) < 0.01f;
		})) << c.m_flClear;
	}
}

// Five directions over 270 degrees: sectors 54 wide, probed along their inner
// edges at 0, +-27 and +-81 degrees.
TEST_F(PlaneSolverTest, TheFanProbesTheInnerEdgesOfItsSectors)
{
	struct Case
	{
		float m_flPostYaw;
		int m_nBlockedIndex;
	};
	// Index 1 is the sector from 27 to 81 degrees, centred at 54, and is probed at 27; index 2
	// runs from 81 to 135 and is probed at 81. Negative indices mirror them, and index 0 is probed
	// along its centre.
	const Case cases[] = {{0.0f, 0}, {27.0f, 1}, {-27.0f, -1}, {81.0f, 2}, {-81.0f, -2}};
	for (const Case &c : cases)
	{
		RemoveSpawned();
		const Vector post = UTIL_YawToDirection(c.m_flPostYaw) * 80.0f;
		SpawnPost(Vector(post.x, post.y, 0.0f));
		CProbeTestNPC *pNPC = SpawnWalker();
		ObstaclePlaneSolver &solver = SolverOf(pNPC);
		const LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
		for (int index = -2; index <= 2; ++index)
			EXPECT_EQ(solver.ProbeFanDirection(goal, 0.0f, 100.0f, 54.0f, index), index == c.m_nBlockedIndex ? 1 : 0)
				<< "post at " << c.m_flPostYaw << ", index " << index;
		// The blocked sector's arcs lie round its centre.
		const auto blocked = OfKind(solver, AIMST_BLOCKED_ENTITY);
		ASSERT_FALSE(blocked.empty()) << c.m_flPostYaw;
		// Index -1 is centred at -54, stored wrapped as 306, and -2 at -108, stored as 252.
		EXPECT_FLOAT_EQ(blocked[0].m_flYaw, AI_WrapArcAngle(54.0f * static_cast<float>(c.m_nBlockedIndex)));
	}

	// A post on a sector's centre line passes between the probes of 27 and 81.
	RemoveSpawned();
	const Vector post = UTIL_YawToDirection(54.0f) * 80.0f;
	SpawnPost(Vector(post.x, post.y, 0.0f));
	CProbeTestNPC *pNPC = SpawnWalker();
	const LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
	EXPECT_EQ(SolverOf(pNPC).ProbeFanDirection(goal, 0.0f, 100.0f, 54.0f, 1), 0);
	EXPECT_EQ(SolverOf(pNPC).ProbeFanDirection(goal, 0.0f, 100.0f, 54.0f, 2), 0);
}

// The sectors tile the fan: every sector past the first clear one on a side is
// closed, and so is everything outside the fan.
TEST_F(PlaneSolverTest, SectorsPastTheFirstClearOneAreClosed)
{
	const Vector post = UTIL_YawToDirection(27.0f) * 80.0f;
	SpawnPost(Vector(post.x, post.y, 0.0f));
	CProbeTestNPC *pNPC = SpawnWalker();
	ObstaclePlaneSolver &solver = SolverOf(pNPC);
	const LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
	EXPECT_TRUE(solver.ProbeFan(goal, MoveProbeResult(), 50.0f, 100.0f, 270.0f, 5));
	std::vector<std::pair<float, float>> closed;
	for (const AI_MoveSuggestion &s : OfKind(solver, AIMST_CLOSED))
		closed.emplace_back(s.m_flYaw, s.m_flSpan);
	// Sorting by yaw makes the comparison independent of the order in which the solver adds its
	// arcs. Of the two expected, 180 with span 90 is the part outside the 270 degree fan and 252
	// is -108 wrapped.
	std::sort(closed.begin(), closed.end());
	const std::vector<std::pair<float, float>> expected{{180.0f, 90.0f}, {252.0f, 54.0f}};
	EXPECT_EQ(closed, expected) << "54 and 108 were probed; -54 was clear, so -108 is closed";
	for (const AI_MoveSuggestion &s : OfKind(solver, AIMST_BLOCKED_ENTITY))
		EXPECT_NEAR(AngleDifference(s.m_flYaw, 54.0f), 0.0f, 18.01f);
}

TEST_F(PlaneSolverTest, StandingInsideAnotherNPCClosesTwoHundredTenDegrees)
{
	CProbeTestNPC *pNPC = SpawnWalker();
	// At 10 units apart the two hulls overlap, so no tangents can be drawn, and the arc is a fixed
	// 210 degrees at full weight, centred on the other NPC at yaw 90.
	CProbeTestNPC *pOther = SpawnNPC(Vector(0.0f, 10.0f, 1.0f));
	ObstaclePlaneSolver &solver = SolverOf(pNPC);
	const LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
	EXPECT_TRUE(solver.ProbeFan(goal, MoveProbeResult(), 50.0f, 100.0f, 270.0f, 5));
	const auto npcs = OfKind(solver, AIMST_BLOCKED_NPC);
	ASSERT_EQ(npcs.size(), 1u);
	EXPECT_FLOAT_EQ(npcs[0].m_flSpan, 210.0f);
	EXPECT_FLOAT_EQ(npcs[0].m_flWeight, 1.0f);
	EXPECT_NEAR(npcs[0].m_flYaw, 90.0f, 0.01f);
	EXPECT_EQ(npcs[0].m_hEntity.Get(), pOther);

	// Further off the arc narrows to the tangents and weighs less; out of reach
	// (and the route's target) adds nothing.
	UTIL_SetOrigin(pOther, Vector(0.0f, 80.0f, 1.0f));
	solver.ProbeFan(goal, MoveProbeResult(), 50.0f, 100.0f, 270.0f, 5);
	const auto apart = OfKind(solver, AIMST_BLOCKED_NPC);
	ASSERT_EQ(apart.size(), 1u);
	// The sum of the two hulls' half diagonals, the distance at which their corners might touch.
	// Were the hull 32 wide, this would be 45.25: at 80 units the tangents span 2 * asin(45.25 /
	// 80), about 69 degrees, and the gap of 34.75 against a probe of 100 leaves a weight of about
	// 0.65.
	const float radius = AI_HullWidth(HULL_HUMAN) * std::sqrt(2.0f);
	EXPECT_NEAR(apart[0].m_flSpan, 2.0f * std::asin(radius / 80.0f) * 57.29578f, 0.05f);
	EXPECT_NEAR(apart[0].m_flWeight, 1.0f - (80.0f - radius) / 100.0f, 0.001f);

	UTIL_SetOrigin(pOther, Vector(0.0f, 200.0f, 1.0f));
	solver.ProbeFan(goal, MoveProbeResult(), 50.0f, 100.0f, 270.0f, 5);
	EXPECT_TRUE(OfKind(solver, AIMST_BLOCKED_NPC).empty());
}

// Another NPC's arc by how it walks compared with this one (at 100 along x).
TEST_F(PlaneSolverTest, AnNPCWalkingTheSameWayAtLeastAsFastWeighsNothing)
{
	CProbeTestNPC *pNPC = SpawnWalker();
	CProbeTestNPC *pOther = SpawnNPC(Vector(60.0f, 0.0f, 1.0f));
	pNPC->GetMotor()->SetMoveVel(Vector(100.0f, 0.0f, 0.0f));
	ObstaclePlaneSolver &solver = SolverOf(pNPC);
	// One half keeps the powers apart: w, w * w and w * w * w are 0.5, 0.25 and 0.125, so a row
	// shows which reduction was applied.
	const float w = 0.5f;
	struct Case
	{
		const char *m_pszName;
		Vector m_vecVelocity;
		float m_flWeight;
	};
	const float c40 = std::cos(40.0f * 0.017453292f), s40 = std::sin(40.0f * 0.017453292f);
	const float c50 = std::cos(53.0f * 0.017453292f), s50 = std::sin(53.0f * 0.017453292f);
	// Walking along at 95 against this NPC's 100 still counts as fast enough, 80 doesn't. Turning
	// away brings the weight back in steps: 0.125 at 40 degrees, 0.25 at 53 and the full 0.5
	// across.
	const Case cases[] = {
		{"same way, slightly faster", Vector(105.0f, 0.0f, 0.0f), 0.0f},
		{"same way, a little slower", Vector(95.0f, 0.0f, 0.0f), 0.0f},
		{"same way, much slower", Vector(80.0f, 0.0f, 0.0f), w},
		{"standing", Vector(0.0f, 0.0f, 0.0f), w},
		{"the other way", Vector(-105.0f, 0.0f, 0.0f), w},
		{"across", Vector(0.0f, 105.0f, 0.0f), w},
		{"40 degrees off", Vector(105.0f * c40, 105.0f * s40, 0.0f), w * w * w},
		{"53 degrees off", Vector(105.0f * c50, 105.0f * s50, 0.0f), w * w},
	};
	for (const Case &c : cases)
	{
		pOther->GetMotor()->SetMoveVel(c.m_vecVelocity);
		EXPECT_FLOAT_EQ(solver.MovingNpcWeight(pOther, w), c.m_flWeight) << c.m_pszName;
	}
	EXPECT_FLOAT_EQ(solver.MovingNpcWeight(nullptr, w), w);

	// In the fan: the faster walker ahead gives an arc of no weight, so the NPC
	// keeps walking straight behind it.
	pOther->GetMotor()->SetMoveVel(Vector(105.0f, 0.0f, 0.0f));
	LocalMoveGoal goal = GoalToward(pNPC, Vector(300.0f, 0.0f, 1.0f));
	solver.ProbeFan(goal, MoveProbeResult(), 50.0f, 100.0f, 270.0f, 5);
	const auto npcs = OfKind(solver, AIMST_BLOCKED_NPC);
	ASSERT_EQ(npcs.size(), 1u);
	EXPECT_FLOAT_EQ(npcs[0].m_flWeight, 0.0f);
	Vector direction;
	// ChooseDirection works on the suggestions ProbeFan has just left in the solver, so the two
	// must run in this order.
	ASSERT_TRUE(solver.ChooseDirection(goal, MoveProbeResult(), 270.0f, true, &direction));
	EXPECT_NEAR(UTIL_VecToYaw(direction), 0.0f, 3.0f);
}

// Following a held solution toward the same goal, a detour 165 to 195 degrees
// from the last one is refused; for a new goal it is taken.
TEST_F(PlaneSolverTest, AHeldSolutionRefusesToReverse)
{
	CProbeTestNPC *pNPC = SpawnWalker();
	CAI_LocalNavigator *pLocal = pNPC->GetLocalNavigator();
	ObstaclePlaneSolver &solver = SolverOf(pNPC);
	const Vector target(300.0f, 0.0f, 1.0f);
	// An obstacle well to the side keeps the suggestion list from being empty.
	auto solve = [&](const Vector &goalTarget, float yaw, Vector *pDirection) {
		pLocal->AddObstacle(Vector(0.0f, -70.0f, 37.0f), 10.0f, AIMST_BLOCKED_NPC);
		LocalMoveGoal goal = GoalToward(pNPC, goalTarget);
		// Turns the direction but leaves the target, by which the solver tells an old goal from a
		// new one. That lets the same goal be asked for along any yaw.
		goal.dir = UTIL_YawToDirection(yaw);
		return solver.Solve(goal, 0.5f, pDirection);
	};
	Vector direction;
	ASSERT_TRUE(solve(target, 0.0f, &direction));
	ASSERT_TRUE(solver.HasSolution());
	EXPECT_NEAR(solver.GetLastYaw(), 0.0f, 3.0f);

	// 190 is 170 degrees away from 0 going the other way round, so all three fall in the refused
	// range. A refusal must also leave the held yaw at 0: if 180 were stored, 170 would be a turn
	// of 10 degrees and be taken.
	for (float yaw : {180.0f, 170.0f, 190.0f})
		EXPECT_FALSE(solve(target, yaw, &direction)) << yaw;
	ASSERT_TRUE(solve(target, 150.0f, &direction));
	EXPECT_NEAR(solver.GetLastYaw(), 150.0f, 3.0f);

	// From 150 to 330 is exactly 180 degrees, which would be refused for the old target.
	ASSERT_TRUE(solve(Vector(-300.0f, 0.0f, 1.0f), 330.0f, &direction)) << "a new goal is not a reversal";
	EXPECT_NEAR(solver.GetLastYaw(), 330.0f, 3.0f);
}

// 0.75 s without getting nearer to the same goal ends steering until the goal
// changes; getting nearer restarts the clock.
TEST_F(PlaneSolverTest, NoProgressForThreeQuartersOfASecondStopsSteering)
{
	CProbeTestNPC *pNPC = SpawnWalker();
	ObstaclePlaneSolver &solver = SolverOf(pNPC);
	const Vector target(300.0f, 0.0f, 1.0f);
	const float start = m_Globals.m_flCurTime;
	struct Think
	{
		float m_flTime;
		float m_flX;
		const Vector *m_pTarget;
		bool m_bSolved;
	};
	const Vector other(300.0f, 50.0f, 1.0f);
	// Moving to x = 5 at 0.7 cuts the distance from 300 to 295 and restarts the clock, so 1.4 is
	// 0.7 s on and passes while 1.5 is 0.8 s on and stops. Getting nearer at 1.6 doesn't lift the
	// stop; the new target at 1.7 does.
	const Think thinks[] = {
		{0.0f, 0.0f, &target, true},  {0.5f, 0.0f, &target, true},	{0.7f, 5.0f, &target, true},
		{1.4f, 5.0f, &target, true},  {1.5f, 5.0f, &target, false}, {1.6f, 20.0f, &target, false},
		{1.7f, 20.0f, &other, true},  {1.8f, 20.0f, &other, true},
	};
	for (const Think &think : thinks)
	{
		m_Globals.m_flCurTime = start + think.m_flTime;
		UTIL_SetOrigin(pNPC, Vector(think.m_flX, 0.0f, 1.0f));
		LocalMoveGoal goal = GoalToward(pNPC, *think.m_pTarget);
		Vector direction;
		EXPECT_EQ(solver.Solve(goal, 50.0f, &direction), think.m_bSolved) << think.m_flTime;
	}
	solver.Reset();
	LocalMoveGoal goal = GoalToward(pNPC, target);
	Vector direction;
	EXPECT_TRUE(solver.Solve(goal, 50.0f, &direction)) << "a reset forgets the record";
}

// A flyer's detour climbs steeply toward a goal level with it or above, and
// gets no upward bias toward one 45 degrees or more below.
TEST_F(PlaneSolverTest, AFlyersDetourClimbsUnlessTheGoalIsWellBelow)
{
	CProbeTestNPC *pNPC = SpawnWalker();
	UTIL_SetOrigin(pNPC, Vector(0.0f, 0.0f, 50.0f));
	ObstaclePlaneSolver &solver = SolverOf(pNPC);
	struct Case
	{
		Vector m_vecTarget;
		float m_flZ;
	};
	// With a level goal the unit direction (1, 0) gets 5 added to its height, and (1, 5)
	// normalised has z = 5 / sqrt(1 + 25), about 0.98.
	const float level = 5.0f / std::sqrt(26.0f);
	// A goal 45 degrees up starts from (0.707, 0.707) and becomes (0.707, 5.707), z about 0.992.
	// At 30 degrees down, (0.866, -0.5) is raised by 0.366 to (0.866, -0.134), z about -0.153 once
	// normalised. At 45 degrees down or steeper nothing is added, so the last row keeps its plain
	// slope, -300 / sqrt(100 * 100 + 300 * 300) = -0.949.
	const Case cases[] = {
		{Vector(300.0f, 0.0f, 50.0f), level},
		{Vector(300.0f, 0.0f, 350.0f), (0.70710677f + 5.0f) / std::sqrt(0.5f + 5.70710677f * 5.70710677f)},
		{Vector(300.0f, 0.0f, -250.0f), -0.70710677f},
		{Vector(300.0f, 0.0f, 50.0f - 173.20508f), -0.15288195f},
		{Vector(100.0f, 0.0f, -250.0f), -0.9486833f},
	};
	for (const Case &c : cases)
	{
		solver.Reset();
		pNPC->GetLocalNavigator()->AddObstacle(Vector(0.0f, -70.0f, 86.0f), 10.0f, AIMST_BLOCKED_NPC);
		LocalMoveGoal goal = GoalToward(pNPC, c.m_vecTarget, NAVTYPE_FLY);
		// The direction is flattened and made a unit vector again, so the climb in the answer
		// comes from the target's height, not from goal.dir. All the targets lie away along x, so
		// the length isn't zero.
		goal.dir.z = 0.0f;
		goal.dir = goal.dir * (1.0f / goal.dir.Length());
		solver.ProbeFan(goal, MoveProbeResult(), 50.0f, 100.0f, 270.0f, 5);
		Vector direction;
		ASSERT_TRUE(solver.ChooseDirection(goal, MoveProbeResult(), 270.0f, true, &direction));
		EXPECT_NEAR(direction.z, c.m_flZ, 0.001f) << c.m_vecTarget.z;
		EXPECT_NEAR(direction.Length(), 1.0f, 0.001f);
	}
}
