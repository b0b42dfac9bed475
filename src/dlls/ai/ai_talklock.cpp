/*
 * Keeps two sides' speakers from talking over their own side. A lock holds just its side number
 * and reads and writes that side's shared speech record, so the state outlives any one call.
 */
#include "dlls/ai/ai_talklock.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/speechtracking.h"
#include "dlls/entities/util/engineservices.h"

namespace
{
constexpr int TALK_SIDE_FRIENDLY = 0;
constexpr int TALK_SIDE_HOSTILE = 1;
} // namespace

SpeechTracking_t &CTalkLock::Record() const
{
	return SpeechTracking(m_nSide);
}

void CTalkLock::Acquire(float duration, CAI_BaseNPC *pHolder)
{
	Record().m_flSpeechEndTime = CurrentTime() + duration;
	Record().m_hSpeaker = pHolder;
}

bool CTalkLock::IsFreeFor(CAI_BaseNPC *pNPC) const
{
	// At exactly the release time the lock is still held. The null check stops a null NPC from
	// matching a lock without a holder.
	return CurrentTime() > Record().m_flSpeechEndTime || (pNPC && Record().m_hSpeaker.Get() == pNPC);
}

void CTalkLock::Release()
{
	Record().m_flSpeechEndTime = 0.0f;
	Record().m_hSpeaker = nullptr;
}

float CTalkLock::ReleaseTime() const
{
	return Record().m_flSpeechEndTime;
}

CTalkLock &FriendlyTalkLock()
{
	static CTalkLock lock(TALK_SIDE_FRIENDLY);
	return lock;
}

CTalkLock &HostileTalkLock()
{
	static CTalkLock lock(TALK_SIDE_HOSTILE);
	return lock;
}

CTalkLock &TalkLockFor(CAI_BaseNPC *pSpeaker)
{
	// A null speaker falls to the hostile side.
	return pSpeaker && pSpeaker->IsPlayerAlly() ? FriendlyTalkLock() : HostileTalkLock();
}

float TalkLockReleaseTime(CAI_BaseNPC *pSpeaker)
{
	return TalkLockFor(pSpeaker).ReleaseTime();
}
