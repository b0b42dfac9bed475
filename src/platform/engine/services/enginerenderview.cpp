// CEngineRenderView: the host's "QEngineRenderView011". It keeps the blend and
// colour modulation the client sets and records each view and what it is
// asked to draw into the host's draw lists (see the interface for when views
// open and close): the running level's faces leaf by leaf with the world's
// decals, its brush models (their materials' proxies bound with the entity
// drawn, their surfaces first offered to the client's brush-surface renderer
// when one is installed), the water's fog, the screen fade and the engine's
// 2-D layer; the frame's dynamic lights and projected shadows once in a view
// (the shadows after the world's opaque faces of a world list, or after all
// of the world DrawWorld draws).
// Every leaf is visible from everywhere: the level has no visibility data. The
// sky's faces draw nothing (the view's clear colour is the sky), and while the
// stub material system stands in for the client's 3-D part no face is drawn.
#include "engine/level/hostlevel.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/engineclient.h"
#include "engine/services/engineeffects.h"
#include "engine/services/enginemodel.h"
#include "engine/services/engineshadowmgr.h"
#include "engine/services/materialsystem.h"
#include "engine/services/matrender/matrendercontext.h"
#include "engine/services/renderview/drawnbrushsurface.h"
#include "engine/services/renderview/levelscene.h"
#include "engine/services/renderview/renderviewstate.h"
#include "engine/services/renderview/surfacelook.h"
#include "engine/services/renderview/viewgeometry.h"
#include "engine/services/renderview/waterview.h"
#include "engine/services/renderview/worlddrawing.h"
#include "engine/services/standincalls.h"
#include "interfaces/ibrushrenderer.h"
#include "interfaces/icliententity.h"
#include "interfaces/icliententitylist.h"
#include "interfaces/iclientnetworkable.h"
#include "interfaces/iclientrenderable.h"
#include "interfaces/iclientunknown.h"
#include "interfaces/imatsystemsurface.h"
#include "interfaces/iqenginerenderview.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace
{
constexpr const char *RENDER_VIEW_SERVICE = QENGINERENDERVIEW_INTERFACE_VERSION;
constexpr int AREA_BYTES = 32;
// Everything the world list drawing can draw.
constexpr int WORLD_DRAW_EVERYTHING =
	WORLD_DRAW_ABOVE_WATER | WORLD_DRAW_UNDER_WATER | WORLD_DRAW_WORLD | WORLD_DRAW_WATER | WORLD_DRAW_SKY;
// Rows of the positioned console lines on the 2-D layer.
constexpr int NOTIFY_LINE_HEIGHT = 16;
constexpr int NOTIFY_LINE_LEFT = 8;
constexpr const char *NOTIFY_LINE_FACE = "DejaVu Sans";

class CWorldList final : public IQWorldList
{
public:
	std::vector<int> m_Leaves;
	std::vector<int> m_WaterIds;
	bool m_bBuilt = false;
};

// The number of the newest finished frame of the draw lists (0 for none): a
// view opened before it changed was closed by the end of its frame.
int FinishedFrames()
{
	const DrawFrame_t *pNewest = CDrawListRecorder::Get().Newest();
	return pNewest ? pNewest->m_nFrame : 0;
}

// A view this service opened in the draw lists.
struct OpenedView_t
{
	int m_nId = -1;
	int m_nFinishedFrames = 0;
	// Numbers every view this service opens in the run, from 1.
	int m_nSerial = 0;
	DrawView_t m_View;
};

bool IsStillOpen(const OpenedView_t &opened)
{
	const DrawView_t *pCurrent = CDrawListRecorder::Get().CurrentView();
	return pCurrent && pCurrent->m_nId == opened.m_nId && FinishedFrames() == opened.m_nFinishedFrames;
}

// Opens the view, clearing to the render context's clear colour; fog and clip
// state set while no view was open apply to it.
OpenedView_t OpenRecordedView(const DrawView_t &view)
{
	static int s_nOpened = 0;
	OpenedView_t opened;
	opened.m_nFinishedFrames = FinishedFrames();
	opened.m_View = view;
	const float *pflClear = CMatRenderContext::Get().ClearColour();
	std::copy(pflClear, pflClear + 4, opened.m_View.m_flClearColour);
	opened.m_nId = CDrawListRecorder::Get().BeginView(opened.m_View);
	opened.m_nSerial = ++s_nOpened;
	CMatRenderContext::Get().FlushPendingState();
	return opened;
}

// The target a pushed or set-up view draws into: the one named, else the
// render context's current target ("" for the screen); with its size when it
// is a render target.
DrawView_t TargetedViewOf(const ViewSetup &view, int nClearFlags, bool b2D, const char *pszTarget)
{
	const CMatRenderContext &context = CMatRenderContext::Get();
	const char *pszDrawnInto = pszTarget && pszTarget[0] ? pszTarget : context.GetRenderTarget();
	DrawView_t record = DrawViewOf(view, nClearFlags, b2D, pszDrawnInto);
	if (!record.m_strTarget.empty() &&
		!context.FindRenderTarget(pszDrawnInto, record.m_nTargetWidth, record.m_nTargetHeight))
		record.m_nTargetWidth = record.m_nTargetHeight = 0;
	return record;
}

// Whether the view asks only for clears the open view made, nothing but fog
// and clip state having been drawn in that since: clearing again changes
// nothing.
bool ClearsAgainUntouched(const DrawView_t &open, const DrawView_t &again)
{
	const DrawView_t *pCurrent = CDrawListRecorder::Get().CurrentView();
	if (!pCurrent || (again.m_nClearFlags & ~open.m_nClearFlags) != 0)
		return false;
	return std::all_of(pCurrent->m_Items.begin(), pCurrent->m_Items.end(), [](const DrawItem_t &item) {
		return item.m_eKind == DRAW_ITEM_FOG || item.m_eKind == DRAW_ITEM_CLIP;
	});
}

// The water volume of a world list's entry, or none.
const WaterVolume_t *WaterVolumeOf(const CLevelScene &scene, int nWaterId)
{
	const std::vector<WaterVolume_t> &volumes = scene.WaterVolumes();
	return nWaterId >= 0 && nWaterId < static_cast<int>(volumes.size()) ? &volumes[static_cast<size_t>(nWaterId)]
																		 : nullptr;
}

// Leaves are cells of a grid, not cut along the water, so a leaf with water
// holds dry faces too: a face is under water when its box reaches into the
// water's, above water when some of it lies outside the water's box (a face
// crossing the surface is both).
bool IsBatchInWater(const WorldFaceBatch_t &batch, const WaterVolume_t &water)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		if (batch.m_vecMaxs[axis] < water.m_vecMins[axis] || batch.m_vecMins[axis] > water.m_vecMaxs[axis])
			return false;
	}
	return true;
}

