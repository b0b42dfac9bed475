/*
 * Draws a scene from one view and keeps the lists it needs. ViewDrawScene sets the current view,
 * visibility and base flags, leaves the world to the water code, then runs the overlays and
 * effects. DrawSceneSection draws a single pass, limited by its flags to one side of the water,
 * while DrawWorldAndEntities draws everything in one go. Both build a world list, sort its leaves
 * into a render list, and draw the world, the opaque and then the translucent things. The world
 * list and render list are made on first use and held until ReleaseSceneLists.
 */
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/precipitation/c_clientprecipitation.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/view/glowoverlay.h"
#include "cl_dll/view/pixelvisibility.h"
#include "cl_dll/view/viewdrawflags.h"
#include "cl_dll/view/viewfog.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "ostrum0/vprof.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// A point closer to the eye plane than this is behind the viewer.
constexpr float SCENE_BEHIND_W = 0.001f;
constexpr float SCENE_BEHIND_SCALE = 100000.0f;
// Hardware from this support level copies the frame for the scene's passes.
constexpr int SCENE_FRAME_COPY_SUPPORT_LEVEL = 80;
// Room for a texture name of 127 characters and the closing zero; snprintf cuts a longer one.
constexpr size_t SCENE_TARGET_NAME_SIZE = 128;

// The pass's copy of the world list, in storage kept from pass to pass.
struct SceneFilteredList_t
{
	std::vector<int> m_Leaves;
	std::vector<int> m_WaterIds;
	std::vector<int> m_OriginalIndices;
};
// One store shared by all passes: a filtered list points into it and holds good only until
// FilterSceneWorldList next fills it.
SceneFilteredList_t g_SceneFilteredList;
// The world list's leaves as the leaf system takes them.
std::vector<unsigned short> g_SceneShortLeaves;

// The render view that made the view renderer's world list, and the lists
// of render views the client was given before.
// World lists made by render views the client no longer uses (tests swap
// them): kept, not destroyed, for their view may be gone; the store itself
// outlives every static destructor.
std::vector<IQWorldList *> &LeftWorldLists()
{
	static auto *s_pLists = new std::vector<IQWorldList *>;
	return *s_pLists;
}

int SceneClearFlagsOf(const ViewSetup &view)
{
	return (view.m_bClearColor ? VIEW_CLEAR_COLOR : 0) | (view.m_bClearDepth ? VIEW_CLEAR_DEPTH : 0);
}

IQMatRenderContext *SceneRenderContext()
{
	return g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
}

// The entries of the list on the pass's side of the water, each with its
// place in the full list.
ClientWorldListInfo_t FilterSceneWorldList(const ClientWorldListInfo_t &info, int nFlags)
{
	const bool bUnder = (nFlags & VDF_UNDERWATER) != 0;
	const bool bAbove = (nFlags & VDF_ABOVEWATER) != 0;
	// Both sides wanted means nothing to leave out, so the caller's own list is returned, pointing
	// at the caller's arrays.
	if (bUnder && bAbove)
		return info;
	SceneFilteredList_t &list = g_SceneFilteredList;
	list.m_Leaves.clear();
	list.m_WaterIds.clear();
	list.m_OriginalIndices.clear();
	// With neither side asked for, the loop does not run and the result is an empty list.
	for (int i = 0; (bUnder || bAbove) && i < info.m_nLeafCount; ++i)
	{
		const bool bInWater = info.m_pWaterIds[i] != -1;
		// A water id of -1 marks a leaf outside water. For ids -1, 2, -1 an underwater pass keeps
		// only entry 1, and an above-water pass keeps entries 0 and 2.
		if (bInWater != bUnder)
			continue;
		list.m_Leaves.push_back(info.m_pLeaves[i]);
		list.m_WaterIds.push_back(info.m_pWaterIds[i]);
		// If the list was itself filtered, its stored place is passed on, so the index still
		// refers to the first, full list.
		list.m_OriginalIndices.push_back(info.m_pOriginalIndices ? info.m_pOriginalIndices[i] : i);
	}
	ClientWorldListInfo_t filtered;
	filtered.m_nLeafCount = static_cast<int>(list.m_Leaves.size());
	filtered.m_pLeaves = list.m_Leaves.data();
	filtered.m_pWaterIds = list.m_WaterIds.data();
	filtered.m_pOriginalIndices = list.m_OriginalIndices.data();
	return filtered;
}

