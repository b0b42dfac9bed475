// The leaf system's render lists: the renderables of a view's leaves, each
// listed once, a translucent one through the first of its leaves the view
// lists.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/leafsystem/renderlist.h"
#include "ostrum1/convar/convar.h"

namespace
{
ConVar r_PortalTestEnts("r_PortalTestEnts", "1", FCVAR_CHEAT, "Clip entities against portal frustums.");
ConVar r_portalsopenall("r_portalsopenall", "1", FCVAR_CHEAT, "Open all portals");

constexpr int RENDER_LIST_WARNING_LINE = 10;

// A full group drops the entry and says so; a group the list has not takes
// none.
void AddToRenderList(CRenderList &list, IClientRenderable *pRenderable, int nLeafOrder, int nGroup,
					 ClientRenderHandle_t handle, bool bTwoPass)
{
	if (nGroup < 0 || nGroup >= CRenderList::GROUP_COUNT)
		return;
	int &nCount = list.m_nGroupCounts[nGroup];
	if (nCount >= CRenderList::MAX_GROUP_ENTRIES)
	{
		if (g_pEngineClient)
			g_pEngineClient->Con_NPrintf(RENDER_LIST_WARNING_LINE, "Warning: overflowed CRenderList group %d", nGroup);
		return;
	}
	list.m_Groups[nGroup][nCount++] = {pRenderable, static_cast<unsigned short>(nLeafOrder),
									   static_cast<unsigned short>(bTwoPass ? 1 : 0), handle};
}
} // namespace

void CClientLeafSystem::ComputeTranslucentRenderLeaf(int nLeafCount, const unsigned short *pLeaves, int nFrameNumber)
{
	for (int i = 0; pLeaves && i < nLeafCount; ++i)
	{
		LeafRecord_t *pLeaf = FindLeaf(pLeaves[i]);
		if (!pLeaf)
			continue;
		for (auto it = pLeaf->m_Renderables.rbegin(); it != pLeaf->m_Renderables.rend(); ++it)
		{
			Entry_t &entry = *m_Entries.Find(*it);
			if (entry.m_nTranslucencyFrame == nFrameNumber)
				continue;
			entry.m_pRenderable->ComputeFxBlend();
			if (entry.m_nRenderGroup == RENDER_GROUP_TRANSLUCENT_ENTITY)
				entry.m_nRenderLeaf = pLeaves[i];
			entry.m_nTranslucencyFrame = nFrameNumber;
		}
	}
}

bool CClientLeafSystem::IsCulled(Entry_t &entry, const Vector &mins, const Vector &maxs, bool bPortalClipping) const
{
	if (!g_pEngineClient)
		return false;
	if (bPortalClipping && entry.m_nArea != -1)
	{
		if (!g_pEngineClient->DoesBoxTouchAreaFrustum(mins, maxs, entry.m_nArea))
			return true;
	}
	else if (g_pEngineClient->CullBox(mins, maxs))
	{
		return true;
	}
	return (entry.m_nFlags & RENDERABLE_STUDIO_MODEL) && g_pEngineClient->CullStudioBox(mins, maxs);
}

void CClientLeafSystem::AddEntryToList(CRenderList &list, int nLeafOrder, const Entry_t &entry,
									   ClientRenderHandle_t handle)
{
	if (entry.m_nRenderGroup != RENDER_GROUP_TRANSLUCENT_ENTITY)
	{
		AddToRenderList(list, entry.m_pRenderable, nLeafOrder, entry.m_nRenderGroup, handle, false);
		return;
	}
	// A two-pass renderable drawn fully opaque is drawn in both passes.
	const bool bTwoPass = (entry.m_nFlags & RENDERABLE_TWO_PASS) && entry.m_pRenderable->GetFxBlend() == 255;
	AddToRenderList(list, entry.m_pRenderable, nLeafOrder, RENDER_GROUP_TRANSLUCENT_ENTITY, handle, bTwoPass);
	if (bTwoPass)
		AddToRenderList(list, entry.m_pRenderable, nLeafOrder, RENDER_GROUP_OPAQUE_ENTITY, handle, true);
}

void CClientLeafSystem::BuildRenderablesList(int nLeaf, int nLeafOrder, const RenderListSetup_t &info)
{
	LeafRecord_t *pLeaf = FindLeaf(nLeaf);
	if (!pLeaf || !info.m_pRenderList)
		return;
	const bool bPortalClipping = r_PortalTestEnts.GetBool() && !r_portalsopenall.GetBool();
	for (auto it = pLeaf->m_Renderables.rbegin(); it != pLeaf->m_Renderables.rend(); ++it)
	{
		Entry_t &entry = *m_Entries.Find(*it);
		if (!m_bDrawStaticProps && (entry.m_nFlags & RENDERABLE_STATIC_PROP))
			continue;
		if (entry.m_nRenderGroup != RENDER_GROUP_TRANSLUCENT_ENTITY)
		{
			if (entry.m_nRenderFrame == info.m_nRenderFrameNumber)
				continue;
			entry.m_nRenderFrame = info.m_nRenderFrameNumber;
		}
		else if (entry.m_nRenderLeaf != nLeaf)
		{
			continue;
		}
		if (entry.m_pRenderable->GetFxBlend() == 0)
			continue;
		Vector mins, maxs;
		entry.m_pRenderable->GetRenderBoundsWorldspace(mins, maxs);
		if (IsCulled(entry, mins, maxs, bPortalClipping) || !entry.m_pRenderable->LODTest())
			continue;
		AddEntryToList(*info.m_pRenderList, nLeafOrder, entry, *it);
	}
}

void CClientLeafSystem::CollateViewModelRenderables(std::vector<IClientRenderable *> &opaque,
													std::vector<IClientRenderable *> &translucent)
{
	// A view model computing its blend may change its group, and so the list.
	const std::vector<ClientRenderHandle_t> viewModels = m_ViewModels;
	for (auto it = viewModels.rbegin(); it != viewModels.rend(); ++it)
	{
		const Entry_t *pEntry = m_Entries.Find(*it);
		if (!pEntry)
			continue;
		pEntry->m_pRenderable->ComputeFxBlend();
		const Entry_t &entry = *pEntry;
		const bool bOpaque = entry.m_nRenderGroup == RENDER_GROUP_VIEW_MODEL_OPAQUE ||
							 entry.m_nRenderGroup == RENDER_GROUP_OPAQUE_ENTITY;
		(bOpaque ? opaque : translucent).push_back(entry.m_pRenderable);
	}
}
