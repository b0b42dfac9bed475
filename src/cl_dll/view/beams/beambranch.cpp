/*
 * Draws a beam as a noisy strip with at most one side branch. The first pass draws the main strip
 * and notes where it forks; the second runs the same routine from that point to a spot offset from
 * the beam's end in view space. The strips go one after the other because both use the shared
 * dynamic mesh.
 */
#include "cl_dll/view/beams/beamdraw.h"

#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/view/beams/beamstripshading.h"
#include "cl_dll/view/viewstate.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float BRANCH_PI = 3.14159265358979f;
// How far up and right of the beam's end a branch ends.
constexpr float BRANCH_END_OFFSET = 32.0f;

// Where a strip forks: the displaced middle point, and the width there.
struct BranchStart_t
{
	bool m_bForks = false;
	Vector m_vecStart{0.0f, 0.0f, 0.0f};
	float m_flWidth = 0.0f;
};

// The strip itself; its fork is reported, not drawn.
BranchStart_t DrawBranchSegments(int nNoiseSize, const float *pNoise, IQMaterial *pMaterial, const Vector &source,
								 const Vector &delta, float flStartWidth, float flEndWidth, float flAmplitude,
								 float flFreq, float flSpeed, int nSegments, int nFlags, const float *pColor,
								 float flFadeLength)
{
	const float flLength = delta.Length();
	// Needs at least two segments, which the caller ensures; f then runs from 0 to exactly 1.
	const float flDiv = 1.0f / static_cast<float>(nSegments - 1);
	// The texture repeats every 100 units: 200 units in 9 segments step by 2 / 8 = 0.25.
	const float flVStep = flLength * 0.01f * flDiv;
	const bool bSine = (nFlags & BEAMFLAG_SINE_NOISE) != 0;
	const float flLengthScale = static_cast<float>(nSegments) * 0.1f;
	const int nNoiseStep = BeamNoiseStep(nNoiseSize, flDiv);
	const float flFadeFraction = BeamFadeFraction(flFadeLength, flLength);
	const Vector side = BeamNoiseSide(delta);
	const Vector colour(pColor[0], pColor[1], pColor[2]);

	BranchStart_t branch;
	CBeamSegDraw segs;
	segs.Start(nSegments, pMaterial);
	float flV = BeamTexCoordStart(flFreq, flSpeed);
	for (int i = 0; i < nSegments; ++i)
	{
		const float f = static_cast<float>(i) * flDiv;
		BeamSegment seg;
		seg.m_vColor = colour * BeamShadeBrightness(nFlags, f, flFadeFraction);
		seg.m_vPos = source + delta * f;
		if (flAmplitude != 0.0f)
		{
			if (bSine)
			{
				const float k = pNoise[0] * flAmplitude;
				// The offset circles in the view's up and right plane. With 20 segments the length
				// scale is 2, so the angle makes one full turn along the strip.
				const float a = flFreq + f * flLengthScale * BRANCH_PI;
				seg.m_vPos += MainViewUp() * (std::sin(a) * k) + MainViewRight() * (std::cos(a) * k);
			}
			else
			{
				// The step is fixed point with 16 fraction bits. The cap keeps the index at or
				// below nNoiseSize, the table's last entry.
				const int nIndex = std::min(((i + 1) * nNoiseStep) >> 16, nNoiseSize);
				seg.m_vPos += side * (pNoise[nIndex] * flAmplitude);
			}
		}
		const float w = flStartWidth == flEndWidth ? flStartWidth : flStartWidth + (flEndWidth - flStartWidth) * f;
		// Only an even count has an i equal to half of it: 16 segments fork at i = 8, 15 never do.
		// The width there must also exceed 2.
		if (static_cast<float>(i) == static_cast<float>(nSegments) * 0.5f && w * 0.5f > 1.0f)
		{
			branch.m_bForks = true;
			// Taken after the noise was added, so the branch starts on the visible strip.
			branch.m_vecStart = seg.m_vPos;
			branch.m_flWidth = w * 0.5f;
		}
		seg.m_flWidth = 2.0f * w;
		seg.m_flAlpha = 1.0f;
		seg.m_flTexCoord = flV;
		segs.NextSeg(seg);
		flV += flVStep;
	}
	segs.End();
	return branch;
}
} // namespace

void DrawBranchingStrip(int nNoiseSize, const float *pNoise, const modeldata_t *pSprite, float flFrame,
						int nRenderMode, const Vector &source, const Vector &delta, float flStartWidth,
						float flEndWidth, float flAmplitude, float flFreq, float flSpeed, int nSegments, int nFlags,
						const float *pColor, float flFadeLength)
{
	if (r_DrawBeams.GetInt() == 0)
		return;
	CSpriteMaterial *pSpriteData = BindBeamSprite(pSprite, static_cast<int>(flFrame), nRenderMode);
	// The cap can bring the count below 2, where the segment division would divide by zero, so the
	// test follows it.
	nSegments = std::min(nSegments, nNoiseSize);
	if (!pSpriteData || nSegments < 2)
		return;
	const BranchStart_t branch =
		DrawBranchSegments(nNoiseSize, pNoise, pSpriteData->GetMaterial(), source, delta, flStartWidth, flEndWidth,
						   flAmplitude, flFreq, flSpeed, nSegments, nFlags, pColor, flFadeLength);
	if (!branch.m_bForks)
		return;
	// A branch forks no further: each fork would start half as wide as the
	// middle of the strip it leaves, which need not narrow toward the end.
	const Vector end = source + delta + MainViewUp() * BRANCH_END_OFFSET + MainViewRight() * BRANCH_END_OFFSET;
	// Fade and shading start again at the branch's own beginning, and the fork this call reports
	// is ignored.
	DrawBranchSegments(nNoiseSize, pNoise, pSpriteData->GetMaterial(), branch.m_vecStart, end - branch.m_vecStart,
					   branch.m_flWidth, flEndWidth, flAmplitude, flFreq, flSpeed, nSegments, nFlags, pColor,
					   flFadeLength);
}