bool IsBatchOutOfWater(const WorldFaceBatch_t &batch, const WaterVolume_t &water)
{
	constexpr float INSIDE_TOLERANCE = 0.1f;
	for (int axis = 0; axis < 3; ++axis)
	{
		if (batch.m_vecMins[axis] < water.m_vecMins[axis] - INSIDE_TOLERANCE ||
			batch.m_vecMaxs[axis] > water.m_vecMaxs[axis] + INSIDE_TOLERANCE)
			return true;
	}
	return false;
}

// Whether a batch's kind of face is among the flags' (above or under the
// leaf's water; both or neither of those: either). No world face is drawn
// while the stub material system stands in.
bool FlagsDrawBatch(const WorldFaceBatch_t &batch, const WaterVolume_t *pWater, int nFlags)
{
	// The sky draws nothing: the view's clear colour shows through.
	if (batch.m_bSky)
		return false;
	if (batch.m_bWater)
		return (nFlags & WORLD_DRAW_WATER) != 0;
	if (!(nFlags & WORLD_DRAW_WORLD))
		return false;
	const bool bAbove = (nFlags & WORLD_DRAW_ABOVE_WATER) != 0;
	const bool bUnder = (nFlags & WORLD_DRAW_UNDER_WATER) != 0;
	if (bAbove == bUnder)
		return true;
	if (!pWater)
		return bAbove;
	return bAbove ? IsBatchOutOfWater(batch, *pWater) : IsBatchInWater(batch, *pWater);
}

// Translucent faces (water among them) are drawn after the rest, leaf by leaf.
bool IsTranslucentBatch(const WorldFaceBatch_t &batch, const SurfaceLook_t &look)
{
	return !batch.m_bSky && look.m_bTranslucent;
}

void RecordItems(std::vector<DrawItem_t> &items)
{
	for (DrawItem_t &item : items)
		CDrawListRecorder::Get().Add(std::move(item));
	items.clear();
}

// The client entity of the index, from the client library the material
// proxies come from; null without one.
IClientEntity *ClientEntityOfIndex(int nEntityIndex)
{
	const InterfaceFactory clientFactory = MaterialSystem().ClientFactory();
	auto *pEntityList =
		clientFactory ? static_cast<IClientEntityList *>(clientFactory(VCLIENTENTITYLIST_INTERFACE_VERSION, nullptr))
					  : nullptr;
	return pEntityList && nEntityIndex >= 0 ? pEntityList->GetClientEntity(nEntityIndex) : nullptr;
}

int EntityOfRenderable(IClientRenderable &renderable)
{
	IClientUnknown *pUnknown = renderable.GetIClientUnknown();
	IClientNetworkable *pNetworkable = pUnknown ? pUnknown->GetClientNetworkable() : nullptr;
	return pNetworkable ? pNetworkable->entindex() : -1;
}

