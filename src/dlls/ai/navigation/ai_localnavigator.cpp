/*
 * Decides whether one step of a route can be made and bends or shortens it when something is in
 * the way. MoveCalc is the entry: it probes along the goal's direction, lets the movement sink's
 * handlers step in at fixed points, then tries steering, and as a last resort shortens or refuses
 * the move. The LocalMoveGoal carries the data through and is changed on the way. A clear probe of
 * the whole distance is trusted for a short time, during which just the near part is probed again.
 * Init must come before the first move, as it supplies the probe and the upstream sink.
 */
#include "dlls/ai/navigation/ai_localnavigator.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_planesolver.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/directions.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "platform/interfaces/contents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

ConVar ai_debug_directnavprobe("ai_debug_directnavprobe", "0");
ConVar ai_no_steer("ai_no_steer", "0");

namespace
{
// How long a clear probe of the whole probe distance is trusted.
constexpr float kClearTrustTime = 0.25f;
// A trust ending sooner than this no longer holds.
constexpr float kTrustEpsilon = 0.001f;
// The goal may move or turn this much in any component and keep the trust.
constexpr float kGoalTolerance = 0.1f;
// The stand checks of the whole probe reach at least this far.
constexpr float kMinStandCheckReach = 16.0f;
// The least distance a move may be shortened to.
constexpr float kMinShortenedMove = 0.1f;
// The stopping distance asked of the motor is at least this.
constexpr float kMinStoppingDistance = 10.0f;
// A steered direction this close to the desired one is ignored on a short final leg.
constexpr float kSteerIgnoreDot = 0.966f;
// The facing is limited once it is further than this from the NPC's yaw.
constexpr float kFacingTolerance = 15.0f;
constexpr float kDebugDrawTime = 0.1f;
} // namespace

// The local navigator keeps no saved state: everything it remembers is
// rebuilt within a quarter of a second of moving.
DATADESC_BEGIN_ROOT(CAI_LocalNavigator)
DATADESC_END(CAI_LocalNavigator)

CAI_LocalNavigator::CAI_LocalNavigator(CAI_BaseNPC *pOuter)
	: CAI_Component(pOuter), m_pPlaneSolver(pOuter ? std::make_unique<ObstaclePlaneSolver>(pOuter) : nullptr)
{
}

// Defined here, where the plane solver's type is complete, as deleting through its unique pointer
// requires.
CAI_LocalNavigator::~CAI_LocalNavigator() = default;

void CAI_LocalNavigator::Init(IAI_MovementSink *pUpstream)
{
	SetMovementSinkTarget(pUpstream);
	m_pMoveProbe = GetOuter() ? GetOuter()->GetMoveProbe() : nullptr;
}

void CAI_LocalNavigator::ResetSteering()
{
	// A time in the past ends the trust, so the next check probes the whole distance unless a
	// near-only check is asked for.
	m_flClearUntilTime = -1.0f;
	if (m_pPlaneSolver)
		m_pPlaneSolver->Reset();
}

void CAI_LocalNavigator::AddObstacle(const Vector &position, float radius, int kind)
{
	if (m_pPlaneSolver)
		m_pPlaneSolver->AddObstacle(position, radius, nullptr, kind);
}

bool CAI_LocalNavigator::HaveObstacles() const
{
	return m_pPlaneSolver && m_pPlaneSolver->HaveObstacles();
}

void CAI_LocalNavigator::ShowDebugText(const char *pszText) const
{
	// The outer NPC is used unchecked here and in DrawProbe. Both are reached through
	// CheckObstruction, after MoveCalc has tested for it.
	if (!ai_debug_directnavprobe.GetBool())
		return;
	DebugDrawEntityText(GetOuter()->entindex(), 0, pszText, kDebugDrawTime, 255, 255, 255, 255);
}

