/*
 * Answers, for the anchored events of a scene, which speech tag each one refers to. The
 * constructor does all the work in two walks over the same actor, channel and event order: the
 * first collects the distinct wav and tag pairs and registers the wav names with a substring
 * matcher, the second runs the speech events through it and fills in the answers. Because the walk
 * order matches the scene's own lookup, the first hit wins in both. Later edits to the scene are
 * not picked up, so the index has to be built anew after them.
 */
#include "dlls/animation/choreography/scene/choreorelativetagindex.h"

#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoactor.h"
#include "dlls/animation/choreography/scene/choreochannel.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/choreography/scene/choreosubstringmatcher.h"

#include <cctype>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
std::string ChoreoTagIndexLower(const char *pszText)
{
	std::string text = pszText ? pszText : "";
	for (char &c : text)
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	return text;
}

// Calls visit(event) for every event of every channel of every actor, in order.
template <class F> void ChoreoTagIndexForEachChannelEvent(const ChoreoScene &scene, F &&visit)
{
	for (int a = 0; a < scene.GetActorCount(); ++a)
	{
		const ChoreoActor *pActor = scene.GetActor(a);
		for (int c = 0; c < pActor->GetChannelCount(); ++c)
		{
			const ChoreoChannel *pChannel = pActor->GetChannel(c);
			for (int e = 0; e < pChannel->GetEventCount(); ++e)
				visit(pChannel->GetEvent(e));
		}
	}
}

// A speech event's relative tags by lower-case name, the first of each name.
std::unordered_map<std::string, ChoreoRelativeTag *> ChoreoTagsByName(CChoreoEvent *pEvent)
{
	std::unordered_map<std::string, ChoreoRelativeTag *> tags;
	for (int t = 0; t < pEvent->GetRelativeTagCount(); ++t)
	{
		ChoreoRelativeTag *pTag = pEvent->GetRelativeTag(t);
		// A repeated name does not replace the entry, so the first tag of that name stands.
		tags.try_emplace(ChoreoTagIndexLower(pTag->GetName()), pTag);
	}
	return tags;
}
} // namespace

CChoreoRelativeTagIndex::CChoreoRelativeTagIndex(const ChoreoScene &scene)
{
	CChoreoSubstringMatcher matcher;
	std::vector<std::string> wavNames;
	// Per wav name, the tag names still without an answer.
	std::vector<std::unordered_set<std::string>> unanswered;
	size_t unansweredCount = 0;
	ChoreoTagIndexForEachChannelEvent(scene, [&](CChoreoEvent *pEvent) {
		if (!pEvent->IsUsingRelativeTag())
			return;
		const std::string wav = pEvent->GetRelativeWavName();
		std::string tag = ChoreoTagIndexLower(pEvent->GetRelativeTagName());
		// Several events may anchor to the same pair, which is then asked once. The null stored
		// here remains as the answer when no speech event supplies the tag.
		if (!m_Answers.try_emplace(std::pair(wav, tag), nullptr).second)
			return;
		const size_t pattern = static_cast<size_t>(matcher.AddPattern(wav));
		// Pattern numbers double as positions in the two lists, so a number equal to the list size
		// marks a wav name not met before. Two anchors on one wav with different tags share a
		// pattern and add two names to its set.
		if (pattern == wavNames.size())
		{
			wavNames.push_back(wav);
			unanswered.emplace_back();
		}
		unanswered[pattern].insert(std::move(tag));
		++unansweredCount;
	});
	if (unansweredCount == 0)
		return;
	matcher.Build();

	ChoreoTagIndexForEachChannelEvent(scene, [&](CChoreoEvent *pEvent) {
		if (unansweredCount == 0 || pEvent->GetType() != SPEAK || pEvent->GetRelativeTagCount() == 0)
			return;
		std::unordered_map<std::string, ChoreoRelativeTag *> tags;
		// The tag map is built on the first pattern that still waits for something, so speech
		// events without a useful match cost no map.
		bool bTagsRead = false;
		matcher.ForEachOccurring(pEvent->GetParameters(), [&](int pattern) {
			std::unordered_set<std::string> &waiting = unanswered[static_cast<size_t>(pattern)];
			if (waiting.empty())
				return;
			if (!bTagsRead)
			{
				tags = ChoreoTagsByName(pEvent);
				bTagsRead = true;
			}
			const std::string &wav = wavNames[static_cast<size_t>(pattern)];
			// Runs once per pair, as the name leaves the waiting set along with it; the count
			// reaching zero ends the search for the remaining events.
			auto answer = [&](const std::string &tagName, ChoreoRelativeTag *pTag) {
				m_Answers[std::pair(wav, tagName)] = pTag;
				--unansweredCount;
			};
			// The smaller of the two sets is walked.
			if (waiting.size() <= tags.size())
			{
				for (auto it = waiting.begin(); it != waiting.end();)
				{
					auto itTag = tags.find(*it);
					if (itTag == tags.end())
					{
						++it;
						continue;
					}
					// The answer must be stored before the erase, because it reads the name
					// through a reference into the set.
					answer(*it, itTag->second);
					it = waiting.erase(it);
				}
				return;
			}
			for (const auto &[tagName, pTag] : tags)
			{
				if (waiting.erase(tagName))
					answer(tagName, pTag);
			}
		});
	});
}

// Null means either that no speech event has the tag or that no event was anchored to this pair
// when the index was built.
ChoreoRelativeTag *CChoreoRelativeTagIndex::Find(const char *pszWavName, const char *pszTagName) const
{
	auto it = m_Answers.find(std::pair(std::string(pszWavName ? pszWavName : ""), ChoreoTagIndexLower(pszTagName)));
	return it == m_Answers.end() ? nullptr : it->second;
}
