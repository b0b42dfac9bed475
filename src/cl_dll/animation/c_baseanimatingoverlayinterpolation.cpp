// Interpolated animation layers: how a layer blends between samples, and the
// rewrite of older samples when the server switched a layer's sequence.
#include "cl_dll/animation/c_baseanimatingoverlay.h"

#include "cl_dll/clientframework/interpolation/loopinglerp.h"
#include "game_shared/animation/sequencequeries.h"
#include "game_shared/studio/studiosequence.h"
#include "ostrum1/mathlib/curves.h"

#include <algorithm>
#include <cmath>

// Blends layer samples for the interpolated variables and repairs their history when a sequence
// changes. Lerp and Hermite work on copies and pass every result through the clamp here.
// CheckForLayerChanges edits the stored samples in place, then has the variable interpolate again,
// so later readers of the layer see a blend within one sequence.
void LayerClampRanges(C_AnimationLayer &layer)
{
	layer.m_nSequence = std::clamp(layer.m_nSequence, -1, 1000);
	layer.m_flCycle = std::clamp(layer.m_flCycle, -2.0f, 2.0f);
	layer.m_flPrevCycle = std::clamp(layer.m_flPrevCycle, -2.0f, 2.0f);
	layer.m_flWeight = std::clamp(layer.m_flWeight, -5.0f, 5.0f);
}

C_AnimationLayer CInterpolationArithmetic<C_AnimationLayer>::Lerp(const C_AnimationLayer &older,
																   const C_AnimationLayer &newer, float t, bool bLoops)
{
	C_AnimationLayer out = newer;
	// Weights 0.2 and 0.6 at t 0.25 give 0.3.
	out.m_flWeight = older.m_flWeight + (newer.m_flWeight - older.m_flWeight) * t;
	out.m_flCycle = bLoops ? LoopingLerp(t, older.m_flCycle, newer.m_flCycle)
						   : older.m_flCycle + (newer.m_flCycle - older.m_flCycle) * t;
	out.m_flPlaybackRate = 0.0f;
	LayerClampRanges(out);
	return out;
}

C_AnimationLayer CInterpolationArithmetic<C_AnimationLayer>::Hermite(const C_AnimationLayer &before,
																	  const C_AnimationLayer &start,
																	  const C_AnimationLayer &end, float t, bool bLoops)
{
	// Lerp supplies everything but the cycle; the sample before the start only bends the cycle's
	// curve, while the weight stays linear.
	C_AnimationLayer out = Lerp(start, end, t, bLoops);
	out.m_flCycle = bLoops ? LoopingLerp_Hermite(t, before.m_flCycle, start.m_flCycle, end.m_flCycle)
						   : HermiteSpline3Float(before.m_flCycle, start.m_flCycle, end.m_flCycle, t);
	// Lerp clamped its own cycle, not the spline's, which can overshoot its end points.
	LayerClampRanges(out);
	return out;
}

void C_BaseAnimatingOverlay::CheckForLayerChanges(const StudioHeader_t *pStudioHdr, float currentTime)
{
	using Entry_t = CInterpolatedVar<C_AnimationLayer>::Entry_t;
	// The two lists can differ in length, since SetNumAnimOverlays changes the layers without
	// touching their variables.
	const int count = std::min(GetNumLayerVariables(), m_AnimOverlay.Count());
	for (int i = 0; i < count; ++i)
	{
		CInterpolatedVar<C_AnimationLayer> &variable = *m_iv_AnimOverlay[i];
		const float target = currentTime - variable.GetInterpolationAmount();
		// Newest first: head is the last sample after the target, previous the
		// first at or before it, beforePrevious the one older still.
		Entry_t *pHead = nullptr;
		int n = 0;
		Entry_t *pPrevious = variable.GetHistoryEntry(n);
		while (pPrevious && pPrevious->m_flChangeTime > target)
		{
			pHead = pPrevious;
			pPrevious = variable.GetHistoryEntry(++n);
		}
		// Without a sample on both sides of the target there is no blend to correct. Once
		// rewritten, a pair has equal sequences and is skipped here on later calls.
		if (!pHead || !pPrevious || pHead->m_Value[0].m_nSequence == pPrevious->m_Value[0].m_nSequence)
			continue;
		const C_AnimationLayer head = pHead->m_Value[0];
		const bool bLoops = (GetSequenceFlags(pStudioHdr, head.m_nSequence) & STUDIO_LOOPING) != 0;
		C_AnimationLayer &previous = pPrevious->m_Value[0];
		previous.m_nSequence = head.m_nSequence;
		// The blend now starts at the cycle the newer sample gives as its previous one, with the
		// newer weight, so nothing of the old sequence's cycle leaks in.
		previous.m_flCycle = head.m_flPrevCycle;
		previous.m_flWeight = head.m_flWeight;
		if (Entry_t *pBeforePrevious = variable.GetHistoryEntry(n + 1))
		{
			const float t0 = pHead->m_flChangeTime;
			const float t1 = pPrevious->m_flChangeTime;
			const float t2 = pBeforePrevious->m_flChangeTime;
			// The older sample's place on the line through the two newer ones. Times 1.0, 0.9 and
			// 0.8 give -1, so a previous cycle of 0.2 and a cycle of 0.3 continue back to 0.1.
			// Nearly equal times would make the division blow up, so they use 0.
			const float fraction = std::fabs(t0 - t1) > 0.001f ? (t2 - t1) / (t0 - t1) : 0.0f;
			C_AnimationLayer &beforePrevious = pBeforePrevious->m_Value[0];
			beforePrevious.m_nSequence = head.m_nSequence;
			beforePrevious.m_flCycle = bLoops ? LoopingLerp(fraction, head.m_flPrevCycle, head.m_flCycle)
											  : head.m_flPrevCycle + (head.m_flCycle - head.m_flPrevCycle) * fraction;
			beforePrevious.m_flWeight = head.m_flWeight;
		}
		variable.SetLooping(bLoops);
		variable.Interpolate(currentTime);
		// Slightly below the start, because FireLayerEvents leaves out the start of its span and
		// would miss an event exactly there.
		m_flOverlayPrevEventCycle[i] = head.m_flPrevCycle - 0.01f;
	}
}
