// The route and movement tasks of schedules: the tasks that choose a
// destination and give it to the navigator as a goal (they complete once the
// navigator accepts it), the tasks that walk or run the route and decide when
// the movement is done, and the positions the NPC keeps for them. Several run
// steps count stages in the task-interrupt counter and ask to be run again at
// once, so that each stage's search runs in the same schedule pass.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_basenpcconvars.h"
#include "dlls/ai/ai_debugoverlaytext.h"
#include "dlls/ai/ai_enemies.h"
#include "dlls/ai/ai_tacticalservices.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/nodes/ai_hint.h"
#include "dlls/ai/nodes/ai_network.h"
#include "dlls/ai/nodes/ai_node.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/tracefilters.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "interfaces/contents.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/anglearithmetic.h"

#include <algorithm>
#include <cmath>

namespace
{
// The tolerance of goals the tasks set close to a found spot.
constexpr float TASK_GOAL_TOLERANCE = 10.0f;
// TASK_GET_PATH_TO_LASTPOSITION ends this close to the position.
constexpr float LAST_POSITION_TOLERANCE = 48.0f;
// Handed to m_CommandMoveMonitor with the NPC's own position by TASK_MARK_COMMAND_GOAL_POS.
constexpr float COMMAND_GOAL_MARK_TOLERANCE = 48.0f;
// Reach without a weapon.
constexpr float UNARMED_MAX_RANGE = 2000.0f;
// TASK_GET_PATH_TO_ENEMY_CORPSE stops this far short of the body.
constexpr float CORPSE_STAND_OFF = 64.0f;
// TASK_GET_PATH_TO_TARGET_WEAPON: how far the nearest node may lie from the
// weapon, up and down, and across when it is not level with it.
constexpr float WEAPON_Z_LENIENCY = 72.0f;
// From this height difference up to WEAPON_Z_LENIENCY the horizontal limit below applies too;
// under it, any horizontal distance passes.
constexpr float WEAPON_LEVEL_HEIGHT = 16.0f;
constexpr float WEAPON_XY_LENIENCY = 64.0f;
// TASK_MOVE_TO_TARGET_RANGE: already there, and the distance under which it walks.
constexpr float TARGET_RANGE_ARRIVED = 1.0f;
constexpr float TARGET_RANGE_WALK_DISTANCE = 190.0f;
// TASK_MOVE_AWAY_PATH: the tries back, to either side and along the nearest
// axis, and how long the NPC waits at the cover node it falls back on.
constexpr float MOVE_AWAY_BACK = 36.0f;
constexpr float MOVE_AWAY_SIDE = 24.0f;
constexpr float MOVE_AWAY_CARDINAL = 6.0f;
// Degrees added to the NPC's own yaw. With a yaw of 30 the tries head for 210, 121 and 301.
constexpr float MOVE_AWAY_BACK_YAW = 180.0f;
constexpr float MOVE_AWAY_SIDE_YAW = 91.0f;
constexpr float MOVE_AWAY_OTHER_SIDE_YAW = 271.0f;
constexpr float MOVE_AWAY_NODE_WAIT = 2.0f;
// A path away from the best sound is too short under this length.
constexpr float SOUND_AWAY_MIN_PATH = 120.0f;
// TASK_STORE_BESTSOUND_IN_SAVEPOSITION moves an owned sound this far along its owner's facing.
constexpr float SOUND_OWNER_FACING_NUDGE = 2.0f;
// TASK_WANDER's data holds the minimum distance times this plus the maximum.
constexpr int WANDER_DISTANCE_SCALE = 10000;
// Cover from a sound lies at least its volume, and at most this, from it.
constexpr float SOUND_COVER_MIN_DISTANCE = 120.0f;
// The goal flag TASK_FIND_COVER_FROM_BEST_SOUND gives its route.
constexpr int SOUND_COVER_GOAL_FLAGS = 0x2;
// TASK_STOP_MOVING and TASK_FALL_TO_GROUND.
constexpr float STOP_GRADUALLY = 1.0f;
constexpr float JUMP_STUCK_SPEED = 0.01f;
constexpr float FALL_WAIT = 4.0f;
constexpr float FALL_HULL_SHRINK = 0.1f;
constexpr float FALL_TRACE_UP = 0.1f;
constexpr float FALL_TRACE_DOWN = 0.2f;

// The pitch is zero, so the result is a level unit vector: yaw 0 gives (1, 0, 0) and yaw 90 gives
// (0, 1, 0).
Vector YawDirection(float yaw)
{
	Vector forward;
	AnglesToVectors(QAngle(0.0f, yaw, 0.0f), &forward, nullptr, nullptr);
	return forward;
}

// Height is dropped before measuring, so points that differ by (3, 4, 100) are 5 apart.
float HorizontalDistance(const Vector &a, const Vector &b)
{
	return Vector(a.x - b.x, a.y - b.y, 0.0f).Length();
}

// The walking activity, or the running one when the model has no walk (and the reverse).
Activity WalkOrRun(CAI_BaseNPC *pNPC, Activity wanted)
{
	const Activity other = wanted == ACT_WALK ? ACT_RUN : ACT_WALK;
	// The switch happens only when the model lacks the wanted activity and has the other. A model
	// with neither keeps the wanted one, so the result is not proof that a sequence exists.
	return pNPC->HaveSequenceForActivity(wanted) || !pNPC->HaveSequenceForActivity(other) ? wanted : other;
}
} // namespace

// Ends the current task either way: failed with failCode when the navigator refuses the goal,
// completed when it accepts. Callers must not end the task again. They use the result to add what
// belongs to an accepted goal, such as an arrival direction, a tolerance or a move wait.
bool CAI_BaseNPC::SetRouteTaskGoal(const AI_NavGoal &goal, int failCode)
{
	if (!GetNavigator()->SetGoal(goal))
	{
		TaskFail(failCode);
		return false;
	}
	CompleteTask();
	return true;
}

// Takes the longer of the weapon's two ranges, then caps it with m_flDistTooFar, which also limits
// the unarmed reach. Ranges of 1024 and 300 with m_flDistTooFar at 800 give 800.
float CAI_BaseNPC::GetWeaponMaxRange()
{
	const CBaseCombatWeapon *pWeapon = GetActiveWeapon();
	const float range = pWeapon ? std::max(pWeapon->m_fMaxRange1, pWeapon->m_fMaxRange2) : UNARMED_MAX_RANGE;
	return std::min(range, m_flDistTooFar);
}

// Takes the shorter of the weapon's two minimum ranges, so a spot counts as far enough when at
// least one of them allows it. Without a weapon there is no minimum.
float CAI_BaseNPC::GetWeaponMinRange()
{
	const CBaseCombatWeapon *pWeapon = GetActiveWeapon();
	return pWeapon ? std::min(pWeapon->m_fMinRange1, pWeapon->m_fMinRange2) : 0.0f;
}

