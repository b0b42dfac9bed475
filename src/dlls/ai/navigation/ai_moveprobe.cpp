// The move probe's traces, floor points, stand checks, the navigation-type
// dispatch and the NPC services it forwards to.
#include "dlls/ai/navigation/ai_moveprobe.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_navigator.h"
#include "dlls/ai/navigation/ai_pathfinder.h"
#include "dlls/ai/navigation/ai_tracefilternav.h"
#include "dlls/ai/navigation/ai_waypoint.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/ienginetraceserver.h"
#include "ostrum1/convar/convar.h"

#include <cmath>

namespace
{
// NPC spawn flag: one trace of the central footprint is enough to stand.
constexpr int PROBE_SF_NPC_STAND_ON_CENTRE = 0x10;
// The NPC's debug-overlay bit that, with "ai_moveprobe_debug", draws its walks.
constexpr int PROBE_OVERLAY_MOVE_PROBE = 0x1000;
// How far below a position the floor points look.
constexpr float PROBE_FLOOR_SEARCH_DEPTH = -720.0f;
// A quick line check that gets less far than this fails the move.
constexpr float PROBE_QUICK_CHECK_FRACTION = 0.99f;
// Stand sweeps start this far above the position, so a box resting exactly on the floor does not
// begin in contact with it.
constexpr float PROBE_STAND_TRACE_LIFT = 0.1f;
constexpr float PROBE_STEP_DOWN_TO_PLAYER = 10.0f;
constexpr float PROBE_STEP_DOWN_TO_ENTITY = 2.6f;

// Traces the probe's filter accepts and, for entities, only those of the list
// (world geometry and static props are always traced).
class CTraceFilterListed : public CTraceFilterNav
{
public:
	// The list is held by reference and not copied, so it must outlive the filter; TraceHullNav
	// keeps the filter on its own stack for a single trace.
	CTraceFilterListed(const CTraceListData &list, CAI_BaseNPC *pProber, bool bIgnoreTransients,
					   string_t iszBrushClassName, int collisionGroup)
		: CTraceFilterNav(pProber, bIgnoreTransients, iszBrushClassName, collisionGroup), m_List(list)
	{
	}
	bool ShouldHitEntity(IHandleEntity *pHandleEntity, int contentsMask) override
	{
		CBaseEntity *pEntity = UTIL_EntityFromHandle(pHandleEntity);
		// The list can only narrow what is hit: a listed entity still has to pass the base filter
		// below. A handle that yields no entity skips this test.
		if (pEntity && pEntity->entindex() != 0 && !m_List.Contains(pEntity))
			return false;
		return CTraceFilterNav::ShouldHitEntity(pHandleEntity, contentsMask);
	}

private:
	const CTraceListData &m_List;
};

// A fraction of 1 means the sweep ran its whole length without finding ground. The entity is
// tested before CanStandOn, which therefore gets no null surface from here.
bool HitsStandableGround(const CAI_MoveProbe &probe, const traceresult_t &trace)
{
	return trace.m_flFraction != 1.0f && trace.m_pEntity && probe.CanStandOn(trace.m_pEntity);
}
} // namespace

// Only the transient flag is described. The brush class name is set again by the constructor, and
// a new probe starts with an empty trace list and a zero count.
DATADESC_BEGIN_ROOT(CAI_MoveProbe)
	DATADESC_MEMBER(m_bIgnoreTransientEntities, FIELD_BOOLEAN),
DATADESC_END(CAI_MoveProbe)

CAI_MoveProbe::CAI_MoveProbe(CAI_BaseNPC *pOuter)
	: CAI_Component(pOuter), m_iszBrushClassName(AllocPooledString("func_brush"))
{
}

// The NPC test comes first, and a null blocker counts as the world, so a caller may pass a trace's
// entity without checking it.
int CAI_MoveProbe::BlockedOutcomeFor(CBaseEntity *pBlocker)
{
	if (pBlocker && pBlocker->IsNPC())
		return PROBE_BLOCKED_NPC;
	if (!pBlocker || pBlocker->entindex() == 0)
		return PROBE_BLOCKED_WORLD;
	return PROBE_BLOCKED_ENTITY;
}

// Height is dropped for ground moves: 30 units across and 40 up measures 30 on the ground and 50
// for the other types. Ground distances must be compared only with other ground distances.
float MoveDistance(int navType, const Vector &from, const Vector &to)
{
	if (navType == NAVTYPE_GROUND)
		return std::hypot(to.x - from.x, to.y - from.y);
	return (to - from).Length();
}

