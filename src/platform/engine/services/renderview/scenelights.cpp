/*
 * Turns map entities and dynamic lights into one point-light form and sums their light at a point.
 * LevelLights and SceneLightOf produce the SceneLight_t values, LightFromLights adds them up, and
 * SunLight is a separate term that callers add themselves. Sums are not capped here, so a caller
 * that needs 0 .. 1 must clamp.
 */
#include "engine/services/renderview/scenelights.h"

#include "interfaces/iqengineeffects.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
// Where the sun's light goes: down and a little along x and y.
const Vector SUN_TOWARDS(-0.3f, -0.4f, -0.866f);
const Vector SUN_AMBIENT_LIGHT(0.25f, 0.25f, 0.28f);
const Vector SUN_DIRECT_LIGHT(0.35f, 0.34f, 0.31f);
constexpr float LIGHT_FULL_BRIGHTNESS = 300.0f;
constexpr float LIGHT_REACH_PER_BRIGHTNESS = 2.5f;
constexpr float DEFAULT_LIGHT_BRIGHTNESS = 300.0f;

Vector ScaledColour(const Vector &v, float flScale)
{
	return Vector(v.x * flScale, v.y * flScale, v.z * flScale);
}

bool IsFiniteLight(const SceneLight_t &light)
{
	return std::isfinite(light.m_vecOrigin.x) && std::isfinite(light.m_vecOrigin.y) &&
		   std::isfinite(light.m_vecOrigin.z) && std::isfinite(light.m_vecColour.x) &&
		   std::isfinite(light.m_vecColour.y) && std::isfinite(light.m_vecColour.z) &&
		   std::isfinite(light.m_flRadius) && light.m_flRadius > 0.0f;
}

// Fields that sscanf cannot read keep the values set beforehand, so "_light" with three numbers
// still gets the default brightness.
SceneLight_t LightOfEntity(const MapEntity_t &entity)
{
	SceneLight_t light;
	if (const char *pszOrigin = entity.ValueForKey("origin"))
		std::sscanf(pszOrigin, "%f %f %f", &light.m_vecOrigin.x, &light.m_vecOrigin.y, &light.m_vecOrigin.z);
	float flColour[3] = {255.0f, 255.0f, 255.0f};
	float flBrightness = DEFAULT_LIGHT_BRIGHTNESS;
	if (const char *pszLight = entity.ValueForKey("_light"))
		std::sscanf(pszLight, "%f %f %f %f", &flColour[0], &flColour[1], &flColour[2], &flBrightness);
	// "255 128 0 600" scales by 600 / 300 / 255, giving the colour (2.0, 1.0, 0) and a radius of
	// 1500.
	const float flScale = std::max(flBrightness, 0.0f) / LIGHT_FULL_BRIGHTNESS / 255.0f;
	light.m_vecColour = Vector(std::max(flColour[0], 0.0f) * flScale, std::max(flColour[1], 0.0f) * flScale,
							   std::max(flColour[2], 0.0f) * flScale);
	light.m_flRadius = std::max(flBrightness, 0.0f) * LIGHT_REACH_PER_BRIGHTNESS;
	return light;
}
} // namespace

Vector SunLight(const Vector &normal)
{
	// SUN_TOWARDS points away from the sun, hence the minus; its length is divided out because the
	// rounded components are not exactly unit.
	const float flFacing = std::max(0.0f, -DotProduct(normal, SUN_TOWARDS) / SUN_TOWARDS.Length());
	return SUN_AMBIENT_LIGHT + ScaledColour(SUN_DIRECT_LIGHT, flFacing);
}

Vector SunAmbient()
{
	return SUN_AMBIENT_LIGHT;
}

std::vector<SceneLight_t> LevelLights(const std::vector<MapEntity_t> &entities)
{
	std::vector<SceneLight_t> lights;
	for (const MapEntity_t &entity : entities)
	{
		const char *pszClass = entity.ValueForKey("classname");
		if (!pszClass || std::strcmp(pszClass, "light") != 0)
			continue;
		const SceneLight_t light = LightOfEntity(entity);
		// A light of zero brightness has radius 0 and is dropped here, so it does not count
		// towards the limit.
		if (IsFiniteLight(light))
			lights.push_back(light);
		if (lights.size() == MAX_LEVEL_LIGHTS)
			break;
	}
	return lights;
}

SceneLight_t SceneLightOf(const DynamicLight_t &light)
{
	SceneLight_t scene;
	scene.m_vecOrigin = light.m_vecOrigin;
	// The clamp keeps the scale finite; red 255 with exponent 1 becomes 2.0.
	const float flScale = std::ldexp(1.0f, std::clamp<int>(light.m_nExponent, -16, 16)) / 255.0f;
	scene.m_vecColour = Vector(light.m_nRed * flScale, light.m_nGreen * flScale, light.m_nBlue * flScale);
	scene.m_flRadius = std::isfinite(light.m_flRadius) ? std::max(light.m_flRadius, 0.0f) : 0.0f;
	return scene;
}

Vector LightFromLights(const Vector &point, const Vector *pNormal, std::span<const SceneLight_t> lights)
{
	Vector sum(0.0f, 0.0f, 0.0f);
	for (const SceneLight_t &light : lights)
	{
		const Vector towards = light.m_vecOrigin - point;
		const float flDistance = towards.Length();
		// Written as a negation so that a NaN distance is skipped too; radius 0 also ends here,
		// before the division.
		if (!(flDistance < light.m_flRadius))
			continue;
		float flStrength = 1.0f - flDistance / light.m_flRadius;
		// A light exactly at the point has no direction, so the cosine is left out rather than
		// dividing by zero.
		if (pNormal && flDistance > 0.0f)
			flStrength *= std::max(0.0f, DotProduct(*pNormal, towards) / flDistance);
		sum += ScaledColour(light.m_vecColour, flStrength);
	}
	return sum;
}
