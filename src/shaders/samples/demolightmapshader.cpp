/*
 * Draws a base texture with the surface's lightmap, using standard parameters only. The texture is
 * loaded when the material is prepared, the snapshot pass records samplers and programs, and the
 * draw pass binds both images.
 */
#include "shaders/samples/demolightmapshader.h"

#include "interfaces/ishaderstate.h"
#include "shaders/base/shadercontext.h"
#include "shaders/base/shaderrenderstate.h"
#include "shaders/base/shadertextures.h"

// Help: "Help for Demo_Lightmap".
const char *CDemoLightmapShader::ShaderName() const
{
	return "Demo_Lightmap";
}

void CDemoLightmapShader::OnInitInstance(IQMaterialVar **, IShaderInitService *, const char *)
{
	// The helper takes the material and service from the call context, so the arguments stay
	// unnamed.
	LoadShaderTexture(STANDARD_PARAM_BASETEXTURE);
}

void CDemoLightmapShader::OnDraw(IQMaterialVar **ppParams, IShaderShadowState *pShadow,
								 IShaderDynamicState *pDynamic)
{
	if (pShadow)
	{
		pShadow->EnableSampler(0, true);
		pShadow->EnableSampler(1, true);
		pShadow->SetVertexLayout(SHADER_VERTEX_POSITION, 2, nullptr, 0, 0);
		pShadow->SetVertexProgram("demo_lightmap_vs20", 0);
		pShadow->SetPixelProgram("demo_lightmap_ps20", 0);
		SetStandardFogMode(pShadow, ShaderParamInt(ppParams, STANDARD_PARAM_FLAGS));
	}
	if (pDynamic)
	{
		// The sampler numbers here must match those enabled in the snapshot branch.
		BindShaderTexture(0, STANDARD_PARAM_BASETEXTURE, STANDARD_PARAM_FRAME);
		pDynamic->BindLightmap(1);
	}
}
