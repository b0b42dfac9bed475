// What the navigator, the local navigator and the motor ask the NPC while they
// move it: jump limits, whether a failed move ends the route, brush doors in
// the way, prop doors to open, the speed it moves at and what it may stand on;
// the moves to entities that scripts start, the hint group that limits its
// walks, and the refresh of a route that chases the enemy or the target.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/ai/ai_enemies.h"
#include "dlls/ai/ai_npcdoor.h"
#include "dlls/ai/ai_schedulestate.h"
#include "dlls/entities/toggle/basetoggle.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracefilters.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"

#include <algorithm>

namespace
{
// Jump limits: rise, fall and distance across; an apex may reach 1.25 times the rise.
constexpr float JUMP_MAX_RISE = 80.0f;
constexpr float JUMP_MAX_DROP = 192.0f;
constexpr float JUMP_MAX_DISTANCE = 250.0f;
constexpr float JUMP_APEX_FACTOR = 1.25f;
// The slack widens the rise, drop and distance limits, so a rise of 80.1 is still within reach;
// the apex limit gets none and stays at 100.
constexpr float JUMP_SLACK = 0.1f;
// What the move probe multiplies the step height by going down onto the
// entity the NPC may step onto: a player, anything else.
constexpr float STEP_DOWN_ONTO_PLAYER = 10.0f;
constexpr float STEP_DOWN_ONTO_ENTITY = 2.6f;
// The chase refresh's approach estimate: the most a goal may lag, and the
// share more it may lag behind a target that is not the player.
constexpr float APPROACH_MAX_LAG = 120.0f;
constexpr float APPROACH_NON_PLAYER_FACTOR = 1.2f;
// No two NPCs rebuild their enemy chase routes closer together than this.
constexpr float CHASE_ROUTE_SPACING = 0.1f;
// A cover goal is checked from the floor found this far below it.
constexpr float COVER_FLOOR_SEARCH = 384.0f;
// The navigator's goal flag that asks for the route to be rebuilt as its target moves.
constexpr int GOALFLAG_REBUILD_ON_TARGET_MOVE = 0x2;
// Brush door toggle states the NPC waits at (at the bottom, on the way there).
constexpr int DOOR_WAIT_STATES[] = {TOGGLE_AT_BOTTOM, TOGGLE_MOVING_DOWN};
constexpr float DOOR_CLEAR_EPSILON = 0.1f;

// One clock shared by all NPCs. Starting below zero, it holds back nobody before the first
// rebuild.
float s_flNextChaseRouteTime = -1.0f;
} // namespace

float CAI_BaseNPC::GetNextChaseRouteTime()
{
	return s_flNextChaseRouteTime;
}

void CAI_BaseNPC::SetNextChaseRouteTime(float time)
{
	s_flNextChaseRouteTime = time;
}

// Every limit is measured from the start point, and the first one exceeded rejects the jump.
bool CAI_BaseNPC::IsJumpLegal(const Vector &start, const Vector &apex, const Vector &end) const
{
	if (end.z - start.z > JUMP_MAX_RISE + JUMP_SLACK)
		return false;
	if (start.z - end.z > JUMP_MAX_DROP + JUMP_SLACK)
		return false;
	if (apex.z - start.z > JUMP_APEX_FACTOR * JUMP_MAX_RISE)
		return false;
	// The length includes the height difference, so a jump that rises 80 units has only about 237
	// left across.
	return (end - start).Length() <= JUMP_MAX_DISTANCE + JUMP_SLACK;
}

bool CAI_BaseNPC::IsCurTaskContinuousMove()
{
	const Task_t *pTask = GetScheduleTask();
	// Having no task counts as a continuous move.
	if (!pTask)
		return true;
	switch (pTask->m_iTask)
	{
	case TASK_MOVE_TO_TARGET_RANGE:
	case TASK_WALK_PATH_TIMED:
	case TASK_WALK_PATH_WITHIN_DIST:
	case TASK_WALK_PATH_FOR_UNITS:
	case TASK_RUN_PATH_FLEE:
	case TASK_RUN_PATH_TIMED:
	case TASK_RUN_PATH_FOR_UNITS:
	case TASK_RUN_PATH_WITHIN_DIST:
	case TASK_PLAY_SCENE:
	case TASK_WAIT_FOR_MOVEMENT:
	case TASK_WEAPON_RUN_PATH:
		return true;
	default:
		return false;
	}
}

