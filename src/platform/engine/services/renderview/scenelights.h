// The light the world is drawn in: a fixed sun (an ambient part everywhere
// and a direct part on faces turned towards it) and point lights, the
// level's `light` entities and the frame's dynamic lights, each fading
// linearly to nothing at its radius and falling on a face by the cosine of
// its angle. Colours are 0 .. 1 per channel, and may add up past 1.
#pragma once

#include "engine/level/mapfile.h"
#include "ostrum1/mathlib/vector.h"

#include <span>
#include <vector>

struct DynamicLight_t;

struct SceneLight_t
{
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	// The colour at the light itself.
	Vector m_vecColour{1.0f, 1.0f, 1.0f};
	float m_flRadius = 0.0f;
};

// The sun's light on a face of that unit normal.
Vector SunLight(const Vector &normal);
// The sun's light everywhere (on a point with no face).
Vector SunAmbient();

// The level's `light` entities: "origin" and "_light" (red, green, blue
// 0 .. 255 and a brightness; white of brightness 300 when missing). A
// brightness of 300 gives its colour at the light; the light reaches 2.5
// units per point of brightness. At most MAX_LEVEL_LIGHTS are kept.
constexpr size_t MAX_LEVEL_LIGHTS = 256;
std::vector<SceneLight_t> LevelLights(const std::vector<MapEntity_t> &entities);

// A dynamic light: its colour times 2 to its exponent over 255.
SceneLight_t SceneLightOf(const DynamicLight_t &light);

// The lights' sum at a point of a face of that unit normal; with no normal
// (null), without the cosine.
Vector LightFromLights(const Vector &point, const Vector *pNormal, std::span<const SceneLight_t> lights);
