/*
 * Feeds one blur iteration's number and pixel size to the vertex program; the base class does the
 * rest.
 */
#include "shaders/postprocess/bloomshader.h"

#include "shaders/base/shaderregisters.h"

namespace
{
// Rows in Param_t order, indices 12 and 13.
ShaderParamRecord s_BloomParams[] = {
	{"$BLOOMITER", "What the current iteration is", SHADER_PARAM_TYPE_INTEGER, "0"},
	{"$BLOOMPIXELSIZE", "Size of a pixel in tex coords", SHADER_PARAM_TYPE_VECTOR2, ""},
};
} // namespace

// Help: "blurs the downsampled image".
CBloomShader::CBloomShader()
	: CPostProcessShader("VANTIRA_bloom", "vantira_bloom_vs20", "vantira_bloom_ps20", 1, s_BloomParams)
{
}

void CBloomShader::SetDrawInputs(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic)
{
	// Iteration 2 reaches the program as (2, 0, 0, 0).
	SetVertexRegisterParam(pDynamic, 38, ppParams, PARAM_BLOOMITER, 1);
	SetVertexRegisterParam(pDynamic, 39, ppParams, PARAM_BLOOMPIXELSIZE, 2);
}
