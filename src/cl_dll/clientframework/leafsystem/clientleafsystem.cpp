#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>

namespace
{
// The engine's factory callback: the one leaf system.
void *CreateClientLeafSystemInterface()
{
	return static_cast<IClientLeafSystemEngine *>(&ClientLeafSystem());
}
InterfaceRegistration g_LeafSystemRegistration(CreateClientLeafSystemInterface, CLIENTLEAFSYSTEM_INTERFACE_VERSION);

// Takes the handle out of the list, the last entry moving into its place.
void RemoveUnordered(std::vector<ClientRenderHandle_t> &list, ClientRenderHandle_t handle)
{
	auto it = std::find(list.begin(), list.end(), handle);
	if (it == list.end())
		return;
	*it = list.back();
	list.pop_back();
}
} // namespace

bool CClientLeafSystem::IsViewModelGroup(int renderGroup)
{
	return renderGroup == RENDER_GROUP_VIEW_MODEL_OPAQUE || renderGroup == RENDER_GROUP_VIEW_MODEL_TRANSLUCENT;
}

int CClientLeafSystem::ModelFlags(IClientRenderable *pRenderable)
{
	const modeldata_t *pModel = pRenderable->GetModel();
	if (!pModel || !g_pModelInfo)
		return 0;
	switch (g_pModelInfo->GetModelType(pModel))
	{
	case MODELKIND_BRUSH:
		return RENDERABLE_BRUSH_MODEL;
	case MODELKIND_STUDIO:
		return RENDERABLE_STUDIO_MODEL;
	default:
		return 0;
	}
}

ClientRenderHandle_t CClientLeafSystem::NewRecord(IClientRenderable *pRenderable, int renderGroup, int nFlags)
{
	Entry_t entry;
	entry.m_pRenderable = pRenderable;
	entry.m_nRenderGroup = renderGroup;
	entry.m_nFlags = nFlags | ModelFlags(pRenderable);
	const ClientRenderHandle_t handle = m_Entries.Add(entry);
	if (IsViewModelGroup(renderGroup))
		m_ViewModels.push_back(handle);
	pRenderable->RenderHandle() = handle;
	return handle;
}

void CClientLeafSystem::CreateRenderableHandle(IClientRenderable *pRenderable, bool bIsStaticProp)
{
	const bool bTransparent = pRenderable->IsTransparent();
	int nFlags = bIsStaticProp ? RENDERABLE_STATIC_PROP : 0;
	if (bTransparent && g_pModelInfo && pRenderable->GetModel() &&
		g_pModelInfo->IsTranslucentTwoPass(pRenderable->GetModel()))
		nFlags |= RENDERABLE_TWO_PASS;
	NewRecord(pRenderable, bTransparent ? RENDER_GROUP_TRANSLUCENT_ENTITY : RENDER_GROUP_OPAQUE_ENTITY, nFlags);
}

ClientRenderHandle_t CClientLeafSystem::AddRenderable(IClientRenderable *pRenderable, int renderGroup)
{
	int nFlags = RENDERABLE_QUEUED;
	if (renderGroup == RENDER_GROUP_TWOPASS)
	{
		nFlags |= RENDERABLE_TWO_PASS;
		renderGroup = RENDER_GROUP_TRANSLUCENT_ENTITY;
	}
	const ClientRenderHandle_t handle = NewRecord(pRenderable, renderGroup, nFlags);
	m_DirtyRenderables.push_back(handle);
	return handle;
}

void CClientLeafSystem::ChangeRenderableRenderGroup(ClientRenderHandle_t handle, int renderGroup)
{
	if (Entry_t *pEntry = m_Entries.Find(handle))
		pEntry->m_nRenderGroup = renderGroup;
}

