// The screen-space passes of the main view after the screen fade: the screen
// overlay material, bloom or (while the local player is dead) the Sobel
// blend, and the two effect stages; and the screen-space effect at the end of
// every scene.
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/view/rendertargets.h"
#include "cl_dll/view/viewfullscreenpass.h"
#include "cl_dll/view/viewpostprocessconvars.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "cl_dll/view/viewscreeneffects.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/vprof.h"

namespace
{
// The effect stages need pixel programs of this level and above.
constexpr int EFFECT_STAGE_SUPPORT_LEVEL = 80;
// "m_flEffectPct" is a percentage.
constexpr float EFFECT_AMOUNT_PER_PERCENT = 0.01f;

bool LocalPlayerIsDead()
{
	const C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	return pPlayer && pPlayer->pl.deadflag;
}

bool EffectStagesSupported()
{
	return g_pMaterialSystemHardwareConfig &&
		   g_pMaterialSystemHardwareConfig->GetDXSupportLevel() >= EFFECT_STAGE_SUPPORT_LEVEL;
}

// A material that lacks the variable is left alone, so one set of calls can serve materials with
// different variables.
void SetFloatIfFound(IQMaterial *pMaterial, const char *pszName, float flValue)
{
	if (IQMaterialVar *pVar = FoundVar(pMaterial, pszName))
		pVar->SetFloatValue(flValue);
}

// The radial blur's settings and the sharpen factor with its pixel sizes.
void SetEffectStageVariables(IQMaterial *pMaterial, int nIndex, float flAmount)
{
	if (nIndex == SCREEN_EFFECT_RADIAL_BLUR2)
	{
		SetFloatIfFound(pMaterial, "$blurBias", shader_blurbias.GetFloat());
		SetFloatIfFound(pMaterial, "$blurAtten", shader_bluratten.GetFloat());
		SetFloatIfFound(pMaterial, "$blurSamples", static_cast<float>(shader_blursamples.GetInt()));
		const float flMin = shader_blurscale_min.GetFloat();
		// Runs in a straight line from the minimum at amount 0 to the maximum at amount 1: limits
		// of 1 and 3 with an amount of 0.5 give 2.
		SetFloatIfFound(pMaterial, "$blurScale", flMin + (shader_blurscale_max.GetFloat() - flMin) * flAmount);
	}
	// The radial blur goes on into this part as well, so it gets the sharpen variables besides its
	// own; the sharpen effect gets only these.
	if (nIndex != SCREEN_EFFECT_RADIAL_BLUR2 && nIndex != SCREEN_EFFECT_SHARPEN)
		return;
	IQMaterialVar *pSharpen = FoundVar(pMaterial, "$sharpFactor");
	if (!pSharpen)
		return;
	pSharpen->SetFloatValue(flAmount * shader_sharpen.GetFloat());
	float flPixelSize[2];
	BackBufferPixelSize(flPixelSize);
	// The material is used directly here, which relies on the caller passing only materials it has
	// found.
	if (IQMaterialVar *pPixelSize = pMaterial->FindVar("$pixelSize", nullptr, false))
		pPixelSize->SetVecValue(flPixelSize, 2);
	if (IQMaterialVar *pOffset = FoundVar(pMaterial, "$offset"))
		pOffset->SetVecValue(flPixelSize, 2);
}
} // namespace

// Decides from the local player's state between bloom and the Sobel blend, with test1 as the
// switch. The overlay comes first, so the later passes work on a frame that already has it.
void CViewRender::PerformPostProcessing()
{
	PerformScreenOverlay();
	if (LocalPlayerIsDead())
		test1.SetValue(1);
	else
	{
		// Reset on each frame with a living player, or with none, so that a later death starts the
		// blend from 0 and 1.
		test1.SetValue(0);
		sobel_lerp.SetValue(0.0f);
		blendexp.SetValue(1.0f);
	}
	// test1 was set just above, so bloom and the Sobel blend never both run in one call; with
	// mat_bloom at 0 a living player gets neither.
	if (mat_bloom.GetInt() != 0 && test1.GetInt() == 0)
		DrawMaterialBloom();
	if (test1.GetInt() != 0)
		DrawSobelBlendEffect();
	DrawScreenEffectStages();
}

