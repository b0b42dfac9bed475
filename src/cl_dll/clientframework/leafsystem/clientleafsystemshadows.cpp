// The leaf system's shadows: the leaves each lies in and the renderables it
// falls on, each offered a shadow once however many leaves they share.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

#include <algorithm>

namespace
{
template <class T> void EraseOne(std::vector<T> &list, T value)
{
	auto it = std::find(list.begin(), list.end(), value);
	if (it != list.end())
		list.erase(it);
}
} // namespace

unsigned short CClientLeafSystem::AddShadow(ClientShadowHandle_t hShadowManagerShadow, unsigned short nShadowFlags)
{
	Shadow_t shadow;
	shadow.m_hShadowManagerShadow = hShadowManagerShadow;
	shadow.m_nFlags = nShadowFlags;
	return m_ShadowRecords.Add(shadow);
}

void CClientLeafSystem::RemoveShadow(unsigned short hShadow)
{
	Shadow_t *pShadow = m_ShadowRecords.Find(hShadow);
	if (!pShadow)
		return;
	UnlinkShadow(hShadow, *pShadow);
	m_ShadowRecords.Remove(hShadow);
}

void CClientLeafSystem::UnlinkShadow(unsigned short hShadow, Shadow_t &shadow)
{
	for (int nLeaf : shadow.m_Leaves)
		EraseOne(m_Leaves[nLeaf].m_Shadows, hShadow);
	for (ClientRenderHandle_t hReceiver : shadow.m_Receivers)
		EraseOne(m_Entries.Find(hReceiver)->m_Shadows, hShadow);
	shadow.m_Leaves.clear();
	shadow.m_Receivers.clear();
}

void CClientLeafSystem::RemoveReceivedShadows(ClientRenderHandle_t handle, Entry_t &entry)
{
	for (unsigned short hShadow : entry.m_Shadows)
		EraseOne(m_ShadowRecords.Find(hShadow)->m_Receivers, handle);
	entry.m_Shadows.clear();
}

bool CClientLeafSystem::CanReceiveShadow(Entry_t &entry, const Shadow_t &shadow)
{
	constexpr int RECEIVER_KINDS = RENDERABLE_STATIC_PROP | RENDERABLE_BRUSH_MODEL | RENDERABLE_STUDIO_MODEL;
	return (entry.m_nFlags & RECEIVER_KINDS) && entry.m_pRenderable->ShouldReceiveProjectedTextures(shadow.m_nFlags);
}

void CClientLeafSystem::OfferShadow(unsigned short hShadow, Shadow_t &shadow, ClientRenderHandle_t handle,
									Entry_t &entry)
{
	if (!CanReceiveShadow(entry, shadow))
		return;
	shadow.m_Receivers.push_back(handle);
	entry.m_Shadows.push_back(hShadow);
}

void CClientLeafSystem::LinkShadowToLeaf(unsigned short hShadow, Shadow_t &shadow, int nLeaf)
{
	LeafRecord_t *pLeaf = FindLeaf(nLeaf);
	if (!pLeaf)
		return;
	pLeaf->m_Shadows.push_back(hShadow);
	shadow.m_Leaves.push_back(nLeaf);
	for (auto it = pLeaf->m_Renderables.rbegin(); it != pLeaf->m_Renderables.rend(); ++it)
	{
		Entry_t &entry = *m_Entries.Find(*it);
		if (entry.m_nEnumStamp == m_nEnumStamp)
			continue;
		OfferShadow(hShadow, shadow, *it, entry);
		entry.m_nEnumStamp = m_nEnumStamp;
	}
}

void CClientLeafSystem::ProjectShadow(unsigned short hShadow, const Vector &origin, const Vector &direction,
									  const Vector2D &size, float flMaxDistance)
{
	Shadow_t *pShadow = m_ShadowRecords.Find(hShadow);
	if (!pShadow)
		return;
	UnlinkShadow(hShadow, *pShadow);
	++m_nEnumStamp;
	IQLevelLeafQuery *pQuery = g_pEngineClient ? g_pEngineClient->GetBSPTreeQuery() : nullptr;
	if (!pQuery || m_Leaves.empty())
		return;
	const float flHalf = 0.5f * std::max(size.x, size.y);
	const Vector extent(flHalf, flHalf, flHalf);
	m_LeafScratch.resize(m_Leaves.size());
	const int nFound = pQuery->ListLeavesAlongBox(origin, origin + direction * flMaxDistance, extent * -1.0f, extent,
												  m_LeafScratch.data(), static_cast<int>(m_LeafScratch.size()));
	for (int i = 0; i < nFound; ++i)
		LinkShadowToLeaf(hShadow, *pShadow, m_LeafScratch[i]);
}

void CClientLeafSystem::EnumerateShadowsInLeaves(int nLeafCount, const unsigned short *pLeaves,
												 IClientLeafShadowEnum *pEnum)
{
	if (nLeafCount <= 0 || !pLeaves || !pEnum)
		return;
	++m_nEnumStamp;
	for (int i = 0; i < nLeafCount; ++i)
	{
		const LeafRecord_t *pLeaf = FindLeaf(pLeaves[i]);
		if (!pLeaf)
			continue;
		for (unsigned short hShadow : pLeaf->m_Shadows)
		{
			Shadow_t &shadow = *m_ShadowRecords.Find(hShadow);
			if (shadow.m_nEnumStamp == m_nEnumStamp)
				continue;
			if (!pEnum->EnumShadow(shadow.m_hShadowManagerShadow))
				return;
			shadow.m_nEnumStamp = m_nEnumStamp;
		}
	}
}

std::vector<ClientShadowHandle_t> CClientLeafSystem::GetReceivedShadows(ClientRenderHandle_t handle) const
{
	std::vector<ClientShadowHandle_t> shadows;
	if (const Entry_t *pEntry = m_Entries.Find(handle))
	{
		for (unsigned short hShadow : pEntry->m_Shadows)
			shadows.push_back(m_ShadowRecords.Find(hShadow)->m_hShadowManagerShadow);
	}
	return shadows;
}