void CClientLeafSystem::SetRenderGroupOverride(ClientRenderHandle_t handle, int renderGroup)
{
	Entry_t *pEntry = m_Entries.Find(handle);
	if (!pEntry)
		return;
	if (renderGroup == RENDER_GROUP_TWOPASS)
	{
		pEntry->m_nFlags |= RENDERABLE_TWO_PASS;
		renderGroup = RENDER_GROUP_TRANSLUCENT_ENTITY;
	}
	else
	{
		pEntry->m_nFlags &= ~RENDERABLE_TWO_PASS;
	}
	const bool bWasViewModel = IsViewModelGroup(pEntry->m_nRenderGroup);
	if (bWasViewModel && !IsViewModelGroup(renderGroup))
		RemoveUnordered(m_ViewModels, handle);
	else if (!bWasViewModel && IsViewModelGroup(renderGroup))
		m_ViewModels.push_back(handle);
	pEntry->m_nRenderGroup = renderGroup;
}

void CClientLeafSystem::RenderableChanged(ClientRenderHandle_t handle)
{
	++m_nChangeNotices;
	Entry_t *pEntry = m_Entries.Find(handle);
	if (!pEntry || (pEntry->m_nFlags & RENDERABLE_QUEUED))
		return;
	pEntry->m_nFlags |= RENDERABLE_QUEUED;
	m_DirtyRenderables.push_back(handle);
}

void CClientLeafSystem::RemoveRenderable(ClientRenderHandle_t handle)
{
	Entry_t *pEntry = m_Entries.Find(handle);
	if (!pEntry)
		return;
	pEntry->m_pRenderable->RenderHandle() = INVALID_CLIENT_RENDER_HANDLE;
	if (pEntry->m_nFlags & RENDERABLE_QUEUED)
		RemoveUnordered(m_DirtyRenderables, handle);
	if (IsViewModelGroup(pEntry->m_nRenderGroup))
		RemoveUnordered(m_ViewModels, handle);
	UnplaceRenderable(handle, *pEntry);
	m_Entries.Remove(handle);
}

CClientLeafSystem::LeafRecord_t *CClientLeafSystem::FindLeaf(int nLeaf)
{
	return nLeaf >= 0 && nLeaf < LeafCount() ? &m_Leaves[nLeaf] : nullptr;
}

void CClientLeafSystem::LinkRenderableToLeaf(ClientRenderHandle_t handle, Entry_t &entry, int nLeaf)
{
	LeafRecord_t *pLeaf = FindLeaf(nLeaf);
	if (!pLeaf)
		return;
	pLeaf->m_Renderables.push_back(handle);
	entry.m_Leaves.push_back(nLeaf);
	for (unsigned short hShadow : pLeaf->m_Shadows)
	{
		Shadow_t &shadow = *m_ShadowRecords.Find(hShadow);
		if (shadow.m_nEnumStamp == m_nEnumStamp)
			continue;
		OfferShadow(hShadow, shadow, handle, entry);
		shadow.m_nEnumStamp = m_nEnumStamp;
	}
}

void CClientLeafSystem::AddRenderableToLeaves(ClientRenderHandle_t handle, int nLeafCount,
											  const unsigned short *pLeaves)
{
	Entry_t *pEntry = m_Entries.Find(handle);
	if (!pEntry || !pLeaves)
		return;
	for (int i = 0; i < nLeafCount; ++i)
		LinkRenderableToLeaf(handle, *pEntry, pLeaves[i]);
	UpdateArea(*pEntry);
}

void CClientLeafSystem::UnplaceRenderable(ClientRenderHandle_t handle, Entry_t &entry)
{
	for (int nLeaf : entry.m_Leaves)
	{
		std::vector<ClientRenderHandle_t> &renderables = m_Leaves[nLeaf].m_Renderables;
		renderables.erase(std::find(renderables.begin(), renderables.end(), handle));
	}
	entry.m_Leaves.clear();
	RemoveReceivedShadows(handle, entry);
}