// A quad over the whole of a 2-D view of the screen, in pixels.
void AppendScreenQuad(int nWidth, int nHeight, const float flColour[4], std::vector<DrawVertex_t> &vertices)
{
	const float flCorners[4][2] = {{0.0f, 0.0f},
								   {static_cast<float>(nWidth), 0.0f},
								   {static_cast<float>(nWidth), static_cast<float>(nHeight)},
								   {0.0f, static_cast<float>(nHeight)}};
	for (int nCorner : {0, 1, 2, 0, 2, 3})
	{
		DrawVertex_t vertex;
		vertex.m_flPosition[0] = flCorners[nCorner][0];
		vertex.m_flPosition[1] = flCorners[nCorner][1];
		std::copy_n(flColour, 4, vertex.m_flColour);
		vertex.m_flTexCoord[0] = nCorner == 1 || nCorner == 2 ? 1.0f : 0.0f;
		vertex.m_flTexCoord[1] = nCorner >= 2 ? 1.0f : 0.0f;
		vertices.push_back(vertex);
	}
}

class CEngineRenderView final : public IQEngineRenderView
{
public:
	CEngineRenderView() { std::fill(std::begin(m_AreaBits), std::end(m_AreaBits), 0xFF); }

	void SetBlend(float flBlend) override { m_flBlend = flBlend; }
	float GetBlend() override { return m_flBlend; }
	void SetColorModulation(const float *pflColor) override
	{
		for (int i = 0; i < 3; ++i)
			m_flColor[i] = pflColor[i];
	}
	void GetColorModulation(float *pflColor) override
	{
		for (int i = 0; i < 3; ++i)
			pflColor[i] = m_flColor[i];
	}

	void SetMainView(const ViewSetup &view) override;
	void SetupView3D(const ViewSetup &view, int nClearFlags, ViewFrustum_t &frustum) override;
	void SetupView2D(const ViewSetup &view, int nClearFlags) override;
	void PushView3D(const ViewSetup &view, int nClearFlags, const char *pszTarget) override;
	void PushView2D(const ViewSetup &view, int nClearFlags, const char *pszTarget) override;
	void PopView() override;
	void BeginScene() override;
	void EndScene() override { m_bSceneLights = false; }
	void DrawSceneLights() override;

	// Every leaf is visible from everywhere: there is nothing to compute.
	void ComputeVisibility(bool, int, const Vector *) override {}
	bool AreAnyLeavesVisible(const int *pLeaves, int nCount) override;
	void GetAreaBits(unsigned char *pBits, int nBytes) override;
	void SetAreaBits(const unsigned char *pBits, int nBytes) override;
	bool IsSkyVisibleFrom(const Vector &) override
	{
		const CLevelScene *pScene = RunningLevelScene();
		return pScene && pScene->HasSky();
	}

	IQWorldList *CreateWorldList() override { return new CWorldList; }
	void DestroyWorldList(IQWorldList *pList) override { delete static_cast<CWorldList *>(pList); }
	void BuildWorldList(IQWorldList *pList, WorldListLeaves_t &leaves, bool bUpdate, int nForcedViewLeaf) override;
	void DrawWorldList(IQWorldList *pList, int nFlags, float flWaterZAdjust) override;
	bool LeafHasTranslucentSurfaces(IQWorldList *pList, int nIndex, int nFlags) override;
	void DrawTranslucentLeafSurfaces(IQWorldList *pList, int nIndex, int nFlags) override;
	void DrawWorld(const Vector &origin, const QAngle &angles) override;
	void DrawBrushModel(int nEntityIndex, int nModelIndex, const Vector &origin, const QAngle &angles,
						int nFlags) override;
	void DrawBrushModelShadow(IClientRenderable *pRenderable) override;
	void InstallBrushSurfaceRenderer(IBrushRenderer *pRenderer) override { m_pBrushRenderer = pRenderer; }

	void GetWaterViewInfo(const Vector &point, WaterViewInfo_t &info) override;
	void SelectFogVolume(int nFogVolume, bool bHeightFog) override;
	bool DoesBoxTouchWaterVolume(const Vector &mins, const Vector &maxs, int nFogVolume) override;

	void DrawScreenFade(IQMaterial *pMaterial, const unsigned char *pColour, bool bModulate) override;
	void Paint2D() override;

private:
	// The view set up last, closed first when it is still open.
	void OpenSetupView(const DrawView_t &view);
	void CloseSetupView();
	// The open set-up view when it is a 2-D view over the screen, else a new one.
	void EnsureScreenView2D();
	// The dynamic lights the world is lit by now: within a scene, those alive
	// at its start; otherwise those alive now (lights of models only left out).
	std::vector<SceneLight_t> DynamicLights() const;
	// The surfaces of the model the installed renderer draws itself: each is
	// offered once, with its first face, and listed when it answers false.
	std::vector<std::string> SurfacesLeftToRenderer(CLevelScene &scene, const CModelFaces &faces, int nEntityIndex,
													IClientEntity *pEntity, const Vector &origin, const QAngle &angles);
	// Prints what the client drew of an entity's surface in the engine's place
	// (each item's material and bounds) when it differs from the last print:
	//   brush_surface: entity E surface "S" drawn by the client: N items: "M" texture "T" (X Y Z X Y Z) ...
	void ListClientSurfaceDrawing(int nEntityIndex, const char *pszSurface, std::span<const DrawItem_t> items);
	static const CWorldList *ListOf(IQWorldList *pList) { return static_cast<const CWorldList *>(pList); }
	// Records the leaf's world faces that the flags draw, its translucent ones
	// or its others.
	void DrawLeaf(CLevelScene &scene, int nLeaf, int nWaterId, int nFlags, bool bTranslucent, float flWaterZAdjust,
				  const std::vector<SceneLight_t> &dynamicLights);
	// The list's opaque world faces the flags draw, and the world's decals
	// once in a view that draws the world.
	void DrawWorldLeaves(IQWorldList *pList, int nFlags, float flWaterZAdjust);
	// The projected shadows, once in a view.
	void RecordShadowsOnce();
	// The running level's static props, each at its place.
	void RecordStaticProps();

