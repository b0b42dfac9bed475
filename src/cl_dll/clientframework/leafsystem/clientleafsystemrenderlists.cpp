// The leaf system's render lists: the renderables of a view's leaves, each
// listed once, a translucent one through the first of its leaves the view
// lists.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/leafsystem/renderlist.h"
#include "cl_dll/view/detailobjectsystem.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/convar/convar.h"

namespace
{
ConVar r_PortalTestEnts("r_PortalTestEnts", "1", FCVAR_CHEAT, "Clip entities against portal frustums.");
ConVar r_portalsopenall("r_portalsopenall", "1", FCVAR_CHEAT, "Open all portals");

constexpr int RENDER_LIST_WARNING_LINE = 10;

// A full group drops the entry and says so; a group the list has not takes
// none.
void AddToLeafRenderList(CRenderList &list, IClientRenderable *pRenderable, int nLeafOrder, int nGroup,
						 ClientRenderHandle_t handle, bool bTwoPass)
{
	if (nGroup < 0 || nGroup >= CRenderList::GROUP_COUNT)
		return;
	// Held by reference, so the store below writes at the old count and raises it in one step: an
	// empty group fills slot 0 and is left counting 1.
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

// The detail models of a leaf's range, in index order: not culled (the detail
// object system chose the leaf); a transparent one only while faded in.
void AddDetailModelsToList(CRenderList &list, int nFirst, int nCount, int nLeafOrder)
{
	// A range of first 40 and count 3 offers models 40, 41 and 42; a count of 0 offers none. An
	// index without a model is passed over.
	for (int i = nFirst; i < nFirst + nCount; ++i)
	{
		IClientRenderable *pModel = DetailObjectSystem().GetDetailModel(i);
		if (!pModel)
			continue;
		const bool bTransparent = pModel->IsTransparent();
		if (bTransparent && pModel->GetFxBlend() <= 0)
			continue;
		AddToLeafRenderList(list, pModel, nLeafOrder,
							bTransparent ? RENDER_GROUP_TRANSLUCENT_ENTITY : RENDER_GROUP_OPAQUE_ENTITY,
							DETAIL_OBJECT_RENDER_HANDLE, false);
	}
}

// Whether a renderable of that area and those marks is left out of the view.
bool IsCulledFromList(IQEngineClient &engine, int nArea, int nFlags, const Vector &mins, const Vector &maxs,
					  bool bPortalClipping)
{
	// The area's frustum test stands in for CullBox and is not added to it. A renderable whose
	// leaves share no area (-1) has no single area to test against, so it goes to CullBox even
	// while portal clipping is on.
	if (bPortalClipping && nArea != -1)
	{
		if (!engine.DoesBoxTouchAreaFrustum(mins, maxs, nArea))
			return true;
	}
	else if (engine.CullBox(mins, maxs))
	{
		return true;
	}
	// Only a studio model that passed the first test gets this second one; other kinds are kept at
	// this point.
	return (nFlags & RENDERABLE_STUDIO_MODEL) && engine.CullStudioBox(mins, maxs);
}
} // namespace

// Walks the view's leaves in the order given and stamps each renderable with the frame number at
// its first meeting, so its blend is computed once and its render leaf is the first listed leaf
// holding it. BuildRenderablesList compares against that leaf, so this must run before it for the
// same view. With leaves 7, 3, 9 and a translucent renderable in 3 and 9, the render leaf becomes
// 3.
void CClientLeafSystem::ComputeTranslucentRenderLeaf(int nLeafCount, const unsigned short *pLeaves, int nFrameNumber)
{
	const CLeafLinkSet::Link_t *pLinks = m_LeafRenderableLinks.Links();
	RenderableRecord_t *pRecords = m_Renderables.data();
	for (int i = 0; pLeaves && i < nLeafCount; ++i)
	{
		const LeafRecord_t *pLeaf = FindLeaf(pLeaves[i]);
		if (!pLeaf)
			continue;
		for (unsigned short nLink = pLeaf->m_nFirstRenderableLink; nLink != NO_LINK;
			 nLink = pLinks[nLink].m_nNextInBucket)
		{
			RenderableRecord_t &record = pRecords[pLinks[nLink].m_nElement];
			if (record.m_nTranslucencyFrame == nFrameNumber)
				continue;
			record.m_pRenderable->ComputeFxBlend();
			// The group is read only after ComputeFxBlend, since computing the blend may change
			// it. In the other groups the render leaf is left as it was, for BuildRenderablesList
			// does not look at it there.
			if (record.m_nRenderGroup == RENDER_GROUP_TRANSLUCENT_ENTITY)
				record.m_nRenderLeaf = pLeaves[i];
			record.m_nTranslucencyFrame = nFrameNumber;
		}
	}
}

// Called once for each leaf of the view. A renderable can be linked to several leaves, and two
// different rules keep it from being listed twice: translucent ones wait for their render leaf,
// all other groups go in through whichever leaf is built first. Without a list, an engine or a
// leaf record nothing is added.
void CClientLeafSystem::BuildRenderablesList(int nLeaf, int nLeafOrder, const RenderListSetup_t &info)
{
	const LeafRecord_t *pLeaf = FindLeaf(nLeaf);
	if (!pLeaf || !info.m_pRenderList || !g_pEngineClient)
		return;
	CRenderList &list = *info.m_pRenderList;
	IQEngineClient &engine = *g_pEngineClient;
	// Portal clipping needs r_PortalTestEnts on and r_portalsopenall off; with all portals open
	// the areas' frustums are not used.
	const bool bPortalClipping = r_PortalTestEnts.GetBool() && !r_portalsopenall.GetBool();
	const int nRenderFrame = info.m_nRenderFrameNumber;
	const CLeafLinkSet::Link_t *pLinks = m_LeafRenderableLinks.Links();
	RenderableRecord_t *pRecords = m_Renderables.data();
	for (unsigned short nLink = pLeaf->m_nFirstRenderableLink; nLink != NO_LINK; nLink = pLinks[nLink].m_nNextInBucket)
	{
		const ClientRenderHandle_t handle = pLinks[nLink].m_nElement;
		RenderableRecord_t &record = pRecords[handle];
		if (!m_bDrawStaticProps && (record.m_nFlags & RENDERABLE_STATIC_PROP))
			continue;
		const bool bTranslucent = record.m_nRenderGroup == RENDER_GROUP_TRANSLUCENT_ENTITY;
		if (!bTranslucent)
		{
			if (record.m_nRenderFrame == nRenderFrame)
				continue;
			// Stamped before the blend and cull tests, so a renderable rejected here is not tested
			// again through its other leaves. The render frame number must therefore differ from
			// view to view, or the second view would skip what the first one met.
			record.m_nRenderFrame = nRenderFrame;
		}
		else if (record.m_nRenderLeaf != nLeaf)
		{
			continue;
		}
		IClientRenderable *pRenderable = record.m_pRenderable;
		// This reads the blend that ComputeFxBlend worked out earlier; at 0 the renderable is
		// invisible and is dropped before the costlier bounds and cull calls.
		const int nBlend = pRenderable->GetFxBlend();
		if (nBlend == 0)
			continue;
		Vector mins, maxs;
		pRenderable->GetRenderBoundsWorldspace(mins, maxs);
		if (IsCulledFromList(engine, record.m_nArea, record.m_nFlags, mins, maxs, bPortalClipping) ||
			!pRenderable->LODTest())
			continue;
		if (!bTranslucent)
		{
			AddToLeafRenderList(list, pRenderable, nLeafOrder, record.m_nRenderGroup, handle, false);
			continue;
		}
		// A two-pass renderable drawn fully opaque is drawn in both passes.
		const bool bTwoPass = (record.m_nFlags & RENDERABLE_TWO_PASS) && nBlend == 255;
		// With the two-pass mark and blend 255 two entries go in, one per group, both flagged
		// two-pass. At blend 128 the same renderable gives a single translucent entry without the
		// flag.
		AddToLeafRenderList(list, pRenderable, nLeafOrder, RENDER_GROUP_TRANSLUCENT_ENTITY, handle, bTwoPass);
		if (bTwoPass)
			AddToLeafRenderList(list, pRenderable, nLeafOrder, RENDER_GROUP_OPAQUE_ENTITY, handle, true);
	}
	if (info.m_bDrawDetailObjects && ShouldDrawDetailObjectsInLeaf(nLeaf, info.m_nDetailBuildFrame))
		AddDetailModelsToList(list, pLeaf->m_nFirstDetailObject, pLeaf->m_nDetailObjectCount, nLeafOrder);
}

void CClientLeafSystem::CollateViewModelRenderables(std::vector<IClientRenderable *> &opaque,
													std::vector<IClientRenderable *> &translucent)
{
	// A view model computing its blend may change its group, and so the list.
	m_CollatingViewModels = m_ViewModels;
	// Walks a copy from its end, so the renderable that became a view model last comes out first.
	for (auto it = m_CollatingViewModels.rbegin(); it != m_CollatingViewModels.rend(); ++it)
	{
		// Computing an earlier view model's blend may also have removed this one, so each handle
		// is looked up again before use.
		if (!FindRenderable(*it))
			continue;
		m_Renderables[*it].m_pRenderable->ComputeFxBlend();
		// The record is fetched anew after ComputeFxBlend, so the group tested is the current one.
		const RenderableRecord_t &record = m_Renderables[*it];
		const bool bOpaque = record.m_nRenderGroup == RENDER_GROUP_VIEW_MODEL_OPAQUE ||
							 record.m_nRenderGroup == RENDER_GROUP_OPAQUE_ENTITY;
		(bOpaque ? opaque : translucent).push_back(record.m_pRenderable);
	}
}
