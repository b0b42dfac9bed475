// The frame: the main view adjusted to the screen and the client mode, the
// monitors, the scene and what follows it (the engine's drawing after the
// scene, the voice icons, the screen fade, the covert-transition test) and the
// 2-D layer.
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clienteffects/smokefogoverlay.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/qguistartup.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/game/c_scriptintro.h"
#include "cl_dll/view/ivieweffects.h"
#include "cl_dll/view/iviewrenderbeams.h"
#include "cl_dll/view/materialstubscope.h"
#include "cl_dll/view/pixelvisibility.h"
#include "cl_dll/view/viewdebugviews.h"
#include "cl_dll/view/viewfog.h"
#include "cl_dll/view/viewmonitorconvars.h"
#include "cl_dll/view/viewrenderconvars.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/contents.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/imatsystemsurface.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <cmath>
#include <memory>

IViewRender *g_pViewRender = &ViewRender();

namespace
{
constexpr const char *RENDER_BLOOM_TARGET_NAMES[2] = {"_rt_QuarterFrame0", "_rt_QuarterFrame1"};
constexpr float RENDER_BLOOM_TARGET_SCALE = 0.25f;
// The engine's codes for a target of its own size, RGBA and a depth buffer of its own.
constexpr int RENDER_BLOOM_SIZE_MODE = 3;
constexpr int RENDER_BLOOM_IMAGE_FORMAT = 1;
constexpr int RENDER_BLOOM_DEPTH_MODE = 2;
// The overview's square is 1024 units a scale step; its edges are marked red.
constexpr int RENDER_OVERVIEW_EDGE = 1024;

// Fields of view are authored for a 4:3 screen.
float RenderScaledFov(float flFov, float flAspect)
{
	constexpr float flDegreesToRadians = 3.14159265358979f / 180.0f;
	const float flHalf = std::tan(flFov * 0.5f * flDegreesToRadians) * flAspect * 0.75f;
	return 2.0f * std::atan(flHalf) / flDegreesToRadians;
}

float RenderScreenAspect()
{
	int nWidth = 0;
	int nHeight = 0;
	if (g_pEngineClient)
		g_pEngineClient->GetScreenSize(nWidth, nHeight);
	return nWidth > 0 && nHeight > 0 ? static_cast<float>(nWidth) / static_cast<float>(nHeight) : 4.0f / 3.0f;
}

ConVar *RenderFindEngineVar(const char *pszName)
{
	return g_pCVar ? g_pCVar->FindVar(pszName) : nullptr;
}

bool RenderHighEndMonitors()
{
	return cl_forcehighendmonitors.GetBool() ||
		   (g_pMaterialSystemHardwareConfig && g_pMaterialSystemHardwareConfig->SupportsTargetMonitors());
}

void RenderOverviewEdges()
{
	if (!g_pMatSystemSurface)
		return;
	g_pMatSystemSurface->DrawSetColor(255, 0, 0, 255);
	g_pMatSystemSurface->DrawLine(RENDER_OVERVIEW_EDGE, 0, RENDER_OVERVIEW_EDGE, RENDER_OVERVIEW_EDGE);
	g_pMatSystemSurface->DrawLine(0, RENDER_OVERVIEW_EDGE, RENDER_OVERVIEW_EDGE, RENDER_OVERVIEW_EDGE);
}
} // namespace

CViewRender::CViewRender() = default;

// The references and the world list go back at Shutdown, while the material
// system and the render view are there; a static destructor runs after they
// may be gone, so it frees only the renderer's own memory.
CViewRender::~CViewRender()
{
	delete m_pRenderList;
}

