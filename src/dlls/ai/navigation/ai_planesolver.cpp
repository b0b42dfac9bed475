/*
 * Finds a heading around whatever blocks a local move by weighing yaw arcs rather than planning a
 * path. Solve probes a fan of directions around the goal direction, turns blocked probes and
 * nearby characters into weighted arcs, lets the arc solver settle on a yaw, and confirms the
 * result with a short probe. The fan has to run before the choice, because it fills the suggestion
 * list the choice reads. The last goal, last yaw and solution flag persist between calls, which
 * keeps a detour steady and lets the solver give up on a goal that gets no nearer.
 */
#include "dlls/ai/navigation/ai_planesolver.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_localnavigator.h"
#include "dlls/ai/navigation/ai_motor.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/ai/navigation/ai_path.h"
#include "dlls/ai/nodes/ai_hull.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/directions.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/player/baseplayer.h"
#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "platform/interfaces/contents.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// The look distance is at most this far.
constexpr float kMaxLookDistance = 120.0f;
// Without progress toward the same goal for this long the solver gives up.
constexpr float kStuckTime = 0.75f;
// Fan spans: right in front of a block, and otherwise.
constexpr float kFanSpanClose = 340.0f;
constexpr float kFanSpanOpen = 270.0f;
// One sector faces the goal direction and two lie on each side. A span of 270 makes each 54
// degrees wide, a span of 340 makes each 68.
constexpr int kFanDirections = 5;
// Entities this much above the top of another still overlap it in height.
constexpr float kHeightOverlapSlack = 12.0f;
// Standing inside an obstacle's radius closes this much round the direction to it.
constexpr float kInsideObstacleWidth = 210.0f;
// A held solution refuses a detour this far round from the last one.
constexpr float kReversalLow = 165.0f;
constexpr float kReversalHigh = 195.0f;

// Radius of a circle around the box's footprint, so it holds at any yaw: a 32 by 32 box gives
// about 22.6.
float HalfDiagonal2D(const CBaseEntity *pEntity)
{
	const Vector size = pEntity->CollisionProp()->OBBSize();
	return 0.5f * std::sqrt(size.x * size.x + size.y * size.y);
}

Vector Horizontal(const Vector &v)
{
	return Vector(v.x, v.y, 0.0f);
}
} // namespace

ObstaclePlaneSolver::ObstaclePlaneSolver(CAI_BaseNPC *pNPC) : m_pNPC(pNPC)
{
	m_Obstacles.reserve(8);
	Reset();
}

void ObstaclePlaneSolver::Reset()
{
	// A real target will not equal this, so the next IsStuck call starts a fresh measurement.
	m_vecLastGoal = Vector(FLT_MAX, FLT_MAX, FLT_MAX);
	m_flBestDistance = FLT_MAX;
	m_flBestDistanceTime = FLT_MAX;
	m_bHaveSolution = false;
	m_bStuck = false;
}

// One second of travel within limits. With a hull 30 wide, speed 10 looks 30 ahead, speed 80 looks
// 80 and speed 200 looks 120.
float ObstaclePlaneSolver::LookDistance(float speed) const
{
	const float hullWidth = AI_HullWidth(m_pNPC->GetHullType());
	return speed < hullWidth ? hullWidth : std::min(speed, kMaxLookDistance);
}

// The distance covered in one move interval, so a block within it would stop the very next move.
float ObstaclePlaneSolver::NearDistance(float speed) const
{
	return m_pNPC->GetMotor()->GetMoveInterval() * speed;
}

int ObstaclePlaneSolver::ProbeFlags(const LocalMoveGoal &goal) const
{
	return goal.navType == NAVTYPE_GROUND ? PROBEMOVE_KEEP_GOAL : 0;
}

void ObstaclePlaneSolver::AddObstacle(const Vector &center, float radius, CBaseEntity *pEntity, int kind)
{
	Obstacle obstacle;
	obstacle.m_vecCenter = center;
	obstacle.m_flRadius = radius;
	obstacle.m_nKind = kind;
	obstacle.m_hEntity = pEntity;
	m_Obstacles.push_back(obstacle);
}

void ObstaclePlaneSolver::AddSuggestion(int kind, float weight, float yaw, float span, CBaseEntity *pEntity,
										int flags)
{
	m_Suggestions.emplace_back(kind, weight, yaw, span, pEntity, flags);
}

