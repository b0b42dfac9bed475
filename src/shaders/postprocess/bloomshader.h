// "VANTIRA_bloom": one iteration of the blur of the down-sampled image:
// "$BLOOMITER" (read as a float) in vertex register 38, "$BLOOMPIXELSIZE" in
// vertex register 39.
#pragma once

#include "shaders/postprocess/postprocessshader.h"

class CBloomShader final : public CPostProcessShader
{
public:
	enum Param_t
	{
		PARAM_BLOOMITER = STANDARD_PARAM_COUNT,
		PARAM_BLOOMPIXELSIZE,
	};

	CBloomShader();

protected:
	void SetDrawInputs(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic) override;
};