// Keeps one entry per entity: an entry already in the list is refreshed rather than added again,
// so repeated failures push the expiry on to three seconds from the latest one. The entity's
// position at that moment is stored along with it.
void CAI_BaseNPC::MarkUnreachable(CBaseEntity *pEntity)
{
	if (pEntity && pEntity == GetEnemy())
		m_EnemiesSerialNumber = -1;
	// Searches from the newest entry back. The handle is resolved before comparing, so an entry
	// whose entity is gone does not match a live one.
	auto entry = std::find_if(m_UnreachableEnts.rbegin(), m_UnreachableEnts.rend(),
							  [pEntity](const UnreachableEnt_t &e) { return e.hUnreachableEnt.Get() == pEntity; });
	UnreachableEnt_t *pEntry = nullptr;
	if (entry != m_UnreachableEnts.rend())
		pEntry = &*entry;
	else
	{
		// The new element is filled through this pointer straight away; the pointer must not be
		// kept, since a later addition may move the elements.
		pEntry = &m_UnreachableEnts.emplace_back();
		pEntry->hUnreachableEnt = pEntity;
	}
	pEntry->fExpireTime = CurrentTime() + 3.0f;
	pEntry->vLocationWhenUnreachable = pEntity ? pEntity->GetAbsOrigin() : Vector(0.0f, 0.0f, 0.0f);
}

// The sound's origin serves as both the threat's position and its eye. A quiet sound lets the NPC
// hide closer: volume 80 asks for at least 80 units, volume 600 for 120. Without a sound it
// returns false and leaves pResult untouched.
bool CAI_BaseNPC::FindCoverFromSound(CSound *pSound, Vector *pResult)
{
	if (!pSound)
		return false;
	const Vector origin = pSound->GetSoundOrigin();
	const float minDistance = std::min(static_cast<float>(pSound->m_iVolume), SOUND_COVER_MIN_DISTANCE);
	return GetTacticalServices()->FindCoverNode(origin, origin, minDistance, CoverRadius(), pResult);
}

bool CAI_BaseNPC::FindCoverFromEntity(CBaseEntity *pEntity, float minDistance, float maxDistance, Vector *pResult)
{
	if (!pEntity)
		return false;
	// FLT_MAX stands for a limit the caller did not give and becomes the NPC's own cover radius.
	if (maxDistance == FLT_MAX)
		maxDistance = CoverRadius();
	return GetTacticalServices()->FindCoverNode(pEntity->GetAbsOrigin(), pEntity->EyePosition(), minDistance,
												maxDistance, pResult);
}

// Finds cover and sets the route to it, but leaves the task's state to the caller, which must fail
// the task when this returns false. Without an enemy the NPC itself is the threat, so the cover
// found is from its present position.
bool CAI_BaseNPC::RouteToCoverFromEnemy(bool bNodesOnly, float minDistance, float maxDistance)
{
	CBaseEntity *pThreat = GetEnemy() ? GetEnemy() : this;
	// Released before the search, so that a hint node found after SetGoal below is not one left
	// from earlier use.
	ClearHintNode(0.0f);
	Vector cover;
	if (bNodesOnly)
	{
		if (maxDistance == FLT_MAX)
			maxDistance = CoverRadius();
		if (!GetTacticalServices()->FindCoverNode(pThreat->GetAbsOrigin(), pThreat->EyePosition(), minDistance,
												  maxDistance, &cover))
			return false;
	}
	else if (!FindCoverFromEntity(pThreat, minDistance, maxDistance, &cover))
		return false;
	AI_NavGoal goal(GOALTYPE_COVER, cover, ACT_RUN, AIN_HULL_TOLERANCE, 0, nullptr);
	if (!GetNavigator()->SetGoal(goal))
		return false;
	// Arrival settings go on after SetGoal has accepted the route they belong to. With a hint the
	// NPC ends in the hint's cover activity, facing the hint's direction; without one the goal
	// keeps its own arrival settings.
	if (CAI_Hint *pHint = GetHintNode())
	{
		GetNavigator()->SetArrivalActivity(GetCoverActivity(pHint));
		GetNavigator()->SetArrivalDirection(pHint->GetDirection());
	}
	return true;
}

