// "VANTIRA_sharpen": "$PIXELSIZE" in vertex register 38, "$SHARPFACTOR" in
// pixel register 0, "$OFFSET" in pixel register 1.
#pragma once

#include "shaders/postprocess/postprocessshader.h"

class CSharpenShader final : public CPostProcessShader
{
public:
	enum Param_t
	{
		PARAM_SHARPFACTOR = STANDARD_PARAM_COUNT,
		PARAM_PIXELSIZE,
		PARAM_OFFSET,
	};

	CSharpenShader();

protected:
	void SetDrawInputs(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic) override;
};
