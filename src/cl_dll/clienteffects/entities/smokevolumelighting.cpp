/*
 * Works out how one smoke cell looks beside the world around it. SmokeVolumeWallFade traces six
 * axis rays, turns each hit into a distance from the wall's plane and multiplies the factors
 * SmokeWallFadeFactor gives, so that several close walls compound. LightSmokeVolumeCell is
 * independent of it and makes one engine light query.
 */
#include "cl_dll/clienteffects/entities/smokevolumelighting.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "interfaces/iqdebugoverlay.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/mathlib/gammatables.h"
#include "ostrum1/mathlib/vector.h"

namespace
{
constexpr float SMOKE_WALL_RAY_LENGTH = 100.0f;
constexpr unsigned int SMOKE_WALL_RAY_MASK = 0x400B;
// Drawn rays stay until the overlays are cleared.
constexpr float SMOKE_WALL_RAY_SECONDS = -1.0f;

const Vector s_SmokeWallDirections[] = {Vector(1, 0, 0),  Vector(-1, 0, 0), Vector(0, 1, 0),
										Vector(0, -1, 0), Vector(0, 0, 1),	Vector(0, 0, -1)};
} // namespace

float SmokeWallFadeFactor(float flDistance, float flRadius)
{
	// Both range tests come before the division, so a radius of 0 returns here and never divides.
	if (flDistance < 0.0f)
		return 0.0f;
	if (flDistance >= flRadius)
		return 1.0f;
	// With a radius of 20, a wall 10 units away gives 0.5 cubed, or 0.125.
	const float f = flDistance / flRadius;
	return f * f * f;
}

float SmokeVolumeWallFade(const Vector &centre, float flRadius)
{
	const bool bShowRays = g_pDebugOverlay && VisualizeTraces();
	CClientTraceFilterSimple filter(nullptr, 0);
	float flFade = 1.0f;
	for (const Vector &direction : s_SmokeWallDirections)
	{
		const Vector end = centre + direction * SMOKE_WALL_RAY_LENGTH;
		traceresult_t trace;
		ClientTraceLine(centre, end, SMOKE_WALL_RAY_MASK, &filter, trace);
		if (bShowRays)
			g_pDebugOverlay->AddLineOverlay(centre, end, 255, 0, 0, true, SMOKE_WALL_RAY_SECONDS);
		// The distance is measured square to the wall's plane, not along the ray, so a slanted
		// wall counts as nearer than its hit point.
		if (trace.m_flFraction < 1.0f)
			flFade *= SmokeWallFadeFactor(trace.m_Plane.m_vecNormal.Dot(centre) - trace.m_Plane.m_flDist, flRadius);
	}
	return flFade;
}

void LightSmokeVolumeCell(const Vector &centre, unsigned char (&colour)[3])
{
	const Vector light = g_pEngineClient ? g_pEngineClient->LightAtPoint(centre, true) : Vector(1.0f, 1.0f, 1.0f);
	for (int i = 0; i < 3; ++i)
		colour[i] = static_cast<unsigned char>(LinearToTexture(light[i]));
}