void CAI_LocalNavigator::DrawProbe(const MoveProbeResult &result) const
{
	if (!ai_debug_directnavprobe.GetBool())
		return;
	const Vector eyes = GetOuter()->EyePosition();
	if (!result.IsOk())
	{
		// A blocked probe is drawn in red, with a magenta line to the centre of what blocks it. A
		// clear one is green.
		DebugDrawLine(eyes, result.endPoint, 255, 0, 0, false, kDebugDrawTime);
		if (result.blocker)
			DebugDrawLine(eyes, result.blocker->WorldSpaceCenter(), 255, 0, 255, false, kDebugDrawTime);
	}
	else
	{
		DebugDrawLine(eyes, result.endPoint, 0, 255, 0, false, kDebugDrawTime);
	}
}

void CAI_LocalNavigator::ProbeDirect(const LocalMoveGoal &goal, float distance, float standCheckPercent,
									 MoveProbeResult *pResult)
{
	const Vector &origin = GetOuter()->GetLocalOrigin();
	// The goal's direction must be of unit length, or the probe would not cover the distance asked
	// for.
	m_pMoveProbe->ProbeMove(goal.navType, origin, origin + goal.dir * distance, MASK_NPC_MOVE, goal.moveTarget,
							standCheckPercent, goal.navType == NAVTYPE_GROUND ? PROBEMOVE_KEEP_GOAL : 0, pResult);
}

// Fills in the goal's probes and answers whether the way is clear, with the clear distance along
// it. Up to two probes are made: a near one with full stand checks, and a longer one that is
// skipped while an earlier clear result is trusted.
bool CAI_LocalNavigator::CheckObstruction(LocalMoveGoal &goal, bool bNearOnly, float *pClearDistance, int *pOutcome)
{
	*pClearDistance = 0.0f;
	*pOutcome = PROBE_OK;
	const float now = CurrentTime();
	bool bClear = true;

	// Zero speed is not an obstruction. The way counts as clear, but the outcome is illegal and
	// nothing is probed.
	if (goal.speed == 0.0f)
	{
		*pOutcome = PROBE_ILLEGAL;
	}
	else
	{
		const float look = m_pPlaneSolver->LookDistance(goal.speed);
		float probeDistance = std::max(GetOuter()->GetMotor()->ProbeLookAhead(), look);
		// When the move ends at this target or changes navigation type there, whatever lies beyond
		// it does not matter. For other waypoints the probe may look past the target.
		if (goal.flags & (LOCALMOVE_TARGET_IS_GOAL | LOCALMOVE_TARGET_IS_TRANSITION))
			probeDistance = std::min(probeDistance, goal.maxDistance);
		const float standCheckReach = std::max(look * 0.5f, kMinStandCheckReach);
		if (!(probeDistance > 0.0f))
			return true;

		const float nearDistance = GetOuter()->GetMotor()->IntervalDistance();
		// When the near distance reaches as far as the whole probe, a separate near probe would
		// add nothing. The trust is dropped below as well, because it would skip the one probe
		// left.
		const bool bNearCoversAll = nearDistance >= probeDistance;

		// An earlier clear result holds for the same move alone. A block last time, or a target or
		// direction that has changed beyond the tolerance, ends it.
		if (m_flClearUntilTime - now >= kTrustEpsilon &&
			(!m_bLastWasClear || !VectorsAreEqual(goal.target, m_LastMoveGoal.target, kGoalTolerance) ||
			 !VectorsAreEqual(goal.dir, m_LastMoveGoal.dir, kGoalTolerance) || bNearCoversAll))
			m_flClearUntilTime = -1.0f;
		// This must follow the test above, so that a near-only request renews the trust even if
		// the goal has just changed.
		if (bNearOnly)
			m_flClearUntilTime = now + kClearTrustTime;
		const bool bTrusted = m_flClearUntilTime - now >= kTrustEpsilon;

		char text[96];
		bool bNearBlocked = false;
		if (!bNearCoversAll)
		{
			ProbeDirect(goal, nearDistance, 100.0f, &goal.directProbe);
			if (!goal.directProbe.IsOk())
			{
				// Restates the remainder against the whole probe distance, as the clear distance
				// below is computed from that. With a whole probe of 100 and a near one of 20
				// stopped 5 short, 5 + 80 = 85 remains and 15 is clear.
				goal.directProbe.remainingDistance += probeDistance - nearDistance;
				std::snprintf(text, sizeof(text), "Close obstruction %f\n",
							  static_cast<double>(probeDistance - goal.directProbe.remainingDistance));
				ShowDebugText(text);
				bNearBlocked = true;
			}
			DrawProbe(goal.directProbe);
			// Kept apart because the whole probe may overwrite directProbe, while this one must go
			// on describing the near stretch.
			goal.blockedProbe = goal.directProbe;
		}

		if (!bNearBlocked)
		{
			if (bTrusted)
			{
				ShowDebugText("No obstruction (Near probe only)\n");
			}
			else
			{
				// Turns the reach into a share of the probe: with a look distance of 80 the reach
				// is 40, which is 25 percent of a probe of 160.
				const float standCheckPercent = std::min(standCheckReach / probeDistance * 100.0f, 100.0f);
				ProbeDirect(goal, probeDistance, standCheckPercent, &goal.directProbe);
				if (bNearCoversAll)
					goal.blockedProbe = goal.directProbe;
				if (goal.directProbe.IsOk())
				{
					ShowDebugText("No obstruction\n");
				}
				else
				{
					std::snprintf(text, sizeof(text), "Obstruction %f\n",
								  static_cast<double>(probeDistance - goal.directProbe.remainingDistance));
					ShowDebugText(text);
				}
				DrawProbe(goal.directProbe);
			}
		}

		goal.traced = true;
		float clearDistance = probeDistance - goal.directProbe.remainingDistance;
		if (clearDistance < 0.001f)
			clearDistance = 0.0f;
		if (goal.directProbe.IsOk())
		{
			m_bLastWasClear = true;
			clearDistance = probeDistance;
		}
		else if ((goal.flags & (LOCALMOVE_TARGET_IS_GOAL | LOCALMOVE_TARGET_IS_TRANSITION)) &&
				 clearDistance > goal.maxDistance)
		{
			// Blocked only past the end of the move: nothing is in the way.
			m_bLastWasClear = true;
		}
		else
		{
			// Remembering the block makes the next check drop any trust still running.
			m_bLastWasClear = false;
			bClear = false;
		}
		*pClearDistance = clearDistance;
	}

	m_LastMoveGoal = goal;
	// A trust still running is not extended here, so clear results of near probes alone cannot
	// prolong it.
	if (bClear && !(m_flClearUntilTime - now >= kTrustEpsilon))
		m_flClearUntilTime = now + kClearTrustTime;
	return bClear;
}

