// One AI step of an NPC: condition gathering, the ideal NPC state and the
// state machine, the schedule step and the conditions that last one step.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_basenpcconvars.h"

#include "dlls/ai/ai_enemies.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/util/checkclient.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/player/baseplayer.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/anglearithmetic.h"

#include <cmath>

namespace
{
// The motor counts as facing its ideal yaw within this many degrees.
constexpr float AI_TURNING_TOLERANCE = 0.006f;
// An NPC hurt from an unknown place turns toward the point this far along the attack.
constexpr float AI_ATTACK_TURN_DISTANCE = 128.0f;
constexpr float AI_DEBUG_LINE_TIME = 0.1f;

// The loner marker: a red line up from above the NPC's eyes, with two lines
// along the player's right to either side.
void DrawLonerMarker(CAI_BaseNPC *pNPC)
{
	CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
	if (!pPlayer)
		return;
	Vector right;
	pPlayer->GetVectors(nullptr, &right, nullptr);
	const Vector eyes = pNPC->EyePosition();
	const Vector up(0.0f, 0.0f, 1.0f);
	DebugDrawLine(eyes + up * 12.0f, eyes + up * 64.0f, 255, 0, 0, false, AI_DEBUG_LINE_TIME);
	const Vector side = eyes + up * 32.0f;
	DebugDrawLine(side, side + right * 32.0f, 255, 0, 0, false, AI_DEBUG_LINE_TIME);
	DebugDrawLine(side, side - right * 32.0f, 255, 0, 0, false, AI_DEBUG_LINE_TIME);
}
} // namespace

void CAI_BaseNPC::RunAI()
{
	// No NPC of this game joins a squad yet, so every NPC is a loner.
	if (ai_debug_loners.GetBool() && MaxClients() == 1)
		DrawLonerMarker(this);
	// MaintainSchedule reads both flags when it replaces a schedule: it collects conditions again
	// if none are gathered or if choosing an enemy was skipped. Clearing them here keeps the
	// answer of the last step out of this one.
	m_bConditionsGathered = false;
	m_bSkippedChooseEnemy = false;
	// What the tasks of this step do to the NPC's place and yaw.
	m_ScheduleState.bTaskRanAutomovement = false;
	m_ScheduleState.bTaskUpdatedYaw = false;
	CollectConditions();
	m_bConditionsGathered = true;
	TryRestoreNormalHull();
	// Runs before MaintainSchedule because a schedule change there wipes the conditions down to
	// COND_IN_PVS, so this is the last sure place to see what was gathered.
	PrescheduleThink();
	MaintainSchedule();
	PostscheduleThink();
	// Comes last, so that the schedule step and both think hooks still see the conditions of this
	// step.
	ClearTransientConditions();
}

// Used for a step without sensing, so that an old sight or sound cannot interrupt the schedule.
// With an enemy set, CollectEnemyConditions may set COND_SEE_ENEMY again right after.
void CAI_BaseNPC::ClearSenseConditions()
{
	static constexpr int senseConditions[] = {
		COND_SEE_HATE,	 COND_SEE_FEAR,	   COND_SEE_DISLIKE, COND_SEE_ENEMY,	   COND_SEE_PLAYER,
		COND_SEE_NEMESIS, COND_HEAR_DANGER, COND_HEAR_COMBAT, COND_HEAR_WORLD,	   COND_HEAR_PLAYER,
		COND_HEAR_THUMPER, COND_HEAR_BUGBAIT, COND_HEAR_PHYSICS_DANGER, COND_HEAR_BULLET_IMPACT,
		COND_HEAR_MOVE_AWAY, COND_NO_HEAR_DANGER, COND_SMELL,
	};
	ClearConditions(senseConditions, static_cast<int>(std::size(senseConditions)));
}

