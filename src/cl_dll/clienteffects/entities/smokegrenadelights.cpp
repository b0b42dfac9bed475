/*
 * Collects the dynamic lights near a cloud and adds their share to puff colours. Gather has to run
 * before Lit, which reads the list it left and can then be called for many puffs. Each light is
 * converted once while gathering, with its reach already squared, so that lighting a puff needs no
 * square root.
 */
#include "cl_dll/clienteffects/entities/smokegrenadelights.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineeffects.h"
#include "ostrum1/mathlib/overlap.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float GRENADE_LIGHT_SHARE = 0.1f;
constexpr float GRENADE_BLEND_SCALE = 1.0f / 255.1f;
constexpr float GRENADE_BYTE_TO_UNIT = 1.0f / 255.0f;
// The exponents the engine's own lights are held to.
constexpr int GRENADE_LIGHT_EXPONENT_LIMIT = 16;
} // namespace

SmokeGrenadeLight CSmokeGrenadeLights::LightOf(const DynamicLight_t &light)
{
	const int nExponent = std::clamp<int>(light.m_nExponent, -GRENADE_LIGHT_EXPONENT_LIMIT, GRENADE_LIGHT_EXPONENT_LIMIT);
	// A byte of 255 with exponent 1 becomes 2.0, so a light's colour can exceed 1.
	const float flScale = std::ldexp(1.0f, nExponent) * GRENADE_BYTE_TO_UNIT;
	const float flReach = light.m_flRadius + PUFF_REACH;
	return {Vector(light.m_nRed, light.m_nGreen, light.m_nBlue) * flScale, light.m_vecOrigin, flReach * flReach};
}

void CSmokeGrenadeLights::Gather(const Vector &mins, const Vector &maxs)
{
	// Reset before the engine check, so without an engine no lights from an earlier update linger.
	m_nCount = 0;
	if (!g_pEngineEffects)
		return;
	DynamicLight_t active[MAX_LIGHTS];
	// Holds the loop to the array whatever count comes back.
	const int nActive = std::clamp(g_pEngineEffects->CopyActiveDynamicLights(active, MAX_LIGHTS), 0, MAX_LIGHTS);
	for (int i = 0; i < nActive; ++i)
	{
		const DynamicLight_t &light = active[i];
		if (!IsBoxIntersectingSphere(mins, maxs, light.m_vecOrigin, light.m_flRadius))
			continue;
		if ((light.m_nRed == 0 && light.m_nGreen == 0 && light.m_nBlue == 0) || light.m_nExponent == 0)
			continue;
		m_Lights[m_nCount++] = LightOf(light);
	}
}

Vector CSmokeGrenadeLights::Lit(const Vector &colour, const Vector &position) const
{
	Vector lit = colour;
	for (int i = 0; i < m_nCount; ++i)
	{
		const SmokeGrenadeLight &light = m_Lights[i];
		const float flDistanceSquared = (position - light.m_vecPos).LengthSqr();
		// At half the reach the squared ratio is 0.25, so 0.75 x 0.1 of the light is added. The
		// comparison also keeps the divisor above 0.
		if (flDistanceSquared < light.m_flReachSquared)
			lit += light.m_vecColour * ((1.0f - flDistanceSquared / light.m_flReachSquared) * GRENADE_LIGHT_SHARE);
	}
	const float flBrightest = std::max({lit.x, lit.y, lit.z});
	// Dividing all channels alike keeps the hue: (2, 1, 0.5) becomes (1, 0.5, 0.25).
	if (flBrightest > 1.0f)
		lit /= flBrightest;
	return lit;
}

Vector SmokeGrenadePuffColour(const Vector &least, const Vector &greatest, unsigned char ucBlend,
							  const unsigned char (&light)[3])
{
	Vector colour = least + (greatest - least) * (static_cast<float>(ucBlend) * GRENADE_BLEND_SCALE);
	for (int i = 0; i < 3; ++i)
		colour[i] *= static_cast<float>(light[i]) * GRENADE_BYTE_TO_UNIT;
	return colour;
}