	// Whether an effect the whole view shares is recorded now: once in each
	// view this service opened (nRecordedIn: the serial of the view it was
	// recorded in last), and always in a view of others.
	bool FirstInOpenView(int &nRecordedIn) const;

	float m_flBlend = 1.0f;
	float m_flColor[3] = {1.0f, 1.0f, 1.0f};
	int m_nLightsRecordedIn = 0;
	int m_nShadowsRecordedIn = 0;
	int m_nWorldDecalsRecordedIn = 0;
	int m_nStaticPropsRecordedIn = 0;
	bool m_bSetupOpen = false;
	OpenedView_t m_SetupView;
	std::vector<OpenedView_t> m_PushedViews;
	unsigned char m_AreaBits[AREA_BYTES];
	bool m_bSceneLights = false;
	std::vector<SceneLight_t> m_SceneLights;
	std::vector<DrawItem_t> m_Items;
	IBrushRenderer *m_pBrushRenderer = nullptr;
	// The last listing printed for each entity's surface.
	std::map<std::pair<int, std::string>, std::string> m_ClientSurfaceListings;
};

void CEngineRenderView::OpenSetupView(const DrawView_t &view)
{
	CloseSetupView();
	m_SetupView = OpenRecordedView(view);
	m_bSetupOpen = true;
}

void CEngineRenderView::CloseSetupView()
{
	while (!m_PushedViews.empty())
		PopView();
	if (m_bSetupOpen && IsStillOpen(m_SetupView))
		CDrawListRecorder::Get().EndView();
	m_bSetupOpen = false;
}

void CEngineRenderView::SetMainView(const ViewSetup &view)
{
	StandInCalls().RecordNumbers(RENDER_VIEW_SERVICE, "SetMainView",
								 "origin (%.2f %.2f %.2f) angles (%.2f %.2f %.2f) fov %.2f viewmodel fov %.2f",
								 view.origin.x, view.origin.y, view.origin.z, view.angles.x, view.angles.y,
								 view.angles.z, view.fov, view.fovViewmodel);
	if (RenderViewState().m_bLogMainViews)
		Msg("main_view origin (%.2f %.2f %.2f) angles (%.2f %.2f %.2f) fov %.2f\n", view.origin.x, view.origin.y,
			view.origin.z, view.angles.x, view.angles.y, view.angles.z, view.fov);
	ViewSetup screen = view;
	screen.x = screen.y = 0;
	EngineClient().GetScreenSize(screen.width, screen.height);
	const DrawView_t record = DrawViewOf(screen, VIEW_CLEAR_COLOR | VIEW_CLEAR_DEPTH, false, "");
	OpenSetupView(record);
	RenderViewState().SetMainView(record);
}

void CEngineRenderView::SetupView3D(const ViewSetup &view, int nClearFlags, ViewFrustum_t &frustum)
{
	const DrawView_t record = TargetedViewOf(view, nClearFlags, false, nullptr);
	const bool bSame = m_bSetupOpen && m_PushedViews.empty() && IsStillOpen(m_SetupView) &&
					   IsSameView(record, m_SetupView.m_View);
	if (!bSame || (nClearFlags != 0 && !ClearsAgainUntouched(m_SetupView.m_View, record)))
		OpenSetupView(record);
	RenderViewState().SetDrawnView(record);
	frustum = FrustumOfView(record);
}

void CEngineRenderView::SetupView2D(const ViewSetup &view, int nClearFlags)
{
	const DrawView_t record = DrawViewOf(view, nClearFlags, true, "");
	const bool bSame = m_bSetupOpen && m_PushedViews.empty() && IsStillOpen(m_SetupView) &&
					   IsSameView(record, m_SetupView.m_View);
	if (!bSame || nClearFlags != 0)
		OpenSetupView(record);
}

void CEngineRenderView::EnsureScreenView2D()
{
	ViewSetup screen;
	EngineClient().GetScreenSize(screen.width, screen.height);
	SetupView2D(screen, 0);
}

void CEngineRenderView::PushView3D(const ViewSetup &view, int nClearFlags, const char *pszTarget)
{
	const DrawView_t record = TargetedViewOf(view, nClearFlags, false, pszTarget);
	m_PushedViews.push_back(OpenRecordedView(record));
	RenderViewState().SetDrawnView(record);
}

