// The NPC base's spatial questions: whether it still stands on something,
// when it may take its normal hull back, whether a dead body lies flat, how
// far it sees along a direction, how it deals with a prop door across its
// route, and when a moving player may pass through it.
#include "dlls/ai/ai_basenpc.h"

#include "dlls/ai/ai_npcdoor.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/navigation/ai_path.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracefilters.h"
#include "dlls/entities/util/tracemasks.h"
#include "dlls/entities/util/traces.h"
#include "dlls/physics/penetration/physicssolvers.h"
#include "game_shared/collision/collisiongroups.h"
#include "interfaces/contents.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <cfloat>

namespace
{
// The ground check runs this often; sooner again while a light object is
// being pushed out of the NPC.
constexpr float GROUND_CHECK_INTERVAL = 0.5f;
constexpr float GROUND_CHECK_PENETRATING_INTERVAL = 0.1f;
// The sweep of the ground check: from a hair above the origin to a little below it.
constexpr float GROUND_CHECK_LIFT = 0.1f;
constexpr float GROUND_CHECK_DROP = 4.0f;
constexpr float GROUND_CHECK_TOP_TRIM = 0.2f;
// Physics objects lighter than this stuck in the NPC get a solver.
constexpr float GROUND_CHECK_MAX_MASS = 500.0f;
constexpr float GROUND_CHECK_SOLVER_TIME = 0.25f;
// The script state of an NPC waiting for its scripted sequence to start.
constexpr int SCRIPT_STATE_WAITING = 1;
// The normal hull is taken back when it fits this far above the origin.
constexpr float HULL_RESTORE_LIFT = 1.0f;
// A dead body's corners are dropped this far to the floor, which is found
// with the NPC-solid contents less characters.
constexpr float FLAT_BOX_DROP = 100.0f;
constexpr unsigned int MASK_FLOOR = MASK_NPC_MOVE & ~CONTENTS_CREATURE;
static_assert(MASK_FLOOR == 0x2400B);
// How far the NPC looks for an obstacle.
constexpr float OBSTACLE_PROBE_DISTANCE = 16384.0f;
// A prop door is dealt with once it lies within a quarter of the hull's width past the step.
constexpr float DOOR_NEAR_HULL_SHARE = 0.25f;
// The capabilities of NPCs that open doors.
constexpr int AI_CAP_DOORS_GROUP = 0x400 | 0x800;
// The detour to a door's opening position: a door waypoint that is never
// simplified away, built on the ground past other NPCs, ending where it is.
constexpr int DOOR_DETOUR_WAYPOINT_FLAGS = WPFLAG_DOOR | WPFLAG_NO_SIMPLIFY;
constexpr int DOOR_DETOUR_BUILD_FLAGS = BUILD_GROUND | BUILD_IGNORE_NPCS;
constexpr int DOOR_DETOUR_NODE = -1;
// What the local navigator is told of a move: go on, or the route changed.
constexpr int MOVE_GO_ON = 0;
constexpr int MOVE_ROUTE_CHANGED = 1;

// Hits players other than the NPC, and nothing else (never a static prop).
class CTraceFilterPlayerAvoidance : public CTraceFilter
{
public:
	explicit CTraceFilterPlayerAvoidance(const CBaseEntity *pNPC) : m_pNPC(pNPC) {}
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int) override
	{
		CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
		return pEntity && pEntity != m_pNPC && pEntity->IsPlayer();
	}

private:
	const CBaseEntity *m_pNPC;
};
} // namespace

