// How the layers take part in the pose and the render bounds: the blend in the
// server's order and the widening of the bounds by the layers' sequences.
#include "cl_dll/animation/c_baseanimatingoverlay.h"

#include "game_shared/animation/sequencequeries.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiopose.h"

#include <algorithm>

namespace
{
// Adds the overlay layers to the pose and to the render bounds, both limited to layers with
// positive weight and a sequence the model has. For the pose, layers are first sorted into one
// slot per order, then corrected by CheckForLayerChanges, and only then blended slot by slot onto
// the given positions and rotations.
bool OverlaySequenceInModel(const StudioHeader_t &header, int sequence)
{
	return sequence >= 0 && sequence < header.SequenceCount();
}
} // namespace

void C_BaseAnimatingOverlay::AccumulateLayers(const StudioHeader_t *pStudioHdr, Vector *pos, Quaternion *q,
											  const float *poseParameter, float currentTime, int boneMask)
{
	if (!pStudioHdr)
		return;
	// One layer per order; a later layer claiming a taken order drops out.
	C_AnimationLayer *slots[MAX_OVERLAYS] = {};
	for (int i = 0; i < m_AnimOverlay.Count(); ++i)
	{
		C_AnimationLayer &layer = m_AnimOverlay[i];
		if (layer.m_nOrder < 0 || layer.m_nOrder >= MAX_OVERLAYS)
			continue;
		// The order given to the loser equals MAX_OVERLAYS, so the range test above also skips it
		// on later calls until its order is set again.
		if (slots[layer.m_nOrder])
			layer.m_nOrder = LAYER_ORDER_NONE;
		else
			slots[layer.m_nOrder] = &layer;
	}
	// Has to run before the cycles and weights are read below, as it may interpolate layers anew.
	// It does not resize the list, so the slot pointers stay valid.
	CheckForLayerChanges(pStudioHdr, currentTime);
	for (C_AnimationLayer *pLayer : slots)
	{
		if (!pLayer || !OverlaySequenceInModel(*pStudioHdr, pLayer->m_nSequence) || !(pLayer->m_flWeight > 0.0f))
			continue;
		const bool bLoops = (GetSequenceFlags(pStudioHdr, pLayer->m_nSequence) & STUDIO_LOOPING) != 0;
		// Interpolation can leave a cycle outside 0..1: 1.25 becomes 0.25 when looping and 0.999
		// otherwise. The result is stored back in the layer.
		pLayer->m_flCycle = WrapOrClampCycle(pLayer->m_flCycle, bLoops);
		const float weight = std::min(pLayer->m_flWeight, 1.0f);
		Studio_LayerSequence(*pStudioHdr, m_pIk.get(), pos, q, pLayer->m_nSequence, pLayer->m_flCycle, poseParameter,
							 boneMask, weight, currentTime);
	}
}

void C_BaseAnimatingOverlay::GetRenderBounds(Vector &mins, Vector &maxs)
{
	BaseClass::GetRenderBounds(mins, maxs);
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (IsRagdoll() || !pStudioHdr)
		return;
	for (int i = 0; i < m_AnimOverlay.Count(); ++i)
	{
		const C_AnimationLayer &layer = m_AnimOverlay[i];
		if (!(layer.m_flWeight > 0.0f) || !OverlaySequenceInModel(*pStudioHdr, layer.m_nSequence))
			continue;
		const StudioSequence_t &sequence = pStudioHdr->SequenceDesc(layer.m_nSequence);
		for (int axis = 0; axis < 3; ++axis)
		{
			mins[axis] = std::min(mins[axis], sequence.m_vecBoxMin[axis]);
			maxs[axis] = std::max(maxs[axis], sequence.m_vecBoxMax[axis]);
		}
	}
}
