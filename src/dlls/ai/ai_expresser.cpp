#include "dlls/ai/ai_expresser.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/ai_talklock.h"
#include "dlls/entities/response/criteriaset.h"
#include "dlls/entities/util/engineservices.h"

namespace
{
constexpr float SENTENCE_RESPONSE_DURATION = 999.0f;
} // namespace

void CAI_Expresser::NoteSpeaking(float duration, float delay)
{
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
	return !IsSpeaking() && CurrentTime() >= m_flBlockedTalkTime && TalkLockFor(m_pOuter).IsFreeFor(m_pOuter);
}

std::unique_ptr<AI_Response> CAI_Expresser::QueryResponse(const char *, const char *)
{
	return nullptr;
}

float CAI_Expresser::ResponseDuration(const AI_Response &response) const
{
	return response.m_Type == RESPONSE_SENTENCE ? SENTENCE_RESPONSE_DURATION : 0.0f;
}

bool CAI_Expresser::SpeakDispatchResponse(const char *, std::unique_ptr<AI_Response>)
{
	return false;
}
