// TerrainModRecord_t: one deformation of the level's displacement terrain as
// the server hands it to the engine ("QEngineServer021" ModifyTerrain). Every
// field is 32 bits wide, in this order.
#pragma once

#include "ostrum1/mathlib/vector.h"

// The kind of deformation: a sphere pushed along the normal.
constexpr int TERRAIN_MOD_SPHERE = 1;

struct TerrainModRecord_t
{
	Vector m_vecCenter{0.0f, 0.0f, 0.0f};
	Vector m_vecNormal{0.0f, 0.0f, 0.0f};
	int m_nFlags = TERRAIN_MOD_SPHERE;
	float m_flRadius = 0.0f;
	// Always zero.
	int m_nUnused[6] = {};
	// How far the surface moves (units).
	float m_flStrength = 0.0f;
};

static_assert(sizeof(TerrainModRecord_t) == 60, "the engine reads fifteen 32-bit fields");