void CViewRender::Init()
{
	GetViewRenderBeams()->Init();
	m_pDrawEntities = RenderFindEngineVar("r_drawentities");
	m_pDrawBrushModels = RenderFindEngineVar("r_drawbrushmodels");
	m_PitchDrift = PitchDrift_t{0.0f, false, 0.0f, 0.0f};
	m_TranslucentSingleColor.Shutdown();
	m_TranslucentSingleColor.Init("debug/debugtranslucentsinglecolor", "Other textures");
	m_ModulateSingleColor.Shutdown();
	m_ModulateSingleColor.Init("engine/modulatesinglecolor", "Other textures");
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	if (!pContext)
		return;
	int x = 0;
	int y = 0;
	int nWidth = 0;
	int nHeight = 0;
	pContext->GetViewport(x, y, nWidth, nHeight);
	for (int i = 0; i < 2; ++i)
		m_BloomTargets[i].InitRenderTarget(
			RENDER_BLOOM_TARGET_NAMES[i], static_cast<int>(static_cast<float>(nWidth) * RENDER_BLOOM_TARGET_SCALE),
			static_cast<int>(static_cast<float>(nHeight) * RENDER_BLOOM_TARGET_SCALE), RENDER_BLOOM_SIZE_MODE,
			RENDER_BLOOM_IMAGE_FORMAT, RENDER_BLOOM_DEPTH_MODE);
}

void CViewRender::LevelInit()
{
	m_nFrameCount = 0;
	m_nWorldListCounter = 0;
	m_nRenderListCounter = 0;
	m_ScreenOverlayMaterial.Shutdown();
	m_bHaveView = false;
	m_nCamerasRendered = 0;
	GetViewRenderBeams()->ClearAll();
}

void CViewRender::Shutdown()
{
	// Everything held goes back while the material system is still there.
	ReleaseReferences();
	GetViewRenderBeams()->Shutdown();
}

void CViewRender::ReleaseReferences()
{
	m_TranslucentSingleColor.Shutdown();
	m_ModulateSingleColor.Shutdown();
	m_ScreenOverlayMaterial.Shutdown();
	m_ScreenSpaceEffectMaterial.Shutdown();
	for (CTextureReference &target : m_BloomTargets)
		target.Shutdown();
	ReleaseSceneLists();
}

void CViewRender::OnRenderStart()
{
	SetUpView();
}

void CViewRender::Render(const vrect_t &rect)
{
	PROFILE_SCOPE("CViewRender::Render");
	m_LastRect = rect;
	++m_Calls.m_nRender;
	{
		// While "mat_stub" is set the 3-D part goes through the stub.
		const CMaterialStubScope stubScope;
		m_bForceNoVis = false;
		m_bOverrideVisOrigin = false;
		m_nNumVisOrigins = 0;

		const float flAspect = RenderScreenAspect();
		m_View.fov = RenderScaledFov(m_View.fov, flAspect);
		m_View.fovViewmodel = RenderScaledFov(m_View.fovViewmodel, flAspect);
		if (g_pClientMode)
			g_pClientMode->PreRender(&m_View);

		vrect_t adjusted = rect;
		if (g_pClientMode)
			g_pClientMode->AdjustEngineViewport(adjusted.x, adjusted.y, adjusted.width, adjusted.height);
		m_View.x = adjusted.x;
		m_View.y = adjusted.y;
		m_View.width = adjusted.width;
		m_View.height = adjusted.height;

		bool bDrawViewModel = !g_pClientMode || g_pClientMode->ShouldDrawViewModel();
		if (cl_leveloverview.GetFloat() > 0.0f)
		{
			SetUpOverView();
			bDrawViewModel = false;
		}
		const C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
		if (pPlayer && !pPlayer->m_Local.m_bDrawViewmodel)
			bDrawViewModel = false;

		// The engine's own services (world-to-screen, the stand-in log) read
		// the frame's main view.
		if (g_pRenderView)
			g_pRenderView->SetMainView(m_View);
		const bool bHighEndMonitors = RenderHighEndMonitors();
		if (cl_drawmonitors.GetBool() && bHighEndMonitors)
			DrawMonitors(m_View);
		RenderView(m_View, bDrawViewModel);
		if (cl_drawmonitors.GetBool() && !bHighEndMonitors)
			DrawLowEndMonitors(m_View);
		if (g_pClientMode)
			g_pClientMode->PreRender(&m_View);
	}
	// The 3-D views are done: the UI gets ready for its 2-D paint.
	QGui_PreRender();

	if (g_pRenderView)
	{
		ViewSetup screen;
		screen.x = rect.x;
		screen.y = rect.y;
		screen.width = rect.width;
		screen.height = rect.height;
		g_pRenderView->SetupView2D(screen, 0);
		AllowCurrentViewAccess(true);
		g_pRenderView->Paint2D();
	}
	if (cl_leveloverview.GetBool())
		RenderOverviewEdges();
	if (g_pClientMode)
		g_pClientMode->PostRender();
	AllowCurrentViewAccess(false);
}