void MoveDirection(int navType, const Vector &from, const Vector &to, Vector *pResult)
{
	Vector direction = to - from;
	if (navType == NAVTYPE_GROUND)
		direction.z = 0.0f;
	// The length is taken after z is cleared, so a purely vertical ground move gives the zero
	// vector instead of a division by zero.
	const float length = direction.Length();
	*pResult = length > 0.0f ? direction * (1.0f / length) : Vector(0.0f, 0.0f, 0.0f);
}

float CAI_MoveProbe::StepHeight() const
{
	return GetOuter()->StepHeight();
}

// The factor scales the step height in FloorPointStepped and in both stand checks. It is read from
// the navigator's current goal on each call, so the same position can get a different answer once
// the goal changes.
float CAI_MoveProbe::StepDownFactor() const
{
	CAI_Navigator *pNavigator = GetOuter()->GetNavigator();
	CBaseEntity *pGoal = pNavigator ? pNavigator->GetGoalTarget() : nullptr;
	if (!pGoal)
		return 1.0f;
	return pGoal->IsPlayer() ? PROBE_STEP_DOWN_TO_PLAYER : PROBE_STEP_DOWN_TO_ENTITY;
}

bool CAI_MoveProbe::CanStandOn(CBaseEntity *pSurface) const
{
	return GetOuter()->CanStandOnEntity(pSurface);
}

bool CAI_MoveProbe::IsJumpLegal(const Vector &start, const Vector &apex, const Vector &end) const
{
	return GetOuter()->IsJumpLegal(start, apex, end);
}

// Line traces do not consult the gathered trace list; only TraceHullNav does. Without
// bUseCollisionGroup the filter works with group 0 instead of the NPC's own.
void CAI_MoveProbe::TraceLineNav(const Vector &start, const Vector &end, unsigned int mask, bool bUseCollisionGroup,
								 traceresult_t *pTrace) const
{
	CAI_BaseNPC *pNPC = GetOuter();
	CTraceFilterNav filter(pNPC, m_bIgnoreTransientEntities, m_iszBrushClassName,
						   bUseCollisionGroup ? pNPC->GetCollisionGroup() : 0);
	UTIL_TraceLineFiltered(start, end, mask, &filter, pTrace);
}

void CAI_MoveProbe::TraceHullNav(const Vector &start, const Vector &end, const Vector &mins, const Vector &maxs,
								 unsigned int mask, traceresult_t *pTrace) const
{
	CAI_BaseNPC *pNPC = GetOuter();
	// An empty list means no restriction, not that nothing can be hit, so the plain filter is
	// used.
	if (m_TraceList.IsEmpty())
	{
		CTraceFilterNav filter(pNPC, m_bIgnoreTransientEntities, m_iszBrushClassName, pNPC->GetCollisionGroup());
		UTIL_TraceHullFiltered(start, end, mins, maxs, mask, &filter, pTrace);
		return;
	}
	CTraceFilterListed filter(m_TraceList, pNPC, m_bIgnoreTransientEntities, m_iszBrushClassName,
							  pNPC->GetCollisionGroup());
	UTIL_TraceHullFiltered(start, end, mins, maxs, mask, &filter, pTrace);
}

void CAI_MoveProbe::TraceHullOwnBox(const Vector &start, const Vector &end, unsigned int mask,
									traceresult_t *pTrace) const
{
	const CCollisionProperty *pCollision = GetOuter()->CollisionProp();
	TraceHullNav(start, end, pCollision->OBBMins(), pCollision->OBBMaxs(), mask, pTrace);
}

