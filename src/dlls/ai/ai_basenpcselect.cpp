// Schedule selection: the schedule type the NPC's state and conditions call
// for, the failure schedule, the dead schedules, path-corner walks and the
// flinch gestures.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_enemies.h"

#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/combat/relationship.h"
#include "ostrum0/dbg.h"
#include "qstdlib/random.h"

namespace
{
// Capabilities of the combat selection: innate range attacks, and innate
// melee attacks (for a chase).
constexpr int AI_CAP_INNATE_RANGE_ATTACKS = 0x60000;
constexpr int AI_CAP_INNATE_MELEE_ATTACKS = 0x180000;
constexpr int AI_CAP_INNATE_ATTACKS = 0x1e0000;
} // namespace

// Picks a schedule type, then turns it into a schedule. Freezing comes first and bypasses the
// state dispatch, leaving m_IdealSchedule as it was. Otherwise a combat state without an enemy is
// lowered to alert before the selection, so the combat selection is not entered with nothing to
// fight.
const CAI_Schedule *CAI_BaseNPC::GetNewSchedule()
{
	int scheduleType;
	if (HasCondition(COND_NPC_FREEZE))
		scheduleType = SCHED_NPC_FREEZE;
	else
	{
		if (m_NPCState == NPC_STATE_COMBAT && !GetEnemy())
		{
			DevMsg("**ERROR: Combat State with no enemy! slamming to ALERT\n");
			SetNPCState(NPC_STATE_ALERT);
		}
		// Scripts and death take the base selection whatever a class adds.
		if (m_NPCState == NPC_STATE_SCRIPT || m_NPCState == NPC_STATE_DEAD)
			scheduleType = CAI_BaseNPC::SelectSchedule();
		else
			scheduleType = SelectSchedule();
		// The selection returns a local schedule number; m_IdealSchedule holds the global id, so
		// the two must not be compared directly.
		m_IdealSchedule = GetGlobalScheduleId(scheduleType);
	}
	return GetScheduleOfType(scheduleType);
}

// Collects what failed: the running schedule's id converted back to a local number, the task, and
// the failure code. With no schedule or no task, SCHED_NONE and 0 stand in for them. The base
// SelectFailSchedule ignores all three.
const CAI_Schedule *CAI_BaseNPC::GetFailSchedule()
{
	const int failedSchedule = m_pSchedule ? GetLocalScheduleId(m_pSchedule->GetId()) : SCHED_NONE;
	const Task_t *pTask = GetScheduleTask();
	const int failedTask = pTask ? pTask->m_iTask : 0;
	return GetScheduleOfType(SelectFailSchedule(failedSchedule, failedTask, m_ScheduleState.taskFailureCode));
}

// m_failSchedule is what TASK_SET_FAIL_SCHEDULE stored and TASK_CLEAR_FAIL_SCHEDULE resets to
// SCHED_NONE; while it is unset the generic SCHED_FAIL is used.
int CAI_BaseNPC::SelectFailSchedule(int, int, int)
{
	return m_failSchedule != SCHED_NONE ? m_failSchedule : SCHED_FAIL;
}

int CAI_BaseNPC::SelectSchedule()
{
	// Tested before the state, so an NPC hanging in the air falls first even when it is scripted
	// or dying.
	if (HasCondition(COND_FLOATING_OFF_GROUND))
	{
		m_flGravity = 1.0f;
		SetGroundEntity(nullptr);
		return SCHED_FALL_TO_GROUND;
	}
	switch (m_NPCState)
	{
	case NPC_STATE_NONE:
		DevWarning(2, "NPC_STATE IS NONE!\n");
		return SCHED_FAIL;
	case NPC_STATE_IDLE:
		return SelectIdleSchedule();
	case NPC_STATE_ALERT:
		return SelectAlertSchedule();
	case NPC_STATE_COMBAT:
		return SelectCombatSchedule();
	case NPC_STATE_SCRIPT:
		return SelectScriptSchedule();
	case NPC_STATE_PRONE:
		return SCHED_IDLE_STAND;
	case NPC_STATE_DEAD:
		return SelectDeadSchedule();
	default:
		DevWarning(2, "Invalid State for SelectSchedule!\n");
		return SCHED_FAIL;
	}
}

