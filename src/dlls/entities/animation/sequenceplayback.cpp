// The animated entity's sequence and cycle: which sequence plays, how far it
// has got, how each think moves it on, and the parities the client watches.
#include "dlls/entities/animation/baseanimating.h"

#include "dlls/entities/animation/sequencedebug.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/animation/sequencequeries.h"
#include "game_shared/animation/sequenceresolution.h"
#include "game_shared/studio/studiobonecache.h"
#include "game_shared/studio/studiosequence.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>

namespace
{
// The longest step one frame advance takes, however long ago the last was.
constexpr float MAX_ANIMATION_INTERVAL = 0.2f;
// Advances closer together than this change nothing.
constexpr float MIN_ANIMATION_INTERVAL = 0.001f;
// Where a finished non-looping sequence holds its cycle.
constexpr float FINISHED_CYCLE = 0.999f;
// The debug-overlay bit that makes "ai_sequence_debug" print for an entity.
constexpr int SEQUENCE_DEBUG_OVERLAY_BIT = 0x1000;

// Cycles per second of a sequence lasting that long; 10 for one without length.
float CycleRateOfDuration(float duration)
{
	return duration > 0.0f ? 1.0f / duration : 10.0f;
}
} // namespace

bool CBaseAnimating::PrintsSequenceDebug() const
{
	return ai_sequence_debug.GetBool() && (m_debugOverlays & SEQUENCE_DEBUG_OVERLAY_BIT);
}

void CBaseAnimating::BumpMuzzleFlashParity()
{
	SetNetworked(m_nMuzzleFlashParity, static_cast<uint8_t>((m_nMuzzleFlashParity + 1) & 3));
}

void CBaseAnimating::ResetSequence(int sequence)
{
	if (PrintsSequenceDebug())
		DevMsg("ResetSequence : %s: %s -> %s\n", GetClassname(), SequenceName(m_nSequence), SequenceName(sequence));
	const bool bOldLoops = m_bSequenceLoops;
	if (!bOldLoops)
		SetCycle(0.0f);
	const bool changed = sequence != m_nSequence;
	if (changed)
		SetSequence(sequence);
	if (changed || !bOldLoops)
		ResetSequenceInfo();
}

void CBaseAnimating::ResetSequenceInfo()
{
	if (m_nSequence == -1)
		SetSequence(0);
	m_flGroundSpeed = SequenceGroundSpeed(m_nSequence);
	m_bSequenceLoops = IsSequenceLooping(m_nSequence);
	SetPlaybackRate(1.0f);
	m_bSequenceFinished = false;
	m_flLastEventCheck = 0.0f;
	// Sent in three bits, the parities count round; a restored one may be any
	// int, so only its three bits are stepped.
	SetNetworked(m_nNewSequenceParity, ((m_nNewSequenceParity & 7) + 1) & 7);
	SetNetworked(m_nResetEventsParity, ((m_nResetEventsParity & 7) + 1) & 7);
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (pStudioHdr && IsValidSequence(m_nSequence))
		ResolveSequenceEvents(pStudioHdr->SequenceDesc(m_nSequence));
}

float CBaseAnimating::GetAnimationInterval() const
{
	const float now = CurrentTime();
	const float interval = m_flAnimTime < now ? now - m_flAnimTime : m_flAnimTime - m_flPrevAnimTime;
	return std::clamp(interval, 0.0f, MAX_ANIMATION_INTERVAL);
}

float CBaseAnimating::GetSequenceCycleRate(int sequence)
{
	return CycleRateOfDuration(SequenceDuration(sequence));
}

float CBaseAnimating::LastVisibleCycle(int sequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
	{
		DevWarning(2, "CBaseAnimating::LastVisibleCycle( %d ) NULL pstudiohdr on %s!\n", sequence, GetClassname());
		return 1.0f;
	}
	if (GetSequenceFlags(sequence) & STUDIO_LOOPING)
		return 1.0f;
	const float fadeOutTime = GetSequenceFadeOutTime(sequence);
	return LastVisibleCycleOfDuration(fadeOutTime, SequenceDuration(sequence));
}

float CBaseAnimating::LastVisibleCycleOfDuration(float fadeOutTime, float duration) const
{
	return 1.0f - m_flPlaybackRate * fadeOutTime * CycleRateOfDuration(duration);
}

void CBaseAnimating::StudioFrameAdvance()
{
	StepModelWidthScale();
	if (m_flPrevAnimTime == 0.0f)
		m_flPrevAnimTime = m_flAnimTime;
	const float now = CurrentTime();
	const float interval = std::clamp(now - m_flAnimTime, 0.0f, MAX_ANIMATION_INTERVAL);
	if (interval <= MIN_ANIMATION_INTERVAL)
		return;
	m_flPrevAnimTime = m_flAnimTime;
	SetNetworked(m_flAnimTime, now);
	// The rate and the ground speed share one duration; without a model or with
	// a sequence it lacks each asks (and warns) on its own.
	const StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (pStudioHdr && m_nSequence >= 0 && m_nSequence < pStudioHdr->SequenceCount())
	{
		const float duration = SequenceDuration(m_nSequence);
		AdvanceCycleOfDuration(interval * m_flPlaybackRate * CycleRateOfDuration(duration), *pStudioHdr, duration);
	}
	else
	{
		AdvanceCycle(interval * m_flPlaybackRate * GetSequenceCycleRate(m_nSequence));
	}
	if (PrintsSequenceDebug())
		Msg("%5.2f : %s : %s : %5.3f\n", now, GetClassname(), SequenceName(m_nSequence), m_flCycle);
}

bool CBaseAnimating::WrapCycle(float &cycle)
{
	if (!(cycle < 0.0f || cycle >= 1.0f))
		return false;
	if (m_bSequenceLoops)
		cycle -= std::trunc(cycle);
	else
		cycle = cycle < 0.0f ? 0.0f : FINISHED_CYCLE;
	m_bSequenceFinished = true;
	return true;
}

void CBaseAnimating::MarkCycleMoved()
{
	InvalidatePhysicsRecursive(ANIMATION_CHANGED);
	CBoneCache *pCache = FindBoneCache();
	if (pCache && !pCache->IsFresh(CurrentTime(), 0.0f))
		BoneCache_Invalidate(m_hBoneCache);
}

void CBaseAnimating::AdvanceCycle(float cycleDelta)
{
	float cycle = m_flCycle + cycleDelta;
	if (!WrapCycle(cycle) && cycle > LastVisibleCycle(m_nSequence))
		m_bSequenceFinished = true;
	SetCycle(cycle);
	m_flGroundSpeed = SequenceGroundSpeed(m_nSequence);
	MarkCycleMoved();
}

void CBaseAnimating::AdvanceCycleOfDuration(float cycleDelta, const StudioHeader_t &model, float duration)
{
	float cycle = m_flCycle + cycleDelta;
	const StudioSequence_t &sequence = model.SequenceDesc(m_nSequence);
	if (!WrapCycle(cycle) && !(sequence.m_nFlags & STUDIO_LOOPING) &&
		cycle > LastVisibleCycleOfDuration(sequence.m_flFadeOutTime, duration))
		m_bSequenceFinished = true;
	SetCycle(cycle);
	m_flGroundSpeed = GroundSpeedOfDuration(m_nSequence, duration);
	MarkCycleMoved();
}

void CBaseAnimating::AdvanceCycleManually(float amount)
{
	StepModelWidthScale();
	SetNetworked(m_flAnimTime, CurrentTime());
	m_flPrevAnimTime = m_flAnimTime - amount;
	AdvanceCycle(amount);
}
