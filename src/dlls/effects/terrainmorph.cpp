/*
 * Moves displacement terrain by a strength measured once, when the BeginMorph input arrives, and
 * then spent by MorphThink(). That think either applies it in a single step or hands out whole
 * units as time passes, with m_iIterations holding the units already applied. Each step goes
 * through ApplyStep() to ApplyTerrainMod(), which raises the players, changes the terrain and
 * lowers them again. Level keys are cleaned at spawn, before they enter the arithmetic.
 */
#include "dlls/effects/terrainmorph.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/terrainmodrecord.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr unsigned int MORPH_SEARCH_MASK = 0x4081;
constexpr unsigned int PLAYER_LIFT_MASK = 0x200400B;
// Client slots that are walked for players.
constexpr int MOST_LIFTED_PLAYERS = 32;

// Each player's height before it was lifted; NaN for a slot without a player.
struct LiftedPlayers_t
{
	// Player slots count from 1, so one extra element lets the slot number serve as the index;
	// element 0 is unused.
	float m_flHeight[MOST_LIFTED_PLAYERS + 1];
};

// Keeps both player loops inside the height array: with 64 clients allowed, only slots 1 to 32 are
// walked.
int LiftedPlayerSlots()
{
	return std::min(MaxClients(), MOST_LIFTED_PLAYERS);
}

// Traces the player's box to the end and moves it where the trace stops.
void MovePlayerAlong(CBaseEntity *pPlayer, const Vector &end)
{
	traceresult_t trace;
	UTIL_TraceEntity(pPlayer, pPlayer->GetAbsOrigin(), end, PLAYER_LIFT_MASK, &trace);
	UTIL_SetOrigin(pPlayer, trace.m_vecEndPos);
}

// The height is saved before the move, so a player stopped early by a ceiling still has the
// original height to return to.
void LiftPlayers(float flRise, LiftedPlayers_t &lifted)
{
	for (int index = 1; index <= LiftedPlayerSlots(); ++index)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(index);
		lifted.m_flHeight[index] = pPlayer ? pPlayer->GetAbsOrigin().z : NAN;
		if (pPlayer)
			MovePlayerAlong(pPlayer, pPlayer->GetAbsOrigin() + Vector(0.0f, 0.0f, flRise));
	}
}

void SetPlayersDown(const LiftedPlayers_t &lifted)
{
	for (int index = 1; index <= LiftedPlayerSlots(); ++index)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(index);
		// A slot may have emptied or been filled since the lift; without a saved height there is
		// nothing to return to.
		if (!pPlayer || std::isnan(lifted.m_flHeight[index]))
			continue;
		// Only the height is restored; x and y stay as they are now.
		Vector end = pPlayer->GetAbsOrigin();
		end.z = lifted.m_flHeight[index];
		MovePlayerAlong(pPlayer, end);
	}
}

// The strength within 0 .. the largest (0 for one that is not a number).
float StrengthWithinRange(float flStrength)
{
	return flStrength > 0.0f ? std::min(flStrength, CTerrainMorph::LARGEST_STRENGTH) : 0.0f;
}

// A key that is not finite or is negative becomes 0.
void RefuseBadKey(const CBaseEntity *pEntity, float &flValue, const char *pszKey)
{
	if (std::isfinite(flValue) && flValue >= 0.0f)
		return;
	Warning("%s: \"%s\" %g is not a finite number of 0 or more, using 0\n", pEntity->GetDebugName(), pszKey,
			static_cast<double>(flValue));
	flValue = 0.0f;
}
} // namespace

// Both map names create the same class, so they behave identically.
ENTITY_FACTORY(tectonic, CTerrainMorph);
ENTITY_FACTORY(env_terrainmorph, CTerrainMorph);

DATADESC_BEGIN(CTerrainMorph)
	DATADESC_MEMBER(m_vecDirection, FIELD_VECTOR),
	DATADESC_MEMBER(m_flEndTime, FIELD_TIME),
	DATADESC_MEMBER(m_flRadius, FIELD_FLOAT),
	DATADESC_MEMBER(m_flStrength, FIELD_FLOAT),
	DATADESC_KEY(m_Params.m_flDuration, FIELD_FLOAT, "duration"),
	DATADESC_MEMBER(m_flStartTime, FIELD_TIME),
	DATADESC_KEY(m_Params.m_flStartRadius, FIELD_FLOAT, "startradius"),
	DATADESC_KEY(m_Params.m_flGoalRadius, FIELD_FLOAT, "goalradius"),
	DATADESC_KEY(m_Params.m_flFraction, FIELD_FLOAT, "fraction"),
	DATADESC_MEMBER(m_iIterations, FIELD_INTEGER),
	DATADESC_THINK(MorphThink),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "BeginMorph", InputBeginMorph),
DATADESC_END(CTerrainMorph)

