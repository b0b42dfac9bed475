// The animated entity's animation events: each think hands the events its
// cycle passed since the last dispatch to a handler, timed when they fell.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/util/engineservices.h"
#include "game_shared/animation/animationeventscan.h"
#include "game_shared/studio/studiosequence.h"

namespace
{
// The end of the window of a finished non-looping sequence: past 1.0, so an
// event placed at its very end still fires.
constexpr float FINISHED_EVENT_WINDOW_END = 1.01f;
} // namespace

void CBaseAnimating::FireAnimationEvents(CBaseAnimating *pHandler)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr || m_flPlaybackRate == 0.0f || !pHandler || !IsValidSequence(m_nSequence) ||
		pStudioHdr->SequenceDesc(m_nSequence).m_nEvents == 0)
		return;
	const float rate = GetSequenceCycleRate(m_nSequence) * m_flPlaybackRate;
	const float start = m_flLastEventCheck;
	float end = m_flCycle;
	if (!m_bSequenceLoops && m_bSequenceFinished)
		end = FINISHED_EVENT_WINDOW_END;
	m_flLastEventCheck = end;

	AnimationEventRecord event;
	int index = 0;
	while ((index = NextAnimationEvent(pStudioHdr, m_nSequence, &event, start, end, index, CurrentTime())) != 0)
	{
		event.m_pSource = this;
		if (rate > 0.0f)
		{
			const float eventCycle = event.m_flCycle > m_flCycle ? event.m_flCycle - 1.0f : event.m_flCycle;
			event.m_flEventTime = m_flAnimTime + GetAnimationInterval() + (eventCycle - m_flCycle) / rate;
		}
		pHandler->OnAnimationEvent(&event);
	}
}

void CBaseAnimating::OnAnimationEvent(AnimationEventRecord *)
{
}