int CAI_LocalNavigator::MoveCalcRaw(LocalMoveGoal &goal, bool bNearOnly)
{
	int outcome = PROBE_OK;
	float clearDistance = 0.0f;
	const bool bClear = CheckObstruction(goal, bNearOnly, &clearDistance, &outcome);

	// A handler that returns true settles the move, and its outcome is passed on. The same holds
	// for the handlers further down.
	if (OnBaseMoveComputed(goal, clearDistance, &outcome))
		return outcome;

	// Known obstacles call for steering even when the probe was clear.
	const bool bWantSteer = !(goal.flags & LOCALMOVE_NO_STEER) && (!bClear || HaveObstacles());
	if (!bWantSteer)
	{
		if (bClear)
			return outcome;
	}
	else
	{
		if (!bClear && OnObstructionBeforeSteer(goal, clearDistance, &outcome))
			return outcome;
		if (Steer(goal, clearDistance))
			return PROBE_OK;
	}

	// The second handler is asked only if the first declines. A blocked move with steering
	// forbidden also arrives here.
	if (OnSteerFailed(goal, clearDistance, &outcome) || OnLocalNavigationFailed(goal, clearDistance, &outcome))
		return outcome;

	// Too little room to stop at the present speed: with a stopping distance of 30 and 20 clear,
	// the move is cut to 20.
	if (GetOuter()->GetMotor()->StoppingDistance(kMinStoppingDistance) > clearDistance)
	{
		if (OnStopDistanceShort(goal, clearDistance, &outcome))
			return outcome;
		return ShortenMove(goal, clearDistance);
	}

	// There is room to stop, but the block lies within this step, so the move fails with the
	// probe's own failure where it has one. A block farther off does not hinder this step.
	if (clearDistance <= goal.plannedTravel)
		return goal.directProbe.outcome < PROBE_OK ? goal.directProbe.outcome : PROBE_ILLEGAL;
	return PROBE_OK;
}

