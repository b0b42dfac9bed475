// The client animation events of the layers' sequences: each fired once as a
// layer's cycle passes it, wrapping layers firing the end of the loop first.
#include "cl_dll/animation/c_baseanimatingoverlay.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/animation/eventregistry.h"
#include "game_shared/studio/studioheader.h"
#include "interfaces/globalvars.h"

namespace
{
// Each frame, DoAnimationEvents runs the base class's events, lets CheckForLayerChanges settle
// layers whose sequence was switched, then compares each layer's cycle with the one stored in
// m_flOverlayPrevEventCycle. FireLayerEvents gets the span between the two. The stored cycle keeps
// an event from firing twice, and CheckForLayerChanges also writes it.
bool IsClientLayerEvent(const StudioEvent_t &event)
{
	if (event.m_nType & ANIMEVENT_BY_NAME)
		return (event.m_nType & ANIMEVENT_FOR_CLIENT) != 0;
	return event.m_nEvent >= AE_FIRST_CLIENT_EVENT;
}
} // namespace

// Leaving out the start and including the end lets spans meet without overlap: 0.2 to 0.4, then
// 0.4 to 0.6, fires an event at 0.4 once.
void C_BaseAnimatingOverlay::FireLayerEvents(const StudioHeader_t &header, int sequence, float after, float upTo)
{
	const StudioSequence_t &desc = header.SequenceDesc(sequence);
	for (int e = 0; e < desc.m_nEvents; ++e)
	{
		const StudioEvent_t &event = desc.Event(e);
		if (IsClientLayerEvent(event) && event.m_flCycle > after && event.m_flCycle <= upTo)
			FireEvent(GetAbsOrigin(), GetAbsAngles(), event.m_nEvent, event.m_szOptions);
	}
}

void C_BaseAnimatingOverlay::DoAnimationEvents()
{
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!g_pFrameState || g_pFrameState->m_flFrameTime == 0.0f || !pStudioHdr)
		return;
	CScopedCacheLock cacheLock;
	const int sequences = pStudioHdr->SequenceCount();
	BaseClass::DoAnimationEvents();
	// Must come before the loop, because it can change a layer's cycle and its stored event cycle.
	CheckForLayerChanges(pStudioHdr, g_pFrameState->m_flCurTime);
	for (int j = 0; j < m_AnimOverlay.Count() && j < MAX_OVERLAYS; ++j)
	{
		const C_AnimationLayer &layer = m_AnimOverlay[j];
		float &prev = m_flOverlayPrevEventCycle[j];
		if (layer.m_nSequence < 0 || layer.m_nSequence >= sequences ||
			pStudioHdr->SequenceDesc(layer.m_nSequence).m_nEvents == 0 || layer.m_flCycle == prev)
			continue;
		if (layer.m_flCycle <= prev)
		{
			// A small step back: no layer fires anything this frame.
			if (prev - layer.m_flCycle <= 0.5f)
				return;
			// A larger step back means the loop wrapped. From 0.9 to 0.1 this fires (0.9, 1.0],
			// then (-0.01, 0.1]; starting below zero lets an event at cycle 0 fire.
			FireLayerEvents(*pStudioHdr, layer.m_nSequence, prev, 1.0f);
			prev = -0.01f;
		}
		FireLayerEvents(*pStudioHdr, layer.m_nSequence, prev, layer.m_flCycle);
		prev = layer.m_flCycle;
	}
}