// Clipping needs both the pass's flag and mat_clipz. The names turn round: clipping what is below
// means keeping what is above.
HeightClipMode_t SceneHeightClipModeOf(int nFlags)
{
	if (!(nFlags & VDF_CLIP_Z) || !mat_clipz.GetBool())
		return HEIGHT_CLIP_NONE;
	return (nFlags & VDF_CLIP_BELOW) ? HEIGHT_CLIP_KEEP_ABOVE : HEIGHT_CLIP_KEEP_BELOW;
}

// The main view's world-to-screen matrix: x and y over w, w the distance in
// front of the eye, the horizontal field of view across x in -1 .. 1.
Matrix4x4 SceneWorldToScreenMatrix()
{
	const ViewSetup &view = ViewRender().GetViewSetup();
	const Matrix4x4 &worldToView = MainWorldToViewMatrix();
	// For a field of view of 90 the half-width is tan 45 = 1, so x is left unscaled; a narrower
	// angle scales it up.
	const float flHalfWidth = std::tan(view.fov * 0.5f * (3.14159265358979f / 180.0f));
	const float flAspect = view.height > 0 ? static_cast<float>(view.width) / static_cast<float>(view.height) : 1.0f;
	const float flScaleX = flHalfWidth > 0.0f ? 1.0f / flHalfWidth : 1.0f;
	Matrix4x4 worldToScreen = worldToView;
	for (int i = 0; i < 4; ++i)
	{
		worldToScreen[0][i] = worldToView[0][i] * flScaleX;
		// The vertical extent is smaller by the aspect. At 16:9 and 90 degrees the top edge lies
		// at 0.5625 of the distance, and times 1.778 that comes to 1.
		worldToScreen[1][i] = worldToView[1][i] * flScaleX * flAspect;
		// View space looks down its negative z axis, so the sign is turned to make w positive in
		// front of the eye.
		worldToScreen[3][i] = -worldToView[2][i];
	}
	return worldToScreen;
}

bool SceneCopiesFrame()
{
	return g_pMaterialSystemHardwareConfig &&
		   g_pMaterialSystemHardwareConfig->GetDXSupportLevel() >= SCENE_FRAME_COPY_SUPPORT_LEVEL;
}
} // namespace

// Opens access to the current view; ViewDrawScene and DrawIntroScene close it again when they
// finish.
void CViewRender::SetupCurrentView(const Vector &origin, const QAngle &angles, int nViewId)
{
	SetCurrentView(origin, angles, nViewId);
	AllowCurrentViewAccess(true);
}

void CViewRender::SetupVis(const ViewSetup &view)
{
	PROFILE_SCOPE("CViewRender::SetupVis");
	if (!g_pRenderView)
		return;
	// Origins set on the view renderer replace the view's own eye point and are not added to it.
	if (m_nNumVisOrigins > 0)
		g_pRenderView->ComputeVisibility(m_bForceNoVis, m_nNumVisOrigins, m_rgVisOrigins);
	else
		g_pRenderView->ComputeVisibility(m_bForceNoVis, 1, &view.origin);
}

// The order matters: the current view is set before the game systems' pre-render step and
// visibility, and these come before anything is drawn. Fog is switched off before the overlays and
// effects that follow the world.
void CViewRender::ViewDrawScene(bool bDrawSkybox, const ViewSetup &view, int nViewId, int nBaseDrawFlags)
{
	PROFILE_SCOPE("CViewRender::ViewDrawScene");
	// DrawSceneSection adds these flags to the ones of each of its passes, so they hold for the
	// whole scene.
	m_nBaseDrawFlags = nBaseDrawFlags;
	m_nCurrentDrawFlags = 0;
	SetupCurrentView(view.origin, view.angles, nViewId);
	GameSystems_PreRender();
	SetupVis(view);
	g_ParticleMgr.IncrementFrameCode();

	ViewDrawSceneByWater(bDrawSkybox && r_skybox.GetBool(), view);

	{
		PROFILE_SCOPE("CViewRander::DisableFog()");
		DisableFog();
	}
	CGlowOverlay::DrawOverlays();
	PixelVisibility_EndView();
	CClient_Precipitation::DrawAll();
	PerformScreenSpaceEffects();
	{
		PROFILE_SCOPE("CViewRender::Draw3DDebuggingInfo");
		g_pEffectsList->DrawEffects(g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f);
		SetEffectsFrameFlag(false);
	}
	m_nCurrentDrawFlags = 0;
	AllowCurrentViewAccess(false);
}