void CAI_BaseNPC::CheckOnGround()
{
	CBaseEntity *pCine = m_hCine.Get();
	if (IsCurSchedule(SCHED_WAIT_FOR_SCRIPT, true) || IsCurSchedule(SCHED_WAIT_FOR_SCRIPT, false) ||
		(pCine && m_scriptState == SCRIPT_STATE_WAITING))
	{
		ClearCondition(COND_FLOATING_OFF_GROUND);
		return;
	}
	const bool bOnGroundNav = !m_pNavigator || m_pNavigator->GetNavType() == NAVTYPE_GROUND;
	if (HasCondition(COND_FLOATING_OFF_GROUND))
	{
		if (GetMoveParent() || (GetFlags() & FL_GROUNDED) || !bOnGroundNav)
			ClearCondition(COND_FLOATING_OFF_GROUND);
		return;
	}
	if (GetMoveParent() || !bOnGroundNav || GetMoveType() == MOVETYPE_QPHYSICS || GetMoveType() == MOVETYPE_NONE ||
		!m_CheckOnGroundTimer.Expired())
		return;
	m_CheckOnGroundTimer.Set(GROUND_CHECK_INTERVAL);
	const Vector mins = CollisionProp()->OBBMins();
	Vector maxs = CollisionProp()->OBBMaxs();
	if (mins == maxs)
		return;
	maxs.z -= GROUND_CHECK_TOP_TRIM;
	const Vector origin = GetAbsOrigin();
	traceresult_t trace;
	const Vector start(origin.x, origin.y, origin.z + GROUND_CHECK_LIFT);
	const Vector end(origin.x, origin.y, origin.z - GROUND_CHECK_DROP);
	if (m_pMoveProbe)
		m_pMoveProbe->TraceHullNav(start, end, mins, maxs, MASK_NPC_MOVE, &trace);
	else
		UTIL_TraceHull(start, end, mins, maxs, MASK_NPC_MOVE, this, GetCollisionGroup(), &trace);
	if (trace.m_flFraction >= 1.0f)
	{
		SetCondition(COND_FLOATING_OFF_GROUND);
		SetGroundEntity(nullptr);
		return;
	}
	CBaseEntity *pHit = trace.m_pEntity;
	if (trace.m_bStartSolid && pHit && pHit->GetMoveType() == MOVETYPE_QPHYSICS)
	{
		IPhysicsObject *pObject = pHit->GetPhysicsObject();
		if (pObject && pObject->GetMass() < GROUND_CHECK_MAX_MASS)
		{
			m_CheckOnGroundTimer.Set(GROUND_CHECK_PENETRATING_INTERVAL);
			NPCPhysics_CreateSolver(this, pHit, true, GROUND_CHECK_SOLVER_TIME);
			if (GetPhysicsObject())
				m_bCheckContacts = true;
		}
	}
	if (pHit && pHit != GetGroundEntity())
		SetGroundEntity(pHit);
}

void CAI_BaseNPC::TryRestoreNormalHull()
{
	// An NPC giving way keeps its small hull until the schedule ends.
	if (!m_fIsUsingSmallHull || GetCurSchedule() == SCHED_NONE || IsCurSchedule(SCHED_GIVE_WAY, false))
		return;
	traceresult_t trace;
	const Vector origin = GetAbsOrigin();
	UTIL_TraceHull(origin, origin + Vector(0.0f, 0.0f, HULL_RESTORE_LIFT), AI_HullMins(GetHullType()),
				   AI_HullMaxs(GetHullType()), MASK_MOVE_SOLID, this, GetCollisionGroup(), &trace);
	if (!trace.m_bStartSolid && trace.m_flFraction >= 1.0f)
		RestoreNormalHull(true);
}

bool CAI_BaseNPC::IsBoxFlatOnGround()
{
	const Vector mins = CollisionProp()->OBBMins();
	const Vector maxs = CollisionProp()->OBBMaxs();
	const float halfX = 0.5f * (maxs.x - mins.x);
	const float halfY = 0.5f * (maxs.y - mins.y);
	const Vector origin = GetAbsOrigin();
	const Vector corners[] = {{halfX, halfY, 0.0f}, {-halfX, -halfY, 0.0f}, {-halfX, halfY, 0.0f}, {halfX, -halfY, 0.0f}};
	float lastDrop = FLT_MAX;
	for (const Vector &corner : corners)
	{
		const Vector start = origin + corner;
		traceresult_t trace;
		UTIL_TraceLine(start, start - Vector(0.0f, 0.0f, FLAT_BOX_DROP), MASK_FLOOR, this, GetCollisionGroup(),
					   &trace);
		const float drop = (trace.m_vecEndPos - start).Length();
		if (drop > lastDrop)
			return false;
		lastDrop = drop;
	}
	return true;
}