void CClientLeafSystem::PlaceRenderable(ClientRenderHandle_t handle, Entry_t &entry)
{
	++m_nEnumStamp;
	entry.m_pRenderable->GetRenderBoundsWorldspace(entry.m_vecWorldMins, entry.m_vecWorldMaxs);
	IQLevelLeafQuery *pQuery = g_pEngineClient ? g_pEngineClient->GetBSPTreeQuery() : nullptr;
	if (pQuery && !m_Leaves.empty())
	{
		m_LeafScratch.resize(m_Leaves.size());
		const int nFound = pQuery->ListLeavesInBox(entry.m_vecWorldMins, entry.m_vecWorldMaxs, m_LeafScratch.data(),
												   static_cast<int>(m_LeafScratch.size()));
		for (int i = 0; i < nFound; ++i)
			LinkRenderableToLeaf(handle, entry, m_LeafScratch[i]);
	}
	UpdateArea(entry);
}

int CClientLeafSystem::GatherLeaves(const Entry_t &entry, int *pLeaves) const
{
	int nCount = 0;
	for (auto it = entry.m_Leaves.rbegin(); it != entry.m_Leaves.rend() && nCount < MAX_GATHERED_LEAVES; ++it)
		pLeaves[nCount++] = *it;
	return nCount;
}

void CClientLeafSystem::UpdateArea(Entry_t &entry)
{
	int leaves[MAX_GATHERED_LEAVES];
	const int nCount = GatherLeaves(entry, leaves);
	entry.m_nArea = nCount > 0 && g_pEngineClient ? g_pEngineClient->GetLeavesArea(leaves, nCount) : 0;
}

bool CClientLeafSystem::IsRenderableInPVS(IClientRenderable *pRenderable)
{
	const Entry_t *pEntry = pRenderable ? m_Entries.Find(pRenderable->RenderHandle()) : nullptr;
	if (!pEntry)
		return false;
	int leaves[MAX_GATHERED_LEAVES];
	const int nCount = GatherLeaves(*pEntry, leaves);
	return nCount > 0 && g_pRenderView && g_pRenderView->AreAnyLeavesVisible(leaves, nCount);
}

void CClientLeafSystem::SetDetailObjectsInLeaf(int nLeaf, int nFirstDetailObject, int nDetailObjectCount)
{
	if (LeafRecord_t *pLeaf = FindLeaf(nLeaf))
	{
		pLeaf->m_nFirstDetailObject = static_cast<unsigned short>(nFirstDetailObject);
		pLeaf->m_nDetailObjectCount = static_cast<unsigned short>(nDetailObjectCount);
	}
}

void CClientLeafSystem::GetDetailObjectsInLeaf(int nLeaf, int &nFirstDetailObject, int &nDetailObjectCount)
{
	const LeafRecord_t *pLeaf = FindLeaf(nLeaf);
	nFirstDetailObject = pLeaf ? pLeaf->m_nFirstDetailObject : 0;
	nDetailObjectCount = pLeaf ? pLeaf->m_nDetailObjectCount : 0;
}

void CClientLeafSystem::DrawDetailObjectsInLeaf(int nLeaf, int nFrameNumber, int &nFirstDetailObject,
												int &nDetailObjectCount)
{
	if (LeafRecord_t *pLeaf = FindLeaf(nLeaf))
		pLeaf->m_nDetailFrame = nFrameNumber;
	GetDetailObjectsInLeaf(nLeaf, nFirstDetailObject, nDetailObjectCount);
}

bool CClientLeafSystem::ShouldDrawDetailObjectsInLeaf(int nLeaf, int nFrameNumber)
{
	const LeafRecord_t *pLeaf = FindLeaf(nLeaf);
	return pLeaf && pLeaf->m_nDetailFrame == nFrameNumber && pLeaf->m_nDetailObjectCount != 0;
}