bool CAI_BaseNPC::IsRunningScriptedMove()
{
	return IsCurSchedule(SCHED_SCRIPTED_WALK, false) || IsCurSchedule(SCHED_SCRIPTED_RUN, false) ||
		   IsCurSchedule(SCHED_SCRIPTED_CUSTOM_MOVE, false) || IsCurSchedule(SCHED_SCENE_GENERIC, false);
}

// The answer is false in just one case: the movement failed while a scripted move is running. Such
// a move keeps its route after a failed step.
bool CAI_BaseNPC::ShouldFailNav(bool bMovementFailed)
{
	return !(bMovementFailed && IsRunningScriptedMove());
}

// Returning false leaves the goal and the result untouched for the caller; returning true means
// both the door and the result were settled here.
bool CAI_BaseNPC::OnObstructingDoor(LocalMoveGoal &goal, CBaseEntity *pDoor, float clearDistance, int *pResult)
{
	// The move ends before it reaches the door, so the door does not matter yet.
	if (goal.maxDistance < clearDistance)
		return false;
	auto *pToggle = dynamic_cast<CBaseToggle *>(pDoor);
	if (!pToggle || std::find(std::begin(DOOR_WAIT_STATES), std::end(DOOR_WAIT_STATES), pToggle->m_toggle_state) ==
						std::end(DOOR_WAIT_STATES))
		return false;
	// With 40 units to go and the door 12 away, the move is cut to 12 and allowed, which brings
	// the NPC up to the door. Once less than 0.1 is left, it is reported as blocked instead.
	if (clearDistance < DOOR_CLEAR_EPSILON)
		*pResult = PROBE_BLOCKED_ENTITY;
	else
	{
		goal.maxDistance = clearDistance;
		*pResult = PROBE_OK;
	}
	return true;
}

void CAI_BaseNPC::OpenPropDoorNow(CBaseEntity *pDoor)
{
	auto *pPropDoor = dynamic_cast<INPCOpenableDoor *>(pDoor);
	if (!pPropDoor)
		return;
	pPropDoor->NPCOpenDoor(this);
	// The NPC holds its movement for as long as the door takes to open; IsMoveWaitPending reads
	// this time.
	m_flMoveWaitFinished = CurrentTime() + pPropDoor->GetOpenDuration();
}

void CAI_BaseNPC::OpenDoor(CBaseEntity *pDoor)
{
	if (!pDoor)
		return;
	// Doors with the NPC interface go first, since they also set the movement wait. Anything else
	// is just used with the switch-on mode, and no wait is set.
	if (dynamic_cast<INPCOpenableDoor *>(pDoor))
	{
		OpenPropDoorNow(pDoor);
		return;
	}
	pDoor->Use(this, this, USEMODE_SWITCH_ON, 0.0f);
}

void CAI_BaseNPC::HandleMovementComplete()
{
	// A task that was new or running beside the move still has its own part to run, so it passes
	// to TASKSTATUS_RUN_TASK. A task that was only waiting for the move is finished by the
	// arrival.
	if (m_ScheduleState.fTaskStatus == TASKSTATUS_NEW || m_ScheduleState.fTaskStatus == TASKSTATUS_RUN_MOVE_AND_TASK)
		m_ScheduleState.fTaskStatus = TASKSTATUS_RUN_TASK;
	else if (m_ScheduleState.fTaskStatus == TASKSTATUS_RUN_MOVE)
		CompleteTask();
	CAI_Navigator *pNavigator = GetNavigator();
	const bool bGoalActive = pNavigator && pNavigator->IsGoalActive();
	if (m_NPCState != NPC_STATE_PRONE)
	{
		// The arrival activity is read while the goal still exists, as ClearGoal comes further
		// down. Without an active goal, or with a value no higher than ACT_RESET, the NPC falls
		// back to idle; a prone NPC keeps the activity it has.
		const Activity arrival = bGoalActive ? pNavigator->GetArrivalActivity() : ACT_INVALID;
		SetIdealActivity(arrival > ACT_RESET ? arrival : ACT_IDLE);
	}
	if (pNavigator)
	{
		if (bGoalActive)
			pNavigator->AdvancePath();
		pNavigator->ClearGoal();
	}
	// The hook runs last, so it sees the task status updated and the old goal cleared.
	OnMovementComplete();
}

