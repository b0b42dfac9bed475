/*
 * Builds what a scene section draws from: first the world leaves seen from a view, then the
 * renderables in those leaves. BuildWorldRenderLists fills the leaf info that SetupRenderList
 * walks, so it has to run first, and the counter it raises is passed on as the detail build frame.
 * Translucent entries are sorted by depth within each leaf. Depth and prop opacity are measured
 * from the current view, so that view must be set before either step.
 */
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/view/detailobjectsystem.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iclientleafsystem.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/ipvsnotify.h"
#include "interfaces/istaticpropmgrclient.h"
#include "ostrum0/vprof.h"

#include "cl_dll/clientframework/clientengineservices.h"

namespace
{
// The depths of the entries being sorted, in step with them.
float g_flTranslucentDepths[CRenderList::MAX_GROUP_ENTRIES];

// Tells each entity that asked when it comes into the visible set.
void UpdateVisibilityNotifiers()
{
	CClientEntityList::PVSNotifyList_t &notifiers = ClientEntityList().GetPVSNotifiers();
	for (auto i = notifiers.Head(); i != notifiers.InvalidIndex(); i = notifiers.Next(i))
	{
		CPVSNotifyInfo &info = notifiers[i];
		if (!info.m_pRenderable || !ClientLeafSystem().IsRenderableInPVS(info.m_pRenderable))
			continue;
		// An entity already marked only gets its frame bit. OnPVSStatusChanged(true) is sent just
		// when INPVS_YES goes from clear to set, so several list builds in a row do not repeat it.
		if (info.m_InPVSStatus & INPVS_YES)
		{
			info.m_InPVSStatus |= INPVS_THISFRAME;
			continue;
		}
		info.m_InPVSStatus |= INPVS_YES | INPVS_THISFRAME;
		if (info.m_pNotify)
			info.m_pNotify->OnPVSStatusChanged(true);
	}
}

// Measures along the view's forward axis to the centre of the bounds, not to the origin; behind
// the eye it is negative. With the eye at 0 looking along +x, a draw origin at x 100 and bounds
// from -10 to 30 give 100 + 10 = 110.
float TranslucentDepthOf(IClientRenderable &renderable)
{
	Vector mins(0.0f, 0.0f, 0.0f);
	Vector maxs(0.0f, 0.0f, 0.0f);
	renderable.GetRenderBounds(mins, maxs);
	const Vector centre = renderable.GetDrawOrigin() + (mins + maxs) * 0.5f;
	return DotProduct(centre - CurrentViewOrigin(), CurrentViewForward());
}
} // namespace

void CViewRender::BuildWorldRenderLists(const ViewSetup *, ClientWorldListInfo_t &info, bool bUpdate,
										bool bDrawEntities, int nForcedViewLeaf)
{
	PROFILE_SCOPE_IN_GROUP("BuildWorldRenderLists", "World Rendering");
	UpdateVisibilityNotifiers();
	++m_nWorldListCounter;
	WorldListLeaves_t leaves;
	if (IQWorldList *pList = WorldList())
		g_pRenderView->BuildWorldList(pList, leaves, bUpdate, nForcedViewLeaf);
	info.m_nLeafCount = leaves.m_nLeafCount;
	// Only the pointers are taken, so the leaf arrays must outlive the use of info.
	info.m_pLeaves = leaves.m_pLeaves;
	info.m_pWaterIds = leaves.m_pWaterIds;
	info.m_pOriginalIndices = nullptr;
	// Without entities the leaf info is complete, but shadow textures, prop opacity and detail
	// lists are not updated.
	if (!bDrawEntities)
		return;
	ClientShadowMgr().ComputeShadowTextures(info.m_nLeafCount, info.m_pLeaves);
	if (g_pStaticPropMgr)
		g_pStaticPropMgr->ComputePropOpacity(CurrentViewOrigin());
	DetailObjectSystem().BuildDetailObjectRenderLists();
}

void CViewRender::SetupRenderList(const ViewSetup *pView, const ClientWorldListInfo_t &info, CRenderList &renderList)
{
	PROFILE_SCOPE("CViewRender::SetupRenderList");
	renderList.Clear();
	RenderListSetup_t setup;
	setup.m_pRenderList = &renderList;
	setup.m_nRenderFrameNumber = m_nRenderListCounter;
	setup.m_nDetailBuildFrame = m_nWorldListCounter;
	setup.m_bDrawDetailObjects =
		g_pClientMode && g_pClientMode->ShouldDrawDetailObjects() && r_DrawDetailProps.GetBool();
	if (pView)
	{
		setup.m_vecRenderOrigin = pView->origin;
		// Squared once here, so that distances can be compared without a square root.
		const float flMaxDistance = cl_maxrenderable_dist.GetFloat();
		setup.m_flRenderDistSq = flMaxDistance * flMaxDistance;
	}
	if (!ShouldDrawEntities())
		return;
	// A reference, so it follows the count as BuildRenderablesList adds entries through setup.
	int &nTranslucentCount = renderList.m_nGroupCounts[RENDER_GROUP_TRANSLUCENT_ENTITY];
	for (int i = 0; i < info.m_nLeafCount; ++i)
	{
		const int nBefore = nTranslucentCount;
		ClientLeafSystem().BuildRenderablesList(info.m_pLeaves[i], i, setup);
		// Sorts only what this leaf added and so keeps the order of the leaves. If the count went
		// from 5 to 8, the three entries from index 5 are sorted.
		if (nTranslucentCount > nBefore)
			SortTranslucentEntries(&renderList.m_Groups[RENDER_GROUP_TRANSLUCENT_ENTITY][nBefore],
								   nTranslucentCount - nBefore);
	}
}

// A Shell sort into ascending depth, nearest first. Depths are computed once and moved along with
// their entries, which avoids asking for bounds at each comparison. Depths 30, 10, 20 become 20,
// 10, 30 at gap 2 and 10, 20, 30 at gap 1. nCount must not exceed MAX_GROUP_ENTRIES, the size of
// the shared depth array.
void CViewRender::SortTranslucentEntries(RenderListEntry_t *pEntries, int nCount)
{
	if (nCount < 2)
		return;
	for (int i = 0; i < nCount; ++i)
		g_flTranslucentDepths[i] = TranslucentDepthOf(*pEntries[i].m_pRenderable);
	// The last gap must be 1: that round alone guarantees full order, the wider ones only shorten
	// its moves.
	static constexpr int GAPS[] = {4, 2, 1};
	for (const int nGap : GAPS)
	{
		for (int i = nGap; i < nCount; ++i)
		{
			// Copied out because the shifting below overwrites slot i.
			const RenderListEntry_t entry = pEntries[i];
			const float flDepth = g_flTranslucentDepths[i];
			int j = i - nGap;
			for (; j >= 0 && g_flTranslucentDepths[j] > flDepth; j -= nGap)
			{
				pEntries[j + nGap] = pEntries[j];
				g_flTranslucentDepths[j + nGap] = g_flTranslucentDepths[j];
			}
			pEntries[j + nGap] = entry;
			g_flTranslucentDepths[j + nGap] = flDepth;
		}
	}
}