// The box has no height, so only its bottom face is swept and low ceilings matter only where the
// sweep begins. With an epsilon of 0.0625 and a start offset of 18, a position at z 0 is searched
// from 18.0625 downwards.
bool CAI_MoveProbe::FloorPoint(const Vector &position, unsigned int mask, float startOffset, float endOffset,
							   Vector *pResult) const
{
	CAI_BaseNPC *pNPC = GetOuter();
	const Vector &mins = pNPC->CollisionProp()->OBBMins();
	const Vector flatMaxs(pNPC->CollisionProp()->OBBMaxs().x, pNPC->CollisionProp()->OBBMaxs().y, mins.z);
	const float epsilon = AI_MoveHeightEpsilon();
	const Vector end(position.x, position.y, position.z + endOffset);
	traceresult_t trace;
	TraceHullNav(Vector(position.x, position.y, position.z + epsilon + startOffset), end, mins, flatMaxs, mask,
				 &trace);
	bool bOwnSpot = false;
	// The raised start may lie inside something above the position, so the search is repeated from
	// just over the position itself.
	if (trace.m_bStartSolid)
	{
		// The NPC standing in a physics object or another NPC still has its own spot.
		CBaseEntity *pHit = trace.m_pEntity;
		// Only a position within 0.1 of the NPC's origin counts as its own spot; anywhere else, a
		// physics object or NPC in the way gets no exception.
		if (pHit && (pHit->GetMoveType() == MOVETYPE_QPHYSICS || pHit->IsNPC()) &&
			(position - pNPC->GetAbsOrigin()).Length() < 0.1f)
			bOwnSpot = true;
		TraceHullNav(Vector(position.x, position.y, position.z + epsilon), end, mins, flatMaxs, mask, &trace);
	}
	// A sweep that is solid throughout gives no floor. On the NPC's own spot, a retry that still
	// starts solid is not used either; the position itself is then returned as the floor, with
	// true.
	if (trace.m_flFraction != 1.0f && !trace.m_bAllSolid && !(bOwnSpot && trace.m_bStartSolid))
	{
		*pResult = trace.m_vecEndPos;
		return true;
	}
	*pResult = position;
	return bOwnSpot;
}

bool CAI_MoveProbe::FloorPointStepped(const Vector &position, unsigned int mask, Vector *pResult) const
{
	return FloorPointStepped(position, mask, 0.0f, pResult);
}

bool CAI_MoveProbe::FloorPointStepped(const Vector &position, unsigned int mask, float extraUp,
									  Vector *pResult) const
{
	// The step-down factor raises the start of the search, not its depth. A step height of 18
	// starts it 18 above the position, or 180 above while the goal is a player.
	return FloorPoint(position, mask, StepHeight() * StepDownFactor() + extraUp, PROBE_FLOOR_SEARCH_DEPTH, pResult);
}

// Each quarter is swept from just above the position to a scaled step height below it. One
// diagonal pair with standable ground under both quarters is enough, so an NPC may stand with part
// of its footprint over an edge.
bool CAI_MoveProbe::CheckStandPosition(const Vector &position, unsigned int mask) const
{
	CAI_BaseNPC *pNPC = GetOuter();
	// Both the console variable and the NPC's capability are needed to skip the traces.
	if (test_nav_opt.GetBool() && (pNPC->GetCapabilities() & CAI_BaseNPC::AI_CAP_SKIP_NAV_GROUND_CHECK))
		return true;
	const Vector start(position.x, position.y, position.z + PROBE_STAND_TRACE_LIFT);
	const Vector end(position.x, position.y, position.z - StepHeight() * StepDownFactor());
	Vector mins = pNPC->CollisionProp()->OBBMins();
	Vector maxs = pNPC->CollisionProp()->OBBMaxs();
	if (maxs == Vector(0.0f, 0.0f, 0.0f) && mins == maxs)
	{
		// No collision box yet: the hull's footprint.
		mins = AI_HullMins(pNPC->GetHullType());
		maxs = AI_HullMaxs(pNPC->GetHullType());
	}
	// The central half of the footprint, flat at its bottom.
	Vector low = mins * 0.75f + maxs * 0.25f;
	// For a box from -16 to 16 this gives -8 to 8, and the quarters split at the origin are 8
	// units on a side.
	Vector high = mins * 0.25f + maxs * 0.75f;
	low.z = high.z = mins.z;
	traceresult_t trace;
	if (pNPC->HasSpawnFlags(PROBE_SF_NPC_STAND_ON_CENTRE))
	{
		TraceHullNav(start, end, low, high, mask, &trace);
		return HitsStandableGround(*this, trace);
	}
	const Vector lowerLeft[2] = {low, Vector(0.0f, 0.0f, low.z)};
	const Vector upperRight[2] = {Vector(0.0f, 0.0f, low.z), high};
	const Vector upperLeft[2] = {Vector(low.x, 0.0f, low.z), Vector(0.0f, high.y, low.z)};
	const Vector lowerRight[2] = {Vector(0.0f, low.y, low.z), Vector(high.x, 0.0f, low.z)};
	// Each pair holds opposite corners: ground under two neighbouring quarters alone, as on a
	// ledge along one side, does not pass.
	const Vector *pairs[2][2] = {{lowerLeft, upperRight}, {upperLeft, lowerRight}};
	for (const auto &pair : pairs)
	{
		TraceHullNav(start, end, pair[0][0], pair[0][1], mask, &trace);
		if (!HitsStandableGround(*this, trace))
			continue;
		CBaseEntity *pFirst = trace.m_pEntity;
		TraceHullNav(start, end, pair[1][0], pair[1][1], mask, &trace);
		// The same entity under both quarters has already passed CanStandOn, so the NPC is asked
		// again only when a different one was hit.
		if (trace.m_flFraction != 1.0f && (trace.m_pEntity == pFirst || HitsStandableGround(*this, trace)))
			return true;
	}
	return false;
}

