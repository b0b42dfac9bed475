// The animated entity's sequence and cycle: which sequence plays, how far it
// has got, and the parity the client watches for muzzle flashes.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/util/engineservices.h"

#include <algorithm>

namespace
{
// The longest step one frame advance of a layer takes, however long ago the last was.
constexpr float MAX_ANIMATION_INTERVAL = 0.2f;
} // namespace

void CBaseAnimating::DoMuzzleFlash()
{
	SetNetworked(m_nMuzzleFlashParity, static_cast<uint8_t>((m_nMuzzleFlashParity + 1) & 3));
}

void CBaseAnimating::ResetSequence(int sequence)
{
	const bool changed = sequence != m_nSequence;
	SetSequence(sequence);
	if (changed || !IsSequenceLooping(sequence))
		SetCycle(0.0f);
	ResetSequenceInfo();
}

void CBaseAnimating::ResetSequenceInfo()
{
	m_bSequenceLoops = IsSequenceLooping(m_nSequence);
	SetGroundSpeed(0.0f);
	SetPlaybackRate(1.0f);
	m_bSequenceFinished = false;
	m_flLastFrameAdvance = CurrentTime();
}

int CBaseAnimating::FindTransitionSequence(int, int toSequence)
{
	return toSequence;
}

bool CBaseAnimating::IsSequenceLooping(int)
{
	return false;
}

float CBaseAnimating::GetAnimationInterval() const
{
	return std::clamp(CurrentTime() - m_flLastFrameAdvance, 0.0f, MAX_ANIMATION_INTERVAL);
}

float CBaseAnimating::GetSequenceCycleRate(int sequence)
{
	const float duration = SequenceDuration(sequence);
	return duration > 0.0f ? 1.0f / duration : 10.0f;
}

void CBaseAnimating::StudioFrameAdvance()
{
	StepModelWidthScale();
	const float now = CurrentTime();
	const float interval = now - m_flLastFrameAdvance;
	m_flLastFrameAdvance = now;
	const float duration = SequenceDuration(m_nSequence);
	if (duration <= 0.0f)
	{
		m_bSequenceFinished = true;
		return;
	}
	float cycle = m_flCycle + interval * GetPlaybackRate() / duration;
	if (cycle >= 1.0f)
	{
		if (m_bSequenceLoops)
			cycle -= static_cast<float>(static_cast<int>(cycle));
		else
			cycle = 1.0f;
		m_bSequenceFinished = true;
	}
	else if (cycle < 0.0f)
		cycle = 0.0f;
	SetCycle(cycle);
}
