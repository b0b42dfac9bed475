/*
 * Translates "$flags" into the state a pass starts from and its fog, and closes the pass in either
 * of its two forms.
 */
#include "shaders/base/shaderrenderstate.h"

#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/iqmaterialsystemconfig.h"
#include "interfaces/ishaderstate.h"
#include "shaders/shaderlibrary/shaderlibrary.h"

void SetInitialRenderState(IShaderShadowState *pShadow, int nFlags)
{
	// The reset comes first because it would undo whatever a bit had set before it.
	pShadow->ResetToDefaults();
	if (nFlags & SHADER_FLAG_IGNORE_Z)
	{
		pShadow->EnableDepthTest(false);
		pShadow->EnableDepthWrite(false);
	}
	if (nFlags & SHADER_FLAG_DECAL)
	{
		pShadow->EnableDepthBias(true);
		pShadow->EnableDepthWrite(false);
	}
	// Without a hardware configuration the alpha-test bit has no effect.
	if ((nFlags & SHADER_FLAG_ALPHA_TEST) && g_pHardwareConfig && g_pHardwareConfig->SamplerCount() > 1)
		pShadow->EnableAlphaTest(true);
	if (nFlags & SHADER_FLAG_NO_CULL)
		pShadow->EnableBackFaceCulling(false);
	if (nFlags & SHADER_FLAG_DEPTH_LESS_EQUAL)
		pShadow->SetDepthCompare(SHADER_COMPARE_LESS_EQUAL);
	if (nFlags & SHADER_FLAG_WIREFRAME)
		pShadow->SetFillMode(SHADER_FILL_BOTH, SHADER_FILL_LINES);
}

void SetStandardFogMode(IShaderShadowState *pShadow, int nFlags)
{
	if (nFlags & SHADER_FLAG_NO_FOG)
		pShadow->SetFogMode(SHADER_FOG_NONE);
	else
		pShadow->SetFogMode((nFlags & SHADER_FLAG_ADDITIVE) ? SHADER_FOG_BLACK : SHADER_FOG_SCENE);
}

void EndShaderPass(IShaderShadowState *pShadow, int nFlags)
{
	if (!g_pSLShaderSystem)
		return;
	// No shadow state means this is the draw call, so there is no state to adjust.
	if (!pShadow)
	{
		g_pSLShaderSystem->DrawPass();
		return;
	}
	// Applied at the end of the pass, so it overrides blending the shader turned on itself.
	if (g_pConfig && g_pConfig->m_bForceOpaque && !(nFlags & SHADER_FLAG_KEEP_TRANSLUCENT))
	{
		pShadow->EnableDepthWrite(true);
		pShadow->EnableBlending(false);
	}
	g_pSLShaderSystem->FinishSnapshotPass();
}
