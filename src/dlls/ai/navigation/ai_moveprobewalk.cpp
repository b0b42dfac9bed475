// The move probe's ground walk: steps of at most 16 units that step up over
// what is lower than the NPC's step height and down onto floor below, with the
// stand checks on the first part of the walk.
#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_waypoint.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/traces.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
constexpr float PROBE_MAX_STEP_LENGTH = 16.0f;
// Entities an NPC starting a walk inside or against may be let through, per step.
constexpr int PROBE_MAX_START_IGNORES = 16;
constexpr float PROBE_MIN_STEP_FRACTION = 0.01f;
constexpr float PROBE_HULL_THIRD = 0.3333333f;
constexpr float PROBE_STEEP_FLOOR_NORMAL_X = 0.4f;
constexpr float PROBE_DRAW_CROSS_SIZE = 16.0f;

// The zero case avoids a division by zero and makes a later dot product 0.
Vector ProbeUnitOrZero(const Vector &v)
{
	const float length = v.Length();
	return length > 0.0f ? v * (1.0f / length) : Vector(0.0f, 0.0f, 0.0f);
}

// Whether the entity is one of the physics props (the classes of CPhysicsProp).
bool ProbeIsPhysicsProp(const CBaseEntity *pEntity)
{
	return pEntity->ClassMatches("prop_physics*") || pEntity->ClassMatches("physics_prop") ||
		   pEntity->ClassMatches("prop_sphere");
}

// The entities a walk lets its NPC pass through, each with the ignore time it
// had before, which it gets back when the walk ends.
class CWalkIgnoreList
{
public:
	// Goes through handles, so an entity removed in the meantime is skipped.
	~CWalkIgnoreList()
	{
		for (const auto &[hEntity, flPrevious] : m_Entries)
		{
			if (CBaseEntity *pEntity = hEntity.Get())
				pEntity->m_flNavIgnoreUntilTime = flPrevious;
		}
	}
	void Add(CBaseEntity *pEntity)
	{
		m_Entries.emplace_back(EHANDLE(pEntity), pEntity->m_flNavIgnoreUntilTime);
		// No game time reaches this value, so the ignore holds until the destructor puts the old
		// time back.
		pEntity->m_flNavIgnoreUntilTime = FLT_MAX;
	}

private:
	std::vector<std::pair<EHANDLE, float>> m_Entries;
};
} // namespace

// Collects, for one step, the entities near its path into m_TraceList, which WalkGroundSteps
// clears after the step and its retries.
void CAI_MoveProbe::GatherStepEntities(const GroundStepParams &params)
{
	if (!ai_moveprobe_usetracelist.GetBool())
		return;
	const float epsilon = AI_MoveHeightEpsilon();
	const CCollisionProperty *pCollision = GetOuter()->CollisionProp();
	// With a step height of 18 and an epsilon of 0.0625 the box reaches 36.0625 below the hull
	// when stands are checked, and 18.0625 when they are not.
	const float below = epsilon + params.m_flStepHeight +
						(params.m_nStandCheckMode != STEP_STAND_CHECK_NONE ? params.m_flStepHeight : 0.0f);
	const Vector mins = pCollision->OBBMins() - Vector(params.m_flMinProgress, params.m_flMinProgress, below);
	const Vector maxs = pCollision->OBBMaxs() + Vector(params.m_flMinProgress, params.m_flMinProgress,
													   epsilon + params.m_flStepHeight);
	raydesc_t ray;
	ray.Init(params.m_vecPosition, params.m_vecPosition + params.m_vecDirection * params.m_flStepLength, mins, maxs);
	m_TraceList.GatherAlongRay(ray);
}