// The central half must find standable ground first, then the four quarters of the full box are
// swept. This uses the collision box as it is, without the hull fallback of CheckStandPosition.
bool CAI_MoveProbe::CheckStandFootprint(const Vector &position, unsigned int mask) const
{
	CAI_BaseNPC *pNPC = GetOuter();
	const Vector start(position.x, position.y, position.z + PROBE_STAND_TRACE_LIFT);
	// The lift is added at both ends, so the sweep is exactly the scaled step height long and a
	// trace fraction is the share of that height dropped.
	const Vector end(position.x, position.y, position.z + PROBE_STAND_TRACE_LIFT - StepHeight() * StepDownFactor());
	const Vector &mins = pNPC->CollisionProp()->OBBMins();
	const Vector &maxs = pNPC->CollisionProp()->OBBMaxs();
	Vector low = mins * 0.75f + maxs * 0.25f;
	Vector high = mins * 0.25f + maxs * 0.75f;
	low.z = high.z = mins.z;
	traceresult_t trace;
	TraceHullNav(start, end, low, high, mask, &trace);
	if (!HitsStandableGround(*this, trace))
		return false;
	// The spawn flag skips the quarters but not the central check above.
	if (pNPC->HasSpawnFlags(PROBE_SF_NPC_STAND_ON_CENTRE))
		return true;
	const float z = mins.z;
	const Vector quarters[4][2] = {
		{Vector(mins.x, mins.y, z), Vector(0.0f, 0.0f, z)},
		{Vector(0.0f, mins.y, z), Vector(maxs.x, 0.0f, z)},
		{Vector(0.0f, 0.0f, z), Vector(maxs.x, maxs.y, z)},
		{Vector(mins.x, 0.0f, z), Vector(0.0f, maxs.y, z)},
	};
	float fractionSum = 0.0f;
	bool bMissedOne = false;
	for (const auto &quarter : quarters)
	{
		TraceHullNav(start, end, quarter[0], quarter[1], mask, &trace);
		// A quarter that finds no ground adds a full 1.0, so one miss leaves the others less room.
		// A miss followed by hits at 0.5 and 0.6 sums to 2.1 and fails, although each hit is
		// standable; this rejects ground that falls away under much of the footprint.
		fractionSum += trace.m_flFraction;
		if (!HitsStandableGround(*this, trace))
		{
			if (bMissedOne)
				return false;
			bMissedOne = true;
		}
		else if (fractionSum > 2.0f)
			return false;
	}
	return true;
}