void CViewRender::ComputeTranslucentLeaves(const ClientWorldListInfo_t &info)
{
	// Raised even when no entities are drawn, so each list prepared has a number of its own to
	// hand to the leaf system.
	++m_nRenderListCounter;
	if (!ShouldDrawEntities())
		return;
	g_SceneShortLeaves.resize(static_cast<size_t>(info.m_nLeafCount));
	// The leaf system takes 16-bit leaf numbers, so a leaf index must stay below 65536 to survive
	// the narrowing.
	for (int i = 0; i < info.m_nLeafCount; ++i)
		g_SceneShortLeaves[static_cast<size_t>(i)] = static_cast<unsigned short>(info.m_pLeaves[i]);
	ClientLeafSystem().ComputeTranslucentRenderLeaf(info.m_nLeafCount, g_SceneShortLeaves.data(),
												   m_nRenderListCounter);
}

// Draws the view without splitting it at the water: both water sides are in the flags, so a single
// pass covers all leaves. DrawIntroScene uses it for its two views.
void CViewRender::DrawWorldAndEntities(bool bDrawSkybox, const ViewSetup &view)
{
	PROFILE_SCOPE("CViewRender::DrawWorldAndEntities");
	EnableWorldFog();
	if (g_pRenderView)
		g_pRenderView->SetupView3D(view, SceneClearFlagsOf(view), m_Frustum);
	ClientWorldListInfo_t info;
	CRenderList &renderList = SceneRenderList();
	BuildWorldRenderLists(&view, info, true, ShouldDrawEntities(), -1);
	ComputeTranslucentLeaves(info);
	SetupRenderList(&view, info, renderList);
	m_nCurrentDrawFlags = m_nBaseDrawFlags;
	const int nWorldFlags = VDF_WATER | VDF_ABOVEWATER | VDF_UNDERWATER;
	const int nPassFlags = (bDrawSkybox && r_skybox.GetBool()) ? (nWorldFlags | VDF_SKYBOX) : nWorldFlags;
	DrawWorld(info, renderList, nPassFlags, 0.0f);
	DrawOpaqueRenderables(renderList);
	DrawTranslucentRenderables(info, renderList, nPassFlags, false);
	m_nCurrentDrawFlags = 0;
	g_ParticleMgr.DrawLateEffects();
}

// Draws one pass of a scene. What it changes on the way (view id, draw flags, frame copy texture
// and height clipping) is put back at the end, so passes can follow one another. The caller owns
// info and renderList and may carry info from pass to pass.
void CViewRender::DrawSceneSection(const ViewSetup &view, ClientWorldListInfo_t &info, CRenderList &renderList,
								   float flWaterHeight, int nFlags, int nViewId, float flWaterZAdjust,
								   int nForcedViewLeaf)
{
	const int nSavedViewId = CurrentViewId();
	SetCurrentViewId(nViewId);

	ViewSetup passView = view;
	// Only a pass that clears something sets up its target and 3D view. One that clears nothing
	// draws on with the setup already in force.
	if (nFlags & (VDF_CLEAR_COLOR | VDF_CLEAR_DEPTH))
	{
		passView.m_bClearColor = (nFlags & VDF_CLEAR_COLOR) != 0;
		passView.m_bClearDepth = (nFlags & VDF_CLEAR_DEPTH) != 0;
		SetupPassTarget(passView, flWaterHeight, nFlags);
		if (g_pRenderView)
			g_pRenderView->SetupView3D(passView, SceneClearFlagsOf(passView), m_Frustum);
	}
	// Without this flag the pass uses the world list as the caller handed it in, so an earlier
	// pass must have filled it.
	if (nFlags & VDF_BUILD_WORLD_LISTS)
		BuildWorldRenderLists(&passView, info, (nFlags & VDF_CLEAR_DEPTH) != 0, (nFlags & VDF_ENTITIES) != 0,
							  nForcedViewLeaf);

	IQMatRenderContext *pRenderContext = SceneRenderContext();
	if (pRenderContext)
		pRenderContext->SetHeightClipMode(SceneHeightClipModeOf(nFlags));
	// A pass that keeps the depth buffer draws on top of an earlier one, so the sky is dropped
	// even if the caller asked for it.
	if (!(nFlags & VDF_CLEAR_DEPTH))
		nFlags &= ~VDF_SKYBOX;
	// The base flags reach only the drawing calls. The tests below on the water side and on
	// entities still use the pass's own flags.
	m_nCurrentDrawFlags = nFlags | m_nBaseDrawFlags;

	char szSavedFrameCopy[SCENE_TARGET_NAME_SIZE] = "";
	// The name is copied out before the texture is replaced, so that it can be set again at the
	// end of the pass.
	if (pRenderContext && pRenderContext->GetFrameBufferCopyTexture(0))
		std::snprintf(szSavedFrameCopy, sizeof(szSavedFrameCopy), "%s", pRenderContext->GetFrameBufferCopyTexture(0));
	if (pRenderContext && SceneCopiesFrame())
		pRenderContext->SetFrameBufferCopyTexture("_rt_PowerOfTwoFB", 0);

	DrawWorld(info, renderList, m_nCurrentDrawFlags, flWaterZAdjust);

	// The world above is drawn from the full list with the flags to guide it; the entities and
	// translucent surfaces get only the leaves on the pass's side of the water.
	const ClientWorldListInfo_t filtered = FilterSceneWorldList(info, nFlags);
	if (nFlags & VDF_ENTITIES)
	{
		ComputeTranslucentLeaves(filtered);
		SetupRenderList(&passView, filtered, renderList);
		DrawOpaqueRenderables(renderList);
		DrawTranslucentRenderables(filtered, renderList, m_nCurrentDrawFlags, false);
	}
	else
	{
		// Goes from the last leaf down to the first: 5 leaves give 4 to 0. An empty list gives a
		// start of -1, below the end.
		DrawTranslucentWorldInLeaves(filtered, filtered.m_nLeafCount - 1, 0, m_nCurrentDrawFlags);
	}

	// For the main view this is left to ViewDrawScene, which calls it after the glow overlays have
	// been drawn.
	if (nViewId != VIEW_ID_MAIN)
		PixelVisibility_EndView();
	if (pRenderContext)
	{
		pRenderContext->SetFrameBufferCopyTexture(szSavedFrameCopy, 0);
		pRenderContext->SetHeightClipMode(HEIGHT_CLIP_NONE);
	}
	m_nCurrentDrawFlags = m_nBaseDrawFlags;
	SetCurrentViewId(nSavedViewId);
}