// Returns true when the task belongs here, even if it has just failed; false only means that the
// task is not handled. A task that is neither completed nor failed here stays current and is
// carried on by RunRouteTask. The meaning of the task's data changes from case to case: a
// distance, a time in seconds or a selector.
bool CAI_BaseNPC::StartRouteTask(const Task_t *pTask)
{
	const float data = pTask->m_flData;
	CAI_Navigator *pNavigator = GetNavigator();
	const float now = CurrentTime();
	switch (pTask->m_iTask)
	{
	case TASK_SET_GOAL:
		// The data selects what is remembered: 0 the enemy, 1 the target, 2 the enemy's last known
		// position, anything else m_vecLastPosition. No route is made yet; TASK_GET_PATH_TO_GOAL
		// reads these stored fields later, so this task has to run before it.
		switch (static_cast<int>(data))
		{
		case 0:
			if (!GetEnemy())
			{
				TaskFail(FAIL_NO_ENEMY);
				return true;
			}
			m_hStoredPathTarget = GetEnemy();
			m_vecStoredPathGoal = GetEnemy()->GetAbsOrigin();
			m_nStoredPathType = GOALTYPE_ENEMY;
			break;
		case 1:
			if (!GetTarget())
			{
				TaskFail(FAIL_NO_TARGET);
				return true;
			}
			m_hStoredPathTarget = GetTarget();
			m_vecStoredPathGoal = GetTarget()->GetAbsOrigin();
			m_nStoredPathType = GOALTYPE_TARGETENT;
			break;
		case 2:
			if (!GetEnemy())
			{
				TaskFail(FAIL_NO_ENEMY);
				return true;
			}
			// The enemy is kept although the goal is a fixed location, because the firing spot and
			// cover choices of TASK_GET_PATH_TO_GOAL need an entity for its eye position and
			// origin.
			m_hStoredPathTarget = GetEnemy();
			m_vecStoredPathGoal = GetEnemyLKP();
			m_nStoredPathType = GOALTYPE_LOCATION;
			break;
		default:
			m_hStoredPathTarget = nullptr;
			m_vecStoredPathGoal = m_vecLastPosition;
			m_nStoredPathType = GOALTYPE_LOCATION;
			break;
		}
		m_fStoredPathFlags = 0;
		CompleteTask();
		return true;
	case TASK_GET_PATH_TO_GOAL:
	{
		CBaseEntity *pGoalTarget = m_hStoredPathTarget.Get();
		// The data selects how the stored goal is used: 0 goes to it, 1 goes to a spot within
		// weapon range that has a line to it, and any other value goes to cover from the stored
		// entity.
		switch (static_cast<int>(data))
		{
		case 0:
		{
			// A goal on an entity takes its position from that entity, so no destination is
			// passed; a location goal needs the stored point.
			const bool bOnEntity = m_nStoredPathType == GOALTYPE_ENEMY || m_nStoredPathType == GOALTYPE_TARGETENT;
			SetRouteTaskGoal(AI_NavGoal(m_nStoredPathType, bOnEntity ? AIN_NO_DEST : m_vecStoredPathGoal, ACT_RUN,
										AIN_DEF_TOLERANCE, m_fStoredPathFlags, pGoalTarget ? pGoalTarget : AIN_DEF_TARGET));
			break;
		}
		case 1:
		{
			// Without a stored entity there is no eye height to add, so the line of sight is
			// tested to the stored point itself.
			const Vector eye = pGoalTarget ? pGoalTarget->EyePosition() : m_vecStoredPathGoal;
			Vector spot;
			if (!GetTacticalServices()->FindLos(m_vecStoredPathGoal, eye, GetWeaponMinRange(), GetWeaponMaxRange(),
												&spot))
			{
				TaskFail(FAIL_NO_SHOOT);
				break;
			}
			SetRouteTaskGoal(AI_NavGoal(GOALTYPE_LOCATION, spot, ACT_RUN, AIN_DEF_TOLERANCE, 0, nullptr));
			break;
		}
		default:
		{
			Vector cover;
			if (!pGoalTarget || !FindCoverFromEntity(pGoalTarget, 0.0f, CoverRadius(), &cover))
			{
				TaskFail(FAIL_NO_COVER);
				break;
			}
			// Here the data is both selector and time: a value of 2 picks this branch and also
			// sets the move wait to end 2 seconds from now.
			if (SetRouteTaskGoal(AI_NavGoal(GOALTYPE_COVER, cover, ACT_RUN, AIN_DEF_TOLERANCE, 0, nullptr)))
				m_flMoveWaitFinished = now + data;
			break;
		}
		}
		return true;
	}
	case TASK_GET_PATH_TO_ENEMY:
	{
		CBaseEntity *pEnemy = GetEnemy();
		if (!pEnemy)
			TaskFail(FAIL_NO_ENEMY);
		else if (IsUnreachable(pEnemy))
			TaskFail(FAIL_NO_ROUTE);
		else if (!pNavigator->SetGoal(AI_NavGoal(GOALTYPE_ENEMY, AIN_NO_DEST, ACT_INVALID, AIN_DEF_TOLERANCE, 0,
												 pEnemy)))
		{
			DevMsg(2, "GetPathToEnemy failed!!\n");
			// Marked before the task fails, so that another attempt within the next seconds can be
			// turned down by the IsUnreachable test above without a new route search.
			MarkUnreachable(pEnemy);
			TaskFail(FAIL_NO_ROUTE);
		}
		else
			CompleteTask();
		return true;
	}
	// Unlike TASK_GET_PATH_TO_ENEMY, the goal is a fixed point taken once from the last known
	// position, so the route leads there even if the enemy has moved on.
	case TASK_GET_PATH_TO_ENEMY_LKP:
	{
		CBaseEntity *pEnemy = GetEnemy();
		if (!pEnemy)
			TaskFail(FAIL_NO_ENEMY);
		else if (IsUnreachable(pEnemy))
			TaskFail(FAIL_NO_ROUTE);
		else if (!pNavigator->SetGoal(AI_NavGoal(GOALTYPE_LOCATION, AdjustPathGoalForEntity(pEnemy, GetEnemyLKP()),
												 ACT_INVALID, AIN_DEF_TOLERANCE, 0, nullptr)))
		{
			DevMsg(2, "GetPathToEnemyLKP failed!!\n");
			MarkUnreachable(pEnemy);
			TaskFail(FAIL_NO_ROUTE);
		}
		else
			CompleteTask();
		return true;
	}
	case TASK_GET_CHASE_PATH_TO_ENEMY:
	{
		CBaseEntity *pEnemy = GetEnemy();
		if (!pEnemy)
		{
			TaskFail(FAIL_NO_ROUTE);
			return true;
		}
		// A copy of the task with another number is started in place of this one. With data 300,
		// an enemy 200 units from its last known position is chased directly, and one 500 units
		// from it is sought at that position. Both replacement cases complete or fail at once,
		// which matters because RunRouteTask has no case for this task.
		Task_t chase = *pTask;
		chase.m_iTask = (pEnemy->GetAbsOrigin() - GetEnemyLKP()).Length() <= data ? TASK_GET_PATH_TO_ENEMY
																					: TASK_GET_PATH_TO_ENEMY_LKP;
		return StartRouteTask(&chase);
	}
	case TASK_GET_PATH_TO_ENEMY_LKP_LOS:
	case TASK_GET_PATH_TO_ENEMY_LOS:
	{
		CBaseEntity *pEnemy = GetEnemy();
		if (!pEnemy)
		{
			TaskFail(FAIL_NO_ENEMY);
			return true;
		}
		// The two tasks differ only in where the enemy is taken to be: its real origin or its last
		// known position. The view offset raises that point to eye level.
		const Vector base = pTask->m_iTask == TASK_GET_PATH_TO_ENEMY_LOS ? pEnemy->GetAbsOrigin() : GetEnemyLKP();
		const Vector target = base + pEnemy->m_vecViewOffset;
		Vector spot;
		if (!GetTacticalServices()->FindLos(base, target, GetWeaponMinRange(), GetWeaponMaxRange(), &spot))
		{
			TaskFail(FAIL_NO_SHOOT);
			return true;
		}
		// Only the spot is saved here, and the task stays running; RunRouteTask sets the goal from
		// it. TASK_FIND_COVER_FROM_BEST_SOUND uses the same field, so the value is good only until
		// the next such search.
		m_vInterruptSavePosition = spot;
		return true;
	}
	case TASK_GET_PATH_TO_ENEMY_CORPSE:
	{
		Vector forward;
		AnglesToVectors(GetLocalAngles(), &forward, nullptr, nullptr);
		// The stand-off is measured along the NPC's present facing, not along the line to the
		// body. Facing along +x with the body at (500, 0, 0), the goal is (436, 0, 0).
		SetRouteTaskGoal(AI_NavGoal(GOALTYPE_LOCATION, GetEnemyLKP() - forward * CORPSE_STAND_OFF, ACT_INVALID,
									AIN_DEF_TOLERANCE, 0, nullptr));
		return true;
	}
	case TASK_GET_PATH_TO_PLAYER:
	{
		CBaseEntity *pPlayer = UTIL_GetLocalPlayer();
		if (!pPlayer)
			TaskFail(FAIL_NO_PLAYER);
		else
			SetRouteTaskGoal(
				AI_NavGoal(GOALTYPE_LOCATION, pPlayer->WorldSpaceCenter(), ACT_WALK, AIN_DEF_TOLERANCE, 0, pPlayer));
		return true;
	}
	case TASK_GET_PATH_TO_RANGE_ENEMY_LKP_LOS:
	{
		CBaseEntity *pEnemy = GetEnemy();
		if (!pEnemy)
		{
			TaskFail(FAIL_NO_ENEMY);
			return true;
		}
		if (!GetActiveWeapon())
		{
			TaskFail(FAIL_NO_SHOOT);
			return true;
		}
		// The data can only shorten the weapon's range: with a range of 1024, data 500 gives 500,
		// while data 0 or 3000 leaves 1024.
		float range = GetWeaponMaxRange();
		if (data > 0.0f && data < range)
			range = data;
		const Vector lastKnown = GetEnemyLKP();
		// Distance alone decides; no line of sight is tested here. When the NPC is too far away,
		// the same range becomes the goal's tolerance, so the route may end as soon as the
		// position is in range.
		if ((lastKnown - GetAbsOrigin()).Length() <= range)
			CompleteTask();
		else
			SetRouteTaskGoal(AI_NavGoal(GOALTYPE_LOCATION, lastKnown, ACT_INVALID, range, 0, nullptr));
		return true;
	}
	case TASK_GET_PATH_TO_TARGET:
	{
		CBaseEntity *pTarget = GetTarget();
		if (!pTarget)
			TaskFail(FAIL_NO_TARGET);
		else
			SetRouteTaskGoal(
				AI_NavGoal(GOALTYPE_LOCATION, pTarget->WorldSpaceCenter(), ACT_INVALID, AIN_DEF_TOLERANCE, 0, pTarget));
		return true;
	}
	case TASK_GET_PATH_TO_TARGET_WEAPON:
	{
		CBaseEntity *pWeapon = GetTarget();
		if (!pWeapon)
		{
			TaskFail(FAIL_NO_TARGET);
			return true;
		}
		const Vector weapon = pWeapon->GetAbsOrigin();
		// The graph node nearest the weapon stands for the place a route can reach. A weapon with
		// no node, or one too far from its node, fails before any route is asked for.
		const int node = GetPathfinder()->NearestNodeToPoint(weapon);
		CAI_Network *pNetwork = GetPathfinder()->GetNetwork();
		if (node == -1 || !pNetwork || !pNetwork->GetNode(node))
		{
			TaskFail(FAIL_NO_ROUTE);
			return true;
		}
		const Vector nodePosition = pNetwork->GetNode(node)->GetPosition(GetHullType());
		// A node 10 units above or below passes at any horizontal distance, one 40 units off must
		// also lie within 64 horizontally, and one 80 units off fails.
		const float height = std::fabs(nodePosition.z - weapon.z);
		if (height > WEAPON_Z_LENIENCY)
			TaskFail("Target not within Z_LENIENCY!\n");
		else if (height >= WEAPON_LEVEL_HEIGHT && HorizontalDistance(nodePosition, weapon) > WEAPON_XY_LENIENCY)
			TaskFail("Target not within XY_LENIENCY!\n");
		else
			SetRouteTaskGoal(AI_NavGoal(GOALTYPE_LOCATION, weapon, ACT_INVALID, AIN_DEF_TOLERANCE, 0, pWeapon));
		return true;
	}
	case TASK_GET_PATH_TO_HINTNODE:
	{
		CAI_Hint *pHint = GetHintNode();
		if (!pHint)
		{
			TaskFail(FAIL_NO_HINT_NODE);
			return true;
		}
		if (!SetRouteTaskGoal(
				AI_NavGoal(GOALTYPE_LOCATION, pHint->GetPosition(this), ACT_INVALID, AIN_DEF_TOLERANCE, 0, nullptr)))
			return true;
		// Data 0 makes the NPC face the hint's direction on arrival; any other value leaves the
		// arrival direction alone.
		if (data == 0.0f)
			pNavigator->SetArrivalDirection(pHint->GetDirection());
		const char *pszActivity = STRING(pHint->HintActivityName());
		if (pszActivity && *pszActivity)
		{
			// The hint's name is tried as an activity first and as a sequence of the model second.
			// Sequence 0 is valid, hence the test for 0 and above. A name that is neither leaves
			// the arrival as it was.
			const int activity = GetActivityID(pszActivity);
			if (activity != ACT_INVALID)
				pNavigator->SetArrivalActivity(TranslateHintActivity(pHint, static_cast<Activity>(activity)));
			else if (const int sequence = FindSequence(pszActivity); sequence >= 0)
				pNavigator->SetArrivalSequence(sequence);
		}
		return true;
	}
	case TASK_GET_PATH_TO_COMMAND_GOAL:
		if (!pNavigator->SetGoal(
				AI_NavGoal(GOALTYPE_LOCATION, m_vecCommandGoal, ACT_INVALID, AIN_DEF_TOLERANCE, 0, nullptr)))
		{
			// The failure hook runs while the task is still current, before TaskFail.
			OnMoveToCommandGoalFailed();
			TaskFail(FAIL_NO_ROUTE);
		}
		else
			CompleteTask();
		return true;
	case TASK_MARK_COMMAND_GOAL_POS:
		m_CommandMoveMonitor.SetMark(GetAbsOrigin(), COMMAND_GOAL_MARK_TOLERANCE, now);
		CompleteTask();
		return true;
	case TASK_CLEAR_COMMAND_GOAL:
		// The clear value is the invalid vector and not the origin, because the origin is a
		// position that a command could name.
		m_vecCommandGoal = AI_InvalidVector();
		CompleteTask();
		return true;
	case TASK_GET_PATH_TO_LASTPOSITION:
		// The wider tolerance is put on after the goal is accepted and replaces the default one
		// the goal was built with.
		if (SetRouteTaskGoal(
				AI_NavGoal(GOALTYPE_LOCATION, m_vecLastPosition, ACT_INVALID, AIN_DEF_TOLERANCE, 0, nullptr)))
			pNavigator->SetGoalTolerance(LAST_POSITION_TOLERANCE);
		return true;
	case TASK_GET_PATH_TO_SAVEPOSITION:
		SetRouteTaskGoal(AI_NavGoal(GOALTYPE_LOCATION, m_vSavePosition, ACT_INVALID, AIN_DEF_TOLERANCE, 0, nullptr));
		return true;
	case TASK_GET_PATH_TO_SAVEPOSITION_LOS:
	{
		CBaseEntity *pEnemy = GetEnemy();
		if (!pEnemy)
		{
			TaskFail(FAIL_NO_ENEMY);
			return true;
		}
		Vector spot;
		// Looks for a spot that could fire at the enemy if it stood at the saved position; only
		// its view offset is used, not where it is now.
		if (!GetTacticalServices()->FindLos(m_vSavePosition, m_vSavePosition + pEnemy->m_vecViewOffset,
											GetWeaponMinRange(), GetWeaponMaxRange(), &spot))
			TaskFail(FAIL_NO_SHOOT);
		else
			SetRouteTaskGoal(AI_NavGoal(GOALTYPE_LOCATION, spot, ACT_RUN, TASK_GOAL_TOLERANCE, 0, nullptr));
		return true;
	}
	case TASK_GET_PATH_TO_RANDOM_NODE:
		if (pNavigator->SetRandomGoal(data))
			CompleteTask();
		else
			TaskFail(FAIL_NO_REACHABLE_NODE);
		return true;
	case TASK_GET_PATH_TO_BESTSOUND:
	{
		CSound *pSound = GetBestSound();
		if (!pSound)
			TaskFail(FAIL_NO_SOUND);
		else
			SetRouteTaskGoal(
				AI_NavGoal(GOALTYPE_LOCATION, pSound->GetSoundOrigin(), ACT_INVALID, AIN_DEF_TOLERANCE, 0, nullptr));
		return true;
	}
	case TASK_GET_PATH_TO_BESTSCENT:
	{
		CSound *pScent = GetBestScent();
		if (!pScent)
			TaskFail(FAIL_NO_SCENT);
		else
			SetRouteTaskGoal(
				AI_NavGoal(GOALTYPE_LOCATION, pScent->m_vecOrigin, ACT_INVALID, AIN_DEF_TOLERANCE, 0, nullptr));
		return true;
	}
	case TASK_MOVE_TO_TARGET_RANGE:
	{
		// This task makes no route of its own: an earlier task must have set one. Here the data
		// becomes the tolerance of that route, and with no active goal the task simply completes.
		// RunRouteTask then keeps the goal on the moving target.
		CBaseEntity *pTarget = GetTarget();
		if (!pTarget)
			TaskFail(FAIL_NO_TARGET);
		else if ((pTarget->GetAbsOrigin() - GetAbsOrigin()).Length() < TARGET_RANGE_ARRIVED)
			CompleteTask();
		else if (pNavigator->IsGoalActive())
			pNavigator->SetGoalTolerance(data);
		else
		{
			CompleteTask();
			pNavigator->ClearGoal();
		}
		return true;
	}
	case TASK_MOVE_AWAY_PATH:
	case TASK_FIND_COVER_FROM_BEST_SOUND:
		// Nothing to prepare: RunRouteTask does the searching in stages, beginning with the
		// task-interrupt counter at 0.
		return true;
	case TASK_GET_PATH_AWAY_FROM_BEST_SOUND:
	{
		CSound *pSound = GetBestSound();
		if (!pSound)
			TaskFail("No Sound!");
		else
			GetMotor()->SetIdealYawToTarget(pSound->GetSoundOrigin());
		return true;
	}
	case TASK_FIND_COVER_FROM_ENEMY:
	case TASK_FIND_NODE_COVER_FROM_ENEMY:
	case TASK_FIND_NEAR_NODE_COVER_FROM_ENEMY:
	case TASK_FIND_FAR_NODE_COVER_FROM_ENEMY:
	{
		// The data has three meanings here: the least distance for far cover, the greatest for
		// near cover, and for plain cover the seconds of move wait set below. For
		// TASK_FIND_NODE_COVER_FROM_ENEMY it is not used.
		const int task = pTask->m_iTask;
		const float minDistance = task == TASK_FIND_FAR_NODE_COVER_FROM_ENEMY ? data : 0.0f;
		const float maxDistance = task == TASK_FIND_NEAR_NODE_COVER_FROM_ENEMY ? data : FLT_MAX;
		if (!RouteToCoverFromEnemy(task != TASK_FIND_COVER_FROM_ENEMY, minDistance, maxDistance))
		{
			TaskFail(FAIL_NO_COVER);
			return true;
		}
		if (task == TASK_FIND_COVER_FROM_ENEMY)
			m_flMoveWaitFinished = now + data;
		CompleteTask();
		return true;
	}
	case TASK_FIND_BACKAWAY_FROM_SAVEPOSITION:
	{
		Vector spot;
		if (!GetEnemy())
			TaskFail(FAIL_NO_ENEMY);
		else if (!GetTacticalServices()->FindBackAwayNode(m_vSavePosition, &spot))
			TaskFail(FAIL_NO_BACKAWAY_NODE);
		else
			SetRouteTaskGoal(AI_NavGoal(GOALTYPE_LOCATION, spot, ACT_INVALID, TASK_GOAL_TOLERANCE, 0, nullptr));
		return true;
	}
	case TASK_FIND_COVER_FROM_ORIGIN:
	{
		Vector cover;
		// The NPC's own position and eye are the threat, so the cover found is hidden from where
		// it stands now.
		if (!GetTacticalServices()->FindCoverNode(GetAbsOrigin(), EyePosition(), 0.0f, CoverRadius(), &cover))
			TaskFail(FAIL_NO_COVER);
		else if (SetRouteTaskGoal(AI_NavGoal(GOALTYPE_LOCATION, cover, ACT_RUN, TASK_GOAL_TOLERANCE, 0, nullptr)))
			m_flMoveWaitFinished = now + data;
		return true;
	}
	case TASK_STORE_LASTPOSITION:
		m_vecLastPosition = GetAbsOrigin();
		CompleteTask();
		return true;
	case TASK_CLEAR_LASTPOSITION:
		m_vecLastPosition = Vector(0.0f, 0.0f, 0.0f);
		CompleteTask();
		return true;
	case TASK_STORE_POSITION_IN_SAVEPOSITION:
		m_vSavePosition = GetAbsOrigin();
		CompleteTask();
		return true;
	case TASK_STORE_BESTSOUND_IN_SAVEPOSITION:
	{
		CSound *pSound = GetBestSound();
		if (!pSound)
		{
			TaskFail("No Sound!");
			return true;
		}
		// Takes the sound's raw origin, whereas the REACTORIGIN task below takes the one
		// GetSoundOrigin gives.
		m_vSavePosition = pSound->m_vecOrigin;
		if (CBaseEntity *pOwner = pSound->m_hOwner.Get())
		{
			Vector facing;
			pOwner->GetVectors(&facing, nullptr, nullptr);
			m_vSavePosition += facing * SOUND_OWNER_FACING_NUDGE;
		}
		CompleteTask();
		return true;
	}
	case TASK_STORE_BESTSOUND_REACTORIGIN_IN_SAVEPOSITION:
	{
		CSound *pSound = GetBestSound();
		if (!pSound)
		{
			TaskFail("No Sound!");
			return true;
		}
		m_vSavePosition = pSound->GetSoundOrigin();
		CompleteTask();
		return true;
	}
	case TASK_STORE_ENEMY_POSITION_IN_SAVEPOSITION:
		if (!GetEnemy())
			TaskFail(FAIL_NO_ENEMY);
		else
		{
			m_vSavePosition = GetEnemy()->GetAbsOrigin();
			CompleteTask();
		}
		return true;
	case TASK_CLEAR_MOVE_WAIT:
		// Ends at once a move wait that the cover tasks may have set into the future.
		m_flMoveWaitFinished = now;
		CompleteTask();
		return true;
	case TASK_SET_TOLERANCE_DISTANCE:
		pNavigator->SetGoalTolerance(data);
		CompleteTask();
		return true;
	case TASK_SET_ROUTE_SEARCH_TIME:
		pNavigator->SetRouteSearchTime(data);
		CompleteTask();
		return true;
	case TASK_WANDER:
	{
		// Data 2400480 unpacks to a minimum of 240 and a maximum of 480. The maximum must stay
		// below 10000, or it spills into the minimum. The data is a float, exact for whole numbers
		// only up to 16777216, so a minimum above 1677 can blur the last digits of the maximum.
		const int packed = static_cast<int>(data);
		if (pNavigator->SetWanderGoal(static_cast<float>(packed / WANDER_DISTANCE_SCALE),
									  static_cast<float>(packed % WANDER_DISTANCE_SCALE)))
			CompleteTask();
		else
			TaskFail(FAIL_NO_REACHABLE_NODE);
		return true;
	}
	case TASK_USE_SMALL_HULL:
		SetHullSizeSmall();
		CompleteTask();
		return true;
	case TASK_FALL_TO_GROUND:
		// Gives the NPC time to land by itself; RunRouteTask probes for ground only after this
		// wait has ended.
		SetWait(FALL_WAIT, 0.0f);
		return true;
	case TASK_RUN_PATH:
		pNavigator->SetMovementActivity(WalkOrRun(this, ACT_RUN));
		// The NPC is about to leave its place, so the memory of being in cover no longer holds.
		// The task completes at once while the movement goes on; a waiting task is what holds the
		// schedule until arrival.
		Forget(AI_MEMORY_INCOVER);
		CompleteTask();
		return true;
	case TASK_WALK_PATH:
	{
		Activity activity = WalkOrRun(this, ACT_WALK);
		// A flying or ballistic NPC uses its fly activity instead, if the model has one.
		if ((GetMoveType() == MOVETYPE_FLY || GetMoveType() == MOVETYPE_BALLISTIC) && HaveSequenceForActivity(ACT_FLY))
			activity = ACT_FLY;
		pNavigator->SetMovementActivity(activity);
		Forget(AI_MEMORY_INCOVER);
		CompleteTask();
		return true;
	}
	case TASK_WALK_PATH_TIMED:
	case TASK_RUN_PATH_TIMED:
		pNavigator->SetMovementActivity(pTask->m_iTask == TASK_WALK_PATH_TIMED ? ACT_WALK : ACT_RUN);
		SetWait(data, 0.0f);
		return true;
	case TASK_WALK_PATH_WITHIN_DIST:
	case TASK_RUN_PATH_WITHIN_DIST:
		pNavigator->SetMovementActivity(pTask->m_iTask == TASK_WALK_PATH_WITHIN_DIST ? ACT_WALK : ACT_RUN);
		pNavigator->SetGoalTolerance(data);
		return true;
	case TASK_WALK_PATH_FOR_UNITS:
	case TASK_RUN_PATH_FOR_UNITS:
		pNavigator->SetMovementActivity(pTask->m_iTask == TASK_WALK_PATH_FOR_UNITS ? ACT_WALK : ACT_RUN);
		// The distance is measured from m_vecLastPosition, which this task does not set;
		// TASK_STORE_LASTPOSITION has to run beforehand.
		return true;
	case TASK_RUN_PATH_FLEE:
		// Compares the straight line to the goal, not the length of the route. With data 100, a
		// goal 80 units away is refused and the NPC is stopped.
		if (pNavigator->IsGoalActive() && (pNavigator->GetGoalPos() - GetAbsOrigin()).Length() < data)
		{
			pNavigator->StopMoving();
			TaskFail("Flee path shorter than task parameter");
		}
		else
			pNavigator->SetMovementActivity(ACT_RUN);
		return true;
	case TASK_STRAFE_PATH:
	{
		Vector right;
		GetVectors(nullptr, &right, nullptr);
		// The sign of the dot product gives the side: positive means the goal lies to the right. A
		// goal straight ahead gives zero and counts as left.
		const bool bRight = DotProduct(pNavigator->GetGoalPos() - GetAbsOrigin(), right) > 0.0f;
		pNavigator->SetMovementActivity(bRight ? ACT_STRAFE_RIGHT : ACT_STRAFE_LEFT);
		CompleteTask();
		return true;
	}
	case TASK_WEAPON_RUN_PATH:
	case TASK_ITEM_RUN_PATH:
		pNavigator->SetMovementActivity(ACT_RUN);
		return true;
	case TASK_STOP_MOVING:
		// An NPC on an active ground route or in a jump cannot be finished here: it is told to
		// stop, and RunRouteTask waits for the result. Otherwise an immediate stop completes at
		// once, and only a gradual one is left to run.
		if ((pNavigator->IsGoalActive() && pNavigator->GetNavType() == NAVTYPE_GROUND) ||
			pNavigator->GetNavType() == NAVTYPE_JUMP)
		{
			if (ai_debug_nav.GetBool())
				AI_DebugOverlayText(this, "[Nav] %s", "Start TASK_STOP_MOVING\n");
			if (data == STOP_GRADUALLY)
			{
				if (ai_debug_nav.GetBool())
					AI_DebugOverlayText(this, "[Nav] %s", "Initiating stopping path\n");
				pNavigator->StopMoving(false);
			}
			else
				pNavigator->ClearGoal();
			// Zeroed so that the pose does not keep the direction of the movement that is being
			// ended.
			SetPoseParameter("move_yaw", 0.0f);
		}
		else if (data == STOP_GRADUALLY)
			pNavigator->StopMoving(false);
		else
		{
			pNavigator->ClearGoal();
			SetIdealActivity(GetStoppedActivity());
			CompleteTask();
		}
		return true;
	case TASK_WAIT_FOR_MOVEMENT:
		// Having a goal and having an active goal are separate states. No goal at all means the
		// movement is over; a goal that is not active yet leaves the task running with the NPC
		// standing in its stopped activity.
		if (pNavigator->GetGoalType() == GOALTYPE_NONE)
		{
			CompleteTask();
			pNavigator->ClearGoal();
		}
		else if (pNavigator->IsGoalActive())
			CheckEnemyReachable();
		else
			SetIdealActivity(GetStoppedActivity());
		return true;
	case TASK_WAIT_FOR_MOVEMENT_STEP:
		if (pNavigator->IsGoalActive() && !IsSequenceFinished())
			CheckEnemyReachable();
		else
			CompleteTask();
		return true;
	default:
		return false;
	}
}