// Moves the hull across, at floor height or raised, then drops it to find the landing. The end
// point stays at the start until a landing is accepted. A sweep cut short by a blocker still gets
// its landing but returns false, so the caller learns how far the NPC came.
bool CAI_MoveProbe::ProbeStep(const GroundStepParams &params, GroundStepResult *pResult) const
{
	CAI_BaseNPC *pNPC = GetOuter();
	const float epsilon = AI_MoveHeightEpsilon();
	const Vector &mins = pNPC->CollisionProp()->OBBMins();
	const Vector &maxs = pNPC->CollisionProp()->OBBMaxs();
	const Vector &position = params.m_vecPosition;
	const Vector target = position + params.m_vecDirection * params.m_flStepLength;
	GroundStepResult &result = *pResult;
	result = GroundStepResult();
	result.m_vecEndPos = position;

	// Along the floor, then over what stops that by up to a step height.
	traceresult_t sweep;
	// The lift by the epsilon keeps the floor under the hull from stopping the sweep.
	TraceHullNav(Vector(position.x, position.y, position.z + epsilon),
				 Vector(target.x, target.y, position.z + epsilon), mins, maxs, params.m_nMask, &sweep);
	if (sweep.m_bStartSolid || sweep.m_flFraction < 1.0f)
	{
		Vector raisedStart;
		// A hull that starts in solid cannot be traced upward, so it is placed a full step height
		// higher; the raised sweep then tells whether that place is free.
		if (sweep.m_bStartSolid)
			raisedStart = Vector(position.x, position.y, position.z + epsilon + params.m_flStepHeight);
		else
		{
			// A low ceiling ends this trace early, so the hull may be raised by less than the step
			// height.
			traceresult_t up;
			TraceHullNav(sweep.m_vecEndPos, sweep.m_vecEndPos + Vector(0.0f, 0.0f, params.m_flStepHeight), mins,
						 maxs, params.m_nMask, &up);
			raisedStart = up.m_vecEndPos;
		}
		traceresult_t raised;
		TraceHullNav(raisedStart, Vector(target.x, target.y, raisedStart.z), mins, maxs, params.m_nMask, &raised);
		// A raised sweep of 16 units has to get past 0.16 to count. If it does not, the low sweep
		// stands, unless that one began in solid as well; then the step ends here, and
		// m_bStartBlocked lets the caller ignore the blocker and try again.
		if (raised.m_bStartSolid || raised.m_flFraction <= PROBE_MIN_STEP_FRACTION)
		{
			if (sweep.m_bStartSolid)
			{
				result.m_pBlocker = sweep.m_pEntity;
				result.m_bStartBlocked = true;
				result.m_vecHitNormal = sweep.m_Plane.m_vecNormal;
				return false;
			}
		}
		else if (MoveDistance(NAVTYPE_GROUND, raisedStart, target) < params.m_flMinProgress)
		{
			// Close to the target the raised sweep moves too little to tell:
			// the NPC's box must get a third of its width on from there.
			traceresult_t ahead;
			TraceHullOwnBox(raisedStart, raisedStart + params.m_vecDirection * params.m_flMinProgress,
							params.m_nMask, &ahead);
			// Setting the blocker makes the step fail even if it finds a landing from the low
			// sweep.
			if (ahead.m_flFraction < 1.0f || ahead.m_bStartSolid)
				result.m_pBlocker = ahead.m_pEntity;
			else
				sweep = raised;
		}
		else if (MoveDistance(NAVTYPE_GROUND, raised.m_vecStartPos, raised.m_vecEndPos) >= params.m_flMinProgress)
			sweep = raised;
	}
	if (sweep.m_flFraction < 1.0f)
	{
		// A blocker found by the test ahead is kept, as it is what ruled out the raised way.
		if (!result.m_pBlocker)
			result.m_pBlocker = sweep.m_pEntity;
		result.m_vecHitNormal = sweep.m_Plane.m_vecNormal;
	}

	// Down onto the floor, up to the step-down depth below the step's start.
	const Vector across = sweep.m_vecEndPos;
	traceresult_t down;
	// The depth counts from the step's start, not from the raised height: with a start at 0, step
	// height 18, factor 1 and epsilon 0.0625 the drop ends at -18.0625 either way.
	TraceHullNav(across,
				 Vector(across.x, across.y, position.z - params.m_flStepDownFactor * params.m_flStepHeight - epsilon),
				 mins, maxs, params.m_nMask, &down);
	// Nothing underneath means a ledge. The ground the NPC stands on is named as the blocker,
	// because the trace hit nothing that could be.
	if (down.m_flFraction == 1.0f)
	{
		CBaseEntity *pGround = pNPC->GetGroundEntity();
		result.m_pBlocker = pGround ? pGround : GetWorldEntity();
		return false;
	}
	CBaseEntity *pFloor = down.m_pEntity ? down.m_pEntity : GetWorldEntity();
	// A floor of no entity (a level without its world entity) is nothing to
	// stand on, even for an NPC that stands on nothing.
	if (!pFloor || (pFloor != pNPC->GetGroundEntity() && !CanStandOn(pFloor)))
	{
		result.m_pBlocker = pFloor;
		return false;
	}
	const bool bSteepProp = ProbeIsPhysicsProp(pFloor) || (pFloor->entindex() == 0 && down.m_nHitbox > 0);
	// Lesser rises pass whatever their slope: with a step height of 18 only landings more than 9
	// units up are looked at.
	if (down.m_vecEndPos.z - position.z > 0.5f * params.m_flStepHeight && bSteepProp &&
		std::fabs(down.m_Plane.m_vecNormal.x) > PROBE_STEEP_FLOOR_NORMAL_X)
	{
		result.m_pBlocker = pFloor;
		return false;
	}
	if (params.m_nStandCheckMode == STEP_STAND_CHECK_LANDINGS && !CheckStandPosition(down.m_vecEndPos, params.m_nMask))
	{
		result.m_pBlocker = pFloor;
		return false;
	}
	// The next step starts this far above its floor. The lifts do not add up, since each drop goes
	// down to the floor again.
	result.m_vecEndPos = down.m_vecEndPos + Vector(0.0f, 0.0f, epsilon);
	return result.m_pBlocker == nullptr;
}

