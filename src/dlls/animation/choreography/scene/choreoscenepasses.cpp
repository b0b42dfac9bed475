// The passes that tie a scene's events together after reading: anchoring to
// speech tags, gesture chaining and caption grouping.
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoactor.h"
#include "dlls/animation/choreography/scene/choreochannel.h"
#include "dlls/animation/choreography/scene/choreoscene.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

namespace
{
std::string ChoreoPassLower(const char *pszText)
{
	std::string text = pszText;
	for (char &c : text)
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	return text;
}

// The speech events of a scene indexed by the names of their relative tags, in
// the order the scene's lookup walks them, so that anchoring many events does
// not walk every speech event for each.
class CChoreoRelativeTagIndex
{
public:
	explicit CChoreoRelativeTagIndex(const ChoreoScene &scene)
	{
		for (int a = 0; a < scene.GetActorCount(); ++a)
		{
			const ChoreoActor *pActor = scene.GetActor(a);
			for (int c = 0; c < pActor->GetChannelCount(); ++c)
			{
				const ChoreoChannel *pChannel = pActor->GetChannel(c);
				for (int e = 0; e < pChannel->GetEventCount(); ++e)
					AddSpeech(pChannel->GetEvent(e));
			}
		}
	}

	// As the scene's FindRelativeTagForWav; answers are remembered.
	ChoreoRelativeTag *Find(const char *pszWavName, const char *pszTagName)
	{
		const std::string tagKey = ChoreoPassLower(pszTagName);
		auto [itAnswer, bNew] = m_Answers.try_emplace(std::pair(std::string(pszWavName), tagKey), nullptr);
		if (!bNew)
			return itAnswer->second;
		auto itSpeech = m_SpeechByTag.find(tagKey);
		if (itSpeech == m_SpeechByTag.end())
			return nullptr;
		for (CChoreoEvent *pEvent : itSpeech->second)
		{
			if (strstr(pEvent->GetParameters(), pszWavName))
			{
				itAnswer->second = pEvent->FindRelativeTag(pszTagName);
				break;
			}
		}
		return itAnswer->second;
	}

private:
	void AddSpeech(CChoreoEvent *pEvent)
	{
		if (pEvent->GetType() != SPEAK)
			return;
		for (int t = 0; t < pEvent->GetRelativeTagCount(); ++t)
		{
			std::vector<CChoreoEvent *> &events = m_SpeechByTag[ChoreoPassLower(pEvent->GetRelativeTag(t)->GetName())];
			if (events.empty() || events.back() != pEvent)
				events.push_back(pEvent);
		}
	}

	std::unordered_map<std::string, std::vector<CChoreoEvent *>> m_SpeechByTag;
	std::map<std::pair<std::string, std::string>, ChoreoRelativeTag *> m_Answers;
};
} // namespace

void ChoreoScene::ResolveRelativeTags()
{
	const bool bAnyAnchored = std::any_of(m_Events.begin(), m_Events.end(),
										  [](const CChoreoEvent *pEvent) { return pEvent->IsUsingRelativeTag(); });
	if (!bAnyAnchored)
		return;
	CChoreoRelativeTagIndex index(*this);
	for (ChoreoActor *pActor : m_Actors)
	{
		for (int c = 0; c < pActor->GetChannelCount(); ++c)
		{
			ChoreoChannel *pChannel = pActor->GetChannel(c);
			for (int e = 0; e < pChannel->GetEventCount(); ++e)
			{
				CChoreoEvent *pEvent = pChannel->GetEvent(e);
				if (!pEvent->IsUsingRelativeTag())
					continue;
				if (ChoreoRelativeTag *pTag = index.Find(pEvent->GetRelativeWavName(), pEvent->GetRelativeTagName()))
				{
					pEvent->OffsetTime(pTag->GetStartTime() - pEvent->GetStartTime());
					continue;
				}
				IndentedPrint(0, "Event %s was missing tag %s for wav %s\n", pEvent->GetName(),
							  pEvent->GetRelativeTagName(), pEvent->GetRelativeWavName());
				pEvent->SetUsingRelativeTag(false);
			}
		}
	}
}

void ChoreoScene::ReconcileAfterReading()
{
	ResolveRelativeTags();
	for (ChoreoActor *pActor : m_Actors)
	{
		for (int c = 0; c < pActor->GetChannelCount(); ++c)
			pActor->GetChannel(c)->ChainGestures();
	}
	for (ChoreoActor *pActor : m_Actors)
	{
		for (int c = 0; c < pActor->GetChannelCount(); ++c)
			pActor->GetChannel(c)->GroupCaptions();
	}
}
