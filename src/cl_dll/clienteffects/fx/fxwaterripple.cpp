#include "cl_dll/clienteffects/fx/fxwater.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
constexpr const char *RIPPLE_MATERIAL = "effects/splashwake1";
// Water, slime and the water's own surface: what a ripple can lie on.
constexpr unsigned int RIPPLE_PROBE_MASK = 0x4030;
constexpr float RIPPLE_PROBE_ABOVE = 8.0f;
constexpr float RIPPLE_PROBE_BELOW = 64.0f;
// The ring sits this far off the surface it lies on.
constexpr float RIPPLE_LIFT = 0.5f;
// The quad faces along the normal and lies on the surface.
constexpr int RIPPLE_QUAD_FLAGS = 3;
const Vector RIPPLE_DEFAULT_COLOUR(0.8f, 0.8f, 0.75f);
} // namespace

void FX_WaterRipple(const Vector &origin, float scale, const Vector *pColour, float lifetime, float alpha)
{
	PROFILE_SCOPE_IN_GROUP("FX_WaterRipple", "Particle/Effect Rendering");
	const Vector colour = pColour ? *pColour : RIPPLE_DEFAULT_COLOUR;
	CClientTraceFilterSimple filter(nullptr, 0);
	traceresult_t trace;
	ClientTraceLine(origin + Vector(0.0f, 0.0f, RIPPLE_PROBE_ABOVE), origin - Vector(0.0f, 0.0f, RIPPLE_PROBE_BELOW),
					RIPPLE_PROBE_MASK, &filter, trace);
	if (trace.m_flFraction == 1.0f)
		return;
	const Vector normal = trace.m_Plane.m_vecNormal;
	AddQuadEffect(trace.m_vecEndPos + normal * RIPPLE_LIFT, normal, 16.0f * scale, 128.0f * scale, 0.7f, alpha, 0.0f,
				  0.25f, EngineRandomFloat(0.0f, 360.0f), EngineRandomFloat(-16.0f, 16.0f), colour, lifetime,
				  RIPPLE_MATERIAL, RIPPLE_QUAD_FLAGS);
}
