// Blood on the client: the blood a hit spawns where it struck, and the blood
// decals it leaves on what lies behind. First form: nothing is drawn yet; each
// request is kept, in order, where the client's checks can read it.
#pragma once

#include "game_shared/bloodcolors.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/vector.h"

#include <vector>

struct spawnedblood_t
{
	Vector m_vecOrigin;
	Vector m_vecDirection;
	int m_nColor;
	float m_flAmount;
};

struct blooddecal_t
{
	Vector m_vecPosition;
	// The entity the trace stopped on; -1 for none.
	int m_nEntIndex;
	int m_nColor;
};

// Blood at the point, flying along the direction.
void SpawnBlood(const Vector &origin, const Vector &direction, int bloodColor, float amount);
// A blood decal of the colour where the trace stopped; nothing for a trace
// that hit nothing.
void UTIL_BloodDecalTrace(const traceresult_t *pTrace, int bloodColor);

const std::vector<spawnedblood_t> &SpawnedBlood();
const std::vector<blooddecal_t> &BloodDecals();
void ClearBloodRecords();
