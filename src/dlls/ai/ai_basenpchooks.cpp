// The base answers of the NPC's virtual operations that NPC classes refine:
// sounds and sentences, orders, facing, enemies and their memory,
// lines of fire, weapons, reasonable facings, and the senses' answers (the
// senses of this form sense nothing).
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_enemies.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/ai_senses.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/util/directions.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "interfaces/contents.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>

namespace
{
// The conditions ClearAttackConditions drops together; an attack condition added here is cleared
// with them.
constexpr int ATTACK_CONDITIONS[] = {COND_CAN_RANGE_ATTACK1, COND_CAN_RANGE_ATTACK2, COND_CAN_MELEE_ATTACK1,
									 COND_CAN_MELEE_ATTACK2};
constexpr float NEAREST_FRIEND_RANGE = 1024.0f;
constexpr float REASONABLE_FACING_DIST = 60.0f;
constexpr float REASONABLE_FACING_DIST_FACE_ENEMY = 42.0f;
// Memory bit: the NPC should face a reasonable way even without an enemy in view.
constexpr int MEMORY_TURNING_TO_REASONABLE_FACING = 0x40000;
// How far ahead a facing's free distance is measured.
constexpr float REASONABLE_FACING_PROBE = 1024.0f;
constexpr int IDLE_SOUND_CHANCE = 100;
constexpr unsigned int MASK_LINE_OF_FIRE = MASK_MOVE_SOLID;
} // namespace

// Drops what belonged to the old schedule: its movement, its locked sound and its hint.
void CAI_BaseNPC::OnScheduleChange()
{
	if (m_pNavigator)
		m_pNavigator->StopMoving();
	// The sound object is kept and only marked as empty, which makes GetBestSound turn to the
	// senses again.
	if (m_pLockedBestSound)
		m_pLockedBestSound->m_iType = SOUND_NONE;
	m_pHintNode = nullptr;
}

void CAI_BaseNPC::StartTaskObsolete(const Task_t *pTask)
{
	DevMsg("Called wrong StartTask()\n");
	// Still starts the task after the message, so a caller using the old entry loses nothing.
	StartTask(pTask);
}

void CAI_BaseNPC::RunTaskObsolete(const Task_t *pTask)
{
	DevMsg("Called wrong RunTask()\n");
	RunTask(pTask);
}

bool CAI_BaseNPC::IsInScriptedActivity()
{
	return m_NPCState == NPC_STATE_SCRIPT || m_bInAScript || IsCurSchedule(SCHED_SCENE_GENERIC) ||
		   HasSpawnFlags(kNpcFlagScriptedActivity);
}

bool CAI_BaseNPC::QueryHearSound(CSound *pSound)
{
	// The NPC does not react to sounds it made itself.
	return pSound && pSound->m_hOwner.Get() != this;
}

CSound *CAI_BaseNPC::GetBestSound()
{
	// A locked sound takes precedence over whatever the senses report, until its type becomes
	// SOUND_NONE.
	if (m_pLockedBestSound && m_pLockedBestSound->m_iType != SOUND_NONE)
		return m_pLockedBestSound.get();
	return m_pSenses ? m_pSenses->GetBestSound() : nullptr;
}

CSound *CAI_BaseNPC::GetBestScent()
{
	return m_pSenses ? m_pSenses->GetBestScent() : nullptr;
}

CBaseEntity *CAI_BaseNPC::BestEnemy()
{
	return GetEnemy();
}

bool CAI_BaseNPC::IsValidEnemy(CBaseEntity *pEnemy)
{
	CAI_BaseNPC *pNPC = ToAINPC(pEnemy);
	// Anything that is not an NPC, such as a player, is accepted here; an NPC decides for itself
	// through CanBeAnEnemyOf.
	return !pNPC || pNPC->CanBeAnEnemyOf(this);
}

bool CAI_BaseNPC::CanBeAnEnemyOf(CBaseEntity *)
{
	return m_SleepState < 2;
}

bool CAI_BaseNPC::ShouldChooseNewEnemy()
{
	CBaseEntity *pEnemy = GetEnemy();
	// A living enemy is kept: the base does not ask whether a better one is near.
	return !pEnemy || pEnemy->m_lifeState != LIFESTATE_LIVING;
}