// Returns SCHED_NONE for "no flinch", which callers take as leave to go on with their own choices.
// The flinched memory stops a second heavy hit from restarting the big flinch until that memory is
// forgotten, and a model without the sequence does not flinch by schedule.
int CAI_BaseNPC::SelectFlinchSchedule()
{
	if (!HasCondition(COND_HEAVY_DAMAGE) || HasMemory(AI_MEMORY_FLINCHED))
		return SCHED_NONE;
	return HaveSequenceForActivity(GetFlinchActivity(true, false)) ? SCHED_BIG_FLINCH : SCHED_NONE;
}

int CAI_BaseNPC::SelectIdleSchedule()
{
	const int flinch = SelectFlinchSchedule();
	if (flinch != SCHED_NONE)
		return flinch;
	if (HasCondition(COND_HEAR_DANGER) || HasCondition(COND_HEAR_COMBAT) || HasCondition(COND_HEAR_WORLD) ||
		HasCondition(COND_HEAR_BULLET_IMPACT) || HasCondition(COND_HEAR_PLAYER))
		return SCHED_ALERT_FACE_BESTSOUND;
	if (HasCondition(COND_GIVE_WAY))
		return SCHED_GIVE_WAY;
	// A goal left in the navigator, such as the path corner from StartTargetPath, keeps the NPC
	// walking; without one it stands.
	return GetNavigator()->GetGoalType() != GOALTYPE_NONE ? SCHED_IDLE_WALK : SCHED_IDLE_STAND;
}

int CAI_BaseNPC::SelectAlertSchedule()
{
	const int flinch = SelectFlinchSchedule();
	if (flinch != SCHED_NONE)
		return flinch;
	if (HasCondition(COND_ENEMY_DEAD) && HaveSequenceForActivity(ACT_VICTORY_DANCE))
		return SCHED_ALERT_SCAN;
	if (HasCondition(COND_HEAR_DANGER) || HasCondition(COND_HEAR_PLAYER) || HasCondition(COND_HEAR_WORLD) ||
		HasCondition(COND_HEAR_BULLET_IMPACT) || HasCondition(COND_HEAR_COMBAT))
		return SCHED_ALERT_FACE_BESTSOUND;
	// An attack by something unseen makes the NPC look about, but a sound it can turn toward has
	// been preferred above.
	if (GetEnemies()->HadUnseenAttackWithin(AI_UNSEEN_ATTACK_MEMORY))
		return SCHED_ALERT_FACE;
	return SCHED_ALERT_STAND;
}

// A priority list: the first match wins, so moving a test changes behaviour. Reactions (flinch,
// new enemy, dead enemy, fear) come first, then ammunition, then an unseen enemy, and attacks come
// last.
int CAI_BaseNPC::SelectCombatSchedule()
{
	const int flinch = SelectFlinchSchedule();
	if (flinch != SCHED_NONE)
		return flinch;
	if (HasCondition(COND_NEW_ENEMY))
		return SCHED_WAKE_ANGRY;
	if (HasCondition(COND_ENEMY_DEAD))
	{
		// No other enemy is known: enemy choice has nothing to offer.
		SetEnemy(nullptr);
		// The state must change before SelectSchedule runs again, or the dispatch would lead back
		// here. COND_ENEMY_DEAD is still set, so the alert selection can answer with
		// SCHED_ALERT_SCAN.
		SetNPCState(NPC_STATE_ALERT);
		return SelectSchedule();
	}
	CBaseEntity *pEnemy = GetEnemy();
	// Fear alone is not enough: a feared enemy that is out of sight and has done no damage falls
	// through to the ordinary choices.
	if (pEnemy && IRelationType(pEnemy) == D_FR &&
		(HasCondition(COND_SEE_ENEMY) || HasCondition(COND_LIGHT_DAMAGE) || HasCondition(COND_HEAVY_DAMAGE)))
	{
		FearSound();
		return SCHED_RUN_FROM_ENEMY;
	}
	if (HasCondition(COND_LOW_PRIMARY_AMMO) || HasCondition(COND_NO_PRIMARY_AMMO))
		return SCHED_HIDE_AND_RELOAD;
	const int capabilities = CapabilitiesGet();
	// Each path in this block returns, so the tests after it may take the enemy as seen.
	if (!HasCondition(COND_SEE_ENEMY))
	{
		if (!HasCondition(COND_ENEMY_OCCLUDED))
			return SCHED_COMBAT_FACE;
		if (GetActiveWeapon() || (capabilities & AI_CAP_INNATE_RANGE_ATTACKS))
			return SCHED_ESTABLISH_LINE_OF_FIRE;
		if (capabilities & AI_CAP_INNATE_MELEE_ATTACKS)
			return SCHED_CHASE_ENEMY;
		return SCHED_TAKE_COVER_FROM_ENEMY;
	}
	if (HasCondition(COND_TOO_CLOSE_TO_ATTACK))
		return SCHED_BACK_AWAY_FROM_ENEMY;
	if (HasCondition(COND_WEAPON_PLAYER_IN_SPREAD) || HasCondition(COND_WEAPON_BLOCKED_BY_FRIEND) ||
		HasCondition(COND_WEAPON_SIGHT_OCCLUDED))
		return SCHED_ESTABLISH_LINE_OF_FIRE;
	// With squad attack slots in use the primary range attack is not started from here; the NPC
	// just faces the enemy.
	if (HasCondition(COND_CAN_RANGE_ATTACK1))
		return UsesSquadAttackSlots() ? SCHED_COMBAT_FACE : SCHED_RANGE_ATTACK1;
	if (HasCondition(COND_CAN_RANGE_ATTACK2))
		return SCHED_RANGE_ATTACK2;
	if (HasCondition(COND_CAN_MELEE_ATTACK1))
		return SCHED_MELEE_ATTACK1;
	if (HasCondition(COND_CAN_MELEE_ATTACK2))
		return SCHED_MELEE_ATTACK2;
	if (HasCondition(COND_NOT_FACING_ATTACK))
		return SCHED_COMBAT_FACE;
	// Reached when the enemy is seen but no attack is possible from here: an armed NPC seeks its
	// weapon's range, one with innate attacks closes in, and one with neither hides.
	if (GetActiveWeapon())
		return SCHED_MOVE_TO_WEAPON_RANGE;
	if (capabilities & AI_CAP_INNATE_ATTACKS)
		return SCHED_CHASE_ENEMY;
	return SCHED_TAKE_COVER_FROM_ENEMY;
}

