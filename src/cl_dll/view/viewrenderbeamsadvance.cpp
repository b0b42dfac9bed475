// The per-frame step of a live beam: its noise, its entity ends, the growth of
// a ring point, its life fraction and its render bounds.
#include "cl_dll/view/viewrenderbeams.h"

#include "cl_dll/clientframework/beams/beamboxvisible.h"
#include "cl_dll/clientframework/beams/beamentities.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/beamnoise.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Each call draws a new factor between 1 and 2, so the m_flFreq of a noise-once beam runs ahead of
// the clock at an uneven pace while its noise pattern stays fixed.
float NoiseOnceRate()
{
	return g_pEngineRandom ? g_pEngineRandom->RandomFloat(1.0f, 2.0f) : RandomFloat(1.0f, 2.0f);
}

// Both end entries are pinned to 0 before anything else, so m_flNoise must hold
// kBeamNoiseDivisions + 1 values. A beam with no amplitude leaves early with m_bNoiseComputed
// unset, so a noise-once beam that gains amplitude later still gets its one pattern.
void MakeNoise(Beam_t *pBeam)
{
	pBeam->m_flNoise[0] = 0.0f;
	pBeam->m_flNoise[kBeamNoiseDivisions] = 0.0f;
	if (pBeam->m_flAmplitude == 0.0f || ((pBeam->m_nFlags & BEAMFLAG_NOISE_ONCE) && pBeam->m_bNoiseComputed))
		return;
	if (pBeam->m_nFlags & BEAMFLAG_SINE_NOISE)
	{
		// Half a sine wave over the beam: entry 0 is 0, the middle entry is 1, and the far end
		// keeps the 0 written above.
		for (int i = 0; i < kBeamNoiseDivisions; ++i)
			pBeam->m_flNoise[i] = std::sin(static_cast<float>(i) * std::numbers::pi_v<float> / kBeamNoiseDivisions);
	}
	else
		FractalNoise(pBeam->m_flNoise, kBeamNoiseDivisions, 1.0f);
	pBeam->m_bNoiseComputed = true;
}

// Ends, delta and segment count change together here because the count depends on the delta.
// AdvanceBeam passes the beam's own two points, which works because each is written back to its
// own slot.
void SetEnds(Beam_t *pBeam, const Vector &start, const Vector &end)
{
	pBeam->m_vecAttachment[0] = start;
	pBeam->m_vecAttachment[1] = end;
	pBeam->m_vecDelta = end - start;
	pBeam->m_nSegments = CViewRenderBeams::AutomaticSegments(pBeam->m_vecDelta, pBeam->m_flAmplitude);
}

// Each further point of a spline follows its entity; one that cannot keeps the point before it.
void ResolveSplinePoints(Beam_t *pBeam)
{
	const bool bHitboxes = (pBeam->m_nFlags & BEAMFLAG_USE_HITBOXES) != 0;
	const int nPoints = std::min(pBeam->m_nAttachments, kMaxBeamPoints);
	// Point 0 is left alone. The ascending order matters: if points 2 and 3 both fail, both land
	// on point 1.
	for (int i = 1; i < nPoints; ++i)
	{
		if (!AttachmentPosition(BeamEntityFromHandle(pBeam->m_nEntity[i]), pBeam->m_nAttachmentIndex[i], bHitboxes,
								pBeam->m_vecAttachment[i]))
			pBeam->m_vecAttachment[i] = pBeam->m_vecAttachment[i - 1];
	}
}

void IncludeInBox(const Vector &point, Vector &mins, Vector &maxs)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		mins[axis] = std::min(mins[axis], point[axis]);
		maxs[axis] = std::max(maxs[axis], point[axis]);
	}
}
} // namespace

// The centre must already be in m_vecAttachment[2]. SetEnds writes only slots 0 and 1, so the
// reference stays valid. A size of 100 puts the ends 50 units either side along x, giving a delta
// of length 100.
void CViewRenderBeams::SizeRingPoint(Beam_t *pBeam, float flSize)
{
	const Vector &center = pBeam->m_vecAttachment[2];
	const Vector half(flSize * 0.5f, 0.0f, 0.0f);
	SetEnds(pBeam, center - half, center + half);
}

// False tells AdvanceBeam to stop this step. A forever beam keeps its entity flags and tries again
// on the next step; any other beam drops the flag of an end that cannot be placed.
bool CViewRenderBeams::ResolveBeamEnds(Beam_t *pBeam)
{
	const bool bHitboxes = (pBeam->m_nFlags & BEAMFLAG_USE_HITBOXES) != 0;
	const bool bForever = (pBeam->m_nFlags & BEAMFLAG_FOREVER) != 0;
	if (pBeam->m_nFlags & BEAMFLAG_START_ENTITY)
	{
		if (AttachmentPosition(BeamEntityFromHandle(pBeam->m_nEntity[0]), pBeam->m_nAttachmentIndex[0], bHitboxes,
							   pBeam->m_vecAttachment[0]))
			pBeam->m_nFlags |= BEAMFLAG_START_VISIBLE;
		else if (!bForever)
			pBeam->m_nFlags &= ~BEAMFLAG_START_ENTITY;
		// The test is on the flag, not on this step's lookup: START_VISIBLE is not cleared here,
		// so a start found once passes from then on.
		if (!(pBeam->m_nFlags & BEAMFLAG_START_VISIBLE))
			return false;
	}
	if (!(pBeam->m_nFlags & BEAMFLAG_END_ENTITY))
		return true;
	if (AttachmentPosition(BeamEntityFromHandle(pBeam->m_nEntity[1]), pBeam->m_nAttachmentIndex[1], bHitboxes,
						   pBeam->m_vecAttachment[1]))
	{
		pBeam->m_nFlags |= BEAMFLAG_END_VISIBLE;
		return true;
	}
	// Losing the end entity expires the beam at once, while losing the start alone does not touch
	// its die time.
	if (!bForever)
	{
		pBeam->m_nFlags &= ~BEAMFLAG_END_ENTITY;
		pBeam->m_flDie = Now();
	}
	return false;
}

