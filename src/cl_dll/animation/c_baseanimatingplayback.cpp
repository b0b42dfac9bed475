// The animated entity's playback: setting and restarting sequences, the two
// cycle advances (from the server's animation time, and on the client's own),
// the client-side animation list, interpolation of the received cycle, pose
// parameters and bone controllers, the blend out of earlier sequences and the
// mouth driven by speech.
#include "cl_dll/animation/c_baseanimating.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/animation/sequenceresolution.h"
#include "game_shared/studio/studioheader.h"
#include "game_shared/studio/studiopose.h"
#include "game_shared/studio/studiosequence.h"
#include "game_shared/studio/studiosequencetiming.h"
#include "ostrum0/vprof.h"

#include <algorithm>
#include <cmath>

namespace
{
// The longest step one advance from the animation time takes.
constexpr float PLAYBACK_MAX_INTERVAL = 0.2f;
// Advances closer together than this change nothing.
constexpr float PLAYBACK_MIN_INTERVAL = 0.001f;
// Where a non-looping cycle is held when it is clamped into range.
constexpr float PLAYBACK_LAST_CYCLE = 0.999f;
// The mouth-open level at which the mouth is fully open.
constexpr float MOUTH_LEVEL_FULL = 64.0f;

// Yields 0 while there is no frame state, so callers need no check of their own.
float PlaybackNow()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// A cycle out of 0..1 brought back: a looping one wraps into 0..1 (also a
// negative one), any other is held at 0 or 1.
float PlaybackBringIntoRange(float cycle, bool bLooping)
{
	// Exactly 1.0 counts as out of range: a looping cycle goes back to 0, any other stays at 1.
	if (cycle >= 0.0f && cycle < 1.0f)
		return cycle;
	if (bLooping)
		return C_BaseAnimating::WrapOrClampCycle(cycle, true);
	return cycle < 0.0f ? 0.0f : 1.0f;
}
} // namespace

void C_BaseAnimating::SetSequence(int sequence)
{
	// Setting the current sequence again does nothing, not even rewind it; a restart is signalled
	// by ResetSequenceInfo.
	if (sequence == m_nSequence)
		return;
	m_nSequence = sequence;
	InvalidateBoneCache();
	RefreshClientAnimFlags();
}

void C_BaseAnimating::ResetSequenceInfo()
{
	if (m_nSequence == -1)
		SetSequence(0);
	m_flGroundSpeed = SequenceGroundSpeed(m_nSequence);
	m_nResetEventsParity = (m_nResetEventsParity + 1) & 7;
	m_flPlaybackRate = 1.0f;
	m_bSequenceFinished = false;
	// A three-bit counter, so 7 is followed by 0. MaintainSequenceTransitions compares it with the
	// last value it saw, which reveals a restart even when the sequence number is unchanged.
	m_nNewSequenceParity = (m_nNewSequenceParity + 1) & 7;
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (pStudioHdr && m_nSequence >= 0 && m_nSequence < pStudioHdr->SequenceCount())
		ResolveSequenceEvents(pStudioHdr->SequenceDesc(m_nSequence));
}

void C_BaseAnimating::SetCycle(float cycle)
{
	if (cycle == m_flCycle)
		return;
	// The bones were posed for the old cycle, so the cache goes with it; the test above spares it
	// when nothing changed.
	m_flCycle = cycle;
	InvalidateBoneCache();
}

float C_BaseAnimating::WrapOrClampCycle(float cycle, bool bLooping)
{
	if (!bLooping)
		return std::clamp(cycle, 0.0f, PLAYBACK_LAST_CYCLE);
	// Truncation drops whole loops and keeps the sign: 2.25 gives 0.25, and -0.25 stays, then
	// becomes 0.75 below.
	cycle -= std::trunc(cycle);
	if (cycle < 0.0f)
		cycle += 1.0f;
	// Adding 1 to a tiny negative value can round to exactly 1, which must not leave this function
	// as a looping cycle.
	return cycle >= 1.0f ? 0.0f : cycle;
}

float C_BaseAnimating::TimeSinceAnimTime() const
{
	// Capped only from above: a gap of 0.5 counts as 0.2, while an animation time ahead of the
	// clock gives a negative result.
	return std::min(PlaybackNow() - m_flAnimTime, PLAYBACK_MAX_INTERVAL);
}

float C_BaseAnimating::GetSequenceCycleRate(int sequence)
{
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	// A rate of 0 simply holds the cycle where it is.
	if (!pStudioHdr || sequence < 0 || sequence >= pStudioHdr->SequenceCount())
		return 0.0f;
	return Studio_SequenceCycleRate(*pStudioHdr, sequence, m_flPoseParameter);
}