void CEngineRenderView::PushView2D(const ViewSetup &view, int nClearFlags, const char *pszTarget)
{
	m_PushedViews.push_back(OpenRecordedView(TargetedViewOf(view, nClearFlags, true, pszTarget)));
}

void CEngineRenderView::PopView()
{
	if (m_PushedViews.empty())
		return;
	if (IsStillOpen(m_PushedViews.back()))
		CDrawListRecorder::Get().EndView();
	m_PushedViews.pop_back();
	const OpenedView_t *pUnder = !m_PushedViews.empty() ? &m_PushedViews.back()
								 : m_bSetupOpen			  ? &m_SetupView
														  : nullptr;
	if (pUnder && !pUnder->m_View.m_b2D)
		RenderViewState().SetDrawnView(pUnder->m_View);
}

bool CEngineRenderView::FirstInOpenView(int &nRecordedIn) const
{
	const OpenedView_t *pOpen = !m_PushedViews.empty() ? &m_PushedViews.back() : m_bSetupOpen ? &m_SetupView : nullptr;
	if (!pOpen || !IsStillOpen(*pOpen))
		return true;
	if (pOpen->m_nSerial == nRecordedIn)
		return false;
	nRecordedIn = pOpen->m_nSerial;
	return true;
}

void CEngineRenderView::DrawSceneLights()
{
	if (FirstInOpenView(m_nLightsRecordedIn))
		EngineEffects().RecordDynamicLights();
}

void CEngineRenderView::BeginScene()
{
	// Read afresh, not from the scene before.
	m_bSceneLights = false;
	m_SceneLights = DynamicLights();
	m_bSceneLights = true;
}

std::vector<SceneLight_t> CEngineRenderView::DynamicLights() const
{
	if (m_bSceneLights)
		return m_SceneLights;
	std::vector<SceneLight_t> lights;
	for (const DynamicLight_t &light : EngineEffects().LiveDynamicLights(EngineClient().Time()))
	{
		if (!(light.m_nFlags & DYNAMIC_LIGHT_MODELS_ONLY))
			lights.push_back(SceneLightOf(light));
	}
	return lights;
}

bool CEngineRenderView::AreAnyLeavesVisible(const int *pLeaves, int nCount)
{
	const CLevelScene *pScene = RunningLevelScene();
	if (!pScene || !pLeaves)
		return false;
	return std::any_of(pLeaves, pLeaves + std::max(nCount, 0),
					   [&](int nLeaf) { return pScene->Grid().IsLeaf(nLeaf); });
}

void CEngineRenderView::GetAreaBits(unsigned char *pBits, int nBytes)
{
	if (pBits && nBytes > 0)
		std::copy_n(m_AreaBits, std::min(nBytes, AREA_BYTES), pBits);
}

void CEngineRenderView::SetAreaBits(const unsigned char *pBits, int nBytes)
{
	std::fill(std::begin(m_AreaBits), std::end(m_AreaBits), 0);
	if (pBits && nBytes > 0)
		std::copy_n(pBits, std::min(nBytes, AREA_BYTES), m_AreaBits);
}

void CEngineRenderView::BuildWorldList(IQWorldList *pList, WorldListLeaves_t &leaves, bool bUpdate,
									   int nForcedViewLeaf)
{
	leaves = WorldListLeaves_t();
	CWorldList *pWorldList = static_cast<CWorldList *>(pList);
	if (!pWorldList)
		return;
	const CLevelScene *pScene = RunningLevelScene();
	if (bUpdate || !pWorldList->m_bBuilt)
	{
		pWorldList->m_Leaves.clear();
		pWorldList->m_WaterIds.clear();
		pWorldList->m_bBuilt = true;
		// Every leaf lies in area 0.
		const bool bAreaSeen = (m_AreaBits[CLeafGrid::LEAF_AREA / 8] >> (CLeafGrid::LEAF_AREA % 8)) & 1;
		if (pScene && bAreaSeen)
		{
			const CLeafGrid &grid = pScene->Grid();
			const int nFirst = grid.IsLeaf(nForcedViewLeaf) ? nForcedViewLeaf : 0;
			const int nEnd = grid.IsLeaf(nForcedViewLeaf) ? nForcedViewLeaf + 1 : grid.LeafCount();
			for (int nLeaf = nFirst; nLeaf < nEnd; ++nLeaf)
			{
				pWorldList->m_Leaves.push_back(nLeaf);
				pWorldList->m_WaterIds.push_back(pScene->LeafWaterVolume(nLeaf));
			}
		}
	}
	leaves.m_nLeafCount = static_cast<int>(pWorldList->m_Leaves.size());
	leaves.m_pLeaves = pWorldList->m_Leaves.data();
	leaves.m_pWaterIds = pWorldList->m_WaterIds.data();
}