// Progress means a new smallest horizontal distance to the target; moving sideways or changing
// height does not count. The target is compared exactly with the goal Solve stored last, so even a
// slightly moved target restarts the timer.
bool ObstaclePlaneSolver::IsStuck(const Vector &target)
{
	const float distance = (target - m_pNPC->GetLocalOrigin()).Length2D();
	const float now = CurrentTime();
	if (target != m_vecLastGoal)
	{
		m_flBestDistance = distance;
		m_flBestDistanceTime = now;
		m_bStuck = false;
		return false;
	}
	// Once set, this holds even if the NPC later gets closer; a different target or Reset clears
	// it.
	if (m_bStuck)
		return true;
	if (distance < m_flBestDistance)
	{
		m_flBestDistance = distance;
		m_flBestDistanceTime = now;
	}
	else if (now - m_flBestDistanceTime > kStuckTime)
	{
		m_bStuck = true;
	}
	return m_bStuck;
}

// On false, *pDirection is left untouched. That covers zero speed, a stuck goal, no acceptable yaw
// and a failed confirming probe.
bool ObstaclePlaneSolver::Solve(LocalMoveGoal &goal, float clearDistance, Vector *pDirection)
{
	if (goal.speed == 0.0f || IsStuck(goal.target))
		return false;

	const float span = clearDistance < 1.0f ? kFanSpanClose : kFanSpanOpen;
	float look = LookDistance(goal.speed);
	// On the last stretch, obstacles beyond the end of the move must not bend it, so the look
	// stops there.
	if (goal.flags & (LOCALMOVE_TARGET_IS_GOAL | LOCALMOVE_TARGET_IS_TRANSITION))
		look = std::min(look, goal.maxDistance);

	ProbeFan(goal, goal.directProbe, clearDistance, look, span, kFanDirections);

	Vector direction;
	if (!ChooseDirection(goal, goal.directProbe, span, clearDistance >= 1.0f, &direction))
		return false;

	const Vector &origin = m_pNPC->GetLocalOrigin();
	const float distance = NearDistance(goal.speed);
	MoveProbeResult confirm;
	// The chosen yaw, after blending with the velocity, may be one no fan probe tested, so one
	// move interval along it is tested here. A failure also drops the held solution.
	m_bHaveSolution = m_pNPC->GetMoveProbe()->ProbeMove(goal.navType, origin, origin + direction * distance,
														MASK_NPC_MOVE, goal.moveTarget, 100.0f, ProbeFlags(goal),
														&confirm);
	// Stored even when the confirming probe fails, so the stuck timer keeps running for this goal.
	m_vecLastGoal = goal.target;
	if (m_bHaveSolution)
		*pDirection = direction;
	return m_bHaveSolution;
}

void ObstaclePlaneSolver::GatherEntityObstacles(const LocalMoveGoal &goal, float look)
{
	CBaseEntity *pRouteTarget = goal.route ? goal.route->GetTarget() : nullptr;
	const Vector center = m_pNPC->WorldSpaceCenter();
	const Vector mins = m_pNPC->GetLocalOrigin() + m_pNPC->CollisionProp()->OBBMins();
	const Vector maxs = m_pNPC->GetLocalOrigin() + m_pNPC->CollisionProp()->OBBMaxs();
	const float reach = HalfDiagonal2D(m_pNPC) + look;

	// The route's own target is left out, since the NPC is meant to reach it. Null is accepted
	// because the player lookup below is passed in unchecked.
	auto consider = [&](CBaseEntity *pOther) {
		if (!pOther || pOther == m_pNPC || pOther == pRouteTarget || pOther->m_lifeState != LIFESTATE_LIVING)
			return;
		const Vector &origin = pOther->GetAbsOrigin();
		const float otherBottom = origin.z + pOther->CollisionProp()->OBBMins().z;
		const float otherTop = origin.z + pOther->CollisionProp()->OBBMaxs().z;
		if (!(mins.z < otherTop + kHeightOverlapSlack && otherBottom < maxs.z + kHeightOverlapSlack))
			return;
		const Vector otherCenter = pOther->WorldSpaceCenter();
		const float radius = HalfDiagonal2D(pOther);
		// Measured from edge to edge: an obstacle counts once the gap between the two circles is
		// shorter than the look distance.
		if ((otherCenter - center).Length2D() - radius < reach)
			AddObstacle(otherCenter, radius, pOther, AIMST_BLOCKED_NPC);
	};

	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		if (pEntity->IsNPC())
			consider(pEntity);
	}
	consider(UTIL_GetLocalPlayer());
}

