/*
 * Answers questions about positions with contents lookups and traces, and moves or turns entities
 * by the results. The contents lookup underlies the solid, water-level and firm-ground checks, and
 * reads as empty space while no engine trace interface is set. Dropping sweeps the entity itself,
 * while the firm-ground check tries cheap lookups first and then thin lines under the centre and
 * corners. The remaining functions are vector arithmetic on origins, angles and velocities.
 */
#include "dlls/entities/util/placement.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/tracefilters.h"
#include "dlls/entities/util/traces.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/simulation/waterheight.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>

namespace
{
constexpr float DROP_DISTANCE = 256.0f;

bool InWater(const Vector &position, float z)
{
	return (UTIL_PointContents(Vector(position.x, position.y, z)) & MASK_LIQUID) != 0;
}
} // namespace

int UTIL_PointContents(const Vector &point)
{
	return g_pEngineTrace ? g_pEngineTrace->GetPointContents(point) : CONTENTS_EMPTY;
}

int UTIL_EntityInSolid(CBaseEntity *pEntity)
{
	CBaseEntity *pParent = pEntity->GetMoveParent();
	// Only the direct parent is tested for being a player, while the contents below are taken at
	// the root parent's centre.
	if (pParent && pParent->IsPlayer())
		return 0;
	return UTIL_PointContents(pEntity->GetRootMoveParent()->WorldSpaceCenter()) & MASK_MOVE_SOLID;
}

float UTIL_WaterLevel(const Vector &position, float low, float high)
{
	// The test varies only z and keeps the position's x and y, so the search stays in one vertical
	// column; the position's own z is not used.
	return WaterLevelBetween(low, high, [&position](float z) { return InWater(position, z); });
}

float UTIL_FindWaterSurface(const Vector &position, float low, float high)
{
	CWaterTraceFilter filter;
	traceresult_t trace;
	UTIL_TraceLineFiltered(Vector(position.x, position.y, high), Vector(position.x, position.y, low), MASK_LIQUID,
						   &filter, &trace);
	// A line that meets no water ends at its lower end, so a dry column gives low and no separate
	// sign of failure.
	return trace.m_vecEndPos.z;
}

int UTIL_DropToFloor(CBaseEntity *pEntity, unsigned int mask)
{
	// The old ground is cleared before the sweep, so the returns of -1 and 0 leave the entity
	// without ground and at its old origin.
	pEntity->SetGroundEntity(nullptr);
	Vector start = pEntity->GetAbsOrigin();
	traceresult_t trace;
	UTIL_TraceEntity(pEntity, start, start - Vector(0, 0, DROP_DISTANCE), mask, &trace);
	if (trace.m_bAllSolid)
		return -1;
	if (trace.m_flFraction == 1.0f)
		return 0;
	// The sweep's end becomes the new origin: a fraction of 0.25 puts the entity 64 units below
	// its start.
	pEntity->SetAbsOrigin(trace.m_vecEndPos);
	pEntity->SetGroundEntity(trace.m_pEntity);
	return 1;
}

