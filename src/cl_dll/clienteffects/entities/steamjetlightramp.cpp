/*
 * Keeps the light along a jet in a small table, so that colouring a puff is an interpolation and
 * not an engine query. Sample fills the table and stores the place that HasMoved later compares
 * with; Colour reads whatever was sampled last.
 */
#include "cl_dll/clienteffects/entities/steamjetlightramp.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqengineclient.h"

#include <algorithm>
#include <cmath>

namespace
{
bool SteamRampComponentsDiffer(const float *pNow, const float *pThen, float flSlack)
{
	// Written as a negated <= so that a NaN component counts as a difference.
	for (int i = 0; i < 3; ++i)
		if (!(std::fabs(pNow[i] - pThen[i]) <= flSlack))
			return true;
	return false;
}

Vector SteamRampEntry(const Vector &light, const Vector &colour, bool bAddLight)
{
	Vector entry;
	for (int i = 0; i < 3; ++i)
		entry[i] = bAddLight ? std::clamp(light[i] + colour[i], 0.0f, 1.0f) : light[i] * colour[i];
	// Dividing by the largest channel keeps the hue: 2, 1, 0.5 becomes 1, 0.5, 0.25. The added
	// form is already clamped and passes unchanged.
	const float flLargest = std::max({entry.x, entry.y, entry.z});
	return flLargest > 1.0f ? entry / flLargest : entry;
}
} // namespace

bool CSteamJetLightRamp::HasMoved(const Vector &origin, const QAngle &angles) const
{
	return SteamRampComponentsDiffer(&origin.x, &m_vecOrigin.x, MOVE_SLACK) ||
		   SteamRampComponentsDiffer(&angles.x, &m_angAngles.x, MOVE_SLACK);
}

void CSteamJetLightRamp::Sample(const Vector &origin, const QAngle &angles, const Vector &end, const Vector &colour,
								bool bAddLight)
{
	m_vecOrigin = origin;
	m_angAngles = angles;
	for (int i = 0; i < RAMP_SIZE; ++i)
	{
		// 0.25 is 1 / (RAMP_SIZE - 1), so the two must change together.
		const Vector point = origin + (end - origin) * (static_cast<float>(i) * 0.25f);
		const Vector light = g_pEngineClient ? g_pEngineClient->LightAtPoint(point, true) : Vector(1.0f, 1.0f, 1.0f);
		m_Ramp[i] = SteamRampEntry(light, colour, bAddLight);
	}
}

Vector CSteamJetLightRamp::Colour(float r) const
{
	const float flAlong = r > 0.0f ? std::min(r, static_cast<float>(RAMP_SIZE - 1)) : 0.0f;
	// k stops at 3 to keep k + 1 inside the ramp; r = 4 gives k = 3 with a fraction of 1, the last
	// entry.
	const int k = std::min(static_cast<int>(flAlong), RAMP_SIZE - 2);
	const Vector colour = m_Ramp[k] + (m_Ramp[k + 1] - m_Ramp[k]) * (flAlong - static_cast<float>(k));
	return Vector(std::min(colour.x, 1.0f), std::min(colour.y, 1.0f), std::min(colour.z, 1.0f));
}
