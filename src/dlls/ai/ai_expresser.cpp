/*
 * Chooses and plays an NPC's spoken responses. QueryResponse gathers criteria and asks the
 * response system for the best match; SpeakDispatchResponse plays that match as a sentence, a
 * sound or a scene. What it plays is reported to NoteSpeaking, which sets the stop times and takes
 * the talk lock that IsFreeToSpeak later tests.
 */
#include "dlls/ai/ai_expresser.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_talklock.h"
#include "dlls/animation/flex/sentencelookup.h"
#include "dlls/animation/scenes/scenemanager.h"
#include "dlls/entities/response/criteriaset.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "interfaces/ienginesoundserver.h"

namespace
{
constexpr float SENTENCE_RESPONSE_DURATION = 999.0f;
constexpr float EXPRESSER_CONCEPT_WEIGHT = 5.0f;
constexpr int EXPRESSER_CRITERION_BYTES = 256;
constexpr int EXPRESSER_VOICE_CHANNEL = 2;
constexpr float EXPRESSER_SENTENCE_ATTENUATION = 0.8f;
// How long a sentence or a line counts as spoken: their lengths are not
// known to the expresser.
constexpr float EXPRESSER_SENTENCE_SPEAKING_TIME = 1.0f;
} // namespace

DATADESC_BEGIN_ROOT(CAI_Expresser)
	DATADESC_MEMBER(m_flStopTalkTime, FIELD_TIME),
	DATADESC_MEMBER(m_flStopTalkTimeWithoutDelay, FIELD_TIME),
	DATADESC_MEMBER(m_flBlockedTalkTime, FIELD_TIME),
DATADESC_END(CAI_Expresser)

void CAI_Expresser::NoteSpeaking(float duration, float delay)
{
	// At time 10 with duration 1 and delay 0.5, speech ends at 11 but the NPC counts as speaking
	// until 11.5, and the lock is requested for the same 1.5 seconds.
	m_flStopTalkTimeWithoutDelay = CurrentTime() + duration;
	m_flStopTalkTime = m_flStopTalkTimeWithoutDelay + delay;
	TalkLockFor(m_pOuter).Acquire(duration + delay, m_pOuter);
}

bool CAI_Expresser::IsSpeaking() const
{
	return CurrentTime() < m_flStopTalkTime;
}

bool CAI_Expresser::IsFreeToSpeak() const
{
	// The NPC's own speech, its blocked time and the talk lock can each forbid speaking.
	return !IsSpeaking() && CurrentTime() >= m_flBlockedTalkTime && TalkLockFor(m_pOuter).IsFreeFor(m_pOuter);
}

std::unique_ptr<AI_Response> CAI_Expresser::QueryResponse(const char *pszConcept, const char *pszModifiers)
{
	IResponseSystem *pResponseSystem = m_pOuter->GetResponseSystem();
	if (!pResponseSystem)
		return nullptr;
	AI_CriteriaSet criteria;
	criteria.AppendCriterion("concept", pszConcept ? pszConcept : "", EXPRESSER_CONCEPT_WEIGHT);
	char szName[EXPRESSER_CRITERION_BYTES];
	char szValue[EXPRESSER_CRITERION_BYTES];
	// Each pass takes one name and value off the front of the modifiers and goes on with the rest
	// until SplitContext returns null; null or empty modifiers skip the loop.
	for (const char *pszRest = pszModifiers && pszModifiers[0] ? pszModifiers : nullptr; pszRest;)
	{
		pszRest = SplitContext(pszRest, szName, sizeof(szName), szValue, sizeof(szValue));
		if (szName[0])
			criteria.AppendCriterion(szName, szValue);
	}
	AppendSpeakerCriteria(m_pOuter, criteria);
	auto pResponse = std::make_unique<AI_Response>();
	// The response is handed to the caller only on a match; otherwise it is freed here.
	if (!pResponseSystem->FindBestResponse(criteria, *pResponse))
		return nullptr;
	return pResponse;
}

float CAI_Expresser::ResponseDuration(const AI_Response &response) const
{
	return response.m_Type == RESPONSE_SENTENCE ? SENTENCE_RESPONSE_DURATION : 0.0f;
}

bool CAI_Expresser::SpeakDispatchResponse(const char *, std::unique_ptr<AI_Response> pResponse)
{
	if (!pResponse)
		return false;
	// Only the NPC's own speech is tested here, not the blocked time or the talk lock. Its scenes
	// are stopped first, and the response is refused only if one still plays afterwards, so a
	// plain sentence does not hold back the next response.
	if (IsSpeaking())
	{
		StopScenesForActor(m_pOuter, true);
		if (IsActorInPlayingScene(m_pOuter, true))
			return false;
	}
	switch (pResponse->m_Type)
	{
	case RESPONSE_SENTENCE:
	{
		const int sentence = LookupSentenceIndex(pResponse->m_Name.c_str());
		// Failing before NoteSpeaking leaves the stop times and the talk lock untouched.
		if (sentence < 0 || !g_pEngineSound)
			return false;
		CPASAttenuationFilter filter(m_pOuter, EXPRESSER_SENTENCE_ATTENUATION);
		g_pEngineSound->EmitSentenceByIndex(filter, m_pOuter->entindex(), EXPRESSER_VOICE_CHANNEL, sentence, 1.0f,
											pResponse->m_nSoundLevel, 0, 100, nullptr, nullptr, nullptr, true, 0.0f,
											-1);
		NoteSpeaking(EXPRESSER_SENTENCE_SPEAKING_TIME);
		return true;
	}
	case RESPONSE_SPEAK:
		m_pOuter->EmitSound(pResponse->m_Name.c_str());
		NoteSpeaking(EXPRESSER_SENTENCE_SPEAKING_TIME);
		return true;
	case RESPONSE_SCENE:
		// The speaking time is whatever PlayScene returns, not the fixed second of the other two
		// cases.
		NoteSpeaking(m_pOuter->PlayScene(pResponse->m_Name.c_str()));
		return true;
	default:
		return false;
	}
}
