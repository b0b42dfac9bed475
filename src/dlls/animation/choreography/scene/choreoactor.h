// ChoreoActor: one member of a scene's cast, with its channels of events.
#pragma once

#include "dlls/animation/choreography/events/choreotext.h"

#include <vector>

class ChoreoChannel;
class ChoreoScene;

class ChoreoActor
{
public:
	ChoreoActor();
	explicit ChoreoActor(const char *pszName);

	const char *GetName() const { return m_szName; }
	void SetName(const char *pszName);
	const char *GetToolModel() const { return m_szToolModel; }
	void SetToolModel(const char *pszModel);
	bool IsActive() const { return m_bActive; }
	void SetActive(bool bActive) { m_bActive = bActive; }
	bool IsMarkedForSave() const { return m_bMarkedForSave; }
	void SetMarkedForSave(bool bMarked) { m_bMarkedForSave = bMarked; }

	int GetChannelCount() const { return static_cast<int>(m_Channels.size()); }
	ChoreoChannel *GetChannel(int index) const;
	void AddChannel(ChoreoChannel *pChannel);
	void RemoveChannel(ChoreoChannel *pChannel);
	void RemoveAllChannels() { m_Channels.clear(); }
	void SwapChannels(int a, int b);
	ChoreoChannel *FindChannel(const char *pszName) const;
	int FindChannelIndex(const ChoreoChannel *pChannel) const;
	void MarkForSaveAll(bool bMarked);

	// Name, tool model and active flag, and a deep copy of each of the other's
	// channels; the copies are created in (and owned by) the scene given.
	void CopyFrom(const ChoreoActor &other, ChoreoScene &owner);

private:
	char m_szName[CHOREO_NAME_SIZE] = {};
	char m_szToolModel[CHOREO_NAME_SIZE] = {};
	std::vector<ChoreoChannel *> m_Channels;
	bool m_bActive = true;
	bool m_bMarkedForSave = false;
};