bool UTIL_CheckBottom(CBaseEntity *pEntity, ITraceFilter *pFilter, float stepSize)
{
	CTracePassFilter passFilter(pEntity);
	ITraceFilter *pUsed = pFilter ? pFilter : &passFilter;
	unsigned int mask = pEntity->PhysicsSolidMaskForEntity();
	// The box is only moved to the origin, not rotated, so the entity's angles have no effect on
	// the corners tested.
	Vector mins = pEntity->GetAbsOrigin() + pEntity->CollisionProp()->OBBMins();
	Vector maxs = pEntity->GetAbsOrigin() + pEntity->CollisionProp()->OBBMaxs();

	const Vector corners[4] = {Vector(mins.x, mins.y, 0), Vector(mins.x, maxs.y, 0), Vector(maxs.x, mins.y, 0),
							   Vector(maxs.x, maxs.y, 0)};
	bool allSolid = true;
	// The comparison is exact: a corner whose contents hold any bit besides CONTENTS_SOLID fails
	// this short cut and leaves the decision to the traces.
	for (const Vector &corner : corners)
		allSolid &= UTIL_PointContents(Vector(corner.x, corner.y, mins.z - 1.0f)) == CONTENTS_SOLID;
	if (allSolid)
		return true;

	// The ground below a point of the bottom, at most a step below it; false
	// when there is none.
	auto groundBelow = [&](float x, float y, float &height)
	{
		traceresult_t trace;
		// The line begins a step above the bottom and ends a step below it: with the bottom at 100
		// and a step of 18, it runs from 118 down to 82.
		UTIL_TraceLineFiltered(Vector(x, y, mins.z + stepSize), Vector(x, y, mins.z - stepSize), mask, pUsed, &trace);
		height = trace.m_vecEndPos.z;
		return trace.m_flFraction != 1.0f;
	};
	float centre = 0.0f;
	if (!groundBelow((mins.x + maxs.x) * 0.5f, (mins.y + maxs.y) * 0.5f, centre))
		return false;
	// The height difference is signed, so only a corner lower than the centre can fail it. With a
	// step of 18 and centre ground at 110, a corner at 90 is refused, while a corner at 115
	// passes.
	for (const Vector &corner : corners)
	{
		float height = 0.0f;
		if (!groundBelow(corner.x, corner.y, height) || centre - height > stepSize)
			return false;
	}
	return true;
}

bool UTIL_PointAtEntity(CBaseEntity *pEntity, CBaseEntity *pTarget)
{
	if (!pEntity || !pTarget)
		return false;
	Vector direction = pTarget->GetAbsOrigin() - pEntity->GetAbsOrigin();
	VectorNormalize(direction);
	QAngle angles;
	VectorToAngles(direction, angles);
	pEntity->SetLocalAngles(angles);
	pEntity->SetAbsAngles(angles);
	return true;
}

void UTIL_PointAtNamedEntity(CBaseEntity *pEntity, const char *pszTargetName)
{
	if (!pEntity)
		return;
	// A name that finds nothing arrives as a null target, and the false it produces is what
	// triggers the message.
	if (!UTIL_PointAtEntity(pEntity, gEntList.FindEntityByName(nullptr, pszTargetName)))
		DevMsg(1, "%s (%s) was unable to point at an entity named: %s\n", pEntity->GetClassname(),
			   pEntity->GetDebugName(), pszTargetName ? pszTargetName : "");
}

void UTIL_PredictedPosition(CBaseEntity *pEntity, float seconds, Vector *pPosition)
{
	if (!pEntity || !pPosition)
		return;
	// Players keep their plain velocity; for other animating entities the ground motion may change
	// it. The prediction is a straight line: 200 units per second over half a second lands 100
	// units ahead.
	CBaseAnimating *pAnimating = pEntity->IsPlayer() ? nullptr : pEntity->GetBaseAnimating();
	Vector velocity = pEntity->GetSmoothedVelocity();
	if (pAnimating)
		pAnimating->GetGroundMotionVelocity(velocity);
	*pPosition = pEntity->GetAbsOrigin() + velocity * seconds;
}

void UTIL_ClampOffsetIntoBox(Vector &offset, const Vector &origin, const Vector &extents)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		// With an origin of 90, an offset of 20 and an extent of 100, the point 110 becomes 100
		// and the offset 10. An origin outside the box gets an offset leading back in: 120 with
		// offset 0 gives -20.
		float point = std::min(std::max(origin[axis] + offset[axis], -extents[axis]), extents[axis]);
		offset[axis] = point - origin[axis];
	}
}

Vector CBaseEntity::GetSmoothedVelocity()
{
	Vector velocity(0, 0, 0);
	GetVelocity(&velocity, nullptr);
	return velocity;
}