void CAI_BaseNPC::SetCommandGoal(const Vector &goal)
{
	m_vecCommandGoal = goal;
	// The mark was made for the old goal and would mislead the monitor about the new one.
	m_CommandMoveMonitor.ClearMark();
}

void CAI_BaseNPC::ClearCommandGoal()
{
	m_vecCommandGoal = AI_InvalidVector();
	m_CommandMoveMonitor.ClearMark();
}

bool CAI_BaseNPC::ReceiveTargetOrder()
{
	OnTargetOrder();
	return true;
}

void CAI_BaseNPC::ReceiveMoveOrder(const Vector &goal)
{
	// The goal is stored before the condition is set and OnMoveOrder runs, so that whatever reacts
	// to the order finds the new goal.
	SetCommandGoal(goal);
	SetCondition(COND_RECEIVED_ORDERS);
	OnMoveOrder();
}

bool CAI_BaseNPC::CanBeCommanded()
{
	// A forced march may not be broken off by a command.
	return !IsCurSchedule(SCHED_FORCED_GO) && !IsCurSchedule(SCHED_FORCED_GO_RUN);
}

bool CAI_BaseNPC::CanPlaySequence(bool, int)
{
	return m_lifeState == LIFESTATE_LIVING && !m_hCine.Get();
}

bool CAI_BaseNPC::CanPlaySentence(bool)
{
	return m_lifeState == LIFESTATE_LIVING;
}

float CAI_BaseNPC::PlaySentence(const char *, float, float, int, CBaseEntity *)
{
	// The base speaks nothing and answers -1; a class with a voice overrides this, and
	// PlayScriptedSentence then reaches it too.
	return -1.0f;
}

float CAI_BaseNPC::PlayScriptedSentence(const char *pszSentence, float delay, float volume, int soundLevel, bool,
										CBaseEntity *pListener)
{
	return PlaySentence(pszSentence, delay, volume, soundLevel, pListener);
}

// After a sound of priority 3 made at 10.0 for 2 seconds, another of priority 3 has to wait until
// 12.0, while one of priority 4 may cut in.
bool CAI_BaseNPC::CanMakeSound(int priority)
{
	return CurrentTime() >= m_flSoundWaitTime || priority > m_nSoundPriority;
}

void CAI_BaseNPC::JustMadeSound(int priority, float duration)
{
	// Both values are overwritten, so a short urgent sound also ends the longer wait left by the
	// one before it.
	m_flSoundWaitTime = CurrentTime() + duration;
	m_nSoundPriority = priority;
}

bool CAI_BaseNPC::ShouldPlayIdleSound()
{
	if (HasSpawnFlags(kNpcFlagGag) || (m_NPCState != NPC_STATE_IDLE && m_NPCState != NPC_STATE_ALERT))
		return false;
	// One chance in 100 at each call, so how often the NPC is heard depends on how often this is
	// asked.
	return RandomInt(0, IDLE_SOUND_CHANCE - 1) == 0;
}

int CAI_BaseNPC::GetCapabilities()
{
	CBaseCombatWeapon *pWeapon = GetActiveWeapon();
	// The weapon's abilities count only while it is the active one, so the result should not be
	// stored across a weapon change.
	return m_afCapability | (pWeapon ? pWeapon->CapabilitiesGet() : 0);
}

void CAI_BaseNPC::AddFacingTarget(CBaseEntity *pTarget, float importance, float duration, float ramp)
{
	// Without a motor the request is dropped, not kept for later.
	if (m_pMotor)
		m_pMotor->QueueFacingEntity(pTarget, importance, duration, ramp);
}

void CAI_BaseNPC::AddFacingTargetPosition(const Vector &target, float importance, float duration, float ramp)
{
	if (m_pMotor)
		m_pMotor->QueueFacingPosition(target, importance, duration, ramp);
}

bool CAI_BaseNPC::MotorFacingQuery()
{
	Vector direction;
	// Only the weight matters: above 0 means some facing target is pulling at the NPC. The
	// direction is thrown away.
	return m_pMotor && m_pMotor->BlendedFacingDirection(direction) > 0.0f;
}

