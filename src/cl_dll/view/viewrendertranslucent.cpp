/*
 * Draws the world and the renderables in opaque and translucent passes. The opaque pass walks its
 * list forward; the translucent pass walks the leaves and the renderables from the end of their
 * lists to the start, so that later ones blend over earlier ones, and slots a group of renderables
 * in after the surfaces of its leaf. Detail props wait in a shared buffer of leaves that is
 * emptied before anything that must cover them. The blend is engine state that outlasts a draw, so
 * the translucent pass ends by setting it back to 1.
 */
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clienteffects/particles/particlesingletons.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientworld/ropemanager.h"
#include "cl_dll/view/detailobjectsystem.h"
#include "cl_dll/view/viewdrawflags.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/iclientunknown.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/vprof.h"

#include <vector>

namespace
{
// The model drawing flags of the renderables: drawn, in the second pass of a
// two-pass renderable, in the translucent order.
constexpr int DRAW_MODEL_RENDER = 0x1;
constexpr int DRAW_MODEL_TWO_PASS = 0x8;
constexpr int DRAW_MODEL_TRANSLUCENT = static_cast<int>(0x80000000u);
constexpr float EFFECTS_ALPHA_TO_BLEND = 1.0f / 255.0f;
constexpr const char *POWER_OF_TWO_FRAME_TARGET = "_rt_PowerOfTwoFB";

// The detail leaves waiting to be drawn, kept from pass to pass.
std::vector<int> g_PendingDetailLeaves;

// The buffer grows and is never shrunk. The returned pointer holds only until a later call grows
// it, and the passes share the one buffer, so they must not be nested.
int *PendingDetailLeavesFor(const ClientWorldListInfo_t &info)
{
	if (g_PendingDetailLeaves.size() < static_cast<size_t>(info.m_nLeafCount) + 1)
		g_PendingDetailLeaves.resize(static_cast<size_t>(info.m_nLeafCount) + 1);
	return g_PendingDetailLeaves.data();
}

// The engine's leaf calls count by position in the full world list, while m_pLeaves is read by
// entry; without an index array the two are the same.
int FullListIndexOf(const ClientWorldListInfo_t &info, int nEntry)
{
	return info.m_pOriginalIndices ? info.m_pOriginalIndices[nEntry] : nEntry;
}

// The frame as drawn so far, for the renderable about to sample it.
void RefreshPowerOfTwoFrameCopy()
{
	IQMatRenderContext *pRenderContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	if (!pRenderContext)
		return;
	pRenderContext->CopyRenderTargetToTexture(POWER_OF_TWO_FRAME_TARGET);
	pRenderContext->SetFrameBufferCopyTexture(POWER_OF_TWO_FRAME_TARGET, 0);
}

// The local player's own body in a view from its eyes, where it would stand
// round the eye: left out.
bool IsViewersOwnBody(IClientRenderable &renderable)
{
	const C_BasePlayer *pLocalPlayer = C_BasePlayer::GetLocalPlayer();
	// The origins are compared exactly, so a view from elsewhere, such as a mirrored reflection,
	// keeps the body.
	if (!pLocalPlayer || CurrentViewOrigin() != MainViewOrigin())
		return false;
	IClientUnknown *pUnknown = renderable.GetIClientUnknown();
	return pUnknown && pUnknown->GetBaseEntity() == pLocalPlayer;
}

void SetColorModulationOf(IClientRenderable &renderable)
{
	float flColor[3] = {1.0f, 1.0f, 1.0f};
	renderable.GetColorModulation(flColor);
	g_pRenderView->SetColorModulation(flColor);
}
} // namespace

void CViewRender::DrawWorld(const ClientWorldListInfo_t &, CRenderList &, int nFlags, float flWaterZAdjust)
{
	PROFILE_SCOPE_IN_GROUP("DrawWorld", "World Rendering");
	if (!r_drawopaqueworld.GetBool())
		return;
	IQWorldList *pList = WorldList();
	if (!pList)
		return;
	const int nSavedFlags = m_nCurrentDrawFlags;
	m_nCurrentDrawFlags |= nFlags;
	g_pRenderView->DrawWorldList(pList, WorldDrawFlagsOf(m_nCurrentDrawFlags), flWaterZAdjust);
	// The frame's dynamic lights light what is drawn after the world.
	g_pRenderView->DrawSceneLights();
	m_nCurrentDrawFlags = nSavedFlags;
}