void CEngineRenderView::DrawLeaf(CLevelScene &scene, int nLeaf, int nWaterId, int nFlags, bool bTranslucent,
								 float flWaterZAdjust, const std::vector<SceneLight_t> &dynamicLights)
{
	if (IsMaterialStubStandingIn())
		return;
	const WaterVolume_t *pWater = WaterVolumeOf(scene, nWaterId);
	for (const WorldFaceBatch_t &batch : scene.LeafBatches(nLeaf))
	{
		if (!FlagsDrawBatch(batch, pWater, nFlags))
			continue;
		const SurfaceLook_t &look = scene.Look(batch.m_pszSurface);
		if (IsTranslucentBatch(batch, look) == bTranslucent)
			AppendWorldBatchItems(batch, look, dynamicLights, flWaterZAdjust, m_Items);
	}
	RecordItems(m_Items);
}

void CEngineRenderView::DrawWorldList(IQWorldList *pList, int nFlags, float flWaterZAdjust)
{
	DrawWorldLeaves(pList, nFlags, flWaterZAdjust);
	// Shadows lie on the world's opaque faces, under what is drawn after them.
	if ((nFlags & WORLD_DRAW_WORLD) && RunningLevelScene() && ListOf(pList))
		RecordShadowsOnce();
}

void CEngineRenderView::RecordStaticProps()
{
	const CLevel *pLevel = HostLevel().Level();
	if (!pLevel)
		return;
	CModelRegistry &models = HostLevel().Models();
	for (const StaticProp_t &prop : pLevel->StaticProps())
		EngineModel().DrawStaticProp(models.FindIndex(prop.m_ModelName.c_str()), prop.m_vecOrigin, prop.m_angRotation);
}

void CEngineRenderView::RecordShadowsOnce()
{
	if (FirstInOpenView(m_nShadowsRecordedIn))
		EngineShadowMgr().RecordShadows();
}

void CEngineRenderView::DrawWorldLeaves(IQWorldList *pList, int nFlags, float flWaterZAdjust)
{
	CLevelScene *pScene = RunningLevelScene();
	const CWorldList *pWorldList = ListOf(pList);
	if (!pScene || !pWorldList)
		return;
	const std::vector<SceneLight_t> dynamicLights = DynamicLights();
	for (size_t i = 0; i < pWorldList->m_Leaves.size(); ++i)
		DrawLeaf(*pScene, pWorldList->m_Leaves[i], pWorldList->m_WaterIds[i], nFlags, false, flWaterZAdjust,
				 dynamicLights);
	// The world's decals lie on its faces: once in a view that draws them. The
	// world is entity 0, placed at the origin.
	if ((nFlags & WORLD_DRAW_WORLD) && FirstInOpenView(m_nWorldDecalsRecordedIn))
		EngineEffects().RecordDecals(0, Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f));
	// The level's static props stand in the world: drawn with it, once in a view.
	if ((nFlags & WORLD_DRAW_WORLD) && FirstInOpenView(m_nStaticPropsRecordedIn))
		RecordStaticProps();
}

bool CEngineRenderView::LeafHasTranslucentSurfaces(IQWorldList *pList, int nIndex, int nFlags)
{
	CLevelScene *pScene = RunningLevelScene();
	const CWorldList *pWorldList = ListOf(pList);
	if (!pScene || !pWorldList || nIndex < 0 || nIndex >= static_cast<int>(pWorldList->m_Leaves.size()))
		return false;
	const int nWaterId = pWorldList->m_WaterIds[static_cast<size_t>(nIndex)];
	const std::span<const WorldFaceBatch_t> batches =
		pScene->LeafBatches(pWorldList->m_Leaves[static_cast<size_t>(nIndex)]);
	return std::any_of(batches.begin(), batches.end(), [&](const WorldFaceBatch_t &batch) {
		return FlagsDrawBatch(batch, WaterVolumeOf(*pScene, nWaterId), nFlags | WORLD_DRAW_WORLD) &&
			   IsTranslucentBatch(batch, pScene->Look(batch.m_pszSurface));
	});
}

void CEngineRenderView::DrawTranslucentLeafSurfaces(IQWorldList *pList, int nIndex, int nFlags)
{
	CLevelScene *pScene = RunningLevelScene();
	const CWorldList *pWorldList = ListOf(pList);
	if (!pScene || !pWorldList || nIndex < 0 || nIndex >= static_cast<int>(pWorldList->m_Leaves.size()))
		return;
	DrawLeaf(*pScene, pWorldList->m_Leaves[static_cast<size_t>(nIndex)],
			 pWorldList->m_WaterIds[static_cast<size_t>(nIndex)], nFlags | WORLD_DRAW_WORLD, true, 0.0f,
			 DynamicLights());
}

void CEngineRenderView::DrawWorld(const Vector &, const QAngle &)
{
	StandInCalls().Record(RENDER_VIEW_SERVICE, "DrawWorld");
	CWorldList list;
	WorldListLeaves_t leaves;
	BuildWorldList(&list, leaves, true, -1);
	DrawWorldLeaves(&list, WORLD_DRAW_EVERYTHING, 0.0f);
	// Translucent faces from the last leaf to the first.
	for (int i = leaves.m_nLeafCount - 1; i >= 0; --i)
	{
		if (LeafHasTranslucentSurfaces(&list, i, WORLD_DRAW_EVERYTHING))
			DrawTranslucentLeafSurfaces(&list, i, WORLD_DRAW_EVERYTHING);
	}
	RecordShadowsOnce();
}

