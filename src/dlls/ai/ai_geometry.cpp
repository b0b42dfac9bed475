/*
 * Answers two questions with traces and ballistics: whether part of a box can be seen, and with
 * what velocity an object must leave to reach a spot. Both velocity functions solve the arc first,
 * then check it along two straight legs meeting at the apex, with an optional box sweep on the
 * rising leg. A zero vector means that no launch is possible, so callers must test for it.
 */
#include "dlls/ai/ai_geometry.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/movement/movementconvars.h"
#include "dlls/entities/util/traces.h"
#include "game_shared/collision/collisiongroups.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>

namespace
{
// The content masks of the sight line, the ceiling above a lob's midpoint, and
// the legs of a lob and of a throw up to the apex and back down from it.
constexpr unsigned int MASK_BOX_SIGHT = 0x4081;
constexpr unsigned int MASK_APEX_CEILING = 0x400B;
constexpr unsigned int MASK_TOSS_UP = 0x2004003;
constexpr unsigned int MASK_TOSS_DOWN = 0x4003;
constexpr unsigned int MASK_THROW_UP = 0x200400B;
constexpr unsigned int MASK_THROW_DOWN = 0x400B;

constexpr int WATER_LEVEL_NONE = 0;
constexpr int WATER_LEVEL_SUBMERGED = 3;
constexpr int BOX_SIGHT_TRIES = 5;

constexpr float MAX_TOSS_RISE = 500.0f;
constexpr float APEX_PROBE_HEIGHT = 300.0f;
constexpr float APEX_CEILING_GAP = 15.0f;
constexpr float MIN_RISE_TIME = 0.1f;

bool Blocked(const Vector &start, const Vector &end, unsigned int mask, const CBaseEntity *pIgnore)
{
	traceresult_t trace;
	UTIL_TraceLine(start, end, mask, pIgnore, COLGROUP_ANY, &trace);
	return trace.m_flFraction != 1.0f;
}

bool BoxBlocked(const Vector &start, const Vector &end, const Vector *pMins, const Vector *pMaxs, unsigned int mask,
				const CBaseEntity *pIgnore)
{
	// Without both corners the sweep counts as clear, which makes the box check optional.
	if (!pMins || !pMaxs)
		return false;
	traceresult_t trace;
	UTIL_TraceHull(start, end, *pMins, *pMaxs, mask, pIgnore, COLGROUP_ANY, &trace);
	return trace.m_flFraction != 1.0f;
}

// Two draws around zero: a narrow and a wide one, summed.
float TossScatter()
{
	// The sum stays within 24 units either way, and small offsets are likelier than large ones.
	return RandomFloat(-8.0f, 8.0f) + RandomFloat(-16.0f, 16.0f);
}
} // namespace

bool BoxVisibleRandomPoint(CBaseEntity *pLooker, CBaseEntity *pTarget, Vector *pPoint, float flShrink)
{
	if (!pLooker || !pTarget)
		return false;
	// Water hides a target only between the extremes: one at level 1 or 2 passes this test from
	// either side.
	const bool bLookerSubmerged = pLooker->m_nWaterLevel >= WATER_LEVEL_SUBMERGED;
	if (!bLookerSubmerged && pTarget->m_nWaterLevel == WATER_LEVEL_SUBMERGED)
		return false;
	if (bLookerSubmerged && pTarget->m_nWaterLevel == WATER_LEVEL_NONE)
		return false;

	const Vector eyes = pLooker->EyePosition();
	const Vector &origin = pTarget->GetAbsOrigin();
	const Vector &mins = pTarget->CollisionProp()->OBBMins();
	const Vector &maxs = pTarget->CollisionProp()->OBBMaxs();
	// The points are random, so a partly covered target may be missed on one call and found on the
	// next. The output point is written only on success.
	for (int i = 0; i < BOX_SIGHT_TRIES; ++i)
	{
		Vector point;
		for (int axis = 0; axis < 3; ++axis)
			point[axis] = origin[axis] + RandomFloat(mins[axis] + flShrink, maxs[axis] - flShrink);
		if (!Blocked(eyes, point, MASK_BOX_SIGHT, pLooker))
		{
			if (pPoint)
				*pPoint = point;
			return true;
		}
	}
	return false;
}

