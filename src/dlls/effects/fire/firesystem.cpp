/*
 * Places, starts, heats and cools fires by asking the spatial partition which ones lie in a
 * sphere. The other functions build on that one query: a position is free when it finds no burning
 * fire, and area effects walk the list it fills. Starting a fire first checks the spot, then
 * either creates an entity there or warms the burning fires too close to it. During static
 * initialisation the heating function is also handed to the entity flame code as its heat
 * receiver.
 */
#include "dlls/effects/fire/firesystem.h"

#include "dlls/effects/fire/fireconvars.h"
#include "dlls/effects/fire/firesphere.h"
#include "dlls/effects/entityflame.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "ostrum0/vprof.h"

#include <algorithm>
#include <cmath>

namespace
{
// What the ground and wall tests of a new fire stop at.
constexpr unsigned int FIRE_PLACEMENT_MASK = 0x200400B;
// How near a burning fire may be for a new one to start beside it.
constexpr float FIRE_SEPARATION = 16.0f;
constexpr int MAX_FIRES_NEAR_START = 16;
constexpr int MAX_FIRES_IN_AREA = 32;
// No query reaches further than across the world.
constexpr float MAX_QUERY_RADIUS = 32768.0f;
// The shifts, in x and y, tried for a plasma fire that starts in a wall.
constexpr float WALL_SHIFTS[][2] = {{10.0f, 0.0f}, {10.0f, 10.0f}, {10.0f, -10.0f}, {-10.0f, -10.0f}};

bool IsFreeOfFireAndWall(const Vector &position, float separation, int fireType)
{
	return FireSystem_IsValidFirePosition(position, separation) && !FireSystem_IsFireInWall(position, fireType);
}

// Burning entities hand their heat to the fires around them.
const bool s_bFlamesHeatFires = (SetFlameHeatReceiver(&FireSystem_AddHeatInRadius), true);
} // namespace

// The radius test is written as a negated comparison so that NaN fails it too. The list must have
// room for capacity entries; only the first ones, up to the returned count, are written.
int FireSystem_GetFiresInSphere(CFire **pList, int capacity, bool bOnlyBurning, const Vector &centre, float radius)
{
	// Level data can give any radius: only a finite one, within the world, is asked for.
	if (capacity <= 0 || !g_pSpatialPartition || !(radius > 0.0f) || !std::isfinite(radius) ||
		!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z))
		return 0;
	radius = std::min(radius, MAX_QUERY_RADIUS);
	CFireSphere sphere(pList, capacity, bOnlyBurning, centre, radius);
	g_pSpatialPartition->EnumerateElementsInSphere(PARTLIST_ENTITIES, centre, radius, false, &sphere);
	return sphere.GetCount();
}

// One slot is enough, since a single burning fire settles the answer. A radius the query refuses,
// such as 0, finds nothing and so counts as free.
bool FireSystem_IsValidFirePosition(const Vector &position, float radius)
{
	CFire *pFire = nullptr;
	return FireSystem_GetFiresInSphere(&pFire, 1, true, position, radius) == 0;
}

bool FireSystem_IsFireInWall(const Vector &position, int fireType)
{
	if (fireType != FIRE_PLASMA)
		return false;
	// The box is lifted by 0.1 so that the floor the fire stands on does not count as a wall.
	const Vector start = position + Vector(0.0f, 0.0f, 0.1f);
	traceresult_t trace;
	// Start and end are the same point, so this tests what the box overlaps there rather than
	// sweeping it.
	UTIL_TraceHull(start, start, Vector(-20.0f, -20.0f, 0.0f), Vector(20.0f, 20.0f, 20.0f), FIRE_PLACEMENT_MASK,
				   nullptr, 0, &trace);
	return trace.m_flFraction != 1.0f || trace.m_bStartSolid;
}

