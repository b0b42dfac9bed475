/*
 * Holds a channel's events and edits them as a set: chaining gestures in time and grouping speech
 * captions by token. The event list keeps insertion order, so the time-based work gathers the
 * events into a temporary list and sorts that. The events belong to the scene, and the channel
 * refers to them by pointer. Caption groups are not stored here; they live in the caption type,
 * slave count and group end time of the events themselves, which one method writes and another
 * reads back.
 */
#include "dlls/animation/choreography/scene/choreochannel.h"

#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/scene/choreoscene.h"

#include <algorithm>
#include <string>
#include <utility>

namespace
{
std::string ChoreoLowerText(const char *pszText)
{
	std::string text = pszText;
	for (char &c : text)
		c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
	return text;
}

void ChoreoClearCaptionGroup(CChoreoEvent *pEvent)
{
	pEvent->SetUsingCombinedFile(false);
	pEvent->SetSlaveCount(0);
	pEvent->SetGroupEndTime(0.0f);
}

// Expects at least one event, since the first is read without a check. The earliest event becomes
// the master, so three events sharing a token give one master with a slave count of 2. A lone
// event becomes a master with its group data cleared.
void ChoreoMakeCaptionGroup(std::vector<CChoreoEvent *> &group)
{
	ChoreoSortByStartTime(group);
	CChoreoEvent *pMaster = group.front();
	pMaster->SetCaptionType(CC_MASTER);
	if (group.size() == 1)
	{
		ChoreoClearCaptionGroup(pMaster);
		return;
	}
	pMaster->SetSlaveCount(static_cast<int>(group.size()) - 1);
	pMaster->SetGroupEndTime(pMaster->GetEndTime());
	for (size_t i = 1; i < group.size(); ++i)
	{
		CChoreoEvent *pSlave = group[i];
		pSlave->SetCaptionType(CC_SLAVE);
		// Slaves take over the master's combined-file flag, so the whole group agrees on it.
		pSlave->SetUsingCombinedFile(pMaster->IsUsingCombinedFile());
		pSlave->SetGroupEndTime(0.0f);
		pMaster->SetGroupEndTime(pSlave->GetEndTime());
	}
}
} // namespace

void ChoreoSortByStartTime(std::vector<CChoreoEvent *> &events)
{
	std::stable_sort(events.begin(), events.end(), [](const CChoreoEvent *pA, const CChoreoEvent *pB) {
		return ChoreoTimeLess(pA->GetStartTime(), pB->GetStartTime());
	});
}

ChoreoChannel::ChoreoChannel() = default;

ChoreoChannel::ChoreoChannel(const char *pszName)
{
	SetName(pszName);
}

void ChoreoChannel::SetName(const char *pszName)
{
	ChoreoCopyText(m_szName, sizeof(m_szName), pszName);
}

CChoreoEvent *ChoreoChannel::GetEvent(int index) const
{
	return index >= 0 && index < GetEventCount() ? m_Events[index] : nullptr;
}

void ChoreoChannel::AddEvent(CChoreoEvent *pEvent)
{
	m_Events.push_back(pEvent);
}

// Takes the event off the list without deleting it; an event that is not listed is ignored.
void ChoreoChannel::RemoveEvent(CChoreoEvent *pEvent)
{
	auto it = std::find(m_Events.begin(), m_Events.end(), pEvent);
	if (it != m_Events.end())
		m_Events.erase(it);
}

int ChoreoChannel::FindEventIndex(const CChoreoEvent *pEvent) const
{
	auto it = std::find(m_Events.begin(), m_Events.end(), pEvent);
	return it == m_Events.end() ? -1 : static_cast<int>(it - m_Events.begin());
}

void ChoreoChannel::MarkForSaveAll(bool bMarked)
{
	m_bMarkedForSave = bMarked;
	for (CChoreoEvent *pEvent : m_Events)
		pEvent->SetMarkedForSave(bMarked);
}

// Appends to the events already here. The channel's actor must be set beforehand, or the copies
// end up without one and the scene treats them as events outside the cast.
void ChoreoChannel::CopyFrom(const ChoreoChannel &other, ChoreoScene &owner)
{
	SetName(other.m_szName);
	m_bActive = other.m_bActive;
	for (const CChoreoEvent *pSource : other.m_Events)
	{
		CChoreoEvent *pEvent = owner.AllocEvent();
		pEvent->CopyFrom(*pSource);
		pEvent->SetScene(&owner);
		pEvent->SetChannel(this);
		pEvent->SetActor(m_pActor);
		AddEvent(pEvent);
	}
}