float CAI_BaseNPC::DistanceToObstacle(const Vector &direction, float height)
{
	Vector along = direction;
	if (along == Vector(0.0f, 0.0f, 0.0f))
		AnglesToVectors(EyeAngles(), &along, nullptr, nullptr);
	VectorNormalize(along);
	const Vector origin = GetAbsOrigin();
	const Vector start(origin.x, origin.y, height == FLT_MAX ? EyePosition().z : height);
	traceresult_t trace;
	UTIL_TraceLine(start, start + along * OBSTACLE_PROBE_DISTANCE, MASK_SIGHT_BLOCKING, this, GetCollisionGroup(),
				   &trace);
	return (trace.m_vecEndPos - start).Length();
}

bool CAI_BaseNPC::OnObstructionPreSteer(LocalMoveGoal &goal, CBaseEntity *pDoorEntity, float clearDistance,
										int *pResult)
{
	auto *pDoor = dynamic_cast<INPCOpenableDoor *>(pDoorEntity);
	if (!pDoor)
		return false;
	if ((goal.flags & LOCALMOVE_TARGET_IS_GOAL) && goal.maxDistance < clearDistance)
		return false;
	if (goal.maxDistance + DOOR_NEAR_HULL_SHARE * AI_HullWidth(GetHullType()) < clearDistance)
		return false;
	if (pDoorEntity == m_hOpeningDoor.Get())
	{
		if (pDoor->IsNPCOpening(this))
		{
			goal.maxDistance = clearDistance;
			*pResult = MOVE_GO_ON;
			return true;
		}
		m_hOpeningDoor = nullptr;
	}
	if (!(GetCapabilities() & AI_CAP_DOORS_GROUP) || pDoor->IsDoorLocked() ||
		!(pDoor->IsDoorClosed() || pDoor->IsDoorClosing()) || !m_pPathfinder || !m_pNavigator)
		return false;
	opendata_t openData;
	pDoor->GetNPCOpenPosition(this, openData);
	AI_Waypoint_t *pRoute = m_pPathfinder->BuildDirectRoute(GetLocalOrigin(), openData.vecStandPos, pDoorEntity,
															 DOOR_DETOUR_WAYPOINT_FLAGS, DOOR_DETOUR_NODE,
															 DOOR_DETOUR_BUILD_FLAGS, 0.0f);
	if (!pRoute)
		return false;
	pRoute->m_hData = pDoorEntity;
	m_pNavigator->GetPath()->PrependWaypoints(pRoute);
	m_hOpeningDoor = pDoorEntity;
	goal.maxDistance = clearDistance;
	*pResult = MOVE_ROUTE_CHANGED;
	return true;
}

void CAI_BaseNPC::OnDoorFullyOpen(CBaseEntity *)
{
	m_hOpeningDoor = nullptr;
}

bool CAI_BaseNPC::ShouldCollide(int collisionGroup, int contentsMask) const
{
	if ((collisionGroup == COLGROUP_PLAYER || collisionGroup == COLGROUP_PLAYER_MOVE) && m_bPerformAvoidance)
	{
		CTraceFilterPlayerAvoidance filter(this);
		traceresult_t trace;
		UTIL_TraceHullFiltered(GetAbsOrigin(), GetAbsOrigin(), CollisionProp()->OBBMins(), CollisionProp()->OBBMaxs(),
							   MASK_MOVE_SOLID, &filter, &trace);
		return !(trace.m_pEntity && trace.m_pEntity->IsPlayer());
	}
	return BaseClass::ShouldCollide(collisionGroup, contentsMask);
}