void CClientLeafSystem::ComputeDefaultWorldSpaceBounds(IClientRenderable *pRenderable, Vector &mins, Vector &maxs)
{
	Vector localMins, localMaxs;
	pRenderable->GetRenderBounds(localMins, localMaxs);
	Matrix3x4 toWorld;
	AnglesOriginToMatrix3x4(pRenderable->GetDrawAngles(), pRenderable->GetDrawOrigin(), toWorld);
	TransformBox(toWorld, localMins, localMaxs, mins, maxs);
}

void CClientLeafSystem::LevelInitPreEntity()
{
	const int nLeafCount = g_pEngineClient ? g_pEngineClient->GetLeafCount() : 0;
	m_Leaves.assign(static_cast<size_t>(std::max(nLeafCount, 0)), LeafRecord_t());
}

void CClientLeafSystem::LevelShutdownPostEntity()
{
	Reset();
}

void CClientLeafSystem::PreRender()
{
	// A renderable asked for its box may report a change again: that one waits
	// for the next frame.
	std::vector<ClientRenderHandle_t> changed;
	changed.swap(m_DirtyRenderables);
	for (auto it = changed.rbegin(); it != changed.rend(); ++it)
	{
		Entry_t *pEntry = m_Entries.Find(*it);
		if (!pEntry)
			continue;
		UnplaceRenderable(*it, *pEntry);
		pEntry->m_nFlags &= ~RENDERABLE_QUEUED;
		PlaceRenderable(*it, *pEntry);
	}
}

void CClientLeafSystem::Update(float)
{
	PreRender();
}

IClientRenderable *CClientLeafSystem::GetRenderable(ClientRenderHandle_t handle) const
{
	const Entry_t *pEntry = m_Entries.Find(handle);
	return pEntry ? pEntry->m_pRenderable : nullptr;
}

int CClientLeafSystem::GetRenderGroup(ClientRenderHandle_t handle) const
{
	const Entry_t *pEntry = m_Entries.Find(handle);
	return pEntry ? pEntry->m_nRenderGroup : -1;
}

int CClientLeafSystem::GetRenderableFlags(ClientRenderHandle_t handle) const
{
	const Entry_t *pEntry = m_Entries.Find(handle);
	return pEntry ? pEntry->m_nFlags : 0;
}

bool CClientLeafSystem::GetWorldSpaceBounds(ClientRenderHandle_t handle, Vector &mins, Vector &maxs) const
{
	const Entry_t *pEntry = m_Entries.Find(handle);
	if (!pEntry)
		return false;
	mins = pEntry->m_vecWorldMins;
	maxs = pEntry->m_vecWorldMaxs;
	return true;
}

std::vector<int> CClientLeafSystem::GetRenderableLeaves(ClientRenderHandle_t handle) const
{
	const Entry_t *pEntry = m_Entries.Find(handle);
	return pEntry ? std::vector<int>(pEntry->m_Leaves.rbegin(), pEntry->m_Leaves.rend()) : std::vector<int>();
}

int CClientLeafSystem::GetRenderableArea(ClientRenderHandle_t handle) const
{
	const Entry_t *pEntry = m_Entries.Find(handle);
	return pEntry ? pEntry->m_nArea : 0;
}

bool CClientLeafSystem::IsChangePending(ClientRenderHandle_t handle) const
{
	const Entry_t *pEntry = m_Entries.Find(handle);
	return pEntry && (pEntry->m_nFlags & RENDERABLE_QUEUED);
}

int CClientLeafSystem::RenderableCount() const
{
	return m_Entries.Count();
}

void CClientLeafSystem::Reset()
{
	m_Entries.Clear();
	m_ShadowRecords.Clear();
	m_Leaves.clear();
	m_DirtyRenderables.clear();
	m_ViewModels.clear();
	m_bDrawStaticProps = true;
	m_bDrawFlagB = true;
	m_nChangeNotices = 0;
	m_nEnumStamp = 0;
}

CClientLeafSystem &ClientLeafSystem()
{
	static CClientLeafSystem s_LeafSystem;
	return s_LeafSystem;
}
