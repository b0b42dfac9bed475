// FlashlightState_t: a projected light as the client's flashlight hands it to
// the shadow manager and the shadow manager to the engine: where it shines
// from and which way, the depth range and fields of view of its frustum, and
// how it fades and tints what it lights.
#pragma once

#include "ostrum1/mathlib/vector.h"

struct FlashlightState_t
{
	Vector m_vecDirection{1.0f, 0.0f, 0.0f};
	Vector m_vecOrigin{0.0f, 0.0f, 0.0f};
	float m_flNearDistance = 4.0f;
	float m_flFarDistance = 750.0f;
	// Degrees.
	float m_flHorizontalFov = 45.0f;
	float m_flVerticalFov = 45.0f;
	float m_flQuadraticAttenuation = 0.0f;
	float m_flLinearAttenuation = 0.0f;
	float m_flConstantAttenuation = 1.0f;
	float m_flColour[3] = {1.0f, 1.0f, 1.0f};
};
