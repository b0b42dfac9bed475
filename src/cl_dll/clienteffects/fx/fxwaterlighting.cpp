/*
 * Turns the engine's light at a point into a brightness and a pale tint for water effects; the
 * sampler first splits the light into tint and luminosity, then softens both.
 */
#include "cl_dll/clienteffects/fx/fxwater.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"

#include <algorithm>

namespace
{
// Water shows a quarter of the light's colour over white.
constexpr float SPLASH_TINT_SHARE = 0.25f;
constexpr float SPLASH_LUMINOSITY_GAIN = 4.0f;
constexpr float SPLASH_MIN_LUMINOSITY = 0.25f;
} // namespace

void GetTintAndLuminosity(const Vector &colour, Vector *pTint, float *pLuminosity)
{
	if (pLuminosity)
		*pLuminosity = 0.3f * colour.x + 0.59f * colour.y + 0.11f * colour.z;
	if (!pTint)
		return;
	const float flMax = std::max({colour.x, colour.y, colour.z});
	*pTint = flMax > 0.0f ? colour / flMax : Vector(1.0f, 1.0f, 1.0f);
}

void SampleSplashLighting(const Vector &position, Vector *pTint, float *pLuminosity)
{
	// Without an engine the light is white, which comes out as luminosity 1 and a white tint.
	const Vector light = g_pEngineClient ? g_pEngineClient->LightAtPoint(position, true) : Vector(1.0f, 1.0f, 1.0f);
	Vector tint;
	float flLuminosity;
	GetTintAndLuminosity(light, &tint, &flLuminosity);
	// Light (0.1, 0.05, 0.05) has luminosity 0.065 and gives 0.26; its tint (1, 0.5, 0.5) becomes
	// (1, 0.875, 0.875).
	if (pLuminosity)
		*pLuminosity = std::clamp(SPLASH_LUMINOSITY_GAIN * flLuminosity, SPLASH_MIN_LUMINOSITY, 1.0f);
	if (pTint)
		*pTint = tint * SPLASH_TINT_SHARE + Vector(1.0f, 1.0f, 1.0f) * (1.0f - SPLASH_TINT_SHARE);
}