float CAI_BaseNPC::GetMovementSpeedRatio()
{
	const float speed = GetSmoothedVelocity().Length();
	const float ideal = GetGroundSpeed();
	// Either value at zero gives a ratio of 0, which also avoids the division by zero. Otherwise a
	// speed of 150 against an ideal of 200 gives 0.75.
	if (speed <= 0.0f || ideal <= 0.0f)
		return 0.0f;
	return speed / ideal;
}

bool CAI_BaseNPC::IsMoveWaitPending() const
{
	return m_flMoveWaitFinished > CurrentTime();
}

float CAI_BaseNPC::StepDownFactor()
{
	CBaseEntity *pStepOnto = m_pNavigator ? m_pNavigator->GetBigStepGroundEnt() : nullptr;
	if (!pStepOnto)
		return 1.0f;
	return pStepOnto->IsPlayer() ? STEP_DOWN_ONTO_PLAYER : STEP_DOWN_ONTO_ENTITY;
}

Vector CAI_BaseNPC::GetSmoothedVelocity()
{
	// On the ground and in flight the motor's own velocity is used; other navigation types, or an
	// NPC lacking either component, take the base class value.
	if (m_pNavigator && m_pMotor &&
		(m_pNavigator->GetNavType() == NAVTYPE_GROUND || m_pNavigator->GetNavType() == NAVTYPE_FLY))
		return m_pMotor->GetCurVel();
	return BaseClass::GetSmoothedVelocity();
}

bool CAI_BaseNPC::CanStandOnEntity(CBaseEntity *pSurface)
{
	if (!BaseClass::CanStandOnEntity(pSurface))
		return false;
	// While a route is active, the entity it leads to is refused as ground even if it is
	// standable, so the NPC does not end up on top of what it walks to.
	if (m_pNavigator && m_pNavigator->IsGoalActive() && pSurface == m_pNavigator->GetGoalTarget())
		return false;
	return !pSurface || pSurface->IsStandable();
}

bool CAI_BaseNPC::IsNavHintGroupLimited()
{
	return m_bHintGroupNavLimiting && m_strHintGroup != STRING_NONE && *STRING(m_strHintGroup);
}

bool CAI_BaseNPC::IsNavHintGroupLimited(int, CAI_Hint *pNodeHint)
{
	// True means the node is off limits. A node without a hint belongs to no group, so it is
	// excluded as soon as limiting is on.
	return IsNavHintGroupLimited() && (!pNodeHint || pNodeHint->GetGroup() != m_strHintGroup);
}

void CAI_BaseNPC::SetHintGroup(string_t hintGroup, bool bNavLimiting)
{
	// The old name is kept for the hook, which runs after both members are updated and only when
	// the name differs. Changing just the limiting flag does not call it.
	const string_t previous = m_strHintGroup;
	m_strHintGroup = hintGroup;
	m_bHintGroupNavLimiting = bNavLimiting;
	if (previous != hintGroup)
		OnChangeHintGroup(previous, hintGroup);
}

