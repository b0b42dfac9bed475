/*
 * Draws a point beam whose start carries a glow. The eye's distance from the beam line dims the
 * strip and enlarges the halo, while the halo's brightness comes from how far the eye lies along
 * the beam's direction and from a pixel visibility query at the start.
 */
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/beams/beamkinddraw.h"

#include "cl_dll/view/beams/beamlinedistance.h"
#include "cl_dll/view/iviewrenderbeams.h"
#include "cl_dll/view/pixelvisibility.h"
#include "cl_dll/view/viewstate.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>

namespace
{
// Seconds the halo's visibility takes to fade fully in or out.
constexpr float HALO_VIS_FADE_TIME = 0.0625f;

// Dims the strip as the eye comes within four widths of the line: black within one.
float NearEyeFade(float flDistance, float flWidth)
{
	// With width 2 the fade begins at distance 8; at distance 5 it is (5 - 2) / 6 = 0.5. A zero
	// width leaves here too, before the division.
	if (!(flDistance < 4.0f * flWidth))
		return 1.0f;
	return std::clamp((flDistance - flWidth) / (3.0f * flWidth), 0.0f, 1.0f);
}

// The halo grows from its scale to twice that as the eye comes near the line.
float HaloSize(float flHaloScale, float flDistance, float flWidth)
{
	if (!(flWidth > 0.0f))
		return flHaloScale * 2.0f;
	// With width 2 the growth is 1 at distance 8, 1.5 at 4.5 and 2 from distance 1 inwards.
	const float flGrowth = (flDistance - 4.0f * flWidth) / (0.5f * flWidth - 4.0f * flWidth) + 1.0f;
	return flHaloScale * std::clamp(flGrowth, 1.0f, 2.0f);
}
} // namespace

void DrawHaloedPointBeam(Beam_t &beam, const modeldata_t *pSprite, const modeldata_t *pHaloSprite, int nFrame,
						 int nRenderMode, const float *pBeamColor, const float *pHaloColor)
{
	const Vector &start = beam.m_vecAttachment[0];
	const Vector &end = beam.m_vecAttachment[1];
	const Vector eye = CurrentViewOrigin();
	Vector direction = end - start;
	VectorNormalize(direction);
	Vector toEye = eye - start;
	VectorNormalize(toEye);
	const float flDot = direction.Dot(toEye);
	// An eye behind the start gives no halo. The value is squared below, so a dot of 0.25 gives
	// 0.25 strength and 0.5 or more gives full strength.
	const float flFade = flDot < 0.0f ? 0.0f : 2.0f * flDot;
	const float flDistance = DistanceToBeamLine(eye, start, end);

	const Vector colour = Vector(pBeamColor[0], pBeamColor[1], pBeamColor[2]) * NearEyeFade(flDistance, beam.m_flWidth);
	const bool bSegmented = (beam.m_nFlags & BEAMFLAG_HALO_SEGMENTED) != 0;
	// Unless the segmented flag is set, the strip is a single span of constant width.
	DrawBeamStrip(kBeamNoiseDivisions, beam.m_flNoise, pSprite, static_cast<float>(nFrame), nRenderMode, start,
				  beam.m_vecDelta, beam.m_flWidth, bSegmented ? beam.m_flEndWidth : beam.m_flWidth,
				  beam.m_flAmplitude, beam.m_flFreq, beam.m_flSpeed, bSegmented ? beam.m_nSegments : 2, beam.m_nFlags,
				  colour.Base(), beam.m_flFadeLength);

	PixelVisParams params;
	params.m_vecOrigin = start;
	params.m_flProxySize = beam.m_flHaloProxySize;
	params.m_flFadeTime = HALO_VIS_FADE_TIME;
	params.m_bScreenSpaceSize = false;
	// Queried before the facing test, so the query is also made in frames where the halo itself is
	// not drawn.
	const float flVisible = PixelVisibility_FractionVisible(params, beam.m_pHaloVisHandle);
	if (flFade == 0.0f || !(flVisible > 0.0f))
		return;
	const float flStrength = std::clamp(flFade * flFade, 0.0f, 1.0f) * flVisible;
	const Vector haloColour = Vector(pHaloColor[0], pHaloColor[1], pHaloColor[2]) * flStrength;
	DrawHaloSprite(pHaloSprite, static_cast<float>(nFrame), BEAM_RENDERMODE_HALO, start,
				   HaloSize(beam.m_flHaloScale, flDistance, beam.m_flWidth), haloColour.Base());
}