void C_BaseAnimating::StudioFrameAdvance()
{
	// Entities animated on the client advance through FrameAdvance instead; doing both would move
	// the cycle twice.
	if (m_bClientSideAnimation || !GetStudioHeader())
		return;
	const float dt = TimeSinceAnimTime();
	if (dt <= PLAYBACK_MIN_INTERVAL)
		return;
	const float rate = GetSequenceCycleRate(m_nSequence);
	// Stamped after dt was taken from the old time. Time beyond the cap is dropped, not caught up
	// on later calls.
	m_flAnimTime = PlaybackNow();
	float cycle = rate * m_flPlaybackRate * dt + m_flCycle;
	if (cycle < 0.0f || cycle >= 1.0f)
	{
		// With rate 0.5, playback rate 1 and dt 0.1, a cycle of 0.97 reaches 1.02: looping gives
		// 0.02, otherwise 1. The finished flag is set in both cases.
		cycle = PlaybackBringIntoRange(cycle, SequenceLoops(m_nSequence));
		m_bSequenceFinished = true;
	}
	SetCycle(cycle);
	m_flGroundSpeed = SequenceGroundSpeed(m_nSequence);
}

float C_BaseAnimating::FrameAdvance(float interval)
{
	if (!GetStudioHeader())
		return 0.0f;
	const float now = PlaybackNow();
	// An interval of 0 asks for the time since the last advance, without the cap
	// StudioFrameAdvance applies; any other interval is used as given.
	if (interval == 0.0f)
	{
		const float dt = now - m_flAnimTime;
		if (dt <= PLAYBACK_MIN_INTERVAL)
		{
			m_flAnimTime = now;
			return 0.0f;
		}
		interval = dt;
	}
	// An animation time of 0 marks an entity not advanced yet: the first call only stamps the time
	// and brings the cycle into range.
	if (m_flAnimTime == 0.0f)
		interval = 0.0f;
	const float rate = GetSequenceCycleRate(m_nSequence);
	m_flAnimTime = now;
	const float cycle =
		PlaybackBringIntoRange(rate * m_flPlaybackRate * interval + m_flCycle, SequenceLoops(m_nSequence));
	SetCycle(cycle);
	return interval;
}

void C_BaseAnimating::UpdateClientSideAnimation()
{
	if (!m_bClientSideAnimation || m_nSequence == -1)
		return;
	RecordInterpolationHistory(HISTORY_ON_ANIMATION);
	FrameAdvance(g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f);
}

void C_BaseAnimating::EnableClientSideAnimation()
{
	// Set before joining the list, because RefreshClientAnimFlags ignores entities without it.
	m_bClientSideAnimation = true;
	AddToClientAnimList();
}

void C_BaseAnimating::AddToClientAnimList()
{
	// An index of -1 means not listed, so a second call cannot add the entity twice.
	if (GetClientSideAnimationListIndex() != -1)
		return;
	ClientSideAnimationList().Add(this, 0);
	RefreshClientAnimFlags();
}

void C_BaseAnimating::RemoveFromClientAnimList()
{
	ClientSideAnimationList().Remove(this);
}

void C_BaseAnimating::RefreshClientAnimFlags()
{
	if (m_bClientSideAnimation && GetClientSideAnimationListIndex() != -1)
		ClientSideAnimationList().SetFlags(this, ClientSideAnimationFlags());
}

bool C_BaseAnimating::Interpolate(float currentTime)
{
	PROFILE_SCOPE("C_BaseAnimating::Interpolate");
	if (m_pRagdoll)
		return true;
	const float startCycle = m_flCycle;
	Vector oldOrigin;
	QAngle oldAngles;
	if (!PrepareInterpolation(currentTime, oldOrigin, oldAngles))
		return true;
	if (!IsPredicted() && !IsClientCreated() && GetStudioHeader())
	{
		m_iv_flPoseParameter.Interpolate(currentTime);
		m_iv_flEncodedController.Interpolate(currentTime);
		// A client-animated entity's cycle comes from FrameAdvance, and interpolation would
		// overwrite it.
		if (!m_bClientSideAnimation)
		{
			// Set on each call, since the sequence, and with it the looping, may have changed
			// since the last one.
			m_iv_flCycle.SetLooping(SequenceLoops(m_nSequence));
			m_iv_flCycle.Interpolate(currentTime);
		}
	}
	FinishInterpolation(oldOrigin, oldAngles, m_flCycle != startCycle ? ANIMATION_CHANGED : 0);
	return true;
}

void C_BaseAnimating::NoteSequenceChange(StudioHeader_t *pStudioHdr, int sequence, float cycle, float playbackRate,
										 float currentTime, bool bNewSequence, bool bInterpolate)
{
	NoteSequenceTransition(m_SequenceTransitions, pStudioHdr, sequence, cycle, playbackRate, currentTime,
						   bNewSequence, bInterpolate);
}

