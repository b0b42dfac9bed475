/*
 * Keeps an actor's ordered list of channels and copies it from scene to scene. The list holds
 * plain pointers to channels the scene owns, so adding and removing here neither creates nor frees
 * a channel. Lookups by name go through the shared name comparison, while lookups by pointer
 * compare addresses.
 */
#include "dlls/animation/choreography/scene/choreoactor.h"

#include "dlls/animation/choreography/scene/choreochannel.h"
#include "dlls/animation/choreography/scene/choreoscene.h"

#include <algorithm>

ChoreoActor::ChoreoActor() = default;

ChoreoActor::ChoreoActor(const char *pszName)
{
	SetName(pszName);
}

void ChoreoActor::SetName(const char *pszName)
{
	ChoreoCopyText(m_szName, sizeof(m_szName), pszName);
}

void ChoreoActor::SetToolModel(const char *pszModel)
{
	ChoreoCopyText(m_szToolModel, sizeof(m_szToolModel), pszModel);
}

ChoreoChannel *ChoreoActor::GetChannel(int index) const
{
	return index >= 0 && index < GetChannelCount() ? m_Channels[index] : nullptr;
}

void ChoreoActor::AddChannel(ChoreoChannel *pChannel)
{
	m_Channels.push_back(pChannel);
}

void ChoreoActor::RemoveChannel(ChoreoChannel *pChannel)
{
	auto it = std::find(m_Channels.begin(), m_Channels.end(), pChannel);
	if (it != m_Channels.end())
		m_Channels.erase(it);
}

void ChoreoActor::SwapChannels(int a, int b)
{
	// Both indices must be in range, or the order stays as it was.
	if (GetChannel(a) && GetChannel(b))
		std::swap(m_Channels[a], m_Channels[b]);
}

ChoreoChannel *ChoreoActor::FindChannel(const char *pszName) const
{
	for (ChoreoChannel *pChannel : m_Channels)
	{
		if (ChoreoNamesEqual(pChannel->GetName(), pszName))
			return pChannel;
	}
	return nullptr;
}

int ChoreoActor::FindChannelIndex(const ChoreoChannel *pChannel) const
{
	auto it = std::find(m_Channels.begin(), m_Channels.end(), pChannel);
	return it == m_Channels.end() ? -1 : static_cast<int>(it - m_Channels.begin());
}

void ChoreoActor::MarkForSaveAll(bool bMarked)
{
	m_bMarkedForSave = bMarked;
	for (ChoreoChannel *pChannel : m_Channels)
		pChannel->MarkForSaveAll(bMarked);
}

// Appends to the channels already present, so a full copy needs an actor without channels. The
// save mark is not carried over.
void ChoreoActor::CopyFrom(const ChoreoActor &other, ChoreoScene &owner)
{
	SetName(other.m_szName);
	SetToolModel(other.m_szToolModel);
	m_bActive = other.m_bActive;
	for (const ChoreoChannel *pSource : other.m_Channels)
	{
		ChoreoChannel *pChannel = owner.AllocChannel();
		// The actor must be set before the channel copies its events, because the channel hands
		// its own actor to each copy.
		pChannel->SetActor(this);
		pChannel->CopyFrom(*pSource, owner);
		AddChannel(pChannel);
	}
}
