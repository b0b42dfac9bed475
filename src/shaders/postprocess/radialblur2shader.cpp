/*
 * Hands the four blur settings to the vertex program, one register each, in a single loop over
 * consecutive parameters.
 */
#include "shaders/postprocess/radialblur2shader.h"

#include "shaders/base/shaderregisters.h"

namespace
{
ShaderParamRecord s_RadialBlur2Params[] = {
	{"$BLURBIAS", "todo", SHADER_PARAM_TYPE_FLOAT, "0.0"},
	{"$BLURATTEN", "Attenuation toward the center", SHADER_PARAM_TYPE_FLOAT, "100.0"},
	{"$BLURSCALE", "The blurriness factor", SHADER_PARAM_TYPE_FLOAT, "1.0"},
	{"$BLURSAMPLES", "The number of times it blurs", SHADER_PARAM_TYPE_FLOAT, "5"},
};
} // namespace

// Help: "Concentration effect for Tamsel".
CRadialBlur2Shader::CRadialBlur2Shader()
	: CPostProcessShader("VANTIRA_radialblur2", "vantira_radialblur2_vs20", "vantira_radialblur2_ps20", 1,
						 s_RadialBlur2Params)
{
}

void CRadialBlur2Shader::SetDrawInputs(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic)
{
	// The register follows from the parameter's place: PARAM_BLURSCALE is 14, so it goes to 38 +
	// 14 - 12 = 40. Reordering Param_t would therefore also move the registers.
	for (int nParam = PARAM_BLURBIAS; nParam <= PARAM_BLURSAMPLES; ++nParam)
		SetVertexRegisterParam(pDynamic, 38 + nParam - PARAM_BLURBIAS, ppParams, nParam, 1);
}
