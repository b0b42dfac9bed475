/*
 * Offers two float parameters, both "0.0" by default, and draws one pass in two independent
 * halves. OnDraw records fixed state and program names when given a shadow state, and sets
 * registers and variants when given a dynamic state; a null pointer skips its half.
 */
#include "shaders/samples/demopostprocessshader.h"

#include "interfaces/ishaderstate.h"
#include "shaders/base/shadercontext.h"
#include "shaders/base/shaderregisters.h"
#include "shaders/base/shaderrenderstate.h"

namespace
{
// The order must match Param_t, whose values count on from STANDARD_PARAM_COUNT and index ppParams
// in OnDraw.
ShaderParamRecord s_DemoPostProcessParams[] = {
	{"$FILTERSIZE", "contrast 0 == normal 1 == color*color", SHADER_PARAM_TYPE_FLOAT, "0.0"},
	{"$SHARPENFACTOR", "contrast 0 == normal 1 == color*color", SHADER_PARAM_TYPE_FLOAT, "0.0"},
};
} // namespace

// Help: "Help for Demo_PostProcess".
CDemoPostProcessShader::CDemoPostProcessShader() : ShaderBase(s_DemoPostProcessParams) {}

const char *CDemoPostProcessShader::ShaderName() const
{
	return "Demo_PostProcess";
}

bool CDemoPostProcessShader::NeedsFrameCopy() const
{
	return true;
}

void CDemoPostProcessShader::OnDraw(IQMaterialVar **ppParams, IShaderShadowState *pShadow,
									IShaderDynamicState *pDynamic)
{
	if (pShadow)
	{
		pShadow->EnableSampler(0, true);
		pShadow->EnableDepthWrite(false);
		pShadow->SetVertexLayout(SHADER_VERTEX_POSITION, 1, nullptr, 0, 0);
		pShadow->SetVertexProgram("demo_postprocess_vs20", 0);
		pShadow->SetPixelProgram("demo_postprocess_ps20", 0);
		SetStandardFogMode(pShadow, ShaderParamInt(ppParams, STANDARD_PARAM_FLAGS));
	}
	if (pDynamic)
	{
		int nWidth = 0, nHeight = 0;
		pDynamic->GetScreenSize(&nWidth, &nHeight);
		const float flFilterSize = ShaderParamFloat(ppParams, PARAM_FILTERSIZE);
		// A filter size of 2 on a screen 1024 wide gives 2 / 1024, about 0.00195; a width of 0
		// sends 0 instead of dividing by zero.
		SetVertexRegister(pDynamic, 38, nWidth > 0 ? flFilterSize / static_cast<float>(nWidth) : 0.0f);
		const float flSharpen = ShaderParamFloat(ppParams, PARAM_SHARPENFACTOR);
		SetPixelRegister(pDynamic, 0, flSharpen, flSharpen, flSharpen, flSharpen);
		pDynamic->SetVertexVariant(0, 0);
		pDynamic->SetPixelVariant(0);
	}
}
