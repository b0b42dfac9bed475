// The heavy guns' tracers: long travelling segments of their own lengths,
// widths and materials, with the gun's near-miss sound.
#include "cl_dll/clienteffects/fx/fxtracers.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cmath>

namespace
{
constexpr const char *HEAVY_TRACER_MATERIAL = "effects/gunshiptracer";
constexpr const char *GAUSS_TRACER_MATERIAL = "effects/spark";
// Heavy tracers this short or shorter are not drawn.
constexpr float HEAVY_TRACER_MIN_DISTANCE = 256.0f;

// The unit direction and distance from start to end; false when the tracer is
// too short to draw, would not move or would run without end.
bool HeavyTracerLine(const Vector &start, const Vector &end, int velocity, Vector &direction, float &flDistance)
{
	direction = end - start;
	flDistance = VectorNormalize(direction);
	return flDistance > HEAVY_TRACER_MIN_DISTANCE && std::isfinite(flDistance) && velocity > 0;
}

// The segment of the length and width running along the line at the velocity,
// stopping at the line's end.
void AddHeavyTracer(const Vector &start, const Vector &direction, float flDistance, int velocity, float flLength,
					float flWidth, const char *pszMaterial)
{
	const float flLife = (flLength + flDistance) / static_cast<float>(velocity);
	AddDiscreetLineEffect(start, direction, static_cast<float>(velocity), flLength, flDistance, flWidth, flLife,
						  pszMaterial);
}
} // namespace

void FX_GunshipTracer(const Vector &start, const Vector &end, int velocity, bool makeWhiz)
{
	PROFILE_SCOPE_IN_GROUP("FX_GunshipTracer", "Particle/Effect Rendering");
	Vector direction;
	float flDistance = 0.0f;
	if (HeavyTracerLine(start, end, velocity, direction, flDistance))
		AddHeavyTracer(start, direction, flDistance, velocity, EngineRandomFloat(128.0f, 256.0f), 5.0f,
					   HEAVY_TRACER_MATERIAL);
	if (makeWhiz)
		PlayTracerNearMissSound(start, end, TRACER_NEARMISS_GUNSHIP);
}

void FX_StriderTracer(const Vector &start, const Vector &end, int velocity, bool makeWhiz)
{
	PROFILE_SCOPE_IN_GROUP("FX_StriderTracer", "Particle/Effect Rendering");
	Vector direction;
	float flDistance = 0.0f;
	if (HeavyTracerLine(start, end, velocity, direction, flDistance))
		AddHeavyTracer(start, direction, flDistance, velocity, EngineRandomFloat(64.0f, 128.0f), 2.5f,
					   HEAVY_TRACER_MATERIAL);
	if (makeWhiz)
		PlayTracerNearMissSound(start, end, TRACER_NEARMISS_STRIDER);
}

void FX_GaussTracer(const Vector &start, const Vector &end, int velocity)
{
	PROFILE_SCOPE_IN_GROUP("FX_GaussTracer", "Particle/Effect Rendering");
	Vector direction;
	float flDistance = 0.0f;
	if (!HeavyTracerLine(start, end, velocity, direction, flDistance))
		return;
	const float flLength = EngineRandomFloat(250.0f, 500.0f);
	const float flWidth = EngineRandomFloat(5.0f, 8.0f);
	AddHeavyTracer(start, direction, flDistance, velocity, flLength, flWidth, GAUSS_TRACER_MATERIAL);
}