// Walks from floor to floor in a straight horizontal line, letting ProbeStep find the height after
// each step. A walk of 40 units takes steps of 16, 16 and 8. The first step that fails ends it,
// and the end point is then as far as that step came.
bool CAI_MoveProbe::WalkGroundSteps(const Vector &startFloor, const Vector &endFloor, unsigned int mask,
									float standCheckPercent, int walkFlags, MoveProbeResult *pResult)
{
	MoveProbeResult scratch;
	MoveProbeResult &result = pResult ? *pResult : scratch;
	CAI_BaseNPC *pNPC = GetOuter();
	result.outcome = PROBE_OK;
	result.endPoint = startFloor;
	result.hitNormal = Vector(0.0f, 0.0f, 0.0f);
	result.blocker = nullptr;
	result.remainingDistance = 0.0f;
	result.riseTotal = 0.0f;
	Vector direction(endFloor.x - startFloor.x, endFloor.y - startFloor.y, 0.0f);
	const float totalDistance = direction.Length();
	result.totalDistance = totalDistance;
	// A walk with no horizontal length succeeds without a trace or a stand check, and has no
	// direction to divide out.
	if (totalDistance <= 0.0f)
		return true;
	direction = direction * (1.0f / totalDistance);
	const bool bDraw = (walkFlags & GROUNDWALK_DRAW) != 0;

	int standMode = STEP_STAND_CHECK_NONE;
	if ((walkFlags & GROUNDWALK_NO_STAND_CHECKS) || standCheckPercent < 0.001f)
		standCheckPercent = 0.0f;
	else
	{
		// Snapped so that the exact comparison with 100 below picks the whole distance.
		if (standCheckPercent > 99.999f)
			standCheckPercent = 100.0f;
		standMode = STEP_STAND_CHECK_LANDINGS;
		// An NPC already standing where it should not could hardly leave if its landings were
		// judged, so they go unchecked. GROUNDWALK_KEEP_START skips this test and keeps the
		// landing checks on.
		if (!(walkFlags & GROUNDWALK_KEEP_START) && !CheckStandPosition(startFloor, mask))
		{
			standMode = STEP_STAND_CHECK_IGNORED;
			if (bDraw)
				DebugDrawCross3D(startFloor, PROBE_DRAW_CROSS_SIZE, 128, 0, 0, true, 2.0f);
		}
	}

	GroundStepParams params;
	params.m_vecPosition = startFloor;
	params.m_vecDirection = direction;
	params.m_flStepHeight = StepHeight();
	params.m_flStepDownFactor = StepDownFactor();
	params.m_flMinProgress = AI_HullWidth(pNPC->GetHullType()) * PROBE_HULL_THIRD;
	params.m_nMask = mask;
	params.m_nStandCheckMode = standMode;
	// At 40 percent of 100 units the steps starting at 0, 16 and 32 have their landings checked,
	// and the one at 48 does not.
	const float standCheckDistance =
		standCheckPercent == 100.0f ? totalDistance : standCheckPercent * 0.01f * totalDistance;

	const Vector &origin = pNPC->GetAbsOrigin();
	const float dx = startFloor.x - origin.x;
	const float dy = startFloor.y - origin.y;
	// The squared limit allows about 0.32 units sideways. Only a walk that begins at the NPC
	// itself may ignore what it starts in.
	bool bStartsAtNPC =
		dx * dx + dy * dy < 0.1f && std::fabs(startFloor.z - origin.z) < 0.5f * params.m_flStepHeight;
	const Vector walkDirection = ProbeUnitOrZero(endFloor - startFloor);

	// Has to outlive the loop: an entity ignored on the first step stays ignored for the whole
	// walk, and each way out of the function restores it.
	CWalkIgnoreList ignored;
	GroundStepResult step;
	step.m_vecEndPos = startFloor;
	bool bBlocked = false;
	float walked = 0.0f;
	for (;;)
	{
		params.m_flStepLength = std::min(totalDistance - walked, PROBE_MAX_STEP_LENGTH);
		if (params.m_flStepLength < 0.001f)
			break;
		// The checks are only ever switched off here, as the distance walked does not shrink.
		if (walked - standCheckDistance > 0.001f)
			params.m_nStandCheckMode = STEP_STAND_CHECK_NONE;
		GatherStepEntities(params);
		bool bStepped = ProbeStep(params, &step);
		for (int tries = 0; !bStepped && bStartsAtNPC && step.m_bStartBlocked && step.m_pBlocker &&
							tries < PROBE_MAX_START_IGNORES;
			 ++tries)
		{
			// What the NPC stands in or pushes against from behind does not keep
			// it from walking away.
			CBaseEntity *pBlocker = step.m_pBlocker;
			const bool bPhysics = pBlocker->GetMoveType() == MOVETYPE_QPHYSICS;
			if (!bPhysics && !pBlocker->IsNPC())
				break;
			// Only the first step may ignore entities; a later one that starts blocked ends the
			// walk.
			if (params.m_vecPosition != startFloor)
			{
				bStartsAtNPC = false;
				break;
			}
			// A physics object ahead or level with the NPC still blocks. Walking along +x, one
			// centred behind at -x gives a dot product of -1 and is ignored. NPCs are ignored on
			// any side.
			if (bPhysics && !pBlocker->IsNPC() &&
				ProbeUnitOrZero(pBlocker->WorldSpaceCenter() - pNPC->WorldSpaceCenter()).Dot(walkDirection) >= 0.0f)
				break;
			ignored.Add(pBlocker);
			if (bDraw && pBlocker->IsNPC())
			{
				DebugDrawEntityBounds(pNPC, 0, 0, 255, 0, 0.5f);
				DebugDrawEntityBounds(pBlocker, 255, 0, 0, 0, 0.5f);
			}
			bStepped = ProbeStep(params, &step);
		}
		// The list fits only the step just made and must not serve the next one.
		m_TraceList.Clear();
		if (bDraw)
		{
			const bool bStand = CheckStandPosition(step.m_vecEndPos, mask);
			DebugDrawBox(step.m_vecEndPos, pNPC->CollisionProp()->OBBMins(), pNPC->CollisionProp()->OBBMaxs(),
						 bStand ? 0 : 255, bStand ? 255 : 0, 0, 0, 0.1f);
			DebugDrawCross3D(step.m_vecEndPos, PROBE_DRAW_CROSS_SIZE, bStand ? 0 : 255, bStand ? 255 : 0, 0, true, 0.1f);
		}
		if (!bStepped)
		{
			// The part of the failed step that was covered counts: blocked 6 units into the third
			// step, the walk has come 38 units.
			walked += MoveDistance(NAVTYPE_GROUND, params.m_vecPosition, step.m_vecEndPos);
			bBlocked = true;
			break;
		}
		// Descents are not subtracted, so going up 8 and down 8 adds 8.
		result.riseTotal += std::max(0.0f, step.m_vecEndPos.z - params.m_vecPosition.z);
		params.m_vecPosition = step.m_vecEndPos;
		walked += params.m_flStepLength;
	}
	result.endPoint = step.m_vecEndPos;

	if (bBlocked)
	{
		result.blocker = step.m_pBlocker;
		result.hitNormal = step.m_vecHitNormal;
		result.outcome = BlockedOutcomeFor(step.m_pBlocker);
		result.remainingDistance = totalDistance - walked;
		if (bDraw)
			DebugDrawBox(result.endPoint, pNPC->CollisionProp()->OBBMins(), pNPC->CollisionProp()->OBBMaxs(), 255, 0,
						 0, 0, 0.5f);
		return false;
	}
	if (!(walkFlags & GROUNDWALK_NO_HEIGHT_CHECK))
	{
		// The walk can arrive at the right x and y on another storey. With a step height of 18 and
		// a hull 72 high, a difference of up to 36 is accepted. The remaining distance is
		// horizontal and can be near 0 here, so the outcome has to be read to notice this failure.
		const float allowed = std::max(params.m_flStepHeight + 0.1f, 0.5f * AI_HullHeight(pNPC->GetHullType()));
		if (std::fabs(result.endPoint.z - endFloor.z) > allowed)
		{
			result.blocker = GetWorldEntity();
			result.hitNormal = Vector(0.0f, 0.0f, 0.0f);
			result.outcome = PROBE_BLOCKED_WORLD;
			result.remainingDistance = MoveDistance(NAVTYPE_GROUND, result.endPoint, endFloor);
			return false;
		}
	}
	return true;
}
