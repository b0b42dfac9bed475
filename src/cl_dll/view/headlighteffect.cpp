/*
 * Builds a fresh light description on each call while the headlight is on and hands it to the base
 * class to project. The caller's axes set both the aim and the offset of the light from the given
 * position.
 */
#include "cl_dll/view/headlighteffect.h"

#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/view/flashlightconvars.h"
#include "cl_dll/view/tracefilterskipplayerandviewmodel.h"
#include "interfaces/flashlightstate.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
constexpr float HEADLIGHT_HORIZONTAL_FOV = 90.0f;
constexpr float HEADLIGHT_VERTICAL_FOV = 75.0f;
constexpr unsigned int HEADLIGHT_TRACE_MASK = 0xFFFFFFFFu;
} // namespace

void CHeadlightEffect::PlaceLight(const Vector &position, const Vector &forward, const Vector &right,
								  const Vector &up, int)
{
	if (!IsOn())
		return;
	CTraceFilterSkipPlayerAndViewModel filter;
	traceresult_t trace;
	// With unit axes the trace ends about 1.73 units away, up, right and ahead of the position.
	// Something solid in between stops it, so the light does not start beyond a wall.
	ClientTraceLine(position, position + right + up + forward, HEADLIGHT_TRACE_MASK, &filter, trace);

	FlashlightState_t state;
	state.m_vecDirection = forward;
	// The caller's forward may have any length, as it also scales the offset above, so the copy is
	// normalised for the aim.
	VectorNormalize(state.m_vecDirection);
	state.m_vecOrigin = trace.m_vecEndPos;
	state.m_flNearDistance = r_flashlightnear.GetFloat();
	state.m_flFarDistance = r_flashlightfar.GetFloat();
	state.m_flHorizontalFov = HEADLIGHT_HORIZONTAL_FOV;
	state.m_flVerticalFov = HEADLIGHT_VERTICAL_FOV;
	state.m_flQuadraticAttenuation = 0.0f;
	state.m_flLinearAttenuation = 0.0f;
	state.m_flConstantAttenuation = 1.0f;
	// false means a locked light position is not honoured, so the headlight keeps following its
	// caller.
	ShineProjectedLight(state, false);
}