Vector ComputeTossVelocity(CBaseEntity *pThrower, const Vector &start, const Vector &end, float flHeightRatio,
						   float flGravityFactor, bool bRandomize, const Vector *pMins, const Vector *pMaxs)
{
	const Vector zero(0.0f, 0.0f, 0.0f);
	const float gravity = sv_gravity.GetFloat() * flGravityFactor;
	// Nothing falls without gravity: there is no arc to lob along.
	if (!(gravity > 0.0f))
		return zero;
	if (end.z - start.z > MAX_TOSS_RISE)
		return zero;

	Vector target = end;
	if (bRandomize && pThrower)
	{
		Vector forward, right;
		AnglesToVectors(pThrower->GetAbsAngles(), &forward, &right, nullptr);
		target = target + right * TossScatter();
		target = target + forward * TossScatter();
	}

	const Vector midpoint = start + (target - start) * 0.5f;
	traceresult_t ceiling;
	UTIL_TraceLine(midpoint, midpoint + Vector(0.0f, 0.0f, APEX_PROBE_HEIGHT), MASK_APEX_CEILING, pThrower,
				   COLGROUP_ANY, &ceiling);
	// With nothing overhead the apex is the probe's end, 300 units above the midpoint; a hit puts
	// it 15 units below the ceiling.
	float apexHeight = ceiling.m_vecEndPos.z;
	if (ceiling.m_flFraction != 1.0f)
		apexHeight -= APEX_CEILING_GAP;

	if (flHeightRatio != -1.0f)
	{
		const float higher = std::max(start.z, target.z);
		const float rise = (target - start).Length() * flHeightRatio;
		// The ratio can only lower the apex: for level ends 400 units apart, 0.25 asks for a rise
		// of 100, which replaces the 300 of an open sky.
		if (rise < apexHeight - higher)
			apexHeight = higher + rise;
	}
	// The square roots below need an apex no lower than either end.
	if (apexHeight < start.z || apexHeight < target.z)
		return zero;

	// The height is half the gravity times the time squared: 100 units under a gravity of 800 take
	// 0.5 seconds.
	const float riseTime = std::sqrt((apexHeight - start.z) / (gravity * 0.5f));
	if (riseTime < MIN_RISE_TIME)
		return zero;
	const float fallTime = std::sqrt((apexHeight - target.z) / (gravity * 0.5f));

	Vector velocity = (target - start) / (riseTime + fallTime);
	// This replaces the averaged vertical part with the speed that gravity uses up during the
	// rise: 800 times 0.5 is 400.
	velocity.z = gravity * riseTime;

	Vector apex = start + velocity * riseTime;
	// Launch speed times rise time gives twice the real height, 200 instead of 100 in that
	// example, so the known height is put in.
	apex.z = apexHeight;
	if (Blocked(start, apex, MASK_TOSS_UP, pThrower) || Blocked(target, apex, MASK_TOSS_DOWN, pThrower))
		return zero;
	if (BoxBlocked(start, apex, pMins, pMaxs, MASK_TOSS_UP, pThrower))
		return zero;
	return velocity;
}

Vector ComputeThrowVelocity(CBaseEntity *pThrower, const Vector &start, const Vector &end, float flSpeed,
							float flGravityFactor, const Vector *pMins, const Vector *pMaxs)
{
	const Vector zero(0.0f, 0.0f, 0.0f);
	const float gravity = sv_gravity.GetFloat() * flGravityFactor;
	Vector velocity = end - start;
	const float distance = velocity.Length();
	// A throw needs a speed, a fall and somewhere to go; without them the flight
	// time is undefined.
	if (!(flSpeed > 0.0f) || !(gravity > 0.0f) || distance <= 0.0f)
		return zero;

	// The speed is meant along the straight line; the lift added below changes the actual launch
	// speed. For 600 units at speed 600 under a gravity of 800, the flight takes 1 second and the
	// lift is 400.
	const float time = distance / flSpeed;
	velocity = velocity / time;
	velocity.z += gravity * time * 0.5f;

	const float halfTime = time * 0.5f;
	Vector apex = start + (end - start) * 0.5f;
	// This is the point at half the flight time, 100 units above the line's middle in that
	// example. It is the arc's highest point only when both ends are level.
	apex.z += 0.5f * gravity * halfTime * halfTime;

	if (Blocked(start, apex, MASK_THROW_UP, pThrower) || Blocked(end, apex, MASK_THROW_DOWN, pThrower))
		return zero;
	if (BoxBlocked(start, apex, pMins, pMaxs, MASK_THROW_UP, pThrower))
		return zero;
	return velocity;
}