void CAI_BaseNPC::CollectConditions()
{
	// Set before the early return, so an NPC that is dead or has no state also counts as gathered.
	m_bConditionsGathered = true;
	if (m_NPCState == NPC_STATE_NONE || m_NPCState == NPC_STATE_DEAD)
	{
		ClearCondition(COND_IN_PVS);
		RememberConditions();
		return;
	}
	// With an ideal yaw of 90 and a yaw of 89.995 the difference is 0.005, within the tolerance,
	// so the turn counts as finished.
	if (std::fabs(AngleDifference(GetMotor()->GetIdealYaw(), GetLocalAngles().y)) <= AI_TURNING_TOLERANCE)
		Forget(AI_MEMORY_TURNING);
	// The force flag is good for one gather: it is copied, then cleared, and a later call must be
	// asked for anew.
	const bool bForce = m_bForceConditionsGather;
	m_bForceConditionsGather = false;
	if (UTIL_FindClientInPVS(edict()))
		SetCondition(COND_IN_PVS);
	else
		ClearCondition(COND_IN_PVS);
	// The efficient flag overrules everything else, even a forced gather.
	// GatherConditionsOutsidePVS is asked only when neither the force flag nor the PVS has already
	// settled the matter.
	const bool bSense = !HasSpawnFlags(kNpcFlagEfficient) && (bForce || HasCondition(COND_IN_PVS) ||
															 GatherConditionsOutsidePVS() ||
															 m_NPCState == NPC_STATE_COMBAT);
	if (bSense)
	{
		CheckOnGround();
		// The senses have no sensing pass of their own yet: what the NPC
		// perceives is its enemy, which CollectEnemyConditions turns into
		// sight and attack conditions below.
		CBaseEntity *pEnemy = GetEnemy();
		// An idle or alert NPC that already has an enemy but no COND_NEW_ENEMY would go on with
		// its schedule. Setting the condition lets IsScheduleValid end the schedule and
		// SelectIdealState choose combat.
		if (m_pSchedule && (m_NPCState == NPC_STATE_IDLE || m_NPCState == NPC_STATE_ALERT) && pEnemy &&
			!HasCondition(COND_NEW_ENEMY) && ConditionInterruptsCurSchedule(COND_NEW_ENEMY))
		{
			DevMsg(2, "Had to force COND_NEW_ENEMY\n");
			SetCondition(COND_NEW_ENEMY);
		}
	}
	else
		ClearSenseConditions();
	// Done whether or not the NPC sensed in this step. An efficient NPC does not keep an enemy at
	// all.
	if (CBaseEntity *pEnemy = GetEnemy())
	{
		if (HasSpawnFlags(kNpcFlagEfficient))
			SetEnemy(nullptr);
		else
		{
			CollectEnemyConditions(pEnemy);
			UpdateChaseRoute();
			m_flLastEnemyTime = CurrentTime();
		}
	}
	CBaseEntity *pTarget = GetTarget();
	if (pTarget && pTarget->m_lifeState == LIFESTATE_LIVING)
	{
		// Both are cleared first, so that for a living target exactly one of the two holds
		// afterwards.
		ClearCondition(COND_HAVE_TARGET_LOS);
		ClearCondition(COND_TARGET_OCCLUDED);
		SetCondition(FVisible(pTarget, MASK_SIGHT_BLOCKING) ? COND_HAVE_TARGET_LOS : COND_TARGET_OCCLUDED);
	}
	PostConditionsHook();
	RememberConditions();
}

void CAI_BaseNPC::SetNPCState(NPC_STATE state)
{
	const NPC_STATE previous = m_NPCState;
	if (state != previous)
		m_flLastStateChangeTime = CurrentTime();
	// An idle NPC holds no enemy. SelectIdealState relies on this pairing, as an enemy moves an
	// alert NPC to combat.
	if (state == NPC_STATE_IDLE && GetEnemy())
	{
		SetEnemy(nullptr);
		DevMsg(2, "Stripped\n");
	}
	m_NPCState = state;
	// The ideal state follows at once, otherwise MaintainSchedule would see the two differ and
	// replace the schedule again.
	m_IdealNPCState = state;
	if (state != previous)
		OnStateChange(previous, state);
}

bool CAI_BaseNPC::ShouldSelectIdealState()
{
	// A pending death or script was ordered from elsewhere and must survive until SetNPCState
	// enters it.
	if (m_IdealNPCState == NPC_STATE_DEAD ||
		(m_IdealNPCState == NPC_STATE_SCRIPT && m_NPCState != NPC_STATE_SCRIPT))
		return false;
	if (!HasCondition(COND_SCHEDULE_DONE))
		return true;
	// A schedule that ran to its end normally keeps the ideal state. Exceptions are a schedule
	// interrupted by its own end, combat without an enemy, and idle or alert with one.
	if (ConditionInterruptsCurSchedule(COND_SCHEDULE_DONE) || (m_NPCState == NPC_STATE_COMBAT && !GetEnemy()))
		return true;
	return (m_NPCState == NPC_STATE_IDLE || m_NPCState == NPC_STATE_ALERT) && GetEnemy();
}

