/*
 * Gives the edge-detection pass its pixel size, its only input beyond the common setup.
 */
#include "shaders/postprocess/sobelshader.h"

#include "shaders/base/shaderregisters.h"

namespace
{
ShaderParamRecord s_SobelParams[] = {
	{"$PIXELSIZE", "Size of a pixel in texture coords", SHADER_PARAM_TYPE_VECTOR2, ""},
};
} // namespace

// Help: "Sobel edge detection".
CSobelShader::CSobelShader()
	: CPostProcessShader("VANTIRA_sobel", "vantira_sobel_vs20", "vantira_sobel_ps20", 1, s_SobelParams)
{
}

void CSobelShader::SetDrawInputs(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic)
{
	// Two components are read, so the register's z and w stay 0.
	SetVertexRegisterParam(pDynamic, 38, ppParams, PARAM_PIXELSIZE, 2);
}