bool CAI_BaseNPC::ScheduledMoveToGoalEntity(int scheduleType, CBaseEntity *pGoal, Activity movementActivity)
{
	if (!pGoal || !m_pNavigator)
		return false;
	// An NPC that has no state yet takes its ideal one before the schedule is chosen.
	if (m_NPCState == NPC_STATE_NONE)
		SetNPCState(m_IdealNPCState);
	// A refused schedule returns before the goal entity and the route are replaced.
	if (!SetScheduleType(scheduleType))
		return false;
	m_hGoalEnt = pGoal;
	AI_NavGoal goal(GOALTYPE_LOCATION, AdjustPathGoalForEntity(pGoal, pGoal->GetAbsOrigin()), movementActivity,
					AIN_DEF_TOLERANCE, GOALFLAG_YAW_TO_DEST, nullptr);
	return m_pNavigator->SetGoal(goal);
}

// This keeps the order of ScheduledMoveToGoalEntity: state, schedule, goal entity, then route. The
// goal type differs, telling the navigator that the entity is a path corner.
bool CAI_BaseNPC::ScheduledFollowPath(int scheduleType, CBaseEntity *pPathStart, Activity movementActivity)
{
	if (!pPathStart || !m_pNavigator)
		return false;
	if (m_NPCState == NPC_STATE_NONE)
		SetNPCState(m_IdealNPCState);
	if (!SetScheduleType(scheduleType))
		return false;
	m_hGoalEnt = pPathStart;
	AI_NavGoal goal(GOALTYPE_PATHCORNER, AdjustPathGoalForEntity(pPathStart, pPathStart->GetLocalOrigin()),
					movementActivity, AIN_DEF_TOLERANCE, GOALFLAG_YAW_TO_DEST, nullptr);
	return m_pNavigator->SetGoal(goal);
}

CBaseEntity *CAI_BaseNPC::GetNavTargetEntity()
{
	if (!m_pNavigator)
		return nullptr;
	switch (m_pNavigator->GetGoalType())
	{
	case GOALTYPE_ENEMY:
		return GetEnemy();
	case GOALTYPE_TARGETENT:
		return GetTarget();
	default:
		return nullptr;
	}
}

Vector CAI_BaseNPC::GetEnemyLKP() const
{
	CBaseEntity *pEnemy = GetEnemy();
	if (!pEnemy)
		return GetAbsOrigin();
	// Falls back in steps: the remembered location, then the enemy's real position when there is
	// no memory of it. With no enemy at all, the NPC's own position was returned above.
	const AI_EnemyInfo_t *pInfo = m_pEnemies ? m_pEnemies->Find(pEnemy) : nullptr;
	return pInfo ? pInfo->vLastKnownLocation : pEnemy->GetAbsOrigin();
}

// The result is a distance: how far the goal may trail the target before UpdateChaseRoute rebuilds
// the route. It shrinks as the NPC gets closer, so the route becomes more exact near the end.
float CAI_BaseNPC::EstimateApproachTime(CBaseEntity *pTarget, int, const Vector &, const Vector &targetPosition)
{
	const float tolerance = m_pNavigator ? m_pNavigator->GetGoalTolerance() : 0.0f;
	const float distance = (targetPosition - GetAbsOrigin()).Length() - tolerance;
	const float speed = GetSmoothedVelocity().Length();
	float lag = APPROACH_MAX_LAG;
	// With 100 units left at speed 200 the lag is 0.5 * 120 = 60, or 72 for a target that is not
	// the player. One second or more away gives the full 120, as does standing still; inside the
	// goal tolerance the distance is negative and clamps to 0.
	if (speed > 0.0f)
		lag = std::clamp(distance / speed * APPROACH_MAX_LAG, 0.0f, APPROACH_MAX_LAG);
	return pTarget && pTarget->IsPlayer() ? lag : lag * APPROACH_NON_PLAYER_FACTOR;
}