// Clears the result, then hands the move to the test for its type. Only the ground case translates
// the PROBEMOVE flags; the other types ignore them and standCheckPercent.
bool CAI_MoveProbe::ProbeMove(int navType, const Vector &start, const Vector &end, unsigned int mask,
							  CBaseEntity *pTarget, float standCheckPercent, int flags, MoveProbeResult *pResult)
{
	++m_nProbeMoveCount;
	MoveProbeResult scratch;
	// With no result wanted, a local one takes its place, so the code below can write without null
	// checks.
	MoveProbeResult &result = pResult ? *pResult : scratch;
	result = MoveProbeResult();
	result.totalDistance = MoveDistance(navType, start, end);
	result.endPoint = start;
	switch (navType)
	{
	case NAVTYPE_GROUND:
	{
		CAI_BaseNPC *pNPC = GetOuter();
		int walkFlags = 0;
		// This flag has two effects in ProbeGroundMove: the goal is not dropped to its floor, and
		// the walk does not compare its final height.
		if (flags & PROBEMOVE_KEEP_GOAL)
			walkFlags |= GROUNDWALK_NO_HEIGHT_CHECK;
		if ((flags & PROBEMOVE_DRAW) ||
			(ai_moveprobe_debug.GetBool() && (pNPC->m_debugOverlays & PROBE_OVERLAY_MOVE_PROBE)))
			walkFlags |= GROUNDWALK_DRAW;
		// Set before the line check, so that trace passes through players and NPCs as well.
		if (flags & PROBEMOVE_IGNORE_TRANSIENTS)
			m_bIgnoreTransientEntities = true;
		bool bQuickFailed = false;
		if (flags & PROBEMOVE_QUICK_LINE_CHECK)
		{
			traceresult_t trace;
			TraceLineNav(pNPC->EyePosition(), end, mask, true, &trace);
			// On a 500-unit line, a hit 5 or more units before the goal fails the move without
			// walking it. The world is named as blocker whatever was hit, and the end point stays
			// at the start.
			if (trace.m_flFraction <= PROBE_QUICK_CHECK_FRACTION)
			{
				result.outcome = PROBE_BLOCKED_WORLD;
				result.blocker = GetWorldEntity();
				result.remainingDistance = MoveDistance(NAVTYPE_GROUND, start, end);
				bQuickFailed = true;
			}
		}
		if (!bQuickFailed)
			ProbeGroundMove(start, end, mask, pTarget, walkFlags, standCheckPercent, &result);
		// Reached after a failed quick check too, so the flag never outlasts the probe that asked
		// for it.
		m_bIgnoreTransientEntities = false;
		break;
	}
	case NAVTYPE_JUMP:
		ProbeJumpMove(start, end, mask, pTarget, &result);
		break;
	case NAVTYPE_FLY:
		ProbeFlyMove(start, end, mask, pTarget, &result);
		break;
	case NAVTYPE_CLIMB:
		ProbeClimbMove(start, end, pTarget, &result);
		break;
	default:
		result.outcome = PROBE_ILLEGAL;
		result.remainingDistance = result.totalDistance;
		break;
	}
	return result.IsOk();
}

// Drops both ends to the floor, walks between them, then turns a stop at the target into success.
bool CAI_MoveProbe::ProbeGroundMove(const Vector &start, const Vector &end, unsigned int mask, CBaseEntity *pTarget,
									int walkFlags, float standCheckPercent, MoveProbeResult *pResult)
{
	MoveProbeResult scratch;
	MoveProbeResult &result = pResult ? *pResult : scratch;
	result.totalDistance = MoveDistance(NAVTYPE_GROUND, start, end);
	Vector startFloor;
	// Without a floor under the start there is nothing to walk from, so the whole distance is
	// reported as remaining.
	if (!FloorPointStepped(start, mask, &startFloor))
	{
		result.remainingDistance = result.totalDistance;
		result.blocker = GetWorldEntity();
		result.hitNormal = Vector(0.0f, 0.0f, 0.0f);
		result.outcome = PROBE_BLOCKED_WORLD;
		result.endPoint = start;
		return false;
	}
	Vector goalFloor = end;
	// The return value can be ignored: when no floor is found, FloorPoint writes back the position
	// it was given, which leaves the goal at end.
	if (!(walkFlags & GROUNDWALK_NO_HEIGHT_CHECK))
		FloorPointStepped(end, mask, &goalFloor);
	WalkGroundSteps(startFloor, goalFloor, mask, standCheckPercent, walkFlags, &result);
	// Hitting the target is arrival. A 100-unit walk stopped by it after 80 becomes PROBE_OK with
	// nothing remaining, but the end point stays at 80, where the NPC really stops. For a player
	// in a vehicle, the vehicle counts as the target. A failure without a blocker, such as a wrong
	// final height, is left alone.
	if (pTarget && result.blocker)
	{
		CBasePlayer *pPlayer = pTarget->IsPlayer() ? ToBasePlayer(pTarget) : nullptr;
		const bool bTargetVehicle = pPlayer && pPlayer->IsInAVehicle() && pPlayer->m_hVehicle.Get() == result.blocker;
		if (result.blocker == pTarget || bTargetVehicle)
		{
			result.remainingDistance = 0.0f;
			result.blocker = nullptr;
			result.hitNormal = Vector(0.0f, 0.0f, 0.0f);
			result.outcome = PROBE_OK;
		}
	}
	return result.IsOk();
}