// Chooses the way to draw by what the overlay material samples. The full frame is tested first, so
// a material sampling both copies takes that branch.
void CViewRender::PerformScreenOverlay()
{
	PROFILE_SCOPE("CViewRender::PerformScreenOverlay()");
	IQMaterial *pOverlay = m_ScreenOverlayMaterial;
	IQMatRenderContext *pContext = PassRenderContext();
	if (!pOverlay || !pContext)
		return;
	if (pContext->MaterialSamplesFullFrame(pOverlay))
	{
		// The copy is taken before the quad is drawn, so the material reads the frame as it was
		// without the overlay.
		IQTexture *pFrame = GetFullFrameFrameBufferTexture(0);
		if (pFrame)
			CopyFrameInto(*pContext, pFrame);
		const CFullScreenMatrices matrices(*pContext);
		pContext->DrawScreenSpaceQuad(pOverlay);
	}
	else if (pContext->MaterialSamplesPowerOfTwoFrame(pOverlay))
	{
		IQTexture *pPowerOfTwo = GetPowerOfTwoFB();
		// With r_updaterefracttexture at 0 the copy is skipped but the quad is still drawn,
		// sampling what the texture already holds.
		if (pPowerOfTwo && r_updaterefracttexture.GetInt() != 0)
			CopyFrameInto(*pContext, pPowerOfTwo);
		const CFullScreenMatrices matrices(*pContext);
		pContext->DrawScreenSpaceQuad(pOverlay);
	}
	else if (g_pRenderView)
	{
		// An overlay that samples no frame copy is drawn as a screen fade in opaque white.
		const unsigned char white[4] = {255, 255, 255, 255};
		g_pRenderView->DrawScreenFade(pOverlay, white, false);
	}
}

void CViewRender::DrawScreenEffectStages()
{
	const C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	IQMatRenderContext *pContext = PassRenderContext();
	if (!EffectStagesSupported() || !pPlayer || !pContext)
		return;
	// A percentage of 50 becomes an amount of 0.5. The value is not limited here, so one above 100
	// gives an amount above 1.
	const float flAmount = pPlayer->m_flEffectPct * EFFECT_AMOUNT_PER_PERCENT;
	const int nConcentration =
		tk_concentration_effect.GetInt() != 0 ? SCREEN_EFFECT_SHARPEN : SCREEN_EFFECT_RADIAL_BLUR2;
	// Stage 0 is decided anew on each call from the player's percentage, and is off at zero or
	// below. The other stages keep the effect they were last given.
	SetScreenEffectStage(0, flAmount > 0.0f ? nConcentration : SCREEN_EFFECT_OFF);
	for (int nStage = 0; nStage < SCREEN_EFFECT_STAGE_COUNT; ++nStage)
	{
		const int nIndex = ScreenEffectStage(nStage);
		IQMaterial *pMaterial = nIndex == SCREEN_EFFECT_OFF ? nullptr : FindScreenEffectMaterial(nIndex);
		if (!pMaterial)
			continue;
		SetEffectStageVariables(pMaterial, nIndex, flAmount);
		// The frame is copied again for each stage, so a stage works on the result of the one
		// before it.
		if (IQTexture *pFrame = GetFullFrameFrameBufferTexture(0))
			CopyFrameInto(*pContext, pFrame);
		// Lives to the end of the loop body and so spans the quad drawn below.
		const CFullScreenMatrices matrices(*pContext);
		pContext->DrawScreenSpaceQuad(pMaterial);
	}
}

// ViewDrawScene calls this for each scene it draws, so a set material also acts on the monitors'
// pictures and not just the main view.
void CViewRender::PerformScreenSpaceEffects()
{
	PROFILE_SCOPE("CViewRender::PerformScreenSpaceEffects()");
	IQMatRenderContext *pContext = PassRenderContext();
	if (!m_ScreenSpaceEffectMaterial.IsValid() || !pContext)
		return;
	if (IQTexture *pFrame = GetFullFrameFrameBufferTexture(0))
		CopyFrameInto(*pContext, pFrame);
	pContext->DrawScreenSpaceQuad(m_ScreenSpaceEffectMaterial);
}
