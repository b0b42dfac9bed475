#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/beams/beamkinddraw.h"

#include "cl_dll/view/beams/beamlinedistance.h"
#include "cl_dll/view/iviewrenderbeams.h"
#include "cl_dll/view/viewstate.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cmath>

namespace
{
// Off the line by more than this, the laser fades out over LASER_FADE_RANGE.
constexpr float LASER_FULL_RADIUS = 30.0f;
constexpr float LASER_FADE_RANGE = 64.0f;

// 0..1: how strongly the view sees the laser, by its look along the beam and
// its distance off the line.
float LaserStrength(const Vector &start, const Vector &end)
{
	Vector direction = end - start;
	VectorNormalize(direction);
	const float flDot = direction.Dot(CurrentViewForward());
	if (flDot > 0.0f)
		return 0.0f;
	float flStrength = std::pow(flDot, 10.0f);
	const float flRadius = DistanceToBeamLine(CurrentViewOrigin(), start, end);
	if (flRadius > LASER_FULL_RADIUS)
	{
		const float u = 1.0f - (flRadius - LASER_FULL_RADIUS) / LASER_FADE_RANGE;
		if (u <= 0.0f)
			return 0.0f;
		flStrength *= u * u * u;
	}
	return flStrength;
}
} // namespace

void DrawViewFacingLaser(Beam_t &beam, const modeldata_t *pSprite, int nFrame, int nRenderMode, const float *pColor)
{
	const float flStrength = LaserStrength(beam.m_vecAttachment[0], beam.m_vecAttachment[1]);
	if (flStrength < 1.0f / 255.0f)
		return;
	const Vector colour = Vector(pColor[0], pColor[1], pColor[2]) * flStrength;
	DrawBeamStrip(kBeamNoiseDivisions, beam.m_flNoise, pSprite, static_cast<float>(nFrame), nRenderMode,
				  beam.m_vecAttachment[0], beam.m_vecDelta, beam.m_flWidth, beam.m_flEndWidth, beam.m_flAmplitude,
				  beam.m_flFreq, beam.m_flSpeed, beam.m_nSegments, beam.m_nFlags, colour.Base(),
				  beam.m_flFadeLength);
}