// Refills the suggestion list from nearby obstacles and probes. Returns whether an obstacle arc or
// a blocked probe was found.
bool ObstaclePlaneSolver::ProbeFan(const LocalMoveGoal &goal, const MoveProbeResult &lastProbe, float clearDistance,
								   float look, float span, int count)
{
	// A solution for another goal must not make ChooseDirection treat this one as a continuing
	// detour.
	if (goal.target != m_vecLastGoal)
		m_bHaveSolution = false;
	m_Suggestions.clear();

	GatherEntityObstacles(goal, look);
	bool bFound = false;
	for (const Obstacle &obstacle : m_Obstacles)
		bFound |= ObstacleArc(obstacle, look);
	// Obstacles serve a single fan; left in place, they would pile up with outdated positions.
	m_Obstacles.clear();

	count = std::max(count, 1);
	const float step = span / static_cast<float>(count);
	const int half = (count - 1) / 2;
	const float baseYaw = UTIL_VecToYaw(goal.dir);

	bool bBlocked = false;
	// The direct probe already answers for the centre sector if it covered the same length, for
	// example 30 clear plus 90 remaining against a look of 120. A block by an NPC is probed afresh
	// instead.
	const bool bLastCoversLook = std::fabs(look - (clearDistance + lastProbe.remainingDistance)) < 0.1f;
	if (bLastCoversLook && lastProbe.outcome != PROBE_BLOCKED_NPC)
	{
		if (!lastProbe.IsOk())
		{
			ProbeArcs(goal, lastProbe, look, baseYaw, step);
			bBlocked = true;
		}
	}
	else
	{
		bBlocked |= ProbeFanDirection(goal, baseYaw, look, step, 0) != 0;
	}

	for (int side : {1, -1})
	{
		bool bOpened = false;
		for (int offset = 1; offset <= half; ++offset)
		{
			const int index = side * offset;
			if (bOpened)
			{
				// The first open sector on a side closes those further out, so the solver takes
				// the smallest turn that works instead of swinging wide.
				AddSuggestion(AIMST_CLOSED, 1.0f, baseYaw + static_cast<float>(index) * step, step);
				continue;
			}
			if (ProbeFanDirection(goal, baseYaw, look, step, index))
				bBlocked = true;
			else
				bOpened = true;
		}
	}

	bFound |= bBlocked;
	// Closes the part behind the NPC that the fan did not cover: 90 degrees for a span of 270, 20
	// for a span of 340.
	if (bFound)
		AddSuggestion(AIMST_CLOSED, 1.0f, baseYaw - 180.0f, 360.0f - span);
	return bFound;
}

// Returns 1 when the sector is blocked, after adding its arcs, and 0 when it is open.
int ObstaclePlaneSolver::ProbeFanDirection(const LocalMoveGoal &goal, float baseYaw, float look, float step, int index)
{
	const float sectorYaw = AI_WrapArcAngle(baseYaw + static_cast<float>(index) * step);
	// Side sectors are probed along their edge nearest the goal direction, not their middle. With
	// a step of 54, sector 1 is centred at 54 but probed at 27, and sector 2 is centred at 108 but
	// probed at 81.
	float probeYaw = baseYaw;
	if (index > 0)
		probeYaw = sectorYaw - step * 0.5f;
	else if (index < 0)
		probeYaw = sectorYaw + step * 0.5f;

	CAI_MoveProbe *pProbe = m_pNPC->GetMoveProbe();
	const Vector &origin = m_pNPC->GetLocalOrigin();
	const Vector direction = UTIL_YawToDirection(probeYaw);
	const int flags = PROBEMOVE_IGNORE_TRANSIENTS | ProbeFlags(goal);
	const float nearDistance = NearDistance(goal.speed);
	MoveProbeResult result;
	if (look > nearDistance && !pProbe->ProbeMove(goal.navType, origin, origin + direction * nearDistance,
												  MASK_NPC_MOVE, goal.moveTarget, 100.0f, flags, &result))
	{
		// The short probe only knows what was left of its own length, so the untested rest is
		// added to match the full look. With a look of 120 and a near distance of 20, 5 left
		// becomes 105.
		result.remainingDistance += look - nearDistance;
		ProbeArcs(goal, result, look, sectorYaw, step);
		return 1;
	}
	if (pProbe->ProbeMove(goal.navType, origin, origin + direction * look, MASK_NPC_MOVE, goal.moveTarget, 0.0f,
						  flags, &result))
		return 0;
	ProbeArcs(goal, result, look, sectorYaw, step);
	return 1;
}

