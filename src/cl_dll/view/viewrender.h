// CViewRender: the view renderer. Once a frame it turns the engine's
// render-the-view call into what the player sees: it sets up the main view
// from the local player's eyes (or the view entity, the demo camera, the
// level overview), draws the monitors, the 3-D sky box and the scene (the
// world and the renderables of the visible leaves, opaque then translucent
// leaf by leaf, in one of three water variants, with fog), the screen fade
// and the 2-D layer. It keeps the frame's main view and frustum, pitch drift,
// extra visibility origins, the covert-transition ring, the cheap water
// distances and the save-game picture.
//
// The frame and view set-up live in viewrender.cpp and viewrendersetup.cpp,
// the console commands in viewrendercommands.cpp, the scene passes in
// viewrenderscene*.cpp, the water variants in viewrenderwater*.cpp, fog in
// viewfog.cpp, the monitors in viewrendermonitors.cpp and the screen-space
// passes in viewrenderpostprocess.cpp, viewrenderbloom.cpp and
// viewrendersobel.cpp.
#pragma once

#include "cl_dll/clientframework/leafsystem/renderlist.h"
#include "cl_dll/view/iviewrender.h"
#include "cl_dll/view/materialreference.h"
#include "cl_dll/view/texturereference.h"

#include <string>

class C_BasePlayer;
class C_PointCamera;
class ConVar;
class IQWorldList;

// What a scene knows of the world list it drew: the engine's leaves with their
// water volumes and, for a list filtered to one side of the water, each
// entry's place in the full list (nullptr for the full list itself).
struct ClientWorldListInfo_t
{
	int m_nLeafCount = 0;
	const int *m_pLeaves = nullptr;
	const int *m_pWaterIds = nullptr;
	const int *m_pOriginalIndices = nullptr;
};

// How a scene draws the water the eye sees.
struct WaterRenderInfo_t
{
	bool m_bCheapWater = true;
	bool m_bReflect = false;
	bool m_bRefract = false;
	bool m_bReflectEntities = false;
	bool m_bDrawWater = false;
	bool m_bOpaqueWater = true;
};

class CViewRender final : public IViewRender
{
public:
	CViewRender();
	~CViewRender() override;
	CViewRender(const CViewRender &) = delete;
	CViewRender &operator=(const CViewRender &) = delete;

	void Init() override;
	void LevelInit() override;
	void Shutdown() override;
	void SetUpView() override;
	void Render(const vrect_t &rect) override;
	void RenderView(const ViewSetup &view, bool bDrawViewModel) override;
	int GetDrawFlags() override { return m_nCurrentDrawFlags; }
	void StartPitchDrift() override;
	void StopPitchDrift() override;
	const ViewFrustum_t &GetFrustum() override { return m_Frustum; }
	bool ShouldDrawBrushModels() override;
	const ViewSetup &GetViewSetup() const override { return m_View; }
	void AddVisOrigin(const Vector &origin) override;
	void DisableVis() override { m_bForceNoVis = true; }
	int GetViewCounter() const override { return m_nFrameCount; }
	int GetViewValue() const override { return m_nWorldListCounter; }
	void SetCheapWaterStartDistance(float flDistance) override { m_flCheapWaterStartDistance = flDistance; }
	void SetCheapWaterEndDistance(float flDistance) override { m_flCheapWaterEndDistance = flDistance; }
	void GetWaterLODParams(float &flStart, float &flEnd) override;
	void DriftPitch() override;
	void SetScreenOverlayMaterial(IQMaterial *pMaterial) override;
	IQMaterial *GetScreenOverlayMaterial() override;
	void WriteSaveGameScreenshot(const char *pszFileName) override;
	void DrawVoiceSpeakerIcons() override;

	// The per-frame set-up at render start.
	void OnRenderStart();
	// True from the first frame of a level that found a local player.
	bool HasCurrentView() const { return m_bHaveView; }
	// True only while the save-game picture is rendered.
	bool IsRenderingScreenshot() const { return m_bRenderingScreenshot; }
	// The render target current when the scene began ("" for the screen).
	const std::string &SavedRenderTarget() const { return m_strSavedRenderTarget; }
	void SetSavedRenderTarget(const std::string &strTarget) { m_strSavedRenderTarget = strTarget; }

