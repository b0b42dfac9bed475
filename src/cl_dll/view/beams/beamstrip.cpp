/*
 * Draws a straight beam as a strip of evenly spaced points, which noise may push off the line.
 * DrawBeamStrip first settles the segment count, since the spacing, texture step and noise step
 * derive from it, then computes each point's place, colour and width and passes it to
 * CBeamSegDraw. Shading, fade and noise helpers are shared with the other beam shapes.
 */
#include "cl_dll/view/beams/beamdraw.h"

#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/view/beams/beamstripshading.h"
#include "cl_dll/view/viewstate.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float BEAM_PI = 3.14159265358979f;

// A strip's width adaptation: segments no shorter than the beam is wide.
int SegmentsForWidth(int nSegments, float flLength, float flStartWidth, float flEndWidth)
{
	// Widths of 10 give a least segment length of 7.07. A beam 50 long with 21 segments has steps
	// of 2.5, so the count drops to 7 + 1 = 8. The result is never below 2, which keeps the later
	// division by the count minus one valid.
	const float flMaxWidth = std::max(flStartWidth, flEndWidth) * 0.5f * 1.414f;
	if (flLength / static_cast<float>(nSegments - 1) < flMaxWidth)
		nSegments = std::max(static_cast<int>(flLength / flMaxWidth) + 1, 2);
	return nSegments;
}
} // namespace

void DrawBeamStrip(int nNoiseSize, const float *pNoise, const modeldata_t *pSprite, float flFrame, int nRenderMode,
				   const Vector &source, const Vector &delta, float flStartWidth, float flEndWidth, float flAmplitude,
				   float flFreq, float flSpeed, int nSegments, int nFlags, const float *pColor, float flFadeLength)
{
	if (r_DrawBeams.GetInt() == 0)
		return;
	CSpriteMaterial *pSpriteData = BindBeamSprite(pSprite, static_cast<int>(flFrame), nRenderMode);
	if (!pSpriteData || nSegments < 2)
		return;
	const float flLength = delta.Length();
	nSegments = std::min(nSegments, nNoiseSize);
	nSegments = std::min(SegmentsForWidth(nSegments, flLength, flStartWidth, flEndWidth), nNoiseSize);
	if (nSegments < 2)
		return;
	float flDiv = 1.0f / static_cast<float>(nSegments - 1);
	// Without tiling the texture spans the beam once; otherwise it repeats every 100 units, so 250
	// units show it 2.5 times.
	const float flVStep = (nFlags & BEAMFLAG_NO_TILE) ? flDiv : flDiv * flLength * 0.01f;
	float flLengthScale = flLength * 0.01f;
	// Plain noise grows with length: amplitude 2 on a beam of 300 units scales by 6.
	float flScale = flAmplitude * flLength * 0.01f;
	const bool bSine = (nFlags & BEAMFLAG_SINE_NOISE) != 0;
	if (bSine)
	{
		if (nSegments < 16)
		{
			nSegments = 16;
			// The spacing has to change with the count so that the last point still falls at the
			// beam's end.
			flDiv = 1.0f / 15.0f;
		}
		flLengthScale = static_cast<float>(nSegments) * 0.1f;
		flScale = flAmplitude * 100.0f;
	}
	// Computed after the sine adjustment, because the step depends on the final spacing.
	const int nNoiseStep = BeamNoiseStep(nNoiseSize, flDiv);
	const float flFadeFraction = BeamFadeFraction(flFadeLength, flLength);
	const Vector side = BeamNoiseSide(delta);
	const Vector colour(pColor[0], pColor[1], pColor[2]);
	const bool bShaded = (nFlags & (BEAMFLAG_SHADE_IN | BEAMFLAG_SHADE_OUT)) != 0;

	CBeamSegDraw segs;
	segs.Start(nSegments, pSpriteData->GetMaterial());
	float flV = BeamTexCoordStart(flFreq, flSpeed);
	int nNoiseIndex = 0;
	for (int i = 0; i < nSegments; ++i)
	{
		const float f = static_cast<float>(i) * flDiv;
		BeamSegment seg;
		seg.m_vColor = bShaded ? colour * BeamShadeBrightness(nFlags, f, flFadeFraction) : colour;
		seg.m_vPos = source + delta * f;
		// With no amplitude the noise array is not read and the beam stays straight.
		if (flScale != 0.0f)
		{
			// As the index is clamped to nNoiseSize and not one less, the array needs nNoiseSize +
			// 1 values.
			const float k = pNoise[std::min(nNoiseIndex >> 16, nNoiseSize)] * flScale;
			if (bSine)
			{
				// With 16 segments the angle covers 1.6 pi over the beam, starting from the
				// frequency value as its phase.
				const float a = flFreq + f * flLengthScale * BEAM_PI;
				seg.m_vPos += CurrentViewUp() * (std::sin(a) * k) + CurrentViewRight() * (std::cos(a) * k);
			}
			else
			{
				seg.m_vPos += side * k;
			}
		}
		const float w = flStartWidth == flEndWidth ? flStartWidth : flStartWidth + (flEndWidth - flStartWidth) * f;
		// Widths are given from the centre line outwards, so they are doubled into the segment's
		// full width.
		seg.m_flWidth = 2.0f * w;
		seg.m_flAlpha = 1.0f;
		seg.m_flTexCoord = flV;
		segs.NextSeg(seg);
		flV += flVStep;
		nNoiseIndex += nNoiseStep;
	}
	segs.End();
}
