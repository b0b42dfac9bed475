// Bloom: the frame's bright parts picked out into a quarter-size target,
// blurred there over eight passes that ping-pong between the two quarter-size
// targets, and laid over the frame by the tone map.
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/rendertargets.h"
#include "cl_dll/view/viewfullscreenpass.h"
#include "cl_dll/view/viewpostprocessconvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

#include <string>

namespace
{
constexpr int BLOOM_ITERATIONS = 8;

// The materials of the three steps and the variables the pass sets on them.
struct BloomMaterials_t
{
	IQMaterial *m_pBrightPass = nullptr;
	IQMaterial *m_pBloom = nullptr;
	IQMaterial *m_pToneMap = nullptr;
	IQMaterialVar *m_pBloomIter = nullptr;
	IQMaterialVar *m_pBloomPixelSize = nullptr;
	IQMaterialVar *m_pToneTexture = nullptr;
	IQMaterialVar *m_pToneLerp = nullptr;
	IQMaterialVar *m_pToneExp = nullptr;
};

// False when a material or variable is missing.
bool FindBloomMaterials(BloomMaterials_t &bloom)
{
	bloom.m_pBrightPass = FindPassMaterial("Effects/vantira_brightpass");
	bloom.m_pBloom = FindPassMaterial("Effects/vantira_bloom");
	bloom.m_pToneMap = FindPassMaterial("Effects/vantira_tonemap");
	if (!bloom.m_pBrightPass || !bloom.m_pBloom || !bloom.m_pToneMap)
		return false;
	bloom.m_pBloomIter = FoundVar(bloom.m_pBloom, "$bloomIter");
	bloom.m_pBloomPixelSize = FoundVar(bloom.m_pBloom, "$bloomPixelSize");
	bloom.m_pToneTexture = FoundVar(bloom.m_pToneMap, "$toneTexture");
	bloom.m_pToneLerp = FoundVar(bloom.m_pToneMap, "$tonelerp");
	bloom.m_pToneExp = FoundVar(bloom.m_pToneMap, "$toneexp");
	return bloom.m_pBloomIter && bloom.m_pBloomPixelSize && bloom.m_pToneTexture && bloom.m_pToneLerp &&
		   bloom.m_pToneExp;
}

// Draws the material into the whole of the target, then copies the target
// into itself so that the next draw samples it.
void DrawIntoTarget(IQMatRenderContext &context, IQTexture *pTarget, IQMaterial *pMaterial)
{
	context.SetRenderTarget(pTarget->GetName());
	context.SetViewport(0, 0, pTarget->GetActualWidth(), pTarget->GetActualHeight());
	context.DrawScreenSpaceQuad(pMaterial);
	CopyFrameInto(context, pTarget);
}
} // namespace

void CViewRender::DrawMaterialBloom()
{
	IQMatRenderContext *pContext = PassRenderContext();
	if (!pContext)
		return;
	int x = 0;
	int y = 0;
	int nWidth = 0;
	int nHeight = 0;
	pContext->GetViewport(x, y, nWidth, nHeight);
	BloomMaterials_t bloom;
	if (!FindBloomMaterials(bloom))
		return;
	const std::string savedTarget = pContext->GetRenderTarget();
	IQTexture *pFrame = GetFullFrameFrameBufferTexture(0);
	IQTexture *pTargetA = m_BloomTargets[0];
	IQTexture *pTargetB = m_BloomTargets[1];
	if (!pFrame || !pTargetA || !pTargetB || nWidth <= 0 || nHeight <= 0)
		return;
	const CFullScreenMatrices matrices(*pContext);

	CopyScreenInto(*pContext, pFrame, m_View);
	const float flPixelSize[2] = {1.0f / static_cast<float>(nWidth), 1.0f / static_cast<float>(nHeight)};
	bloom.m_pBloomPixelSize->SetVecValue(flPixelSize, 2);
	bloom.m_pToneTexture->SetTextureValue(pFrame);
	bloom.m_pToneLerp->SetFloatValue(mat_bloomlerp.GetFloat());
	bloom.m_pToneExp->SetFloatValue(mat_bloomexposure.GetFloat());

	DrawIntoTarget(*pContext, pTargetA, bloom.m_pBrightPass);
	for (int i = 0; i < BLOOM_ITERATIONS; ++i)
	{
		bloom.m_pBloomIter->SetIntValue(i);
		DrawIntoTarget(*pContext, i % 2 == 0 ? pTargetB : pTargetA, bloom.m_pBloom);
	}

	pContext->SetRenderTarget(savedTarget.c_str());
	pContext->SetViewport(x, y, nWidth, nHeight);
	pContext->DrawScreenSpaceQuad(bloom.m_pToneMap);
}