void ObstaclePlaneSolver::ProbeArcs(const LocalMoveGoal &goal, const MoveProbeResult &probe, float look, float yaw,
									float width)
{
	int kind = AIMST_CLOSED;
	switch (probe.outcome)
	{
	case PROBE_ILLEGAL: kind = AIMST_ILLEGAL; break;
	case PROBE_BLOCKED_NPC: kind = AIMST_BLOCKED_NPC; break;
	case PROBE_BLOCKED_WORLD: kind = AIMST_BLOCKED_WORLD; break;
	case PROBE_BLOCKED_ENTITY: kind = AIMST_BLOCKED_ENTITY; break;
	default: break;
	}

	CBaseEntity *pBlocker = probe.blocker;
	if (pBlocker && pBlocker == goal.moveTarget)
	{
		// Reaching the move target is no block: only mark where it is.
		AddSuggestion(kind, 0.0f, yaw, width, pBlocker);
		return;
	}

	// The share of the look distance left untravelled: near 1 for a block right ahead, near 0 for
	// one at the far end.
	const float x = look > 0.0f ? probe.remainingDistance / look : 1.0f;
	float weight = MovingNpcWeight(pBlocker, x);
	// This overrides the moving-NPC weight: a blocker this close counts in full even if it is
	// walking the same way.
	if (x > 0.9f)
		weight = 1.0f;
	else if (x < 0.1f)
		weight = 0.0f;
	if (weight < 0.001f)
		return;
	// Distant blocks also close a narrower arc: at x = 0.25 the width is halved.
	if (x < 0.5f)
		width *= 2.0f * x;

	const Vector &origin = m_pNPC->GetLocalOrigin();
	const Vector toEnd = probe.endPoint - origin;
	float side = 0.0f;
	if (pBlocker && pBlocker->IsNPC())
	{
		const Vector toBlocker = pBlocker->GetAbsOrigin() - origin;
		// The sign of the cross product tells which side of the probed line the blocker stands on;
		// positive is counterclockwise, towards higher yaw.
		side = toEnd.x * toBlocker.y - toEnd.y * toBlocker.x;
	}
	else if (probe.hitNormal != Vector(0.0f, 0.0f, 0.0f))
	{
		side = toEnd.x * probe.hitNormal.y - toEnd.y * probe.hitNormal.x;
	}

	// Three adjoining arcs fill the width. When the blocker is off to one side, the opposite third
	// is scaled by x, which makes passing there cheaper; at side 0 both outer thirds keep full
	// weight.
	const float third = width / 3.0f;
	AddSuggestion(kind, weight, yaw, third, pBlocker);
	AddSuggestion(kind, side > 0.0f ? weight * x : weight, yaw - third, third, pBlocker);
	AddSuggestion(kind, side < 0.0f ? weight * x : weight, yaw + third, third, pBlocker);
}

// Returns false when the obstacle is out of reach, clear in height, or centred on the NPC, where
// no direction to it exists.
bool ObstaclePlaneSolver::ObstacleArc(const Obstacle &obstacle, float look)
{
	CBaseEntity *pEntity = obstacle.m_hEntity.Get();
	const Vector center = m_pNPC->WorldSpaceCenter();
	const float hullHeight = AI_HullHeight(m_pNPC->GetHullType());
	const float obstacleHeight = pEntity ? pEntity->CollisionProp()->OBBSize().z : 0.0f;
	if (std::fabs(obstacle.m_vecCenter.z - center.z) > 0.5f * (obstacleHeight + hullHeight))
		return false;

	const Vector d = Horizontal(center - obstacle.m_vecCenter);
	// Adding the NPC's own radius lets the NPC be treated as a point against one larger circle.
	const float radius = HalfDiagonal2D(m_pNPC) + obstacle.m_flRadius;
	const float distanceSqr = d.x * d.x + d.y * d.y;
	if (distanceSqr <= 0.001f || distanceSqr >= (radius + look) * (radius + look))
		return false;

	const float yaw = UTIL_VecToYaw(d * -1.0f);
	float width = kInsideObstacleWidth;
	float weight = 1.0f;
	if (radius * radius < distanceSqr)
	{
		const float distance = std::sqrt(distanceSqr);
		// The angle the circle fills as seen from the NPC: radius 30 at distance 60 gives 60
		// degrees. With a look of 120 the weight is then 1 - 30/120 = 0.75.
		width = 2.0f * std::asin(radius / distance) * RAD2DEG_F;
		weight = 1.0f - (distance - radius) / look;
		// Close obstacles are widened gradually, from nothing at weight 0.75 to half as much again
		// at 1.
		if (weight > 0.75f)
			width += width * 0.5f * (weight - 0.75f) * 4.0f;
	}
	if (pEntity)
		weight = MovingNpcWeight(pEntity, weight);
	AddSuggestion(obstacle.m_nKind, weight, yaw, width, pEntity);
	return true;
}