bool FireSystem_CanAddFire(Vector *pPosition, float separation, int fireType, int flags)
{
	if (!FireSystem_IsValidFirePosition(*pPosition, separation))
		return false;
	if (!(flags & CFire::kFireFlagDontDrop))
	{
		traceresult_t trace;
		// The line runs from 1 unit above the position to 24 below. A fraction of 1 means no
		// ground within that reach, and ground belonging to an entity other than the world is
		// refused.
		UTIL_TraceLine(*pPosition + Vector(0.0f, 0.0f, 1.0f), *pPosition - Vector(0.0f, 0.0f, 24.0f),
					   FIRE_PLACEMENT_MASK, nullptr, 0, &trace);
		if (trace.m_bAllSolid || trace.m_bStartSolid || trace.m_flFraction == 1.0f)
			return false;
		// A hit without an entity is the level's own geometry, as the world's is.
		if (trace.m_pEntity && trace.m_pEntity->entindex() != 0)
			return false;
	}
	if (!FireSystem_IsFireInWall(*pPosition, fireType))
		return true;
	for (const auto &shift : WALL_SHIFTS)
	{
		// Each shift is taken from the original position, not from the last try: (100, 50) tries
		// (110, 50), (110, 60), (110, 40) and (90, 40). The caller's position changes only when
		// one of them succeeds.
		const Vector candidate = *pPosition + Vector(shift[0], shift[1], 0.0f);
		if (IsFreeOfFireAndWall(candidate, separation, fireType))
		{
			*pPosition = candidate;
			return true;
		}
	}
	return false;
}

bool FireSystem_StartFire(const Vector &position, float size, float attackTime, float fuel, int flags,
						  CBaseEntity *pOwner, int fireType)
{
	PROFILE_SCOPE("FireSystem_StartFire1");
	// The check may move the position, so it works on a copy.
	Vector placed = position;
	if (FireSystem_CanAddFire(&placed, FIRE_SEPARATION, fireType, flags))
	{
		PROFILE_SCOPE("FireSystem_StartFire2");
		auto *pFire = static_cast<CFire *>(CreateEntityByName("env_fire"));
		if (!pFire)
			return false;
		// The flag must be on before the spawn for the spawn code to see it; size, fuel and type
		// follow through Init, and only then is the fire started.
		pFire->AddSpawnFlags(CFire::kFireFlagDeleteWhenOut);
		DispatchSpawn(pFire);
		pFire->Init(placed, size, attackTime, fuel, flags, fireType);
		pFire->Start();
		pFire->m_hOwner = pOwner;
		return true;
	}
	CFire *fires[MAX_FIRES_NEAR_START];
	// The refusal may also have come from the ground or a wall; then this can find no fire and
	// nothing is heated.
	const int count = FireSystem_GetFiresInSphere(fires, MAX_FIRES_NEAR_START, true, position, FIRE_SEPARATION);
	for (int i = 0; i < count; ++i)
		fires[i]->AddHeat(size, false);
	return false;
}

bool FireSystem_StartFire(CBaseEntity *pEntity, float size, float attackTime, float fuel, int flags,
						  CBaseEntity *pOwner, int fireType)
{
	return pEntity && FireSystem_StartFire(pEntity->GetAbsOrigin(), size, attackTime, fuel, flags, pOwner, fireType);
}

void FireSystem_AddHeatInRadius(const Vector &centre, float radius, float heat)
{
	PROFILE_SCOPE("FireSystem_AddHeatInRadius");
	CFire *fires[MAX_FIRES_IN_AREA];
	const int count = FireSystem_GetFiresInSphere(fires, MAX_FIRES_IN_AREA, false, centre, radius);
	for (int i = 0; i < count; ++i)
		fires[i]->AddHeat(heat, false);
}

bool FireSystem_ExtinguishInRadius(const Vector &centre, float radius, float rate)
{
	CFire *fires[MAX_FIRES_IN_AREA];
	const int count = FireSystem_GetFiresInSphere(fires, MAX_FIRES_IN_AREA, false, centre, radius);
	// A rate of 0.25 cools by 0.75 times the convar, and a rate of 1 by nothing.
	for (int i = 0; i < count; ++i)
		fires[i]->Cool((1.0f - rate) * fire_extscale.GetFloat());
	return false;
}

bool FireSystem_GetFireDamageDimensions(CBaseEntity *pEntity, Vector *pMins, Vector *pMaxs)
{
	auto *pFire = dynamic_cast<CFire *>(pEntity);
	if (pFire && pFire->GetFireDimensions(pMins, pMaxs))
	{
		*pMins *= 0.5f;
		*pMaxs *= 0.5f;
		return true;
	}
	*pMins = Vector(0.0f, 0.0f, 0.0f);
	*pMaxs = Vector(0.0f, 0.0f, 0.0f);
	return false;
}
