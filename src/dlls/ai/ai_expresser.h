// CAI_Expresser: an NPC's speech bookkeeping: until when it speaks and keeps
// the floor. It asks the NPC's response system for responses to a concept and
// speaks them: a sentence, a sound-script line or a scene. Its three times
// are saved with the NPC.
#pragma once

#include "game_shared/datadesc/datadesc.h"

#include <memory>

class CAI_BaseNPC;
struct AI_Response;

class CAI_Expresser
{
public:
	CLASS_ALIASES_ROOT(CAI_Expresser);
	DATADESC_DECLARE();

	explicit CAI_Expresser(CAI_BaseNPC *pOuter) : m_pOuter(pOuter) {}
	virtual ~CAI_Expresser() = default;

	// Speaks for duration seconds and keeps the floor for delay more.
	void NoteSpeaking(float duration, float delay = 0.0f);
	bool IsSpeaking() const;
	float GetTimeSpeechComplete() const { return m_flStopTalkTime; }
	// Keeps silent until the time.
	void BlockSpeechUntil(float time) { m_flBlockedTalkTime = time; }
	float GetBlockedTalkTime() const { return m_flBlockedTalkTime; }
	// Not speaking, not blocked, and its side's talk lock free for it.
	bool IsFreeToSpeak() const;
	// The response the NPC's response system picks for the concept, the
	// modifier pairs ("name:value,...") and what the NPC knows; none without.
	std::unique_ptr<AI_Response> QueryResponse(const char *pszConcept, const char *pszModifiers = nullptr);
	// Seconds a response lasts: 999 for a sentence; sound and scene lengths
	// are not known to the expresser yet, so 0 for every other kind.
	float ResponseDuration(const AI_Response &response) const;
	// Carries the response out; false when it was not spoken. While speaking,
	// the NPC's instanced scenes stop and a placed scene it plays refuses it.
	bool SpeakDispatchResponse(const char *pszConcept, std::unique_ptr<AI_Response> pResponse);

private:
	CAI_BaseNPC *m_pOuter;
	float m_flStopTalkTime = 0.0f;
	float m_flStopTalkTimeWithoutDelay = 0.0f;
	float m_flBlockedTalkTime = 0.0f;
};
