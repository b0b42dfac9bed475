// "VANTIRA_tonemap": the bloomed image over the frame. The frame copy (the
// bloomed image) at sampler 0, and when "$TONETEXTURE" (the frame) holds a
// texture: it at sampler 1 with "$TONELERP" and "$TONEEXP" in pixel registers
// 0 and 1.
#pragma once

#include "shaders/postprocess/postprocessshader.h"

class CToneMapShader final : public CPostProcessShader
{
public:
	enum Param_t
	{
		PARAM_TONETEXTURE = STANDARD_PARAM_COUNT,
		PARAM_TONELERP,
		PARAM_TONEEXP,
	};

	CToneMapShader();

protected:
	void SetDrawInputs(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic) override;
};