void CEngineRenderView::DrawBrushModel(int nEntityIndex, int nModelIndex, const Vector &origin,
									   const QAngle &angles, int nFlags)
{
	StandInCalls().RecordNumbers(RENDER_VIEW_SERVICE, "DrawBrushModel", "entity %d model %d flags %d", nEntityIndex,
								 nModelIndex, nFlags);
	CLevelScene *pScene = RunningLevelScene();
	const modeldata_t *pModel = HostLevel().Models().Get(nModelIndex);
	if (!pScene || !pModel || !pModel->m_pBrushes || IsMaterialStubStandingIn())
		return;
	BrushModelDraw_t draw;
	draw.m_nEntity = nEntityIndex;
	draw.m_nModel = nModelIndex;
	draw.m_vecOrigin = origin;
	draw.m_angAngles = angles;
	draw.m_flBlend = std::clamp(m_flBlend, 0.0f, 1.0f);
	std::copy_n(m_flColor, 3, draw.m_flColourModulation);
	IClientEntity *pEntity = ClientEntityOfIndex(nEntityIndex);
	draw.m_pProxyData = pEntity ? pEntity->GetClientRenderable() : nullptr;
	const std::vector<SceneLight_t> dynamicLights = DynamicLights();
	if (dynamicLights.empty())
		AppendBrushModelItems(*pScene, pScene->FacesOf(*pModel->m_pBrushes), draw, pScene->Lights(), true, m_Items);
	else
	{
		std::vector<SceneLight_t> lights = pScene->Lights();
		lights.insert(lights.end(), dynamicLights.begin(), dynamicLights.end());
		AppendBrushModelItems(*pScene, pScene->FacesOf(*pModel->m_pBrushes), draw, lights, false, m_Items);
	}
	std::vector<std::string> taken;
	if (m_pBrushRenderer)
	{
		taken = SurfacesLeftToRenderer(*pScene, pScene->FacesOf(*pModel->m_pBrushes), nEntityIndex, pEntity, origin,
									   angles);
		std::erase_if(m_Items, [&](const DrawItem_t &item) {
			return std::find(taken.begin(), taken.end(), item.m_strMaterial) != taken.end();
		});
	}
	if (nFlags & BRUSH_MODEL_DRAW_SORTED)
	{
		for (DrawItem_t &item : m_Items)
			item.m_strText = item.m_strText.empty() ? "sorted" : "sorted " + item.m_strText;
	}
	RecordItems(m_Items);
	// Decals are drawn with the surfaces they mark: a model whose surfaces the
	// client draws itself shows none of the engine's.
	if (taken.empty())
		EngineEffects().RecordDecals(nEntityIndex, origin, angles);
}

std::vector<std::string> CEngineRenderView::SurfacesLeftToRenderer(CLevelScene &scene, const CModelFaces &faces,
																   int nEntityIndex, IClientEntity *pEntity,
																   const Vector &origin, const QAngle &angles)
{
	std::vector<const char *> offered;
	std::vector<std::string> taken;
	for (const DrawnFace_t &face : faces.Faces())
	{
		if (std::find(offered.begin(), offered.end(), face.m_pszSurface) != offered.end())
			continue;
		offered.push_back(face.m_pszSurface);
		CDrawnBrushSurface surface(face, scene.Look(face.m_pszSurface).m_pMaterial, origin, angles);
		const DrawView_t *pView = CDrawListRecorder::Get().CurrentView();
		const size_t nFirstItem = pView ? pView->m_Items.size() : 0;
		if (m_pBrushRenderer->RenderSurface(pEntity, &surface))
			continue;
		taken.emplace_back(face.m_pszSurface);
		pView = CDrawListRecorder::Get().CurrentView();
		if (pView && pView->m_Items.size() >= nFirstItem)
			ListClientSurfaceDrawing(nEntityIndex, face.m_pszSurface,
									 std::span<const DrawItem_t>(pView->m_Items).subspan(nFirstItem));
	}
	return taken;
}

void CEngineRenderView::ListClientSurfaceDrawing(int nEntityIndex, const char *pszSurface,
												 std::span<const DrawItem_t> items)
{
	std::string listing = "brush_surface: entity " + std::to_string(nEntityIndex) + " surface \"" + pszSurface +
						  "\" drawn by the client: " + std::to_string(items.size()) + " items:";
	// Bounds to a hundredth of a unit, so that rounding noise of the placement
	// does not count as a change.
	auto rounded = [](float flValue) {
		const double flRounded = std::round(static_cast<double>(flValue) * 100.0) / 100.0;
		return flRounded == 0.0 ? 0.0 : flRounded;
	};
	for (const DrawItem_t &item : items)
	{
		const DrawTexture_t &texture = item.m_Shading.m_Textures[0];
		const std::string strTexture = texture.m_pImage ? texture.m_pImage->m_strName : texture.m_strTarget;
		char bounds[96];
		std::snprintf(bounds, sizeof(bounds), " (%g %g %g %g %g %g)", rounded(item.m_flMins[0]),
					  rounded(item.m_flMins[1]), rounded(item.m_flMins[2]), rounded(item.m_flMaxs[0]),
					  rounded(item.m_flMaxs[1]), rounded(item.m_flMaxs[2]));
		listing += " \"" + item.m_strMaterial + "\" texture \"" + strTexture + "\"" + bounds;
	}
	std::string &last = m_ClientSurfaceListings[{nEntityIndex, pszSurface}];
	if (listing == last)
		return;
	last = listing;
	Msg("%s\n", listing.c_str());
}