// Lowers the weight of an NPC that is moving along at 90% of this one's speed or more, since it
// will probably be out of the way. Slower, standing, crossing and oncoming ones keep their weight.
float ObstaclePlaneSolver::MovingNpcWeight(CBaseEntity *pEntity, float weight) const
{
	CAI_BaseNPC *pOther = pEntity && pEntity->IsNPC() ? static_cast<CAI_BaseNPC *>(pEntity) : nullptr;
	if (!pOther || !pOther->GetMotor())
		return weight;
	const CAI_Motor *pMine = m_pNPC->GetMotor();
	const CAI_Motor *pTheirs = pOther->GetMotor();
	if (!(pTheirs->GetCurSpeed() > 0.9f * pMine->GetCurSpeed()))
		return weight;
	Vector mine = Horizontal(pMine->GetCurVel());
	Vector theirs = Horizontal(pTheirs->GetCurVel());
	if (VectorNormalize(mine) == 0.0f || VectorNormalize(theirs) == 0.0f)
		return weight;
	const float dot = DotProduct2D(mine, theirs);
	if (dot <= 0.0f)
		return weight;
	// Within about 30 degrees of the same heading the other is ignored. Beyond that, a weight of
	// 0.5 drops to 0.125 up to about 45 degrees apart, and to 0.25 from there on.
	if (dot > 0.86f)
		return 0.0f;
	if (dot <= 0.7f)
		return weight * weight;
	return weight * weight * weight;
}

bool ObstaclePlaneSolver::ChooseDirection(const LocalMoveGoal &goal, const MoveProbeResult &lastProbe, float span,
										  bool bOpen, Vector *pDirection)
{
	const Vector &origin = m_pNPC->GetLocalOrigin();
	Vector toTarget = goal.target - origin;
	VectorNormalize(toTarget);
	if (m_Suggestions.empty())
	{
		*pDirection = goal.navType == NAVTYPE_FLY ? toTarget : goal.dir;
		return true;
	}

	const bool bContinuing = m_bHaveSolution && goal.target == m_vecLastGoal;
	const float desiredYaw = UTIL_VecToYaw(goal.dir);
	AddSuggestion(AIMST_DESIRED, 1.0f, desiredYaw, span, nullptr,
				  lastProbe.outcome == PROBE_BLOCKED_NPC ? AIMSF_SLOW_FALLOFF_CCW : 0);
	// Discourages the half circle opposite the last heading, so a continuing detour does not flip
	// sides between solves.
	if (bOpen && bContinuing)
		AddSuggestion(AIMST_DISCOURAGED, 1.0f, m_flLastYaw + 180.0f, 180.0f);

	float yaw = 0.0f;
	const bool bSolved = m_ArcSolver.SolveArcs(m_Suggestions.data(), static_cast<int>(m_Suggestions.size()), &yaw);
	m_ArcSolver.DrawArcs(m_pNPC, m_Suggestions.data(), static_cast<int>(m_Suggestions.size()), desiredYaw,
						 bSolved ? yaw : desiredYaw);
	if (!bSolved)
		return false;

	Vector direction = UTIL_YawToDirection(yaw);
	if (goal.navType == NAVTYPE_FLY)
	{
		const float h = toTarget.Length2D();
		const float dz = toTarget.z;
		float climb = 1.0f;
		if (dz < -0.1f * h)
			climb = (dz <= -h || std::fabs(dz) < 0.001f) ? 0.0f : 0.1f * (h / -dz - 1.0f);
		// toTarget is a unit vector, so the added 5 dominates and a level target gives a steep
		// climb. The lift fades as the target lies lower: 1 down for 2 across gives climb 0.1 and
		// an almost level heading, and at 45 degrees down it is 0.
		direction = Vector(direction.x * h, direction.y * h, dz + 5.0f * climb);
		VectorNormalize(direction);
	}

	if (bContinuing)
	{
		const float turn = AI_WrapArcAngle(yaw - m_flLastYaw);
		// Turning almost straight back would make the NPC shuttle between two headings. Refusing
		// leaves the last yaw as it was, so the next solve is compared with the same heading.
		if (turn > kReversalLow && turn < kReversalHigh)
			return false;
	}
	m_flLastYaw = yaw;

	Vector velocity = m_pNPC->GetSmoothedVelocity();
	if (velocity != Vector(0.0f, 0.0f, 0.0f))
	{
		VectorNormalize(velocity);
		// Leaning towards the current velocity smooths the turn. The sum is not normalized again,
		// so the result can be shorter than one: a share of 0.2 at right angles gives about 0.82.
		const float share = bContinuing ? 0.1f : 0.2f;
		direction = direction * (1.0f - share) + velocity * share;
	}
	*pDirection = direction;
	return true;
}