void CViewRender::RenderView(const ViewSetup &view, bool)
{
	PROFILE_SCOPE("CViewRender::RenderView");
	if (!g_pRenderView)
		return;
	ViewSetup worldView = view;
	g_pRenderView->BeginScene();

	bool bDrawSkybox = r_skybox.GetBool();
	if (Draw3dSkyboxworld(worldView))
	{
		worldView.m_bClearColor = false;
		bDrawSkybox = false;
	}
	else if (!worldView.m_bClearColor && g_pEngineTrace &&
			 (g_pEngineTrace->GetPointContents(worldView.origin) & CONTENTS_SOLID))
	{
		worldView.m_bClearColor = true;
	}
	if (C_ScriptIntro::GetActiveIntro())
		DrawIntroScene(worldView);
	else
		ViewDrawScene(bDrawSkybox, worldView, VIEW_ID_MAIN, m_nBaseDrawFlags);

	AllowCurrentViewAccess(true);
	if (g_pEngineClient)
		g_pEngineClient->DrawAfterScene();
	{
		PROFILE_SCOPE("CViewRander::DisableFog()");
		DisableFog();
	}
	g_pRenderView->EndScene();
	DrawVoiceSpeakerIcons();

	PixelVisibility_EndScene();
	if (g_pClientMode)
		g_pClientMode->PostRenderWorld();

	unsigned char colour[4] = {0, 0, 0, 0};
	bool bModulate = false;
	if (g_pViewEffects)
		g_pViewEffects->GetFadeColor(colour[0], colour[1], colour[2], colour[3], bModulate);
	g_pRenderView->DrawScreenFade(bModulate ? m_ModulateSingleColor : m_TranslucentSingleColor, colour, bModulate);
	DrawSmokeFogOverlay();

	worldView.m_bClearColor = false;
	worldView.m_bClearDepth = false;
	g_pRenderView->SetupView2D(worldView, 0);
	// In the 2-D view: the passes' full-screen quads cover the screen's pixels.
	PerformPostProcessing();
	DrawRendererDebugViews(worldView.width, worldView.height);

	UpdateCovertTransitions(worldView.origin);
	++m_nFrameCount;
	AllowCurrentViewAccess(false);
	if (cl_overdraw_test.GetInt() != 0)
		DrawOverdrawTest();
}

void CViewRender::DrawOverdrawTest()
{
	constexpr int OVERDRAW_LAYERS = 40;
	constexpr float OVERDRAW_ALPHA = 20.0f / 255.0f;
	SetSmokeFogOverlayAlpha(OVERDRAW_ALPHA);
	for (int i = 0; i < OVERDRAW_LAYERS; ++i)
		DrawSmokeFogOverlay();
	SetSmokeFogOverlayAlpha(0.0f);
}

bool CViewRender::ShouldDrawBrushModels()
{
	return !m_pDrawBrushModels || m_pDrawBrushModels->GetInt() != 0;
}

bool CViewRender::ShouldDrawEntities() const
{
	return !m_pDrawEntities || m_pDrawEntities->GetInt() != 0;
}

void CViewRender::AddVisOrigin(const Vector &origin)
{
	m_bOverrideVisOrigin = true;
	// Past the store's room further origins are left out.
	if (m_nNumVisOrigins >= MAX_VIS_ORIGINS)
		return;
	m_rgVisOrigins[m_nNumVisOrigins++] = origin;
}

void CViewRender::GetWaterLODParams(float &flStart, float &flEnd)
{
	flStart = m_flCheapWaterStartDistance;
	flEnd = m_flCheapWaterEndDistance;
}

void CViewRender::SetScreenOverlayMaterial(IQMaterial *pMaterial)
{
	m_ScreenOverlayMaterial.Shutdown();
	if (pMaterial)
		m_ScreenOverlayMaterial.Init(pMaterial);
}

IQMaterial *CViewRender::GetScreenOverlayMaterial()
{
	return m_ScreenOverlayMaterial;
}

CViewRender &ViewRender()
{
	static CViewRender s_ViewRender;
	return s_ViewRender;
}
