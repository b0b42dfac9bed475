/*
 * Passes the sharpening strength and two pixel sizes to the programs, one size for each stage.
 */
#include "shaders/postprocess/sharpenshader.h"

#include "shaders/base/shaderregisters.h"

namespace
{
// Rows in Param_t order, indices 12 to 14.
ShaderParamRecord s_SharpenParams[] = {
	{"$SHARPFACTOR", "What the current iteration is", SHADER_PARAM_TYPE_FLOAT, "0"},
	{"$PIXELSIZE", "For Vertex Shader: Size of a pixel in tex coords", SHADER_PARAM_TYPE_VECTOR2, ""},
	{"$OFFSET", "Pixel size for the pixel shader", SHADER_PARAM_TYPE_VECTOR2, ""},
};
} // namespace

// Help: "sharpens the image".
CSharpenShader::CSharpenShader()
	: CPostProcessShader("VANTIRA_sharpen", "vantira_sharpen_vs20", "vantira_sharpen_ps20", 1, s_SharpenParams)
{
}

void CSharpenShader::SetDrawInputs(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic)
{
	// Vertex and pixel registers are numbered separately, and neither follows the parameter order,
	// so each line pairs them by hand.
	SetVertexRegisterParam(pDynamic, 38, ppParams, PARAM_PIXELSIZE, 2);
	SetPixelRegisterParam(pDynamic, 0, ppParams, PARAM_SHARPFACTOR, 1);
	SetPixelRegisterParam(pDynamic, 1, ppParams, PARAM_OFFSET, 2);
}