// Projects a world point through the main view, whichever view is being drawn. Returns true when
// the point is behind the viewer; on false x and y lie in -1 to 1 if it is on the screen. The z
// given back is 0 in both cases.
bool CViewRender::WorldToNormalizedScreen(const Vector &point, Vector &screen)
{
	const Matrix4x4 worldToScreen = SceneWorldToScreenMatrix();
	const float x = worldToScreen[0][0] * point.x + worldToScreen[0][1] * point.y + worldToScreen[0][2] * point.z +
					worldToScreen[0][3];
	const float y = worldToScreen[1][0] * point.x + worldToScreen[1][1] * point.y + worldToScreen[1][2] * point.z +
					worldToScreen[1][3];
	const float w = worldToScreen[3][0] * point.x + worldToScreen[3][1] * point.y + worldToScreen[3][2] * point.z +
					worldToScreen[3][3];
	// Dividing by a w near zero or below it would blow up or mirror the point. Scaling instead
	// throws it far off the screen on its own side: x = 2 becomes 200000.
	if (w < SCENE_BEHIND_W)
	{
		screen = Vector(x * SCENE_BEHIND_SCALE, y * SCENE_BEHIND_SCALE, 0.0f);
		return true;
	}
	// With w = 100, a point at x = 50 lands at 0.5, halfway from the centre to the right edge.
	screen = Vector(x / w, y / w, 0.0f);
	return false;
}

// Makes the world list on first use and again whenever the render view has changed. Returns null
// when there is no render view.
IQWorldList *CViewRender::WorldList()
{
	if (m_pWorldList && m_pWorldListView == g_pRenderView)
		return m_pWorldList;
	// A list belongs to the render view that made it: one made by another is
	// left to that view.
	if (m_pWorldList)
		LeftWorldLists().push_back(m_pWorldList);
	// Recorded with the list, for only this render view may later destroy it.
	m_pWorldListView = g_pRenderView;
	m_pWorldList = g_pRenderView ? g_pRenderView->CreateWorldList() : nullptr;
	return m_pWorldList;
}

// Destroys the world list only through the render view that made it; otherwise the list is put
// aside with the left ones. All pointers end up null, so a second call does nothing and a later
// use makes new lists.
void CViewRender::ReleaseSceneLists()
{
	if (m_pWorldList && m_pWorldListView == g_pRenderView && g_pRenderView)
		g_pRenderView->DestroyWorldList(m_pWorldList);
	else if (m_pWorldList)
		LeftWorldLists().push_back(m_pWorldList);
	m_pWorldList = nullptr;
	m_pWorldListView = nullptr;
	delete m_pRenderList;
	m_pRenderList = nullptr;
}

// The list is made once and then reused by later passes, so a reference from here is valid only
// until ReleaseSceneLists deletes it.
CRenderList &CViewRender::SceneRenderList()
{
	if (!m_pRenderList)
		m_pRenderList = new CRenderList;
	return *m_pRenderList;
}