	struct Calls_t
	{
		int m_nRender = 0;
	};
	const Calls_t &Calls() const { return m_Calls; }
	const vrect_t &LastRect() const { return m_LastRect; }

	// Scene drawing (viewrenderscene*.cpp).
	void ViewDrawScene(bool bDrawSkybox, const ViewSetup &view, int nViewId, int nBaseDrawFlags);
	void SetupVis(const ViewSetup &view);
	void SetupCurrentView(const Vector &origin, const QAngle &angles, int nViewId);
	void BuildWorldRenderLists(const ViewSetup *pView, ClientWorldListInfo_t &info, bool bUpdate,
							   bool bDrawEntities, int nForcedViewLeaf);
	void SetupRenderList(const ViewSetup *pView, const ClientWorldListInfo_t &info, CRenderList &renderList);
	void DrawWorld(const ClientWorldListInfo_t &info, CRenderList &renderList, int nFlags, float flWaterZAdjust);
	void DrawOpaqueRenderables(CRenderList &renderList);
	void DrawTranslucentRenderables(const ClientWorldListInfo_t &info, CRenderList &renderList, int nFlags,
									bool bInSkybox);
	void DrawTranslucentRenderablesNoWorld(CRenderList &renderList, bool bInSkybox);
	void DrawTranslucentWorldInLeaves(const ClientWorldListInfo_t &info, int nFrom, int nTo, int nFlags);
	bool Draw3dSkyboxworld(const ViewSetup &view);
	void DrawSceneSection(const ViewSetup &view, ClientWorldListInfo_t &info, CRenderList &renderList,
						  float flWaterHeight, int nFlags, int nViewId, float flWaterZAdjust, int nForcedViewLeaf);
	void DrawWorldAndEntities(bool bDrawSkybox, const ViewSetup &view);
	// True when the point is behind the viewer (the result then scaled up).
	static bool WorldToNormalizedScreen(const Vector &point, Vector &screen);
	// The engine's world list the passes of a scene share.
	IQWorldList *WorldList();
	// The render list the passes of a scene fill in turn, made on first use.
	CRenderList &SceneRenderList();
	// The render list counter advanced and the leaf system told the list's
	// translucent leaves for it.
	void ComputeTranslucentLeaves(const ClientWorldListInfo_t &info);

	// Water (viewrenderwater*.cpp).
	void ViewDrawSceneByWater(bool bDrawSkybox, const ViewSetup &view);
	WaterRenderInfo_t DetermineWaterRenderInfo(const WaterViewInfo_t &water) const;
	void ViewDrawScene_EyeAboveWater(bool bDrawSkybox, const ViewSetup &view, const WaterViewInfo_t &water,
									 const WaterRenderInfo_t &info);
	void ViewDrawScene_EyeUnderWater(bool bDrawSkybox, const ViewSetup &view, const WaterViewInfo_t &water,
									 const WaterRenderInfo_t &info);
	void ViewDrawScene_NoWater(bool bDrawSkybox, const ViewSetup &view, const WaterViewInfo_t &water,
							   const WaterRenderInfo_t &info);
	// The render target and clip height of a pass that is its own view.
	void SetupPassTarget(ViewSetup &view, float flWaterHeight, int nFlags);
	// The water height kept off the eye, and how far it moved.
	static void AdjustEyeForWater(const WaterViewInfo_t &water, const ViewSetup &view, bool bClipQuery,
								  float &flWaterHeight, float &flWaterZAdjust);
	static bool IsNearPlaneInWater(float flWaterHeight, int nFogVolume);

	// Monitors (viewrendermonitors.cpp).
	void DrawMonitors(const ViewSetup &mainView);
	void DrawLowEndMonitors(const ViewSetup &mainView);
	bool DrawOneMonitor(int nCount, C_PointCamera *pCamera, const ViewSetup &mainView, C_BasePlayer *pLocalPlayer,
						int x, int y, int nWidth, int nHeight, bool bToRenderTarget);
	// Monitors drawn since the level began (the "cameras rendered" counter).
	int CamerasRendered() const { return m_nCamerasRendered; }