// Without a script entity the NPC is taken out of the script, so that it does not stay in the
// script state with nothing to play.
int CAI_BaseNPC::SelectScriptSchedule()
{
	if (m_hCine.Get())
		return SCHED_AISCRIPT;
	DevWarning(2, "Script failed for %s\n", GetClassname());
	LeaveScript();
	return SCHED_IDLE_STAND;
}

// TASK_DIE sets LIFESTATE_DEAD once the death sequence is over; from then on there is nothing to
// schedule. Until then SCHED_DIE is the answer.
int CAI_BaseNPC::SelectDeadSchedule()
{
	if (m_lifeState == LIFESTATE_DEAD)
		return SCHED_NONE;
	// A death by damage has cleaned up already; asking again would only warn.
	if (!m_bDidDeathCleanup)
		CleanupOnDeath();
	return SCHED_DIE;
}

// Puts the NPC in the idle state with the walking schedule, then gives the navigator the goal.
// pPathStart must not be null. If no route is found there is just a warning: the state and
// schedule changes stand.
void CAI_BaseNPC::StartTargetPath(CBaseEntity *pPathStart)
{
	const MoveType_t moveType = GetMoveType();
	const Activity activity = moveType == MOVETYPE_FLY || moveType == MOVETYPE_BALLISTIC ? ACT_FLY : ACT_WALK;
	AI_NavGoal goal;
	goal.Init(GOALTYPE_PATHCORNER, pPathStart->GetAbsOrigin(), activity, GetDefaultNavGoalTolerance(), 0, pPathStart);
	SetNPCState(NPC_STATE_IDLE);
	SetScheduleType(SCHED_IDLE_WALK);
	if (!GetNavigator()->SetGoal(goal))
		DevWarning(2, "Can't Create Route!\n");
}

// The first flinch plays the big gesture, remembers it and sets the next flinch time 0.5 to 1
// second ahead. While the memory lasts, further hits play the small gesture and leave that time
// alone. The same memory also holds back SelectFlinchSchedule.
void CAI_BaseNPC::PlayFlinchGesture()
{
	if (HasMemory(AI_MEMORY_FLINCHED))
	{
		AddGesture(GetFlinchActivity(false, true));
		return;
	}
	AddGesture(GetFlinchActivity(true, true));
	Remember(AI_MEMORY_FLINCHED);
	m_flNextFlinchTime = CurrentTime() + RandomFloat(0.5f, 1.0f);
}

// TASK_DIE sets LIFESTATE_DYING as it starts, so this is false from the beginning of the death
// sequence.
bool CAI_BaseNPC::CanThinkWhileScripted()
{
	return m_lifeState == LIFESTATE_LIVING;
}
