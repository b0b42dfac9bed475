// The standard tasks of schedules: waiting, facing and turning, sounds,
// attacks and sequences, schedule and memory control, death and scenes; the
// route and movement tasks are in ai_basenpcroutetasks.cpp.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_expresser.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/entities/util/checkclient.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>

namespace
{
// The motor faces its ideal yaw within this many degrees.
constexpr float AI_TASK_FACING_TOLERANCE = 0.006f;
// TASK_FACE_PATH starts complete when the route's direction is this close.
constexpr float AI_FACE_PATH_TOLERANCE = 15.0f;
// TASK_FACE_PLAYER ends once the turn left is under this many degrees.
constexpr float AI_FACE_PLAYER_TOLERANCE = 10.0f;
// TASK_FACE_ENEMY keeps its ideal yaw while the reasonable facing is this close.
constexpr float AI_REASONABLE_FACING_TOLERANCE = 1.0f;
// TASK_WAIT_PVS ends in combat when the enemy was seen this recently.
constexpr float AI_WAIT_PVS_ENEMY_TIME = 15.0f;
// The box of a dead body that does not lie flat.
const Vector DEAD_BODY_SMALL_MINS(-4.0f, -4.0f, 0.0f);
const Vector DEAD_BODY_SMALL_MAXS(4.0f, 4.0f, 1.0f);

// The size of the turn still to make, in degrees, whichever way it goes. The turning tasks end on
// this value.
float RemainingTurn(CAI_BaseNPC *pNPC)
{
	return std::fabs(AngleDifference(pNPC->GetMotor()->GetIdealYaw(), pNPC->GetLocalAngles().y));
}

// Turns toward the point, keeping the motor's current yaw speed.
void FacePoint(CAI_BaseNPC *pNPC, const Vector &point)
{
	pNPC->GetMotor()->SetIdealYawAndSpeed(pNPC->CalcIdealYaw(point), pNPC->GetMotor()->GetYawSpeed());
}

// TASK_WAIT_FOR_SPEAK_FINISH: argument 0 waits out the line being spoken,
// any other the expresser's speech block; an NPC without one has nothing to wait for.
bool SpeechFinished(CAI_BaseNPC *pNPC, const Task_t *pTask)
{
	const CAI_Expresser *pExpresser = pNPC->GetExpresser();
	if (!pExpresser)
		return true;
	if (pTask->m_flData == 0.0f)
		return !pExpresser->IsSpeaking();
	return CurrentTime() >= pExpresser->GetBlockedTalkTime();
}

// Without an enemy this gives the NPC's own origin, so TASK_FACE_ENEMY needs no null test of its
// own.
Vector EnemyPosition(CAI_BaseNPC *pNPC)
{
	CBaseEntity *pEnemy = pNPC->GetEnemy();
	return pEnemy ? pEnemy->GetAbsOrigin() : pNPC->GetAbsOrigin();
}
} // namespace

// Waits are rounded up to tenths of a second. With a zero maxWait the wait is fixed: a minWait of
// 0.25 becomes 3 tenths, 0.3 seconds. Otherwise it is random between the two: 0 and 0.52 give 1 to
// 6 tenths, 0.1 to 0.6 seconds.
void CAI_BaseNPC::SetWait(float minWait, float maxWait)
{
	const int minTenths = static_cast<int>(std::ceil(minWait * 10.0f));
	if (maxWait == 0.0f)
	{
		m_flWaitFinished = CurrentTime() + static_cast<float>(minTenths) * 0.1f;
		return;
	}
	const int maxTenths = static_cast<int>(std::ceil(maxWait * 10.0f));
	// A random wait lasts at least one tenth. Taking the larger of low and maxTenths below keeps
	// RandomInt's range in order when the maximum lies under the minimum.
	const int low = std::max(1, minTenths);
	m_flWaitFinished = CurrentTime() + 0.1f * static_cast<float>(RandomInt(low, std::max(low, maxTenths)));
}

