// CTalkLock: the floor of one side's speech. Two exist for the whole game:
// one for speakers that like the player and one for all others; a speaker
// takes its side's lock for the length of a line, so that its side does not
// talk over it. Each lock keeps its release time and holder in the speech
// record of its side.
#pragma once

class CAI_BaseNPC;
struct SpeechTracking_t;

class CTalkLock
{
public:
	explicit CTalkLock(int side) : m_nSide(side) {}

	// Held until now + duration by the NPC (none for no NPC).
	void Acquire(float duration, CAI_BaseNPC *pHolder);
	// Free for the NPC: the release time has passed, or the NPC holds it.
	bool IsFreeFor(CAI_BaseNPC *pNPC) const;
	void Release();
	float ReleaseTime() const;

private:
	SpeechTracking_t &Record() const;

	int m_nSide;
};

CTalkLock &FriendlyTalkLock();
CTalkLock &HostileTalkLock();
// The lock of the speaker's side: friendly when it likes the player.
CTalkLock &TalkLockFor(CAI_BaseNPC *pSpeaker);
float TalkLockReleaseTime(CAI_BaseNPC *pSpeaker);
