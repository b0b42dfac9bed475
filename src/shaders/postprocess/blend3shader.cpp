/*
 * Supplies the parameters and draw-pass inputs of the three-texture bloom blend, while the base
 * class sets up the state and programs and calls SetDrawInputs.
 */
#include "shaders/postprocess/blend3shader.h"

#include "interfaces/iqmaterialsystem.h"
#include "shaders/base/shadercontext.h"
#include "shaders/base/shaderregisters.h"
#include "shaders/base/shadertextures.h"

namespace
{
// The rows follow Param_t: the first gets index 12, so "$TONEEXP" is 15.
ShaderParamRecord s_Blend3Params[] = {
	{"$TONETEXTURE", "2nd texture", SHADER_PARAM_TYPE_TEXTURE, ""},
	{"$OTHERTEXTURE", "3rd texture", SHADER_PARAM_TYPE_TEXTURE, ""},
	{"$TONELERP", "Interpolation of bloom textures", SHADER_PARAM_TYPE_FLOAT, "0.75"},
	{"$TONEEXP", "Bloom exposure", SHADER_PARAM_TYPE_FLOAT, "2.0"},
};
} // namespace

// Help: "Final blending for the bloom effect".
CBlend3Shader::CBlend3Shader()
	: CPostProcessShader("VANTIRA_blend3", "vantira_blend3_vs20", "vantira_blend3_ps20", 3, s_Blend3Params)
{
}

void CBlend3Shader::SetDrawInputs(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic)
{
	// The test also fails for a missing variable, which makes the dereference below valid.
	// Returning here skips "$OTHERTEXTURE" as well, even when it holds a texture.
	if (!ShaderParamIsTexture(ppParams, PARAM_TONETEXTURE))
		return;
	BindTextureHandle(1, ShaderParam(ppParams, PARAM_TONETEXTURE)->GetTextureValue(), 0);
	SetPixelRegisterParam(pDynamic, 0, ppParams, PARAM_TONELERP, 1);
	SetPixelRegisterParam(pDynamic, 1, ppParams, PARAM_TONEEXP, 1);
	if (ShaderParamIsTexture(ppParams, PARAM_OTHERTEXTURE))
		BindTextureHandle(2, ShaderParam(ppParams, PARAM_OTHERTEXTURE)->GetTextureValue(), 0);
}