// The create forms also call this with a frame time of 0, which places the entity ends without
// moving m_flFreq. An early return leaves m_flT and the fade length as they were.
void CViewRenderBeams::AdvanceBeam(Beam_t *pBeam, float frameTime)
{
	const float flNow = Now();
	if (pBeam->m_nModelIndex < 0)
	{
		pBeam->m_flDie = flNow;
		return;
	}
	pBeam->m_flFreq += (pBeam->m_nFlags & BEAMFLAG_NOISE_ONCE) ? frameTime * NoiseOnceRate() : frameTime;
	MakeNoise(pBeam);

	if (pBeam->m_nFlags & (BEAMFLAG_START_ENTITY | BEAMFLAG_END_ENTITY))
	{
		if (!ResolveBeamEnds(pBeam))
			return;
		SetEnds(pBeam, pBeam->m_vecAttachment[0], pBeam->m_vecAttachment[1]);
	}

	switch (pBeam->m_nType)
	{
	case BEAMKIND_SPLINE:
		ResolveSplinePoints(pBeam);
		break;
	case BEAMKIND_RINGPOINT:
		if (pBeam->m_flEndRadius != pBeam->m_flStartRadius)
		{
			const float flLeft = pBeam->m_flDie - flNow;
			// The fraction of life left, 1 for a ring with no life set. From 10 to 110 over 2
			// seconds with 0.5 left, h is 0.25 and the size is 10 + 100 * 0.75 = 85.
			const float h = flLeft < pBeam->m_flLife && pBeam->m_flLife > 0.0f
								? std::clamp(flLeft / pBeam->m_flLife, 0.0f, 1.0f)
								: 1.0f;
			SizeRingPoint(pBeam, pBeam->m_flStartRadius + (pBeam->m_flEndRadius - pBeam->m_flStartRadius) * (1.0f - h));
		}
		break;
	case BEAMKIND_POINTS:
		if (!BeamBoxVisible(pBeam->m_vecAttachment[0], pBeam->m_vecAttachment[1], false))
			return;
		break;
	default:
		break;
	}

	// With m_flFreq at 1 and 3 seconds left, m_flT is 1 / 4 = 0.25; it reaches 1 as the time left
	// runs out.
	const float flSum = pBeam->m_flFreq + (pBeam->m_flDie - flNow);
	pBeam->m_flT = flSum != 0.0f ? pBeam->m_flFreq / flSum : 1.0f;
	// A fade length of 0 stands for the whole beam. Once filled in it is no longer 0, so later
	// changes of length do not alter it.
	if (pBeam->m_flFadeLength == 0.0f)
		pBeam->m_flFadeLength = pBeam->m_vecDelta.Length();
}

// The box is relative to the beam's origin, so trail points have the draw origin subtracted before
// they widen it.
void CViewRenderBeams::SetBeamRenderBounds(Beam_t *pBeam)
{
	Vector &mins = pBeam->m_vecMins;
	Vector &maxs = pBeam->m_vecMaxs;
	switch (pBeam->m_nType)
	{
	case BEAMKIND_DISK:
	case BEAMKIND_CYLINDER:
	case BEAMKIND_RING:
	case BEAMKIND_RINGPOINT:
	{
		const bool bFlat = pBeam->m_nType == BEAMKIND_DISK || pBeam->m_nType == BEAMKIND_CYLINDER;
		// The cast drops the fraction: a ring whose delta is 101 long gets 50, not 50.5.
		const auto half = static_cast<float>(
			static_cast<int>(bFlat ? pBeam->m_vecDelta.z : pBeam->m_vecDelta.Length() * 0.5f));
		mins.Init(-half, -half, -half);
		maxs.Init(half, half, half);
		break;
	}
	case BEAMKIND_SPLINE:
		mins.Init();
		maxs.Init();
		for (int i = 1; i < std::min(pBeam->m_nAttachments, kMaxBeamPoints); ++i)
			IncludeInBox(pBeam->m_vecAttachment[i] - pBeam->m_vecAttachment[0], mins, maxs);
		break;
	default:
		mins.Init();
		maxs.Init();
		// Starting from a zero box keeps the origin inside: a delta of (100, -20, 0) gives mins
		// (0, -20, 0) and maxs (100, 0, 0).
		IncludeInBox(pBeam->m_vecDelta, mins, maxs);
		break;
	}
	const Vector origin = pBeam->GetDrawOrigin();
	for (const BeamTrailNode *pNode = pBeam->m_pTrail; pNode; pNode = pNode->m_pNext)
		IncludeInBox(pNode->m_vecPos - origin, mins, maxs);
}
