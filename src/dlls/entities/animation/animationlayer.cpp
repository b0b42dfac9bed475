/*
 * Plays one overlay layer: resets it, moves its cycle on, weighs it and hands the events it passed
 * to a handler. The layer has no model of its own, so the owner supplies cycle rates, fade times
 * and the clock. AdvanceFrame writes the cycle that FireAnimationEvents then reads as the end of
 * its window, while m_flLastEventCheck carries the window's start from one dispatch to the next.
 * Events therefore belong after the advance of the same frame.
 */
#include "dlls/entities/animation/animationlayer.h"

#include "dlls/entities/animation/activitydataops.h"
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/animation/animationeventscan.h"
#include "game_shared/studio/studiosequence.h"
#include "ostrum1/mathlib/scalarmath.h"

#include <cmath>
#include <cstddef>

// m_flLastEventCheck holds a cycle position and is saved as a plain float, while m_flLastAccess is
// a clock time and is saved as one.
DATADESC_BEGIN_ROOT(CAnimationLayer)
	DATADESC_MEMBER(m_fFlags, FIELD_INTEGER),
	DATADESC_MEMBER(m_bSequenceFinished, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bLooping, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_nSequence, FIELD_INTEGER),
	DATADESC_MEMBER(m_flCycle, FIELD_FLOAT),
	DATADESC_MEMBER(m_flPrevCycle, FIELD_FLOAT),
	DATADESC_MEMBER(m_flPlaybackRate, FIELD_FLOAT),
	DATADESC_MEMBER(m_flWeight, FIELD_FLOAT),
	DATADESC_MEMBER(m_flBlendIn, FIELD_FLOAT),
	DATADESC_MEMBER(m_flBlendOut, FIELD_FLOAT),
	DATADESC_MEMBER(m_flKillRate, FIELD_FLOAT),
	DATADESC_MEMBER(m_flKillDelay, FIELD_FLOAT),
	DATADESC_CUSTOM(m_nActivity, GetActivityDataOps()),
	DATADESC_MEMBER(m_nPriority, FIELD_INTEGER),
	DATADESC_MEMBER(m_nOrder, FIELD_INTEGER),
	DATADESC_MEMBER(m_flLastEventCheck, FIELD_FLOAT),
	DATADESC_MEMBER(m_flLastAccess, FIELD_TIME),
DATADESC_END(CAnimationLayer)

void CAnimationLayer::Init()
{
	m_fFlags = 0;
	m_bSequenceFinished = false;
	m_nSequence = 0;
	m_flCycle = 0.0f;
	m_flPrevCycle = 0.0f;
	m_flPlaybackRate = 1.0f;
	m_flWeight = 0.0f;
	m_flKillRate = 100.0f;
	m_flKillDelay = 0.0f;
	m_nActivity = ACT_INVALID;
	m_nPriority = 0;
	m_nOrder = ORDER_NONE;
	m_flLastAccess = CurrentTime();
}

void CAnimationLayer::MarkAccessed()
{
	m_flLastAccess = CurrentTime();
}

bool CAnimationLayer::IsAbandoned() const
{
	// A last access of 0 or less never counts as abandoned, however late the clock is.
	return IsActive() && !IsAutokill() && !IsKillMe() && m_flLastAccess > 0.0f &&
		   CurrentTime() - m_flLastAccess > ABANDON_TIME;
}

namespace
{
// The fraction of a cycle past its whole turns, keeping its sign.
float CycleFraction(float cycle)
{
	// 2.25 gives 0.25, and -0.25 stays -0.25.
	return cycle - std::trunc(cycle);
}
} // namespace

void CAnimationLayer::AdvanceFrame(float interval, CBaseAnimating &owner)
{
	const float rate = owner.GetSequenceCycleRate(m_nSequence) * m_flPlaybackRate;
	m_flPrevCycle = m_flCycle;
	float cycle = m_flCycle + rate * interval;
	if (cycle < 0.0f)
	{
		cycle = m_bLooping ? CycleFraction(cycle) : 0.0f;
	}
	else if (cycle >= 1.0f)
	{
		// Set on each wrap of a looping layer too, not just when a layer stops at 1. Running
		// backwards past 0 does not set it.
		m_bSequenceFinished = true;
		cycle = m_bLooping ? CycleFraction(cycle) : 1.0f;
	}
	m_flCycle = cycle;

	// Without a ramp the weight is left as game code set it.
	if (!HasBlendRamp())
		return;
	// With a blend-in of 0.2, cycle 0.05 gives 0.25; with a blend-out of 0.25, cycle 0.9 gives
	// 0.4. Where the ramps overlap the blend-out wins, being written last. Sequence 0 always gets
	// weight 0.
	float w = 1.0f;
	if (m_flBlendIn != 0.0f && m_flCycle < m_flBlendIn)
		w = m_flCycle / m_flBlendIn;
	if (m_flBlendOut != 0.0f && m_flCycle > 1.0f - m_flBlendOut)
		w = (1.0f - m_flCycle) / m_flBlendOut;
	m_flWeight = m_nSequence == 0 ? 0.0f : EaseSpline(w);
}

void CAnimationLayer::FireAnimationEvents(CBaseAnimating *pHandler, CBaseAnimating &owner)
{
	StudioHeader_t *pStudioHdr = owner.GetStudioHeader();
	if (!pStudioHdr || !pHandler || m_nSequence < 0 || m_nSequence >= pStudioHdr->SequenceCount() ||
		pStudioHdr->SequenceDesc(m_nSequence).m_nEvents == 0)
		return;
	const float rate = owner.GetSequenceCycleRate(m_nSequence) * m_flPlaybackRate;
	// Read before the cursor is overwritten below; the window runs from the last dispatch to now.
	const float start = m_flLastEventCheck;
	float end = m_flCycle;
	// The fade-out time becomes a share of the cycle through the rate: at 0.5 cycles per second, a
	// fade of 0.2 seconds ends the sequence from 0.9 on. The window then stretches to 1, so the
	// last events are not lost while the layer fades.
	if (!m_bLooping && (end >= 1.0f - rate * owner.GetSequenceFadeOutTime(m_nSequence) || end < 0.0f))
	{
		m_bSequenceFinished = true;
		end = 1.0f;
	}
	m_flLastEventCheck = end;

	AnimationEventRecord event;
	int index = 0;
	while ((index = NextAnimationEvent(pStudioHdr, m_nSequence, &event, start, end, index, CurrentTime())) != 0)
	{
		event.m_pSource = &owner;
		if (rate > 0.0f)
		{
			// In a looping layer at cycle 0.05, an event at 0.95 came before the wrap and counts
			// as -0.05. At a rate of 0.5 that dates it 0.2 seconds back. The test on the rate also
			// keeps the division from zero.
			const float eventCycle = event.m_flCycle > m_flCycle ? event.m_flCycle - 1.0f : event.m_flCycle;
			event.m_flEventTime = owner.GetAnimTime() + owner.GetAnimationInterval() + (eventCycle - m_flCycle) / rate;
		}
		pHandler->OnAnimationEvent(&event);
	}
}