NPC_STATE CAI_BaseNPC::SelectIdealState()
{
	switch (m_NPCState)
	{
	case NPC_STATE_IDLE:
		if (HasCondition(COND_NEW_ENEMY) || HasCondition(COND_SEE_ENEMY))
			return NPC_STATE_COMBAT;
		if (HasCondition(COND_LIGHT_DAMAGE) || HasCondition(COND_HEAVY_DAMAGE) ||
			(!GetEnemy() && GetEnemies()->HadUnseenAttackWithin(AI_UNSEEN_ATTACK_MEMORY)))
		{
			// Toward the enemy's last known place, or along the attack.
			const AI_EnemyInfo_t *pInfo = GetEnemy() ? GetEnemies()->Find(GetEnemy()) : nullptr;
			// With no enemy and an attack direction of (1, 0, 0), the point lies 128 units along x
			// from the NPC's center.
			const Vector target = pInfo ? pInfo->vLastKnownLocation
									  : GetEnemy() ? GetEnemy()->GetAbsOrigin()
												   : WorldSpaceCenter() + g_vecAttackDir * AI_ATTACK_TURN_DISTANCE;
			GetMotor()->SetIdealYawAndSpeed(CalcIdealYaw(target));
			return NPC_STATE_ALERT;
		}
		if (HasCondition(COND_SMELL))
			return NPC_STATE_ALERT;
		return m_IdealNPCState;
	case NPC_STATE_ALERT:
		if (HasCondition(COND_NEW_ENEMY) || HasCondition(COND_SEE_ENEMY) || GetEnemy())
			return NPC_STATE_COMBAT;
		if (ShouldGoToIdleState())
			return NPC_STATE_IDLE;
		return m_IdealNPCState;
	case NPC_STATE_COMBAT:
		if (GetEnemy())
			return m_IdealNPCState;
		DevWarning(2, "***Combat state with no enemy!\n");
		return NPC_STATE_ALERT;
	case NPC_STATE_SCRIPT:
		if (HasCondition(COND_TASK_FAILED) || HasCondition(COND_LIGHT_DAMAGE) || HasCondition(COND_HEAVY_DAMAGE))
		{
			// LeaveScript fails only for a dying NPC, which it has already put into
			// NPC_STATE_DEAD.
			if (!LeaveScript())
				m_IdealNPCState = NPC_STATE_DEAD;
		}
		if (m_IdealNPCState == NPC_STATE_IDLE)
		{
			// The state is lent to the recursive call so that it takes the idle case. Writing the
			// field directly avoids SetNPCState, which would drop the enemy and report a state
			// change.
			m_NPCState = NPC_STATE_IDLE;
			const NPC_STATE idealState = SelectIdealState();
			m_NPCState = NPC_STATE_SCRIPT;
			return idealState;
		}
		return m_IdealNPCState;
	case NPC_STATE_DEAD:
		return NPC_STATE_DEAD;
	default:
		return m_IdealNPCState;
	}
}

void CAI_BaseNPC::CollectEnemyConditions(CBaseEntity *pEnemy)
{
	const Vector toEnemy = pEnemy->GetAbsOrigin() - GetAbsOrigin();
	const float distance = toEnemy.Length();
	if (distance <= m_flDistLook && FVisible(pEnemy))
		SetCondition(COND_SEE_ENEMY);
	else
		ClearCondition(COND_SEE_ENEMY);
	Vector forward;
	GetVectors(&forward, nullptr, nullptr);
	const Vector flat(toEnemy.x, toEnemy.y, 0.0f);
	const float flatLength = flat.Length();
	// Cosine of the angle to the enemy, with height left out of the offset. Facing (1, 0, 0) with
	// the enemy at offset (30, 40, 10), the flat length is 50 and the result 30 / 50 = 0.6. An
	// enemy straight above or below has no flat direction and counts as faced.
	const float dot = flatLength > 0.0f ? DotProduct(forward, flat) / flatLength : 1.0f;
	const int attackConditions[] = {COND_CAN_RANGE_ATTACK1, COND_CAN_RANGE_ATTACK2, COND_TOO_CLOSE_TO_ATTACK,
									COND_TOO_FAR_TO_ATTACK, COND_NOT_FACING_ATTACK};
	// Last step's answers must go before new ones are set, as each attack check yields one
	// condition. An NPC without innate range attacks keeps these conditions untouched.
	if (CapabilitiesGet() & (AI_CAP_INNATE_RANGE_ATTACK1 | AI_CAP_INNATE_RANGE_ATTACK2))
	{
		for (int condition : attackConditions)
			ClearCondition(condition);
	}
	const int attack1 = CapabilitiesGet() & AI_CAP_INNATE_RANGE_ATTACK1 ? RangeAttack1Conditions(dot, distance) : COND_NONE;
	const int attack2 = CapabilitiesGet() & AI_CAP_INNATE_RANGE_ATTACK2 ? RangeAttack2Conditions(dot, distance) : COND_NONE;
	for (int condition : {attack1, attack2})
	{
		if (condition != COND_NONE)
			SetCondition(condition);
	}
}