bool CAI_BaseNPC::IsWaitFinished() const
{
	return CurrentTime() >= m_flWaitFinished;
}

bool CAI_BaseNPC::FacingIdeal()
{
	return RemainingTurn(this) <= AI_TASK_FACING_TOLERANCE;
}

// Does the opening step of a task. A case that calls neither CompleteTask nor TaskFail leaves the
// task running, and RunTask then decides when it ends; a new task that takes time therefore needs
// a case in both switches or in the route tasks.
void CAI_BaseNPC::StartTask(const Task_t *pTask)
{
	const float data = pTask->m_flData;
	switch (pTask->m_iTask)
	{
	case TASK_RESET_ACTIVITY:
		m_Activity = ACT_RESET;
		CompleteTask();
		break;
	case TASK_WAIT:
	case TASK_WAIT_FACE_ENEMY:
	case TASK_FACE_PLAYER:
		// For TASK_FACE_PLAYER this is a minimum time: RunTask also wants the turn nearly done.
		SetWait(data);
		break;
	case TASK_WAIT_RANDOM:
	case TASK_WAIT_FACE_ENEMY_RANDOM:
		// The zero minimum selects the random form, from 0.1 seconds up to the task's argument. An
		// argument of 0 gives no wait at all.
		SetWait(0.0f, data);
		break;
	case TASK_WAIT_PVS:
	case TASK_WAIT_INDEFINITE:
	case TASK_PLAY_SCENE:
		break;
	case TASK_WAIT_UNTIL_NO_DANGER_SOUND:
		if (!HasCondition(COND_HEAR_DANGER))
			CompleteTask();
		break;
	case TASK_WAIT_FOR_SPEAK_FINISH:
		if (SpeechFinished(this, pTask))
			CompleteTask();
		break;
	case TASK_ANNOUNCE_ATTACK:
		CompleteTask();
		break;
	case TASK_SUGGEST_STATE:
		// Task arguments are floats, so an enumerator passes through int on its way back. This
		// changes the ideal state, not the current one.
		m_IdealNPCState = static_cast<NPC_STATE>(static_cast<int>(data));
		CompleteTask();
		break;
	case TASK_TARGET_PLAYER:
		if (CBaseEntity *pPlayer = FindNamedEntity("!player"))
		{
			SetTarget(pPlayer);
			CompleteTask();
		}
		else
			TaskFail(FAIL_NO_PLAYER);
		break;
	case TASK_FACE_IDEAL:
		// Turns to the ideal yaw already in the motor, so whoever schedules this task must have
		// set that yaw beforehand.
		SetTurnActivity();
		break;
	case TASK_FACE_REASONABLE:
		GetMotor()->SetIdealYawAndSpeed(CalcReasonableFacing(false));
		SetTurnActivity();
		break;
	case TASK_FACE_PATH:
	{
		if (!GetNavigator()->IsGoalActive())
		{
			DevMsg(2, "No route to face!\n");
			TaskFail(FAIL_NO_ROUTE);
			break;
		}
		GetMotor()->SetIdealYawAndSpeed(CalcIdealYaw(GetNavigator()->GetCurWaypointPos()));
		// A route direction within 15 degrees needs no turn, and walking can start at once. The
		// new ideal yaw stays in the motor even then.
		if (RemainingTurn(this) <= AI_FACE_PATH_TOLERANCE)
			CompleteTask();
		else
			SetTurnActivity();
		break;
	}
	case TASK_FACE_ENEMY:
	{
		const Vector enemy = EnemyPosition(this);
		// With the enemy in the view cone, the task is done at once if the reasonable facing is
		// within a degree of the motor's ideal yaw. That test looks at the ideal yaw, not at the
		// angle the body has reached.
		if (IsInViewCone(enemy))
		{
			const float reasonable = CalcReasonableFacing(true);
			if (std::fabs(AngleDifference(reasonable, GetMotor()->GetIdealYaw())) < AI_REASONABLE_FACING_TOLERANCE)
			{
				CompleteTask();
				break;
			}
			GetMotor()->SetIdealYawAndSpeed(reasonable);
		}
		else
		{
			// The yaw straight to the enemy is in the motor while CalcReasonableFacing runs on the
			// next line; its result then replaces that yaw. Keep the two calls in this order.
			GetMotor()->SetIdealYawAndSpeed(CalcIdealYaw(enemy));
			GetMotor()->SetIdealYawAndSpeed(CalcReasonableFacing(true));
		}
		SetTurnActivity();
		break;
	}
	case TASK_FACE_LASTPOSITION:
	case TASK_FACE_SAVEPOSITION:
		GetMotor()->SetIdealYawAndSpeed(
			CalcIdealYaw(pTask->m_iTask == TASK_FACE_LASTPOSITION ? m_vecLastPosition : m_vSavePosition));
		GetMotor()->SetIdealYawAndSpeed(CalcReasonableFacing(true));
		SetTurnActivity();
		break;
	case TASK_FACE_TARGET:
		if (CBaseEntity *pTarget = GetTarget())
		{
			GetMotor()->SetIdealYawAndSpeed(CalcIdealYaw(pTarget->GetAbsOrigin()));
			SetTurnActivity();
		}
		else
			TaskFail(FAIL_NO_TARGET);
		break;
	case TASK_FACE_SCRIPT:
		// Takes the target's own yaw, not the direction toward it, so that the NPC lines up with
		// the script's mark. Unlike TASK_FACE_TARGET, a missing target is no failure: the ideal
		// yaw stays as it was.
		if (CBaseEntity *pTarget = GetTarget())
			GetMotor()->SetIdealYawAndSpeed(pTarget->GetAbsAngles().y);
		SetTurnActivity();
		GetNavigator()->StopMoving(true);
		break;
	case TASK_SET_IDEAL_YAW_TO_CURRENT:
		GetMotor()->SetIdealYawAndSpeed(GetLocalAngles().y);
		CompleteTask();
		break;
	case TASK_TURN_LEFT:
	case TASK_TURN_RIGHT:
	{
		// Yaw grows to the left, so a right turn is negative. From yaw 10, a right turn of 30
		// gives -20, which is normalised to 340.
		const float turn = pTask->m_iTask == TASK_TURN_LEFT ? data : -data;
		GetMotor()->SetIdealYawAndSpeed(NormalizeAnglePositive(GetLocalAngles().y + turn));
		SetTurnActivity();
		break;
	}
	case TASK_SMALL_FLINCH:
	case TASK_BIG_FLINCH:
		// Remembering the flinch keeps SelectFlinchSchedule from choosing another straight away. A
		// full-body flinch also sets the next flinch time 3 to 5 seconds ahead, against at most 1
		// second for a gesture.
		Remember(AI_MEMORY_FLINCHED);
		SetIdealActivity(GetFlinchActivity(pTask->m_iTask == TASK_BIG_FLINCH, false));
		m_flNextFlinchTime = CurrentTime() + RandomFloat(3.0f, 5.0f);
		break;
	case TASK_RANGE_ATTACK1:
	case TASK_RANGE_ATTACK2:
	case TASK_MELEE_ATTACK1:
	case TASK_MELEE_ATTACK2:
	{
		static constexpr Activity attacks[] = {ACT_RANGE_ATTACK1, ACT_RANGE_ATTACK2, ACT_MELEE_ATTACK1,
											   ACT_MELEE_ATTACK2};
		// The index must follow the order of the attacks table above; the last branch stands for
		// TASK_MELEE_ATTACK2.
		const int index = pTask->m_iTask == TASK_RANGE_ATTACK1	 ? 0
						  : pTask->m_iTask == TASK_RANGE_ATTACK2 ? 1
						  : pTask->m_iTask == TASK_MELEE_ATTACK1 ? 2
																 : 3;
		// PostRunAI reads this time and keeps the NPC's decisions frequent just after an attack.
		m_flLastAttackTime = CurrentTime();
		ResetIdealActivity(attacks[index]);
		break;
	}
	case TASK_RELOAD:
		ResetIdealActivity(ACT_RELOAD);
		break;
	case TASK_SPECIAL_ATTACK1:
		ResetIdealActivity(ACT_SPECIAL_ATTACK1);
		break;
	case TASK_SPECIAL_ATTACK2:
		ResetIdealActivity(ACT_SPECIAL_ATTACK2);
		break;
	case TASK_SET_ACTIVITY:
		// An argument of 0 means no activity to set, and the current one is reset instead. The
		// task ends in RunTask, once the ideal sequence is the one playing.
		if (static_cast<int>(data) != 0)
			SetIdealActivity(static_cast<Activity>(static_cast<int>(data)));
		else
			m_Activity = ACT_RESET;
		break;
	case TASK_PLAY_SEQUENCE:
	case TASK_PLAY_PRIVATE_SEQUENCE:
	case TASK_PLAY_SEQUENCE_FACE_ENEMY:
	case TASK_PLAY_PRIVATE_SEQUENCE_FACE_ENEMY:
	case TASK_PLAY_SEQUENCE_FACE_TARGET:
		SetIdealActivity(static_cast<Activity>(static_cast<int>(data)));
		break;
	case TASK_SOUND_ANGRY:
		DevMsg(2, "SOUND\n");
		CompleteTask();
		break;
	case TASK_SOUND_IDLE:
		IdleSound();
		CompleteTask();
		break;
	case TASK_SOUND_WAKE:
		AlertSound();
		CompleteTask();
		break;
	case TASK_SOUND_PAIN:
		PainSound(CTakeDamageInfo());
		CompleteTask();
		break;
	case TASK_SOUND_DIE:
		DeathSound(CTakeDamageInfo());
		CompleteTask();
		break;
	case TASK_SPEAK_SENTENCE:
		SpeakSentence(static_cast<int>(data));
		CompleteTask();
		break;
	case TASK_SET_SCHEDULE:
		// Success does not complete the task, because the schedule it belonged to has been
		// replaced by the new one.
		if (!SetScheduleType(static_cast<int>(data)))
			TaskFail(FAIL_SCHEDULE_NOT_FOUND);
		break;
	case TASK_SET_FAIL_SCHEDULE:
		m_failSchedule = static_cast<int>(data);
		CompleteTask();
		break;
	case TASK_CLEAR_FAIL_SCHEDULE:
		m_failSchedule = SCHED_NONE;
		CompleteTask();
		break;
	case TASK_REMEMBER:
		Remember(static_cast<int>(data));
		CompleteTask();
		break;
	case TASK_FORGET:
		Forget(static_cast<int>(data));
		CompleteTask();
		break;
	case TASK_GATHER_CONDITIONS:
		// Refreshes the conditions in the middle of a schedule, so the tasks after this one do not
		// act on what was gathered before it.
		CollectConditions();
		CompleteTask();
		break;
	case TASK_ADD_HEALTH:
		TakeHealth(data, 0);
		CompleteTask();
		break;
	case TASK_FREEZE:
		// Stops the animation. RunTask does nothing for this task, so it lasts until something
		// outside the task ends the schedule.
		SetPlaybackRate(0.0f);
		break;
	case TASK_DIE:
		// Movement stops before the death activity is chosen. LIFESTATE_DYING covers the time the
		// sequence plays; RunTask moves on to LIFESTATE_DEAD.
		GetNavigator()->StopMoving(true);
		SetIdealActivity(GetDeathActivity());
		m_lifeState = LIFESTATE_DYING;
		break;
	case TASK_SOUND_DEATH:
	case TASK_FIND_LATERAL_COVER_FROM_ENEMY:
	case TASK_DEBUG_BREAK:
		DevMsg("No StartTask entry for %s\n", TaskName(pTask->m_iTask));
		break;
	default:
		// A task without behaviour of its own completes, so that the
		// schedule goes on.
		if (!StartRouteTask(pTask))
			CompleteTask();
		break;
	}
}

