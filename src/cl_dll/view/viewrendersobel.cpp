// The Sobel-and-blend pass while the local player is dead: the frame's edges
// drawn into full-frame target 1, seen through the glass material in target
// 2, and blended back over the frame by an amount that rises, and an
// exponent that falls, with time.
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/rendertargets.h"
#include "cl_dll/view/viewfullscreenpass.h"
#include "cl_dll/view/viewpostprocessconvars.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

#include <string>

namespace
{
// The share of the frame time the blend moves by.
constexpr float SOBEL_BLEND_RATE = 0.2f;

struct SobelMaterials_t
{
	IQMaterial *m_pSobel = nullptr;
	IQMaterial *m_pBlend = nullptr;
	IQMaterial *m_pGlass = nullptr;
	IQMaterialVar *m_pPixelSize = nullptr;
	IQMaterialVar *m_pToneTexture = nullptr;
	IQMaterialVar *m_pOtherTexture = nullptr;
	IQMaterialVar *m_pToneLerp = nullptr;
	IQMaterialVar *m_pToneExp = nullptr;
};

// False when a material or variable is missing.
bool FindSobelMaterials(SobelMaterials_t &sobel)
{
	sobel.m_pSobel = FindPassMaterial("Effects/vantira_sobel");
	sobel.m_pBlend = FindPassMaterial("Effects/vantira_blend3");
	sobel.m_pGlass = FindPassMaterial("Effects/Tank_Glass001");
	if (!sobel.m_pSobel || !sobel.m_pBlend || !sobel.m_pGlass)
		return false;
	sobel.m_pPixelSize = FoundVar(sobel.m_pSobel, "$pixelsize");
	sobel.m_pToneTexture = FoundVar(sobel.m_pBlend, "$toneTexture");
	sobel.m_pOtherTexture = FoundVar(sobel.m_pBlend, "$otherTexture");
	sobel.m_pToneLerp = FoundVar(sobel.m_pBlend, "$tonelerp");
	sobel.m_pToneExp = FoundVar(sobel.m_pBlend, "$toneexp");
	return sobel.m_pPixelSize && sobel.m_pToneTexture && sobel.m_pOtherTexture && sobel.m_pToneLerp &&
		   sobel.m_pToneExp;
}

// Each limit is tested before the step, so either may pass it by one step.
void AdvanceSobelBlend()
{
	const float flStep = (g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f) * SOBEL_BLEND_RATE;
	if (sobel_lerp.GetFloat() < shader_lerpcap.GetFloat())
		sobel_lerp.SetValue(sobel_lerp.GetFloat() + flStep);
	if (blendexp.GetFloat() > shader_expcap.GetFloat())
		blendexp.SetValue(blendexp.GetFloat() - flStep);
}

void DrawIntoFullFrameTarget(IQMatRenderContext &context, IQTexture *pTarget, IQMaterial *pMaterial)
{
	context.SetRenderTarget(pTarget->GetName());
	context.DrawScreenSpaceQuad(pMaterial);
	CopyFrameInto(context, pTarget);
}
} // namespace

void CViewRender::DrawSobelBlendEffect()
{
	AdvanceSobelBlend();
	IQMatRenderContext *pContext = PassRenderContext();
	SobelMaterials_t sobel;
	if (!pContext || !FindSobelMaterials(sobel))
		return;
	const std::string savedTarget = pContext->GetRenderTarget();
	IQTexture *pFrames[3] = {GetFullFrameFrameBufferTexture(0), GetFullFrameFrameBufferTexture(1),
							 GetFullFrameFrameBufferTexture(2)};
	if (!pFrames[0] || !pFrames[1] || !pFrames[2])
		return;
	const CFullScreenMatrices matrices(*pContext);

	CopyScreenInto(*pContext, pFrames[0], m_View);
	DrawIntoFullFrameTarget(*pContext, pFrames[1], sobel.m_pSobel);
	DrawIntoFullFrameTarget(*pContext, pFrames[2], sobel.m_pGlass);

	// Set after the Sobel draw: it counts from the next frame on.
	float flPixelSize[2];
	BackBufferPixelSize(flPixelSize);
	sobel.m_pPixelSize->SetVecValue(flPixelSize, 2);
	sobel.m_pToneTexture->SetTextureValue(pFrames[0]);
	sobel.m_pOtherTexture->SetTextureValue(pFrames[2]);
	sobel.m_pToneLerp->SetFloatValue(sobel_lerp.GetFloat());
	sobel.m_pToneExp->SetFloatValue(blendexp.GetFloat());

	pContext->SetRenderTarget(savedTarget.c_str());
	pContext->DrawScreenSpaceQuad(sobel.m_pBlend);
}