// The last record in the list is the sequence playing now; those before it are earlier sequences
// fading out, oldest first. Each call updates the last record and drops the others once their fade
// is over.
void C_BaseAnimating::NoteSequenceTransition(std::vector<C_AnimationLayer> &list, const StudioHeader_t *pStudioHdr,
											 int sequence, float cycle, float playbackRate, float currentTime,
											 bool bNewSequence, bool bInterpolate)
{
	if (list.empty())
		list.emplace_back();
	C_AnimationLayer *pLast = &list.back();
	// An animation time of 0 means the record was never filled, so there is nothing to fade from
	// yet.
	if (pLast->m_flLayerAnimtime != 0.0f && (pLast->m_nSequence != sequence || bNewSequence))
	{
		const bool bValid = pStudioHdr && sequence >= 0 && sequence < pStudioHdr->SequenceCount() && pLast->m_nSequence >= 0 &&
							pLast->m_nSequence < pStudioHdr->SequenceCount();
		// The shorter fade wins: a fade-in of 0.2 and a fade-out of 0.3 give 0.2. A snapping
		// sequence, an invalid one or disabled interpolation drops all fades at once.
		if (bValid && !(pStudioHdr->SequenceDesc(sequence).m_nFlags & STUDIO_SEQ_SNAP) && bInterpolate)
			pLast->m_flLayerFadeOuttime = std::min(pStudioHdr->SequenceDesc(sequence).m_flFadeInTime,
												   pStudioHdr->SequenceDesc(pLast->m_nSequence).m_flFadeOutTime);
		else
			list.clear();
		list.emplace_back();
		// Adding a record may move the list's storage, so the pointer is fetched again.
		pLast = &list.back();
	}
	pLast->m_nSequence = sequence;
	// Renewed on each call, so once the record is superseded it holds the last time it was
	// current, and the fade counts from there.
	pLast->m_flLayerAnimtime = currentTime;
	pLast->m_flCycle = cycle;
	pLast->m_flPlaybackRate = playbackRate;

	// The bound spares the last record. After an erase the index stays, as the next record has
	// moved into its place.
	for (size_t i = 0; i + 1 < list.size();)
	{
		C_AnimationLayer &record = list[i];
		if (record.m_flLayerFadeOuttime > 0.0f)
		{
			const float t = 1.0f - (currentTime - record.m_flLayerAnimtime) / record.m_flLayerFadeOuttime;
			if (t > 0.0f)
			{
				// Eases the fade at both ends: 0.05 into a fade of 0.2, t is 0.75 and the weight
				// about 0.84.
				record.m_flWeight = t >= 1.0f ? 1.0f : t * t * (3.0f - 2.0f * t);
				++i;
				continue;
			}
		}
		list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
	}
}

void C_BaseAnimating::MaintainSequenceTransitions(float cycle, const float *poseParameters, Vector *pos,
												  Quaternion *q, int boneMask)
{
	PROFILE_SCOPE("C_BaseAnimating::MaintainSequenceTransitions");
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (!pStudioHdr)
		return;
	const float now = PlaybackNow();
	NoteSequenceChange(pStudioHdr, m_nSequence, cycle, m_flPlaybackRate, now,
					   m_nNewSequenceParity != m_nSeenNewSequenceParity, !IsEffectActive(kEffectNoInterpolation));
	// Only after the comparison above, or a restart would go unnoticed.
	m_nSeenNewSequenceParity = m_nNewSequenceParity;
	// Skips the current sequence at the end and goes from the newest earlier one to the oldest:
	// with three records, index 1, then 0.
	for (size_t i = m_SequenceTransitions.size(); i-- > 1;)
	{
		const C_AnimationLayer &record = m_SequenceTransitions[i - 1];
		if (record.m_nSequence < 0 || record.m_nSequence >= pStudioHdr->SequenceCount())
			continue;
		const float dt = now - record.m_flLayerAnimtime;
		// The old sequence plays on from its last recorded cycle while it fades, instead of
		// freezing.
		const float sampleCycle =
			WrapOrClampCycle(dt * GetSequenceCycleRate(record.m_nSequence) * record.m_flPlaybackRate + record.m_flCycle,
							 SequenceLoops(record.m_nSequence));
		Studio_LayerSequence(*pStudioHdr, m_pIk.get(), pos, q, record.m_nSequence, sampleCycle, poseParameters, boneMask,
							 record.m_flWeight, now);
	}
}

void C_BaseAnimating::UpdateMouthController()
{
	const int index = FindPoseParameter("mouth");
	StudioHeader_t *pStudioHdr = GetStudioHeader();
	if (index < 0 || !pStudioHdr)
		return;
	// An opening of 32 gives 0.5, which on a parameter running from 0 to 30 sets 15.
	const float level = std::min(m_MouthInfo.m_nMouthOpen / MOUTH_LEVEL_FULL, 1.0f);
	const StudioPoseParam_t &param = pStudioHdr->PoseParameterDesc(index);
	SetPoseParameterByIndex(index, (1.0f - level) * param.m_flStart + level * param.m_flEnd);
	// The history holds the same value, so interpolation does not smooth the mouth.
	m_iv_flPoseParameter.SetHistoryElement(index, level);
}