namespace
{
// The wait for the route to end shared by the waiting tasks: done once the
// navigator has no goal (or after data seconds when data is above 0).
void RunWaitForMovement(CAI_BaseNPC *pNPC, const Task_t *pTask, float timeStarted)
{
	CAI_Navigator *pNavigator = pNPC->GetNavigator();
	// The limit counts from the start of the task and cuts off a route still under way: with data
	// 5 the NPC is stopped after five seconds wherever it is. Data 0 sets no limit.
	if (pTask->m_flData > 0.0f && CurrentTime() - timeStarted >= pTask->m_flData)
	{
		pNPC->CompleteTask();
		pNavigator->StopMoving();
		return;
	}
	if (pNavigator->GetGoalType() == GOALTYPE_NONE)
	{
		pNPC->CompleteTask();
		pNavigator->StopMoving();
	}
	else if (pNavigator->IsGoalActive())
		pNPC->CheckEnemyReachable();
	else
		pNPC->SetIdealActivity(pNPC->GetStoppedActivity());
}
} // namespace

// Carries on the tasks that StartRouteTask left running, and returns false for a task it does not
// know. A return of true only says the task was handled; whether it has ended is in the task
// status. The staged tasks put the counter back to 0 in their last stage, so that the count does
// not carry over.
bool CAI_BaseNPC::RunRouteTask(const Task_t *pTask)
{
	const float data = pTask->m_flData;
	CAI_Navigator *pNavigator = GetNavigator();
	const float now = CurrentTime();
	switch (pTask->m_iTask)
	{
	case TASK_GET_PATH_TO_ENEMY_LKP_LOS:
	case TASK_GET_PATH_TO_ENEMY_LOS:
	{
		// The first pass only raises the counter and asks for another run; the goal is set on the
		// second, which gives the route search a pass apart from the line-of-sight search in
		// StartRouteTask.
		if (m_ScheduleState.iTaskInterrupt == 0)
		{
			TaskInterrupt();
			return true;
		}
		m_ScheduleState.iTaskInterrupt = 0;
		CBaseEntity *pEnemy = GetEnemy();
		if (!pEnemy)
		{
			TaskFail(FAIL_NO_ENEMY);
			return true;
		}
		// The enemy is read again because it may have moved or gone since the search. The saved
		// spot stays as it was, but the NPC will face the enemy's newer position on arrival.
		const Vector base = pTask->m_iTask == TASK_GET_PATH_TO_ENEMY_LOS ? pEnemy->GetAbsOrigin() : GetEnemyLKP();
		const Vector target = base + pEnemy->m_vecViewOffset;
		if (SetRouteTaskGoal(
				AI_NavGoal(GOALTYPE_LOCATION, m_vInterruptSavePosition, ACT_RUN, TASK_GOAL_TOLERANCE, 0, nullptr)))
			pNavigator->SetArrivalDirection(target - m_vInterruptSavePosition);
		return true;
	}
	case TASK_WALK_PATH_TIMED:
	case TASK_RUN_PATH_TIMED:
		if (IsWaitFinished() || pNavigator->GetGoalType() == GOALTYPE_NONE)
		{
			CompleteTask();
			pNavigator->StopMoving();
		}
		return true;
	case TASK_WALK_PATH_WITHIN_DIST:
	case TASK_RUN_PATH_WITHIN_DIST:
		if (pNavigator->GetGoalType() == GOALTYPE_NONE ||
			(pNavigator->GetGoalTargetPos() - GetAbsOrigin()).Length() <= data)
		{
			CompleteTask();
			pNavigator->StopMoving();
		}
		return true;
	case TASK_WALK_PATH_FOR_UNITS:
	case TASK_RUN_PATH_FOR_UNITS:
		// Climbing or falling does not count towards the distance. A route that ends early also
		// completes the task, so completion does not prove that the full distance was covered.
		if (pNavigator->GetGoalType() == GOALTYPE_NONE || HorizontalDistance(GetAbsOrigin(), m_vecLastPosition) >= data)
		{
			CompleteTask();
			pNavigator->StopMoving();
		}
		return true;
	case TASK_RUN_PATH_FLEE:
		// Ends when the goal is within the data's distance, not after that much travel: with data
		// 100 and a goal 300 units away, the NPC stops in the last 100 units.
		if (pNavigator->GetGoalType() == GOALTYPE_NONE ||
			(pNavigator->GetGoalTargetPos() - GetAbsOrigin()).Length() <= data)
		{
			CompleteTask();
			pNavigator->StopMoving();
		}
		return true;
	case TASK_WEAPON_RUN_PATH:
	case TASK_ITEM_RUN_PATH:
	{
		// Tested on each run, because the item may be removed or picked up while the NPC is on its
		// way. An owner means somebody else has it, and the task fails instead of running on to an
		// empty spot.
		CBaseEntity *pTarget = GetTarget();
		if (!pTarget)
			TaskFail(FAIL_ITEM_NO_FIND);
		else if (pTarget->GetOwnerEntity())
			TaskFail(FAIL_WEAPON_OWNED);
		else if (pNavigator->GetGoalType() == GOALTYPE_NONE)
		{
			CompleteTask();
			pNavigator->StopMoving();
		}
		return true;
	}
	case TASK_MOVE_TO_TARGET_RANGE:
	{
		CBaseEntity *pTarget = GetTarget();
		if (!pTarget)
		{
			TaskFail(FAIL_NO_TARGET);
			return true;
		}
		if (!pNavigator->IsGoalActive())
		{
			CompleteTask();
			pNavigator->ClearGoal();
			return true;
		}
		const Vector goal = pNavigator->GetGoalPos();
		const Vector target = pTarget->GetAbsOrigin();
		const float vertical = std::fabs(target.z - GetAbsOrigin().z);
		// A target far above or below must not count as reached just because it is close
		// horizontally. With data 100, one 150 units overhead is at distance 150, while one 50 up
		// and 80 across is at 80 and in range.
		float distance = vertical < data ? HorizontalDistance(target, GetAbsOrigin()) : vertical;
		// The route is moved only after the target has drifted more than half the range from the
		// goal, which spares an update for each small step: with data 100, a drift of 40 is
		// ignored and one of 60 is followed.
		if ((target - goal).Length() > 0.5f * data)
		{
			if (!pNavigator->UpdateGoalPosition(target))
			{
				TaskFail(FAIL_NO_ROUTE);
				return true;
			}
			distance = HorizontalDistance(target, GetAbsOrigin());
		}
		if (distance < data)
		{
			CompleteTask();
			pNavigator->StopMoving();
			return true;
		}
		// The movement activity is chosen anew on each run, so the NPC changes between running and
		// walking as the gap changes. In combat it runs at any distance.
		pNavigator->SetMovementActivity(
			distance < TARGET_RANGE_WALK_DISTANCE && m_NPCState != NPC_STATE_COMBAT ? ACT_WALK : ACT_RUN);
		pNavigator->SetArrivalDirection(pTarget);
		return true;
	}
	case TASK_MOVE_AWAY_PATH:
	case TASK_GET_PATH_AWAY_FROM_BEST_SOUND:
	{
		const float yaw = GetLocalAngles().y;
		// The navigator completes the task when it accepts a goal: a goal the
		// NPC then refuses leaves the task running for the next try.
		const int status = m_ScheduleState.fTaskStatus;
		// Tries one direction and keeps the goal only if the NPC itself also approves it. A
		// refused goal is cleared and the task status put back, so the next try starts as if this
		// one had not been made. The data caps the distance argument: with data 20 the backward
		// try passes 20, not 36.
		auto tryMove = [&](float moveYaw, float distance) {
			if (!pNavigator->SetVectorGoal(YawDirection(moveYaw), std::min(distance, data)))
				return false;
			if (IsNavGoalStillValid(pNavigator->GetGoalPos()))
				return true;
			pNavigator->ClearGoal();
			m_ScheduleState.fTaskStatus = status;
			return false;
		};
		// Shared ending for an accepted goal. The sound task judges the straight line to the goal;
		// the other task takes any goal.
		auto moved = [&]() {
			if (pTask->m_iTask == TASK_GET_PATH_AWAY_FROM_BEST_SOUND &&
				(pNavigator->GetGoalPos() - GetAbsOrigin()).Length() < SOUND_AWAY_MIN_PATH)
				TaskFail("Path away from best sound too short!\n");
			else
				CompleteTask();
		};
		switch (m_ScheduleState.iTaskInterrupt)
		{
		case 0:
			// The second direction is tried only when the first is refused. Searching two
			// directions per stage spreads the work over several runs.
			if (tryMove(yaw + MOVE_AWAY_BACK_YAW, MOVE_AWAY_BACK) || tryMove(yaw + MOVE_AWAY_SIDE_YAW, MOVE_AWAY_SIDE))
			{
				moved();
				return true;
			}
			TaskInterrupt();
			return true;
		case 1:
		{
			const float back = NormalizeAnglePositive(yaw + MOVE_AWAY_BACK_YAW);
			// Rounds the backward yaw to the nearest quarter turn. A yaw of 30 gives 210 and so
			// 180; a yaw of 170 gives 350, which rounds to 360 and is wrapped to 0 by fmod.
			const float cardinal = std::fmod(std::round(back / 90.0f) * 90.0f, 360.0f);
			if (tryMove(yaw + MOVE_AWAY_OTHER_SIDE_YAW, MOVE_AWAY_SIDE) || tryMove(cardinal, MOVE_AWAY_CARDINAL))
			{
				moved();
				return true;
			}
			TaskInterrupt();
			return true;
		}
		default:
		{
			// Last stage: the counter is cleared first, so each way out of this branch leaves it
			// at 0.
			m_ScheduleState.iTaskInterrupt = 0;
			Vector cover;
			if (GetTacticalServices()->FindCoverNode(GetAbsOrigin(), EyePosition(), 0.0f, CoverRadius(), &cover) &&
				pNavigator->SetGoal(AI_NavGoal(GOALTYPE_LOCATION, cover, ACT_INVALID, TASK_GOAL_TOLERANCE, 0, nullptr)) &&
				IsNavGoalStillValid(pNavigator->GetGoalPos()))
			{
				// Only this fallback sets a move wait; the short side and back steps do not.
				m_flMoveWaitFinished = now + MOVE_AWAY_NODE_WAIT;
				moved();
				return true;
			}
			// SetGoal may have completed the task before the NPC refused the goal, so the earlier
			// status is restored before the failure is reported.
			m_ScheduleState.fTaskStatus = status;
			TaskFail(FAIL_NO_ROUTE);
			return true;
		}
		}
	}
	case TASK_FIND_COVER_FROM_BEST_SOUND:
	{
		if (m_ScheduleState.iTaskInterrupt == 0)
		{
			CSound *pSound = GetBestSound();
			if (!pSound || !FindCoverFromSound(pSound, &m_vInterruptSavePosition))
			{
				TaskFail(FAIL_NO_COVER);
				return true;
			}
			// The old route is dropped once cover is known, so the NPC does not keep following it
			// while the second stage is pending.
			pNavigator->ClearGoal();
			TaskInterrupt();
			return true;
		}
		m_ScheduleState.iTaskInterrupt = 0;
		// Fetched again, since the sound may have ended between the stages; the cover spot is
		// already saved and still used. A sound of volume 200 gives a tolerance of 100, and
		// without one the tolerance is 10.
		CSound *pSound = GetBestSound();
		const float tolerance = pSound ? 0.5f * static_cast<float>(pSound->m_iVolume) : TASK_GOAL_TOLERANCE;
		if (SetRouteTaskGoal(AI_NavGoal(GOALTYPE_LOCATION, m_vInterruptSavePosition, ACT_INVALID, tolerance,
										SOUND_COVER_GOAL_FLAGS, nullptr)))
			m_flMoveWaitFinished = now + data;
		return true;
	}
	case TASK_STOP_MOVING:
		if (data == STOP_GRADUALLY)
		{
			// The data is 1 here, and the shared wait reads it as a time limit too, so a gradual
			// stop ends one second after the task began at the latest.
			RunWaitForMovement(this, pTask, m_ScheduleState.timeCurTaskStarted);
			if (TaskIsComplete() && ai_debug_nav.GetBool())
				AI_DebugOverlayText(this, "[Nav] %s", "TASK_STOP_MOVING Complete\n");
			return true;
		}
		// A jump cannot be broken off in the air, so the task waits for the landing. Hardly any
		// speed without ground contact means the NPC hangs on something, and the task fails
		// instead of waiting for a landing.
		if (pNavigator->GetNavType() == NAVTYPE_JUMP)
		{
			if (GetFlags() & FL_GROUNDED)
			{
				if (ai_debug_nav.GetBool())
					AI_DebugOverlayText(this, "[Nav] %s", "Jump landed\n");
				CompleteTask();
			}
			else if (GetSmoothedVelocity().Length() <= JUMP_STUCK_SPEED)
			{
				if (ai_debug_nav.GetBool())
					AI_DebugOverlayText(this, "[Nav] %s", "Jump stuck\n");
				TaskFail(FAIL_STUCK_ONTOP);
			}
			return true;
		}
		if (pNavigator->GetNavType() != NAVTYPE_FLY)
		{
			SetIdealActivity(GetStoppedActivity());
			CompleteTask();
		}
		return true;
	case TASK_WAIT_FOR_MOVEMENT:
	case TASK_WAIT_FOR_MOVEMENT_STEP:
		RunWaitForMovement(this, pTask, m_ScheduleState.timeCurTaskStarted);
		return true;
	case TASK_FALL_TO_GROUND:
	{
		if (GetFlags() & FL_GROUNDED)
		{
			CompleteTask();
			return true;
		}
		if (!IsWaitFinished())
			return true;
		const Vector origin = GetAbsOrigin();
		// The hull is shrunk on every side so that walls it merely touches do not count as hits.
		// Its underside is thereby 0.1 higher, and the trace carries it from 0.2 above the real
		// underside to 0.1 below it.
		const Vector shrink(FALL_HULL_SHRINK, FALL_HULL_SHRINK, FALL_HULL_SHRINK);
		traceresult_t trace;
		UTIL_TraceHull(origin + Vector(0.0f, 0.0f, FALL_TRACE_UP), origin - Vector(0.0f, 0.0f, FALL_TRACE_DOWN),
					   CollisionProp()->OBBMins() + shrink, CollisionProp()->OBBMaxs() - shrink, MASK_NPC_MOVE, this,
					   GetCollisionGroup(), &trace);
		// Something directly underneath is taken as ground even though the grounded flag was not
		// set, which frees an NPC resting on an edge or object. If nothing is hit, it waits again
		// before the next probe.
		if (trace.m_pEntity)
		{
			SetGroundEntity(trace.m_pEntity);
			CompleteTask();
		}
		else
			SetWait(FALL_WAIT, 0.0f);
		return true;
	}
	case TASK_GET_PATH_TO_RANDOM_NODE:
	case TASK_WANDER:
		// StartRouteTask has already completed or failed these, so there is nothing left to run.
		return true;
	default:
		return false;
	}
}