CBaseEntity *CAI_BaseNPC::FindNearestFriend()
{
	CAI_BaseNPC *pNearest = nullptr;
	// Starting from the squared range makes it the limit as well: a friend at exactly 1024 units
	// is not taken. Comparing squares saves a root for each NPC.
	float bestDistSqr = NEAREST_FRIEND_RANGE * NEAREST_FRIEND_RANGE;
	for (CAI_BaseNPC *pNPC : g_NpcList)
	{
		// The relation is this NPC's view of the other, which need not be returned.
		if (pNPC == this || pNPC->m_lifeState != LIFESTATE_LIVING || IRelationType(pNPC) != D_LI)
			continue;
		const float distSqr = (pNPC->GetAbsOrigin() - GetAbsOrigin()).LengthSqr();
		if (distSqr < bestDistSqr)
		{
			bestDistSqr = distSqr;
			pNearest = pNPC;
		}
	}
	return pNearest;
}

float CAI_BaseNPC::MotorQuery379()
{
	// Before there is a motor, the way the NPC faces now stands in for the ideal yaw.
	return m_pMotor ? m_pMotor->GetIdealYaw() : GetLocalAngles().y;
}

void CAI_BaseNPC::RemoveMemory()
{
	// Forgets the current enemy only; memories of others stay.
	if (m_pEnemies)
		m_pEnemies->RemoveMemory(GetEnemy());
}

bool CAI_BaseNPC::UpdateEnemyMemory(CBaseEntity *pEnemy, const Vector &position, CBaseEntity *)
{
	// The third argument is not used here. False means that nothing was stored, as happens without
	// an enemy memory.
	return m_pEnemies && m_pEnemies->UpdateMemory(pEnemy, position);
}

bool CAI_BaseNPC::TestShootPosition(const Vector &shootPosition, const Vector &targetPosition)
{
	// Passing false makes this a pure question that leaves COND_WEAPON_HAS_LOS as it was.
	return WeaponLOSCondition(shootPosition, targetPosition, false);
}

// Returns true when the line is blocked, not when it is clear, and WeaponLOSCondition turns the
// answer round. The current enemy does not count as a blocker, and the trace skips the NPC itself.
bool CAI_BaseNPC::WeaponLineOfSight(const Vector &shootPosition, const Vector &targetPosition,
									CBaseEntity **ppBlocker)
{
	traceresult_t trace;
	UTIL_TraceLine(shootPosition, targetPosition, MASK_LINE_OF_FIRE, this, GetCollisionGroup(), &trace);
	CBaseEntity *pHit = trace.m_pEntity;
	const bool bBlocked = trace.m_flFraction < 1.0f && pHit != GetEnemy();
	// Written on each call, so the caller never reads a blocker left from an earlier test.
	if (ppBlocker)
		*ppBlocker = bBlocked ? pHit : nullptr;
	return bBlocked;
}

void CAI_BaseNPC::ClearAttackConditions()
{
	for (int condition : ATTACK_CONDITIONS)
		ClearCondition(condition);
}

bool CAI_BaseNPC::ShouldLookForBetterWeapon()
{
	// Both must hold: the NPC can use weapons, and the pause since the last search is over.
	return (GetCapabilities() & AI_CAP_USE_WEAPONS) && CurrentTime() >= m_flNextWeaponSearchTime;
}

bool CAI_BaseNPC::WeaponLOSCondition(const Vector &ownerPosition, const Vector &targetPosition, bool bSetConditions)
{
	// The view offset is added to the given position here.
	const bool bClear = !WeaponLineOfSight(ownerPosition + GetViewOffset(), targetPosition);
	if (bSetConditions)
	{
		// The condition is cleared as well as set, so an old clear line does not outlive a new
		// blocked one.
		if (bClear)
			SetCondition(COND_WEAPON_HAS_LOS);
		else
			ClearCondition(COND_WEAPON_HAS_LOS);
	}
	return bClear;
}

float CAI_BaseNPC::GetDefaultNavGoalTolerance()
{
	// A hull 32 units wide gives a tolerance of 64.
	return 2.0f * AI_HullWidth(GetHullType());
}

Activity CAI_BaseNPC::GetReloadActivity(CAI_Hint *)
{
	// No reload activity is among the shared activities yet.
	return ACT_INVALID;
}

Activity CAI_BaseNPC::GetFlinchActivity(bool, bool)
{
	// No flinch activity is among the shared activities yet.
	return ACT_INVALID;
}