float TerrainMorphRadius(float flRadius)
{
	// Written as a negated comparison because NaN fails every ordering test and so lands here;
	// std::min below would have passed it through.
	if (!(flRadius >= CTerrainMorph::SMALLEST_RADIUS))
		return CTerrainMorph::SMALLEST_RADIUS;
	return std::min(flRadius, CTerrainMorph::LARGEST_RADIUS);
}

// The lift is the sphere's diameter: a radius of 100 raises players by up to 200 units. The
// terrain has to change between the two player moves, so that the downward trace meets the new
// surface.
void ApplyTerrainMod(int nType, const TerrainModRecord_t &record)
{
	LiftedPlayers_t lifted;
	LiftPlayers(2.0f * record.m_flRadius, lifted);
	g_pEngineServer->ModifyTerrain(nType, record);
	SetPlayersDown(lifted);
}

void CTerrainMorph::Spawn()
{
	BaseClass::Spawn();
	RefuseBadKeys();
}

void CTerrainMorph::RefuseBadKeys()
{
	RefuseBadKey(this, m_Params.m_flDuration, "duration");
	RefuseBadKey(this, m_Params.m_flStartRadius, "startradius");
	RefuseBadKey(this, m_Params.m_flGoalRadius, "goalradius");
	RefuseBadKey(this, m_Params.m_flFraction, "fraction");
}

void CTerrainMorph::InputBeginMorph(inputparams_t &)
{
	m_flStartTime = CurrentTime();
	m_flEndTime = m_flStartTime + m_Params.m_flDuration;
	AnglesToForward(GetAbsAngles(), m_vecDirection);
	m_flRadius = m_Params.m_flStartRadius;

	const Vector origin = GetAbsOrigin();
	traceresult_t trace;
	UTIL_TraceLine(origin, origin - m_vecDirection * MORPH_SEARCH_DISTANCE, MORPH_SEARCH_MASK, this, 0, &trace);
	// The trace fraction times the search distance is the gap to the surface. A hit at 0.25 gives
	// 1024 units, and a "fraction" key of 0.5 makes the strength 512. With no hit the full 4096
	// units count.
	m_flStrength = StrengthWithinRange(trace.m_flFraction * MORPH_SEARCH_DISTANCE * m_Params.m_flFraction);

	SetThink(&CTerrainMorph::MorphThink);
	SetNextThink(CurrentTime());
	m_iIterations = 0;
}

float CTerrainMorph::ElapsedShare() const
{
	if (!(m_Params.m_flDuration > 0.0f))
		return 1.0f;
	// One second into a four-second morph gives 0.25. A time before the start gives 0.
	const float share = (CurrentTime() - m_flStartTime) / m_Params.m_flDuration;
	return share >= 0.0f ? std::min(share, 1.0f) : 0.0f;
}

void CTerrainMorph::ApplyStep(float flRadius, float flStrength)
{
	TerrainModRecord_t record;
	record.m_vecCenter = GetAbsOrigin();
	record.m_vecNormal = m_vecDirection;
	record.m_nFlags = TERRAIN_MOD_SPHERE;
	record.m_flRadius = TerrainMorphRadius(flRadius);
	record.m_flStrength = flStrength;
	ApplyTerrainMod(TERRAIN_MOD_SPHERE, record);
}

void CTerrainMorph::MorphThink()
{
	// Set ahead of the work; the closing branch below overrides it when the morph is over.
	SetNextThink(CurrentTime() + MORPH_STEP_INTERVAL);
	if (HasSpawnFlags(SF_TERRAINMORPH_INSTANT))
	{
		// The instant form uses the start radius and the whole strength, fractions included;
		// duration and goal radius play no part.
		ApplyStep(m_flRadius, m_flStrength);
		UTIL_Remove(this);
		return;
	}

	const float share = ElapsedShare();
	// Whole units reached by now; a restored strength or count is kept within
	// the counting range as well.
	const int reached = static_cast<int>(StrengthWithinRange(share * m_flStrength));
	// Only units not yet applied are due. With strength 10 over 2 seconds, 0.5 seconds in gives
	// 2.5, so 2 units are reached; at 0.55 seconds it is still 2 and the terrain is left alone.
	// The wider type keeps the subtraction from overflowing on an extreme restored count.
	const long long due = static_cast<long long>(reached) - m_iIterations;
	if (due > 0)
	{
		// The radius runs linearly from start to goal: 100 to 300 at a share of 0.25 gives 150.
		const float radius = m_Params.m_flStartRadius + share * (m_Params.m_flGoalRadius - m_Params.m_flStartRadius);
		ApplyStep(radius, static_cast<float>(due));
		m_iIterations = reached;
	}
	// Tested after the step, so units still due are applied before removal. With zero duration the
	// first think applies them all and a later one removes the entity.
	if (CurrentTime() > m_flEndTime)
	{
		SetThink(nullptr);
		SetNextThink(NEVER_THINK_TIME);
		UTIL_Remove(this);
	}
}