void CViewRender::DrawOpaqueRenderables(CRenderList &renderList)
{
	PROFILE_SCOPE("CViewRender::DrawOpaqueRenderables");
	if (!r_drawopaquerenderables.GetBool() || !ShouldDrawEntities() || !g_pRenderView)
		return;
	g_pRenderView->SetBlend(1.0f);
	// Read once, so that the reset before the loop and the draw after it stay paired even if the
	// setting changes in between.
	const bool bBatchRopes = r_ropebatch.GetBool();
	if (bBatchRopes)
		RopeManager().ResetRenderCache();
	const int nCount = renderList.m_nGroupCounts[RENDER_GROUP_OPAQUE_ENTITY];
	for (int i = 0; i < nCount; ++i)
	{
		const RenderListEntry_t &entry = renderList.m_Groups[RENDER_GROUP_OPAQUE_ENTITY][i];
		if (IsViewersOwnBody(*entry.m_pRenderable))
			continue;
		SetColorModulationOf(*entry.m_pRenderable);
		const int nFlags = entry.m_nTwoPass ? (DRAW_MODEL_RENDER | DRAW_MODEL_TWO_PASS) : DRAW_MODEL_RENDER;
		entry.m_pRenderable->DrawModel(nFlags);
	}
	if (bBatchRopes)
		RopeManager().DrawRenderCache();
}

void CViewRender::DrawTranslucentRenderable(IClientRenderable *pRenderable, bool bTwoPass)
{
	// An alpha of 0 is dropped here, before the costly frame copy; an alpha of 51 gives a blend of
	// 0.2.
	const float flBlend = static_cast<float>(pRenderable->GetFxBlend()) * EFFECTS_ALPHA_TO_BLEND;
	if (flBlend <= 0.0f || IsViewersOwnBody(*pRenderable))
		return;
	// The copy is taken right before the model draws, so it holds the renderables already drawn
	// behind it.
	if (pRenderable->UsesFrameBufferTexture() && r_updaterefracttexture.GetBool())
		RefreshPowerOfTwoFrameCopy();
	g_pRenderView->SetBlend(flBlend);
	SetColorModulationOf(*pRenderable);
	const int nFlags = DRAW_MODEL_TRANSLUCENT | DRAW_MODEL_RENDER | (bTwoPass ? DRAW_MODEL_TWO_PASS : 0);
	pRenderable->DrawModel(nFlags);
}

void CViewRender::DrawPendingDetailLeaves(int &nDetailLeafCount, const int *pDetailLeaves)
{
	if (nDetailLeafCount <= 0)
		return;
	DetailObjectSystem().RenderTranslucentDetailObjects(CurrentViewOrigin(), CurrentViewForward(), nDetailLeafCount,
														pDetailLeaves);
	// The count belongs to the caller; zeroing it keeps these leaves from being drawn twice.
	nDetailLeafCount = 0;
}

void CViewRender::DrawTranslucentWorldAndDetailPropsInLeaves(const ClientWorldListInfo_t &info, int nFrom, int nTo,
															 int nFlags, int &nDetailLeafCount, int *pDetailLeaves)
{
	PROFILE_SCOPE_IN_GROUP("CViewRender::DrawTranslucentWorldAndDetailPropsInLeaves", "World Rendering");
	IQWorldList *pList = WorldList();
	const int nWorldFlags = TranslucentWorldDrawFlagsOf(nFlags);
	// Runs from nFrom down to nTo, both included; nothing is drawn when nFrom is below nTo.
	for (int nEntry = nFrom; pList && nEntry >= nTo; --nEntry)
	{
		const int nIndex = FullListIndexOf(info, nEntry);
		if (g_pRenderView->LeafHasTranslucentSurfaces(pList, nIndex, nWorldFlags))
		{
			// The leaves waiting here come before this one in the order, so they must go under its
			// surfaces. If leaves 5 and 4 have only props and leaf 3 has surfaces, 5 and 4 are
			// drawn in one batch, then the surfaces of 3.
			DrawPendingDetailLeaves(nDetailLeafCount, pDetailLeaves);
			g_pRenderView->DrawTranslucentLeafSurfaces(pList, nIndex, nWorldFlags);
		}
		if (ClientLeafSystem().ShouldDrawDetailObjectsInLeaf(info.m_pLeaves[nEntry], m_nWorldListCounter))
			pDetailLeaves[nDetailLeafCount++] = info.m_pLeaves[nEntry];
	}
}

// The same walk without the detail props, so no leaf has to wait in a buffer.
void CViewRender::DrawTranslucentWorldInLeaves(const ClientWorldListInfo_t &info, int nFrom, int nTo, int nFlags)
{
	PROFILE_SCOPE("CViewRender::DrawTranslucentWorldInLeaves");
	IQWorldList *pList = WorldList();
	const int nWorldFlags = TranslucentWorldDrawFlagsOf(nFlags);
	for (int nEntry = nFrom; pList && nEntry >= nTo; --nEntry)
	{
		const int nIndex = FullListIndexOf(info, nEntry);
		if (g_pRenderView->LeafHasTranslucentSurfaces(pList, nIndex, nWorldFlags))
			g_pRenderView->DrawTranslucentLeafSurfaces(pList, nIndex, nWorldFlags);
	}
}

