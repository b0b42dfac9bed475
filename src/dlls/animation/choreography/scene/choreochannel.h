// ChoreoChannel: one of an actor's parallel tracks of events.
#pragma once

#include "dlls/animation/choreography/events/choreotext.h"

#include <vector>

class ChoreoActor;
class ChoreoScene;
class CChoreoEvent;

class ChoreoChannel
{
public:
	ChoreoChannel();
	explicit ChoreoChannel(const char *pszName);

	const char *GetName() const { return m_szName; }
	void SetName(const char *pszName);
	ChoreoActor *GetActor() const { return m_pActor; }
	void SetActor(ChoreoActor *pActor) { m_pActor = pActor; }
	bool IsActive() const { return m_bActive; }
	void SetActive(bool bActive) { m_bActive = bActive; }
	bool IsMarkedForSave() const { return m_bMarkedForSave; }
	void SetMarkedForSave(bool bMarked) { m_bMarkedForSave = bMarked; }

	int GetEventCount() const { return static_cast<int>(m_Events.size()); }
	CChoreoEvent *GetEvent(int index) const;
	void AddEvent(CChoreoEvent *pEvent);
	void RemoveEvent(CChoreoEvent *pEvent);
	void RemoveAllEvents() { m_Events.clear(); }
	int FindEventIndex(const CChoreoEvent *pEvent) const;
	void MarkForSaveAll(bool bMarked);

	// Name, active flag and a copy of each of the other's events, created in
	// (and owned by) the scene given and attached to this channel and its actor.
	void CopyFrom(const ChoreoChannel &other, ChoreoScene &owner);

	// Starts the first gesture at 0 and joins each later gesture's entry tag to
	// its predecessor's exit tag.
	void ChainGestures();
	// Makes the speech events sharing a caption token one master and its slaves.
	void GroupCaptions();
	// The speech events grouped under the token, by start time; false when none.
	bool CollectCaptionGroup(const char *pszToken, std::vector<CChoreoEvent *> &group) const;

private:
	char m_szName[CHOREO_NAME_SIZE] = {};
	ChoreoActor *m_pActor = nullptr;
	std::vector<CChoreoEvent *> m_Events;
	bool m_bActive = true;
	bool m_bMarkedForSave = false;
};

// Orders events by start time, keeping their order among equal starts.
void ChoreoSortByStartTime(std::vector<CChoreoEvent *> &events);