	// Screen-space passes (viewrenderpostprocess.cpp, viewrenderbloom.cpp,
	// viewrendersobel.cpp). After the screen fade of the main view: the
	// overlay, bloom or the Sobel blend, then the effect stages.
	void PerformPostProcessing();
	void PerformScreenOverlay();
	void DrawMaterialBloom();
	void DrawSobelBlendEffect();
	void DrawScreenEffectStages();
	// At the end of every scene.
	void PerformScreenSpaceEffects();

private:
	bool ShouldDrawEntities() const;
	void SetUpOverView();
	void DemoFreeCamera(ViewSetup &view);
	void UpdateCovertTransitions(const Vector &origin);
	void DrawTranslucentRenderable(IClientRenderable *pRenderable, bool bTwoPass);
	void SortTranslucentEntries(RenderListEntry_t *pEntries, int nCount);
	void DrawTranslucentWorldAndDetailPropsInLeaves(const ClientWorldListInfo_t &info, int nFrom, int nTo,
													int nFlags, int &nDetailLeafCount, int *pDetailLeaves);
	void DrawPendingDetailLeaves(int &nDetailLeafCount, const int *pDetailLeaves);
	void DrawIntroScene(const ViewSetup &view);
	// The smoke-fog overlay drawn 40 times over the view ("cl_overdraw_test").
	void DrawOverdrawTest();
	// Drops every material and texture reference held.
	void ReleaseReferences();
	// Gives back the scene's world list and render list.
	void ReleaseSceneLists();
	// The main view's origin, angles, clip planes and fields of view from the
	// local player (when there is one), the client mode and the demo camera.
	void ComputeMainViewPlacement(C_BasePlayer *pPlayer);

	struct PitchDrift_t
	{
		float m_flPitchVelocity = 0.0f;
		bool m_bNoDrift = false;
		float m_flDriftMoveTime = 0.0f;
		float m_flLastStopTime = -1.0f;
	};
	static constexpr int MAX_VIS_ORIGINS = 32;
	static constexpr int RECENT_ORIGIN_COUNT = 8;

	int m_nCurrentDrawFlags = 0;
	int m_nBaseDrawFlags = 0;
	ViewSetup m_View;
	bool m_bForceNoVis = false;
	bool m_bOverrideVisOrigin = false;
	int m_nNumVisOrigins = 0;
	Vector m_rgVisOrigins[MAX_VIS_ORIGINS];
	ViewFrustum_t m_Frustum;
	PitchDrift_t m_PitchDrift;
	Vector m_vecLastOrigins[RECENT_ORIGIN_COUNT];
	int m_nLastOrigin = 0;
	int m_nFrameCount = 0;
	int m_nWorldListCounter = 0;
	int m_nRenderListCounter = 0;
	ConVar *m_pDrawEntities = nullptr;
	ConVar *m_pDrawBrushModels = nullptr;
	CMaterialReference m_TranslucentSingleColor;
	CMaterialReference m_ModulateSingleColor;
	CMaterialReference m_ScreenOverlayMaterial;
	std::string m_strSavedRenderTarget;
	CTextureReference m_BloomTargets[2];
	CMaterialReference m_ScreenSpaceEffectMaterial;
	float m_flCheapWaterStartDistance = 0.0f;
	float m_flCheapWaterEndDistance = 0.1f;

	// Ours beyond the renderer's own state.
	Calls_t m_Calls;
	vrect_t m_LastRect{0, 0, 0, 0};
	bool m_bHaveView = false;
	bool m_bRenderingScreenshot = false;
	int m_nCamerasRendered = 0;
	IQWorldList *m_pWorldList = nullptr;
	IQEngineRenderView *m_pWorldListView = nullptr;
	Vector m_vecDemoOrigin{0.0f, 0.0f, 0.0f};
	QAngle m_angDemoAngles{0.0f, 0.0f, 0.0f};
	int m_nLastOverviewSum = 0x7fffffff;
	CRenderList *m_pRenderList = nullptr;
};

CViewRender &ViewRender();
