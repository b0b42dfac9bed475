/*
 * Feeds the tone-mapping pass its second texture and two blend settings, leaving sampler 0 to the
 * image already there.
 */
#include "shaders/postprocess/tonemapshader.h"

#include "interfaces/iqmaterialsystem.h"
#include "shaders/base/shadercontext.h"
#include "shaders/base/shaderregisters.h"
#include "shaders/base/shadertextures.h"

namespace
{
ShaderParamRecord s_ToneMapParams[] = {
	{"$TONETEXTURE", "Bloomed texture", SHADER_PARAM_TYPE_TEXTURE, ""},
	{"$TONELERP", "Interpolation of bloom textures", SHADER_PARAM_TYPE_FLOAT, "0.75"},
	{"$TONEEXP", "Bloom exposure", SHADER_PARAM_TYPE_FLOAT, "2.0"},
};
} // namespace

// Help: "Final blending for the bloom effect".
CToneMapShader::CToneMapShader()
	: CPostProcessShader("VANTIRA_tonemap", "vantira_tonemap_vs20", "vantira_tonemap_ps20", 2, s_ToneMapParams)
{
}

void CToneMapShader::SetDrawInputs(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic)
{
	// Without a texture in "$TONETEXTURE" neither the sampler nor the registers are set. A missing
	// variable fails the test too, so the dereference below is valid.
	if (!ShaderParamIsTexture(ppParams, PARAM_TONETEXTURE))
		return;
	BindTextureHandle(1, ShaderParam(ppParams, PARAM_TONETEXTURE)->GetTextureValue(), 0);
	SetPixelRegisterParam(pDynamic, 0, ppParams, PARAM_TONELERP, 1);
	SetPixelRegisterParam(pDynamic, 1, ppParams, PARAM_TONEEXP, 1);
}