Vector CAI_BaseNPC::GetActualShootPosition(const Vector &shootOrigin)
{
	CBaseEntity *pEnemy = GetEnemy();
	// Without an enemy the origin itself comes back, which leaves GetActualShootTrajectory a zero
	// vector to normalize.
	return pEnemy ? pEnemy->BodyTarget(shootOrigin) : shootOrigin;
}

Vector CAI_BaseNPC::GetActualShootTrajectory(const Vector &shootOrigin)
{
	Vector direction = GetActualShootPosition(shootOrigin) - shootOrigin;
	VectorNormalize(direction);
	return direction;
}

void CAI_BaseNPC::PickupWeapon(CBaseCombatWeapon *pWeapon)
{
	if (pWeapon)
		Weapon_Equip(pWeapon);
}

float CAI_BaseNPC::GetReasonableFacingDist()
{
	const Task_t *pTask = GetCurTask();
	// The shorter distance applies only during TASK_FACE_ENEMY; any other task, or none, uses 60.
	return pTask && pTask->m_iTask == TASK_FACE_ENEMY ? REASONABLE_FACING_DIST_FACE_ENEMY : REASONABLE_FACING_DIST;
}

// Looks for a yaw with enough open space ahead, so that the NPC does not stare at a wall. It tries
// turns away from the ideal yaw and returns the first good enough, or else the most open valid
// one.
float CAI_BaseNPC::CalcReasonableFacing(bool bForce)
{
	// Unless forced, the search needs the memory bit or an enemy in sight; otherwise the NPC keeps
	// its original yaw.
	if (!bForce && !(m_afMemory & MEMORY_TURNING_TO_REASONABLE_FACING) && !HasCondition(COND_SEE_ENEMY))
		return m_flOriginalYaw;
	// Small turns come first because the search stops early: the order decides which of several
	// open directions wins.
	static constexpr float TURNS[] = {0.0f, -45.0f, 45.0f, -90.0f, 90.0f, -135.0f, 135.0f, 180.0f};
	const float idealYaw = m_pMotor ? m_pMotor->GetIdealYaw() : GetLocalAngles().y;
	const float eyeHeight = GetAbsOrigin().z + m_vDefaultEyeOffset.z;
	const float limit = GetReasonableFacingDist();
	float bestYaw = idealYaw;
	float bestDist = 0.0f;
	for (float turn : TURNS)
	{
		const float yaw = idealYaw + turn;
		Vector forward;
		AnglesToVectors(QAngle(0.0f, yaw, 0.0f), &forward, nullptr, nullptr);
		const float dist = std::min(DistanceToObstacle(forward, eyeHeight), REASONABLE_FACING_PROBE);
		// Only a strictly longer distance replaces the best, so of two equal ones the smaller or
		// earlier turn stays.
		if (dist > bestDist && IsValidReasonableFacing(forward, dist))
		{
			bestDist = dist;
			bestYaw = yaw;
		}
		// With a limit of 60 and valid distances of 40 ahead, 50 at -45 and 80 at +45, the third
		// probe ends the search with the ideal yaw plus 45. The yaw is not wrapped, so 170 would
		// give 215.
		if (bestDist > limit)
			return bestYaw;
	}
	return bestDist > 0.0f ? bestYaw : idealYaw;
}

void CAI_BaseNPC::ReportOverThinkLimit(float thinkMilliseconds)
{
	DevMsg("%s thought for %.2f ms, over the think limit\n", GetDebugName(), thinkMilliseconds);
}

bool CAI_BaseNPC::CanMoveAndShoot()
{
	// A weapon can grant this ability, as GetCapabilities includes those of the active one.
	return (GetCapabilities() & AI_CAP_MOVE_SHOOT) != 0;
}

void CAI_BaseNPC::OnAnimationEvent(AnimationEventRecord *pEvent)
{
	HandleAnimEvent(pEvent);
}

// Calls the base class by name on purpose: calling OnAnimationEvent on this NPC would lead
// straight back here without end.
void CAI_BaseNPC::HandleAnimEvent(AnimationEventRecord *pEvent)
{
	// The NPC's own events come with the next issue's animation events; the
	// combat character takes the rest.
	BaseClass::OnAnimationEvent(pEvent);
}