void ChoreoChannel::ChainGestures()
{
	std::vector<CChoreoEvent *> gestures;
	for (CChoreoEvent *pEvent : m_Events)
	{
		if (pEvent->GetType() == GESTURE)
			gestures.push_back(pEvent);
	}
	if (gestures.empty())
		return;
	// Neighbours in time, not in the list, are joined, so the sort has to come before the pairing.
	ChoreoSortByStartTime(gestures);
	gestures.front()->SetStartTime(0.0f);
	for (size_t i = 1; i < gestures.size(); ++i)
	{
		CChoreoEvent *pEvent = gestures[i];
		CChoreoEvent *pPrevious = gestures[i - 1];
		ChoreoAbsoluteTag *pEntry = pEvent->FindEntryTag(PLAYBACK);
		ChoreoAbsoluteTag *pExit = pPrevious->FindExitTag(PLAYBACK);
		// Without both playback tags there is no point to join at, so this pair keeps its times
		// and the chain goes on with the next.
		if (!pEntry || !pExit)
			continue;
		const float t = pEntry->GetAbsoluteTime();
		// The previous gesture is stretched or shrunk so that its exit tag meets the entry tag,
		// with the part after the exit keeping its length. With an entry at 2.0, an exit fraction
		// of 0.75 and a duration of 4, the new end is 2.0 + 0.25 * 4 = 3.0. The duration must be
		// read before the end time changes.
		const float newEnd = t + (1.0f - pExit->GetFraction()) * pPrevious->GetDuration();
		pPrevious->RescaleGestureTimes(pPrevious->GetStartTime(), newEnd);
		pPrevious->SetEndTime(newEnd);
		pExit->SetAbsoluteTime(t);
		pEvent->PreventTagOverlap();
		pPrevious->PreventTagOverlap();
	}
}

void ChoreoChannel::GroupCaptions()
{
	// Speech events by lower-case token; sorted, each run of one token is a group.
	std::vector<std::pair<std::string, CChoreoEvent *>> tokens;
	for (CChoreoEvent *pEvent : m_Events)
	{
		if (pEvent->GetType() != SPEAK)
			continue;
		// Disabled captions stay out of the groups, and group data from an earlier run is wiped.
		if (pEvent->GetCaptionType() == CC_DISABLED)
		{
			ChoreoClearCaptionGroup(pEvent);
			continue;
		}
		if (pEvent->GetCaptionToken()[0])
		{
			tokens.emplace_back(ChoreoLowerText(pEvent->GetCaptionToken()), pEvent);
			continue;
		}
		// A slave without a token has no group to belong to, so it turns into a master on its own.
		if (pEvent->GetCaptionType() == CC_SLAVE)
		{
			pEvent->SetCaptionType(CC_MASTER);
			ChoreoClearCaptionGroup(pEvent);
		}
	}
	std::stable_sort(tokens.begin(), tokens.end(),
					 [](const auto &a, const auto &b) { return a.first < b.first; });
	std::vector<CChoreoEvent *> group;
	for (size_t i = 0; i < tokens.size(); ++i)
	{
		group.push_back(tokens[i].second);
		// A group closes at the last entry or when the next token differs; the end test comes
		// first so that the next entry is not read past the end. Tokens "Hi", "hi" and "yes" give
		// a group of two and a lone master.
		if (i + 1 == tokens.size() || tokens[i + 1].first != tokens[i].first)
		{
			ChoreoMakeCaptionGroup(group);
			group.clear();
		}
	}
}

bool ChoreoChannel::CollectCaptionGroup(const char *pszToken, std::vector<CChoreoEvent *> &group) const
{
	group.clear();
	for (CChoreoEvent *pEvent : m_Events)
	{
		if (pEvent->GetType() != SPEAK || pEvent->GetCaptionType() == CC_DISABLED)
			continue;
		// A master without slaves does not count as grouped, so a token used by a single event
		// yields an empty group and false.
		const bool bGrouped = pEvent->GetCaptionType() == CC_SLAVE ||
							  (pEvent->GetCaptionType() == CC_MASTER && pEvent->GetSlaveCount() > 0);
		if (bGrouped && ChoreoNamesEqual(pEvent->GetCaptionToken(), pszToken))
			group.push_back(pEvent);
	}
	ChoreoSortByStartTime(group);
	return !group.empty();
}
