/*
 * Walks one sequence's events and copies the first that falls in the cycle window into the
 * caller's record. To collect them all, the caller starts at index 0 and passes each answer back
 * with the same window until it gets 0.
 */
#include "game_shared/animation/animationeventscan.h"

#include "game_shared/animation/animationeventrecord.h"
#include "game_shared/animation/eventregistry.h"
#include "game_shared/animation/sequenceresolution.h"
#include "game_shared/studio/studioheader.h"

namespace
{
bool IsClientSideEvent(const StudioEvent_t &event)
{
	if (event.m_nType & ANIMEVENT_BY_NAME)
		return (event.m_nType & ANIMEVENT_FOR_CLIENT) != 0;
	return event.m_nEvent >= AE_FIRST_CLIENT_EVENT;
}

bool CycleInWindow(float flCycle, float flStart, float flEnd, bool bLooping)
{
	// The end is excluded so that adjoining windows share no event: one at 0.4 belongs to 0.4-0.6,
	// not to 0.2-0.4.
	if (flCycle >= flStart && flCycle < flEnd)
		return true;
	// For a window from 0.9 to 0.1, events at 0.95 and 0.05 match and one at 0.5 does not.
	return bLooping && flEnd < flStart && (flCycle >= flStart || flCycle < flEnd);
}
} // namespace

int NextAnimationEvent(StudioHeader_t *pStudioHdr, int nSequence, AnimationEventRecord *pRecord, float flStart,
					   float flEnd, int nIndex, float flNow)
{
	if (!pRecord || !IsValidSequence(pStudioHdr, nSequence) || nIndex < 0)
		return 0;
	ResolveAllEvents(pStudioHdr);
	const StudioSequence_t &sequence = pStudioHdr->SequenceDesc(nSequence);
	const StudioEvent_t *pEvents = GetResolvedEvents(sequence);
	if (!pEvents || nIndex >= sequence.m_nEvents)
		return 0;
	const bool bLooping = (sequence.m_nFlags & STUDIO_LOOPING) != 0;
	for (int i = nIndex; i < sequence.m_nEvents; ++i)
	{
		const StudioEvent_t &event = pEvents[i];
		if (IsClientSideEvent(event) || !CycleInWindow(event.m_flCycle, flStart, flEnd, bLooping))
			continue;
		pRecord->m_nEvent = event.m_nEvent;
		pRecord->m_pszOptions = event.m_szOptions;
		pRecord->m_flCycle = event.m_flCycle;
		pRecord->m_flEventTime = flNow;
		pRecord->m_nType = event.m_nType;
		pRecord->m_pSource = nullptr;
		// At least 1, so it cannot be mistaken for the 0 that ends the scan.
		return i + 1;
	}
	return 0;
}