// Continues the task that StartTask left running, and completes or fails it when its end is
// reached. It runs repeatedly, so nothing here may assume a first call.
void CAI_BaseNPC::RunTask(const Task_t *pTask)
{
	switch (pTask->m_iTask)
	{
	case TASK_WAIT:
	case TASK_WAIT_RANDOM:
		if (IsWaitFinished())
			CompleteTask();
		break;
	case TASK_WAIT_FACE_ENEMY:
	case TASK_WAIT_FACE_ENEMY_RANDOM:
		// Turns when the enemy has left the view cone; small movements inside it are ignored. The
		// wait alone ends the task, whether or not the turn is finished.
		if (GetEnemy() && !IsInViewCone(EnemyPosition(this)))
			FacePoint(this, EnemyPosition(this));
		if (IsWaitFinished())
			CompleteTask();
		break;
	case TASK_FACE_PLAYER:
	{
		CBaseEntity *pPlayer = UTIL_GetLocalPlayer();
		if (!pPlayer)
		{
			TaskFail(FAIL_NO_PLAYER);
			break;
		}
		// Aims anew on each run because the player may move. Both the minimum time and a turn of
		// under 10 degrees are needed to finish.
		FacePoint(this, pPlayer->GetAbsOrigin());
		SetTurnActivity();
		if (IsWaitFinished() && RemainingTurn(this) < AI_FACE_PLAYER_TOLERANCE)
			CompleteTask();
		break;
	}
	case TASK_WAIT_PVS:
		// Three things end the wait: an NPC that gathers conditions outside the PVS, a client in
		// the PVS, or a fight whose enemy was seen less than 15 seconds ago.
		if (GatherConditionsOutsidePVS() || UTIL_FindClientInPVS(edict()) ||
			(m_NPCState == NPC_STATE_COMBAT && GetEnemy() &&
			 CurrentTime() - m_flLastEnemyTime < AI_WAIT_PVS_ENEMY_TIME))
			CompleteTask();
		break;
	case TASK_WAIT_INDEFINITE:
	case TASK_FREEZE:
		break;
	case TASK_WAIT_UNTIL_NO_DANGER_SOUND:
		if (!HasCondition(COND_HEAR_DANGER))
			CompleteTask();
		break;
	case TASK_WAIT_FOR_SPEAK_FINISH:
		if (SpeechFinished(this, pTask))
			CompleteTask();
		break;
	case TASK_FACE_ENEMY:
	{
		const Vector enemy = EnemyPosition(this);
		if (IsInViewCone(enemy))
		{
			const float reasonable = CalcReasonableFacing(true);
			// The ideal yaw is replaced when the reasonable facing has moved by more than a
			// degree, so a slightly moving enemy does not keep shifting the goal of the turn.
			if (std::fabs(AngleDifference(reasonable, GetMotor()->GetIdealYaw())) > AI_REASONABLE_FACING_TOLERANCE)
				GetMotor()->SetIdealYawAndSpeed(reasonable);
		}
		else
		{
			FacePoint(this, enemy);
			GetMotor()->SetIdealYawAndSpeed(CalcReasonableFacing(true));
		}
		GetMotor()->UpdateYaw();
		// Records that the task has already turned the motor in this run.
		m_ScheduleState.bTaskUpdatedYaw = true;
		if (FacingIdeal())
			CompleteTask();
		break;
	}
	case TASK_FACE_IDEAL:
	case TASK_FACE_REASONABLE:
	case TASK_FACE_PATH:
	case TASK_FACE_LASTPOSITION:
	case TASK_FACE_SAVEPOSITION:
	case TASK_FACE_TARGET:
	case TASK_FACE_SCRIPT:
	case TASK_TURN_LEFT:
	case TASK_TURN_RIGHT:
		// The ideal yaw was fixed by StartTask; this just turns toward it, so a target that moves
		// meanwhile is not followed.
		GetMotor()->UpdateYaw();
		m_ScheduleState.bTaskUpdatedYaw = true;
		if (FacingIdeal())
			CompleteTask();
		break;
	case TASK_SMALL_FLINCH:
	case TASK_BIG_FLINCH:
		if (IsSequenceFinished())
			CompleteTask();
		break;
	case TASK_PLAY_SEQUENCE:
	case TASK_PLAY_PRIVATE_SEQUENCE:
		// These sequences carry the NPC along with their own movement. The facing variants below
		// do not call this and turn the NPC instead.
		AutoMovement();
		if (IsSequenceFinished())
			CompleteTask();
		break;
	case TASK_PLAY_SEQUENCE_FACE_ENEMY:
	case TASK_PLAY_PRIVATE_SEQUENCE_FACE_ENEMY:
	case TASK_PLAY_SEQUENCE_FACE_TARGET:
	{
		CBaseEntity *pFace = pTask->m_iTask == TASK_PLAY_SEQUENCE_FACE_TARGET ? GetTarget() : GetEnemy();
		// Losing the enemy or target does not fail the task: the sequence plays on in the last
		// direction.
		if (pFace)
			FacePoint(this, pFace->GetAbsOrigin());
		if (IsSequenceFinished())
			CompleteTask();
		break;
	}
	case TASK_RANGE_ATTACK1:
	case TASK_RANGE_ATTACK2:
	case TASK_MELEE_ATTACK1:
	case TASK_MELEE_ATTACK2:
	case TASK_RELOAD:
	case TASK_SPECIAL_ATTACK1:
	case TASK_SPECIAL_ATTACK2:
		// An attack whose enemy is gone has nothing to aim at.
		if (!GetEnemy())
		{
			TaskFail(FAIL_NO_ENEMY);
			break;
		}
		FacePoint(this, GetEnemy()->GetAbsOrigin());
		if (IsSequenceFinished())
			CompleteTask();
		break;
	case TASK_SET_ACTIVITY:
		if (GetSequence() == m_nIdealSequence)
			CompleteTask();
		break;
	case TASK_DIE:
		// Both tests must hold, so the body is not frozen before the last frame of its death
		// sequence.
		if (IsSequenceFinished() && GetCycle() >= 1.0f)
		{
			m_lifeState = LIFESTATE_DEAD;
			// Ends the NPC's thinking, so whatever a corpse still needs from this NPC must be done
			// in this block.
			SetThink(nullptr);
			SetPlaybackRate(0.0f);
			// A body lying flat keeps its box, cut to a unit above its bottom;
			// one that does not (on stairs, over an edge) gets a small one.
			if (IsBoxFlatOnGround())
			{
				const Vector mins = CollisionProp()->OBBMins();
				const Vector maxs = CollisionProp()->OBBMaxs();
				// The box keeps its width and depth. With mins.z 0 and maxs.z 72, the top drops
				// from 72 to 1.
				SetCollisionBounds(mins, Vector(maxs.x, maxs.y, mins.z + 1.0f));
			}
			else
				SetCollisionBounds(DEAD_BODY_SMALL_MINS, DEAD_BODY_SMALL_MAXS);
		}
		break;
	case TASK_PLAY_SCENE:
		// Over when no scene holds the NPC; a walk the scene starts goes on in
		// the schedule's next task.
		if (CurrentTime() > m_flSceneTime)
			ResetScheduleState();
		else if (GetNavigator()->IsGoalActive())
			CompleteTask();
		break;
	default:
		if (RunRouteTask(pTask))
			break;
		DevMsg("No RunTask entry for %s\n", TaskName(pTask->m_iTask));
		// Completing a task that nobody runs keeps the schedule from hanging on it.
		CompleteTask();
		break;
	}
}