void CViewRender::DrawTranslucentRenderables(const ClientWorldListInfo_t &info, CRenderList &renderList, int nFlags,
											 bool bInSkybox)
{
	PROFILE_SCOPE("CViewRender::DrawTranslucentRenderables");
	if (!g_pRenderView)
		return;
	if (!r_drawtranslucentworld.GetBool())
	{
		DrawTranslucentRenderablesNoWorld(renderList, bInSkybox);
		return;
	}
	DetailObjectSystem().BeginTranslucentDetailRendering();
	int nLeaf = info.m_nLeafCount - 1;
	int *pDetailLeaves = PendingDetailLeavesFor(info);
	int nDetailLeafCount = 0;
	if (ShouldDrawEntities() && r_drawtranslucentrenderables.GetBool())
	{
		DrawSingletons(bInSkybox);
		const RenderListEntry_t *pEntries = renderList.m_Groups[RENDER_GROUP_TRANSLUCENT_ENTITY];
		// Renderables that share a leaf order form a run. With six leaves and the leaf orders 1,
		// 1, 4, the first run is the last entry: leaves 5 and 4 are drawn, then that entry. The
		// second run draws leaves 3 to 1, then the other two entries, and leaf 0 is left to the
		// call after the loop.
		for (int nRunEnd = renderList.m_nGroupCounts[RENDER_GROUP_TRANSLUCENT_ENTITY] - 1; nRunEnd >= 0;)
		{
			const int nRunLeaf = pEntries[nRunEnd].m_nLeafOrder;
			int nRunStart = nRunEnd;
			while (nRunStart > 0 && pEntries[nRunStart - 1].m_nLeafOrder == nRunLeaf)
				--nRunStart;
			DrawTranslucentWorldAndDetailPropsInLeaves(info, nLeaf, nRunLeaf, nFlags, nDetailLeafCount,
													   pDetailLeaves);
			nLeaf = nRunLeaf - 1;
			// An order past the last leaf has no leaf number; the -1 also turns the detail drawing
			// off for the run.
			const int nLeafNumber = nRunLeaf < info.m_nLeafCount ? info.m_pLeaves[nRunLeaf] : -1;
			const bool bDetailInLeaf =
				nLeafNumber >= 0 && ClientLeafSystem().ShouldDrawDetailObjectsInLeaf(nLeafNumber, m_nWorldListCounter);
			// This leaf, the last one kept by the world drawing above, is drawn
			// round the run's renderables instead.
			if (bDetailInLeaf && nDetailLeafCount > 0)
				--nDetailLeafCount;
			DrawPendingDetailLeaves(nDetailLeafCount, pDetailLeaves);
			for (int i = nRunEnd; i >= nRunStart; --i)
			{
				IClientRenderable *pRenderable = pEntries[i].m_pRenderable;
				// The leaf's props are asked for before each renderable with its draw origin, and
				// once after the run without one, so that they interleave with the run.
				if (bDetailInLeaf)
					DetailObjectSystem().RenderTranslucentDetailObjectsInLeaf(
						CurrentViewOrigin(), CurrentViewForward(), nLeafNumber, &pRenderable->GetDrawOrigin());
				DrawTranslucentRenderable(pRenderable, pEntries[i].m_nTwoPass != 0);
			}
			if (bDetailInLeaf)
				DetailObjectSystem().RenderTranslucentDetailObjectsInLeaf(CurrentViewOrigin(), CurrentViewForward(),
																		  nLeafNumber, nullptr);
			nRunEnd = nRunStart - 1;
		}
	}
	// Covers the leaves left after the last run, or the whole list when no renderable was drawn.
	DrawTranslucentWorldAndDetailPropsInLeaves(info, nLeaf, 0, nFlags, nDetailLeafCount, pDetailLeaves);
	DrawPendingDetailLeaves(nDetailLeafCount, pDetailLeaves);
	g_pRenderView->SetBlend(1.0f);
}

void CViewRender::DrawTranslucentRenderablesNoWorld(CRenderList &renderList, bool bInSkybox)
{
	PROFILE_SCOPE("CViewRender::DrawTranslucentRenderablesNoWorld");
	if (!g_pRenderView)
		return;
	if (ShouldDrawEntities() && r_drawtranslucentrenderables.GetBool())
	{
		DrawSingletons(bInSkybox);
		const RenderListEntry_t *pEntries = renderList.m_Groups[RENDER_GROUP_TRANSLUCENT_ENTITY];
		// No leaves are consulted here: the list's own order, last to first, is all that sorts the
		// renderables.
		for (int i = renderList.m_nGroupCounts[RENDER_GROUP_TRANSLUCENT_ENTITY] - 1; i >= 0; --i)
			DrawTranslucentRenderable(pEntries[i].m_pRenderable, pEntries[i].m_nTwoPass != 0);
	}
	g_pRenderView->SetBlend(1.0f);
}
