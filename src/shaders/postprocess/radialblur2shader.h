// "VANTIRA_radialblur2": the concentration effect: "$BLURBIAS", "$BLURATTEN",
// "$BLURSCALE" and "$BLURSAMPLES" in vertex registers 38 to 41.
#pragma once

#include "shaders/postprocess/postprocessshader.h"

class CRadialBlur2Shader final : public CPostProcessShader
{
public:
	enum Param_t
	{
		PARAM_BLURBIAS = STANDARD_PARAM_COUNT,
		PARAM_BLURATTEN,
		PARAM_BLURSCALE,
		PARAM_BLURSAMPLES,
	};

	CRadialBlur2Shader();

protected:
	void SetDrawInputs(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic) override;
};
