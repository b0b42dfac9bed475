/*
 * Draws a scripted intro by rendering the scene twice and blending the two pictures. The intro
 * camera's view goes into full-frame texture 0 and the player's view into texture 1, both by way
 * of the same frame, so each copy must be taken before the next view is drawn. A screen-space
 * material then composes the copies in the passes listed by the intro record. Overlays, effects
 * and particle upkeep run once, after the blend. Without an active intro or a render context
 * nothing is drawn.
 */
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/game/c_scriptintro.h"
#include "cl_dll/view/glowoverlay.h"
#include "cl_dll/view/pixelvisibility.h"
#include "cl_dll/view/rendertargets.h"
#include "cl_dll/view/viewfog.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/vprof.h"

#include <cmath>

namespace
{
constexpr const char *INTRO_EFFECT_MATERIAL = "scripted/intro_screenspaceeffect";
constexpr int INTRO_BLEND_MODE_COUNT = 9;
constexpr float INTRO_DEGREES_PER_RADIAN = 57.29577951308232f;

// The intro camera's field of view widened for the screen's aspect.
float IntroFovOf(float flFov)
{
	int nWidth = 0;
	int nHeight = 0;
	if (g_pEngineClient)
		g_pEngineClient->GetScreenSize(nWidth, nHeight);
	// A screen of unknown size counts as square, which also avoids a division by zero.
	const float flAspect = nHeight > 0 ? static_cast<float>(nWidth) / static_cast<float>(nHeight) : 1.0f;
	const float flHalf = std::tan(flFov * 0.5f / INTRO_DEGREES_PER_RADIAN);
	// The 0.75 cancels a 4:3 aspect, so such a screen keeps the angle unchanged. At 1920x1080 an
	// angle of 90 gives a half-tangent of 1 * 1.778 * 0.75 = 1.333, hence about 106.3 degrees.
	return 2.0f * std::atan(flHalf * flAspect * 0.75f) * INTRO_DEGREES_PER_RADIAN;
}

// Starts from a copy of the player's view, so size, clip planes and whatever else is not set here
// carry over to the camera.
ViewSetup IntroCameraViewOf(const ViewSetup &view, const IntroRecord_t &intro)
{
	ViewSetup cameraView = view;
	cameraView.origin = intro.m_vecCameraOrigin;
	cameraView.originUnreflected = intro.m_vecCameraOrigin;
	cameraView.angles = intro.m_angCameraAngles;
	// An angle of zero means the intro gives none, and the player's field of view stays.
	if (intro.m_flCameraFov != 0.0f)
		cameraView.fov = IntroFovOf(intro.m_flCameraFov);
	cameraView.m_bClearColor = true;
	cameraView.m_bClearDepth = true;
	return cameraView;
}

// Composes the two frame copies with the intro's blend passes.
void DrawIntroBlendPasses(const IntroRecord_t &intro, IQMatRenderContext &renderContext)
{
	IQMaterial *pMaterial =
		g_pMaterialSystem ? g_pMaterialSystem->FindMaterial(INTRO_EFFECT_MATERIAL, "Other textures", false) : nullptr;
	// If the material or either variable is absent, each pass below is skipped and the screen
	// stays cleared.
	IQMaterialVar *pMode = pMaterial ? pMaterial->FindVar("$mode", nullptr, false) : nullptr;
	IQMaterialVar *pAlpha = pMaterial ? pMaterial->FindVar("$alpha", nullptr, false) : nullptr;
	renderContext.Clear(true, true);
	// The quads are drawn with identity view and projection matrices. Each push here is matched by
	// a pop after the passes, so the scene's matrices come back.
	for (MatrixStack_t eStack : {MATRIX_STACK_VIEW, MATRIX_STACK_PROJECTION})
	{
		renderContext.SelectMatrixStack(eStack);
		renderContext.PushMatrix();
		renderContext.LoadIdentity();
	}
	for (const IntroBlendPass_t &pass : intro.m_BlendPasses)
	{
		if (pass.m_flAlpha == 0.0f || !pMode || !pAlpha)
			continue;
		// A mode outside 0 to 8 is not written: the quad is still drawn, in the mode the material
		// already holds.
		if (pass.m_nMode >= 0 && pass.m_nMode < INTRO_BLEND_MODE_COUNT)
			pMode->SetIntValue(pass.m_nMode);
		pAlpha->SetFloatValue(pass.m_flAlpha);
		renderContext.DrawScreenSpaceQuad(pMaterial);
	}
	for (MatrixStack_t eStack : {MATRIX_STACK_VIEW, MATRIX_STACK_PROJECTION})
	{
		renderContext.SelectMatrixStack(eStack);
		renderContext.PopMatrix();
	}
}
} // namespace

void CViewRender::DrawIntroScene(const ViewSetup &view)
{
	PROFILE_SCOPE("CViewRender::ViewDrawScene");
	const IntroRecord_t *pIntro = C_ScriptIntro::GetActiveIntro();
	IQMatRenderContext *pRenderContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	if (!pIntro || !pRenderContext)
		return;
	pRenderContext->SetClearColour(0, 0, 0, 255);

	const ViewSetup cameraView = IntroCameraViewOf(view, *pIntro);
	// The current view is set before the game systems' pre-render step and the visibility, so both
	// work with the camera's view; the same order is repeated for the player's view.
	SetupCurrentView(cameraView.origin, cameraView.angles, VIEW_ID_INTRO_CAMERA);
	GameSystems_PreRender();
	SetupVis(cameraView);
	if (pIntro->m_bDrawPlayerView)
		g_ParticleMgr.IncrementFrameCode();
	// A view that is switched off is cleared to the black set above, so its texture gets a plain
	// frame and not the last picture drawn.
	if (pIntro->m_bDrawCameraView)
		DrawWorldAndEntities(true, cameraView);
	else
		pRenderContext->Clear(true, true);
	CopyFrameToFullFrameTexture(0);

	ViewSetup playerView = view;
	playerView.m_bClearColor = true;
	playerView.m_bClearDepth = true;
	SetupCurrentView(playerView.origin, playerView.angles, VIEW_ID_INTRO_PLAYER);
	GameSystems_PreRender();
	SetupVis(playerView);
	if (pIntro->m_bDrawPlayerView)
		DrawWorldAndEntities(true, playerView);
	else
		pRenderContext->Clear(true, true);
	CopyFrameToFullFrameTexture(1);

	DrawIntroBlendPasses(*pIntro, *pRenderContext);

	DisableFog();
	CGlowOverlay::DrawOverlays();
	PixelVisibility_EndView();
	PerformScreenSpaceEffects();
	g_pEffectsList->DrawEffects(g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f);
	SetEffectsFrameFlag(false);
	g_ParticleMgr.SimulateUndrawnEffects();
	// Closes the access to the current view that SetupCurrentView opened.
	AllowCurrentViewAccess(false);
}
