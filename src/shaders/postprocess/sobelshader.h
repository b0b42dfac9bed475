// "VANTIRA_sobel": Sobel edge detection, "$PIXELSIZE" in vertex register 38.
#pragma once

#include "shaders/postprocess/postprocessshader.h"

class CSobelShader final : public CPostProcessShader
{
public:
	enum Param_t
	{
		PARAM_PIXELSIZE = STANDARD_PARAM_COUNT,
	};

	CSobelShader();

protected:
	void SetDrawInputs(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic) override;
};
