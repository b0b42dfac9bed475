/*
 * Draws a beam along a Catmull-Rom curve through a list of points, with an optional halo at the
 * last one. DrawBeamSpline samples each span between neighbouring points, displaces the samples by
 * noise, and feeds them all to one CBeamSegDraw, so the spans join into a single strip. Texture
 * position runs on from span to span, while the noise position starts again in each.
 */
#include "cl_dll/view/beams/beamdraw.h"

#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/clienteffects/sprites/spritemodeldata.h"
#include "cl_dll/view/beams/beamstripshading.h"
#include "cl_dll/view/viewstate.h"
#include "ostrum1/mathlib/curves.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float SPLINE_PI = 3.14159265358979f;

// The four control points of the span from point i to point i + 1.
void SpanControlPoints(int nPoints, const Vector *pPoints, int i, Vector (&controls)[4])
{
	// The first span has no earlier point, so its start point is used twice.
	controls[0] = pPoints[i > 0 ? i - 1 : 0];
	controls[1] = pPoints[i];
	controls[2] = pPoints[i + 1];
	controls[3] = i + 2 < nPoints - 1 ? pPoints[i + 2] : pPoints[i + 1];
}
} // namespace

void DrawBeamSpline(int nNoiseSize, const float *pNoise, const modeldata_t *pSprite, const modeldata_t *pHaloSprite,
					float flHaloScale, float flFrame, int nRenderMode, int nPoints, const Vector *pPoints,
					float flStartWidth, float flEndWidth, float flAmplitude, float flFreq, float flSpeed,
					int nSegments, int nFlags, const float *pColor, float)
{
	CSpriteMaterial *pSpriteData = BindBeamSprite(pSprite, static_cast<int>(flFrame), nRenderMode);
	if (!pSpriteData || nSegments < 2 || nPoints < 2)
		return;
	const bool bSine = (nFlags & BEAMFLAG_SINE_NOISE) != 0;
	nSegments = std::min(nSegments, nNoiseSize);
	// Sine noise needs enough points to look round, hence at least 16 per span even if fewer were
	// asked for.
	if (bSine)
		nSegments = std::max(nSegments, 16);
	if (nSegments < 2)
		return;
	CSpriteMaterial *pHaloData = GetSpriteMaterialOfModel(pHaloSprite);
	if (pHaloData)
		pHaloData->ApplyRenderMode(BEAM_RENDERMODE_HALO);

	CBeamSegDraw segs;
	// Must equal the number of NextSeg calls below, or the last point is not emitted: 3 points
	// with 10 segments give 9 * 2 = 18.
	segs.Start((nSegments - 1) * (nPoints - 1), pSpriteData->GetMaterial());
	const float flWidthStep =
		flStartWidth == flEndWidth ? 0.0f : (flEndWidth - flStartWidth) / static_cast<float>(nPoints);
	const float flDiv = 1.0f / static_cast<float>(nSegments - 1);
	const float flBrightness = (nFlags & BEAMFLAG_SHADE_IN) ? 0.0f : 1.0f;
	const Vector colour = Vector(pColor[0], pColor[1], pColor[2]) * flBrightness;
	const int nNoiseStep = BeamNoiseStep(nNoiseSize, flDiv);
	float flV = BeamTexCoordStart(flFreq, flSpeed);
	for (int i = 0; i < nPoints - 1; ++i)
	{
		Vector controls[4];
		SpanControlPoints(nPoints, pPoints, i, controls);
		// Noise and texture scale with the span in hundreds of units, but not below 0.5: a span of
		// 200 gives 2, one of 30 gives 0.5.
		const float s = std::max(controls[1].DistTo(controls[2]) * 0.01f, 0.5f);
		const float flVStep = flDiv * s;
		const float flScale = bSine ? flAmplitude * 100.0f : flAmplitude * s;
		const float flLengthScale = bSine ? static_cast<float>(nSegments) * 0.1f : s;
		const float w0 = flStartWidth + static_cast<float>(i) * flWidthStep;
		const float w1 = w0 + flWidthStep;
		// Plain noise starts one step in, to match the sample loop starting at j = 1.
		int nNoiseIndex = bSine ? 0 : nNoiseStep;
		// Sample 0 is left out because in later spans it would repeat the previous span's end
		// point, and two equal points have no direction to build a side from.
		for (int j = 1; j < nSegments; ++j)
		{
			const float t = static_cast<float>(j) * flDiv;
			BeamSegment seg;
			CatmullRomSpline(controls[0], controls[1], controls[2], controls[3], t, seg.m_vPos);
			if (flScale != 0.0f)
			{
				// The integer part of the 16.16 index may reach nNoiseSize itself, so the array
				// must hold nNoiseSize + 1 values.
				const float k = pNoise[std::min(nNoiseIndex >> 16, nNoiseSize)] * flScale;
				if (bSine)
				{
					// The noise value becomes a radius and the angle advances along the span, so
					// the beam coils round its curve in the view plane.
					const float a = flFreq + t * flLengthScale * SPLINE_PI;
					seg.m_vPos += CurrentViewUp() * (std::sin(a) * k) + CurrentViewRight() * (std::cos(a) * k);
				}
				else
				{
					const float flAcross = std::cos(flFreq + 3.0f * SPLINE_PI * t) * k;
					seg.m_vPos += CurrentViewUp() * k + CurrentViewRight() * flAcross;
				}
			}
			// The given widths reach to either side of the centre line, while a segment takes the
			// full width.
			seg.m_flWidth = 2.0f * (w0 + t * (w1 - w0));
			seg.m_vColor = colour;
			seg.m_flAlpha = 1.0f;
			seg.m_flTexCoord = flV;
			segs.NextSeg(seg);
			flV += flVStep;
			nNoiseIndex += nNoiseStep;
		}
	}
	segs.End();
	// Drawn after the strip has ended, as a separate mesh with its own material.
	if (pHaloData && pHaloData->GetMaterial())
		DrawHaloQuad(pHaloData->GetMaterial(), pPoints[nPoints - 1], flHaloScale, colour.Base());
}