// Checks that a cover goal still hides the NPC from its enemy. Any other goal, or no enemy, passes
// without a trace.
bool CAI_BaseNPC::CheckEnemyReachable()
{
	CBaseEntity *pEnemy = GetEnemy();
	if (!m_pNavigator || m_pNavigator->GetGoalType() != GOALTYPE_COVER || !pEnemy)
		return true;
	Vector coverSpot = m_pNavigator->GetGoalPos();
	Vector floor;
	// Only the height is taken from the floor; if none is found, the goal position is used as it
	// is.
	if (m_pMoveProbe && m_pMoveProbe->FloorPoint(coverSpot, MASK_NPC_MOVE, 0.0f, -COVER_FLOOR_SEARCH, &floor))
		coverSpot.z = floor.z;
	// The spot is raised to where the eyes will be in the cover activity, so low cover is judged
	// by the pose taken there.
	coverSpot += EyeOffset(GetCoverActivity(GetHintNode()));
	CTraceFilterSkipTwoEntities filter(this, pEnemy, GetCollisionGroup());
	traceresult_t trace;
	UTIL_TraceLineFiltered(pEnemy->EyePosition(), coverSpot, MASK_SIGHT_BLOCKING, &filter, &trace);
	// Something blocks the line from the enemy's eyes, so the cover holds. The filter skips both
	// NPC and enemy, so neither can be that obstacle.
	if (trace.m_flFraction < 1.0f)
		return true;
	TaskFail(FAIL_BAD_PATH_GOAL);
	return false;
}

void CAI_BaseNPC::UpdateChaseRoute()
{
	// The route is left alone during a jump or a climb.
	if (!m_pNavigator || m_pNavigator->GetNavType() == NAVTYPE_JUMP || m_pNavigator->GetNavType() == NAVTYPE_CLIMB)
		return;
	const float now = CurrentTime();
	switch (m_pNavigator->GetGoalType())
	{
	case GOALTYPE_ENEMY:
	{
		CBaseEntity *pEnemy = GetEnemy();
		// A rebuild needs an enemy, a free slot on the shared clock and this NPC's own timer to
		// have run out.
		if (!pEnemy || now < s_flNextChaseRouteTime || !m_UpdateEnemyPosTimer.Expired())
			return;
		// A goal already tied to the enemy only has its position moved. This neither takes a slot
		// on the shared clock nor fails the task.
		if (m_pNavigator->GetGoalTarget() == pEnemy)
		{
			m_pNavigator->UpdateGoalPosition(pEnemy->GetAbsOrigin());
			return;
		}
		const Vector lastKnown = AdjustPathGoalForEntity(pEnemy, GetEnemyLKP());
		const Vector &goal = m_pNavigator->GetGoalPos();
		if ((lastKnown - goal).Length() <= EstimateApproachTime(pEnemy, GOALTYPE_ENEMY, goal, lastKnown))
			return;
		// The slot is claimed before the attempt, so a failed rebuild delays the other NPCs as
		// well. One made at time 5.0 holds them back until 5.1.
		s_flNextChaseRouteTime = now + CHASE_ROUTE_SPACING;
		if (!m_pNavigator->UpdateGoalPosition(lastKnown))
			TaskFail(FAIL_NO_ROUTE);
		return;
	}
	case GOALTYPE_TARGETENT:
	{
		CBaseEntity *pTarget = GetTarget();
		if (pTarget && m_pNavigator->GetGoalTarget() == pTarget)
		{
			m_pNavigator->UpdateGoalPosition(pTarget->GetAbsOrigin());
			return;
		}
		// A goal tied to some other entity, or to none, is rebuilt only when it was set with this
		// flag.
		if (!(m_pNavigator->GetGoalFlags() & GOALFLAG_REBUILD_ON_TARGET_MOVE))
			return;
		CBaseEntity *pGoalTarget = m_pNavigator->GetGoalTarget();
		// Without a goal target there is no lag to measure, so the path is searched again straight
		// away.
		if (pGoalTarget)
		{
			const Vector &goal = m_pNavigator->GetGoalPos();
			const Vector targetPosition = pGoalTarget->GetAbsOrigin();
			if ((targetPosition - goal).Length() <=
				EstimateApproachTime(pGoalTarget, GOALTYPE_TARGETENT, goal, targetPosition))
				return;
		}
		if (!m_pNavigator->FindPath(false))
			TaskFail(FAIL_NO_ROUTE);
		return;
	}
	default:
		return;
	}
}