void CEngineRenderView::DrawBrushModelShadow(IClientRenderable *pRenderable)
{
	CLevelScene *pScene = RunningLevelScene();
	const modeldata_t *pModel = pRenderable ? pRenderable->GetModel() : nullptr;
	if (!pScene || !pModel || !pModel->m_pBrushes)
		return;
	BrushModelDraw_t draw;
	draw.m_nEntity = EntityOfRenderable(*pRenderable);
	draw.m_nModel = pModel->m_nIndex;
	draw.m_vecOrigin = pRenderable->GetDrawOrigin();
	draw.m_angAngles = pRenderable->GetDrawAngles();
	draw.m_bFlat = true;
	AppendBrushModelItems(*pScene, pScene->FacesOf(*pModel->m_pBrushes), draw, {}, false, m_Items);
	// Into the shadow texture the caller draws in, under its view.
	for (DrawItem_t &item : m_Items)
		CMatRenderContext::Get().PlaceWorldItem(item);
	RecordItems(m_Items);
}

void CEngineRenderView::GetWaterViewInfo(const Vector &point, WaterViewInfo_t &info)
{
	const CLevelScene *pScene = RunningLevelScene();
	info = pScene ? WaterViewOf(*pScene, point) : WaterViewInfo_t();
}

void CEngineRenderView::SelectFogVolume(int nFogVolume, bool bHeightFog)
{
	const CLevelScene *pScene = RunningLevelScene();
	DrawItem_t item;
	if (pScene && WaterFogItem(*pScene, nFogVolume, bHeightFog, item))
	{
		CDrawListRecorder::Get().Add(std::move(item));
		CMatRenderContext::Get().NoteFogReplaced();
	}
}

bool CEngineRenderView::DoesBoxTouchWaterVolume(const Vector &mins, const Vector &maxs, int nFogVolume)
{
	const CLevelScene *pScene = RunningLevelScene();
	return pScene && BoxTouchesWaterVolume(*pScene, mins, maxs, nFogVolume);
}

void CEngineRenderView::DrawScreenFade(IQMaterial *pMaterial, const unsigned char *pColour, bool bModulate)
{
	if (!pColour || (!bModulate && pColour[3] == 0))
		return;
	EnsureScreenView2D();
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_QUAD_2D;
	item.m_strMaterial = pMaterial ? pMaterial->GetName() : "";
	item.m_strText = "screen fade";
	const float flColour[4] = {pColour[0] / 255.0f, pColour[1] / 255.0f, pColour[2] / 255.0f, pColour[3] / 255.0f};
	AppendScreenQuad(m_SetupView.m_View.m_nWidth, m_SetupView.m_View.m_nHeight, flColour, item.m_Vertices);
	item.m_Shading.m_eBlend = bModulate ? RENDER_BLEND_MODULATE : RENDER_BLEND_ALPHA;
	item.m_Shading.m_bDepthTest = item.m_Shading.m_bDepthWrite = false;
	CDrawListRecorder::Get().Add(std::move(item));
}

void CEngineRenderView::Paint2D()
{
	const std::map<int, std::string> lines = EngineClient().TakeNotifyLines();
	auto *pSurface = static_cast<IMatSystemSurface *>(CreateInterface(MATSYSTEMSURFACE_INTERFACE_VERSION, nullptr));
	if (lines.empty() || !pSurface)
		return;
	EnsureScreenView2D();
	// The notify lines' own font, made at the first line shown.
	static const HFont s_NotifyFont = [pSurface] {
		const HFont font = pSurface->CreateFont();
		pSurface->SetFontGlyphSet(font, NOTIFY_LINE_FACE, NOTIFY_LINE_HEIGHT, 0, 0, 0, 0);
		return font;
	}();
	pSurface->DrawSetTextFont(s_NotifyFont);
	pSurface->DrawSetTextColor(255, 255, 255, 255);
	for (const auto &[nPosition, text] : lines)
	{
		const std::wstring wide(text.begin(), text.end());
		pSurface->DrawSetTextPos(NOTIFY_LINE_LEFT, nPosition * NOTIFY_LINE_HEIGHT);
		pSurface->DrawPrintText(wide.c_str(), static_cast<int>(wide.size()));
	}
}
} // namespace

PUBLISH_INTERFACE(CEngineRenderView, IQEngineRenderView, QENGINERENDERVIEW_INTERFACE_VERSION);
