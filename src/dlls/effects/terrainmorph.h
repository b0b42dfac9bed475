// CTerrainMorph ("env_terrainmorph", "tectonic"): deforms the level's
// displacement terrain at its position, pushing a sphere along its facing by a
// share of the distance to the surface behind it, at once or in whole-unit
// steps over a duration. It serves one morph and removes itself.
#pragma once

#include "dlls/entities/base/pointentities.h"
#include "ostrum1/mathlib/vector.h"

struct inputparams_t;
struct TerrainModRecord_t;

// The level keys of a morph.
struct TerrainMorphParams_t
{
	float m_flDuration = 0.0f;
	float m_flStartRadius = 0.0f;
	float m_flGoalRadius = 0.0f;
	float m_flFraction = 0.0f;
};

class CTerrainMorph : public CPointEntity
{
public:
	CLASS_ALIASES(CTerrainMorph, CPointEntity);
	DATADESC_DECLARE();

	static constexpr int SF_TERRAINMORPH_INSTANT = 0x1;
	static constexpr float MORPH_STEP_INTERVAL = 0.05f;
	// How far behind the entity the surface is looked for.
	static constexpr float MORPH_SEARCH_DISTANCE = 4096.0f;
	static constexpr float SMALLEST_RADIUS = 1.0f;
	static constexpr float LARGEST_RADIUS = 1000.0f;
	// The most the terrain is moved by one morph (units): far past any level,
	// and within reach of whole-unit counting.
	static constexpr float LARGEST_STRENGTH = 1048576.0f;

	void Spawn() override;

	void MorphThink();
	void InputBeginMorph(inputparams_t &params);

	TerrainMorphParams_t m_Params;
	int m_iIterations = 0;

	Vector m_vecDirection{0.0f, 0.0f, 0.0f};
	float m_flStartTime = 0.0f;
	float m_flEndTime = 0.0f;
	float m_flRadius = 0.0f;
	float m_flStrength = 0.0f;

private:
	// Keys that are not finite or are negative count as 0, with a warning.
	void RefuseBadKeys();
	// The share of the morph's time gone by, 0 .. 1 (1 for a morph without duration).
	float ElapsedShare() const;
	void ApplyStep(float flRadius, float flStrength);
};

// A radius kept within the terrain's 1 .. 1000 units (1 for one that is not a number).
float TerrainMorphRadius(float flRadius);

// Deforms the terrain by the record while every player is lifted out of the
// way, then sets each back down as far as the new surface lets it.
void ApplyTerrainMod(int nType, const TerrainModRecord_t &record);