int CAI_LocalNavigator::ShortenMove(LocalMoveGoal &goal, float clearDistance) const
{
	// The move ends before the block, so nothing needs shortening.
	if (goal.maxDistance <= clearDistance)
		return PROBE_OK;
	if (clearDistance < kMinShortenedMove)
		return PROBE_ILLEGAL;
	goal.maxDistance = clearDistance;
	return PROBE_OK;
}

bool CAI_LocalNavigator::Steer(LocalMoveGoal &goal, float clearDistance)
{
	if ((goal.flags & LOCALMOVE_NO_STEER) || ai_no_steer.GetBool() || GetOuter()->HasSpawnFlags(kNpcFlagEfficient))
		return false;
	Vector direction;
	if (!m_pPlaneSolver->Solve(goal, clearDistance, &direction))
		return false;
	// The solver kept the desired direction. That counts as success, and the goal's facing stays
	// as it was.
	if (direction == goal.dir)
		return true;
	// On a short final leg with most of the look distance clear, a detour of
	// a few degrees is not worth the turn.
	const float look = m_pPlaneSolver->LookDistance(goal.speed);
	if (DotProduct2D(direction, goal.dir) > kSteerIgnoreDot && goal.maxDistance < look * 0.33333f &&
		clearDistance > look * 0.6666f)
		return true;
	goal.dir = direction;
	goal.facing = direction;
	return true;
}

// Eases a large turn over several steps, so that a sudden change of direction does not snap the
// facing round.
void CAI_LocalNavigator::LimitFacing(LocalMoveGoal &goal) const
{
	if (goal.facing.x == 0.0f && goal.facing.y == 0.0f)
		return;
	const float facingYaw = UTIL_VecToYaw(goal.facing);
	const float currentYaw = AngleMod(GetOuter()->GetLocalAngles().y);
	const float difference = AngleDifference(facingYaw, currentYaw);
	if (std::fabs(difference) <= kFacingTolerance)
		return;
	// The step is proportional to the angle left: 90 degrees off with a move interval of 0.1 gives
	// 4 x 90 x 0.1 = 36 degrees. From an interval of 0.25 the step covers the whole turn and the
	// facing is left alone.
	const float step = 4.0f * std::fabs(difference) * GetOuter()->GetMotor()->GetMoveInterval();
	if (step >= std::fabs(difference))
		return;
	goal.facing = UTIL_YawToDirection(AngleMod(currentYaw + std::copysign(step, difference)));
}

int CAI_LocalNavigator::MoveCalc(LocalMoveGoal &goal, bool bOnlyNearCheckAllowed)
{
	// Without its NPC's components nothing can be probed: the move cannot be made.
	if (!GetOuter() || !m_pMoveProbe || !m_pPlaneSolver || !GetOuter()->GetMotor())
		return PROBE_ILLEGAL;
	// The caller's permission for a near check is ignored while there are obstacles.
	const int outcome = MoveCalcRaw(goal, bOnlyNearCheckAllowed && !HaveObstacles());
	// Handlers and ShortenMove may have reduced the maximum distance, so the planned travel is
	// clipped again to stay within it.
	goal.plannedTravel = std::min(goal.plannedTravel, goal.maxDistance);
	if (outcome == PROBE_OK)
		LimitFacing(goal);
	return outcome;
}
