// "VANTIRA_blend3": the final blend of three textures: the frame copy at
// sampler 0, and when "$TONETEXTURE" holds a texture: it at sampler 1 with
// "$TONELERP" and "$TONEEXP" in pixel registers 0 and 1, and "$OTHERTEXTURE"
// at sampler 2 when it holds one.
#pragma once

#include "shaders/postprocess/postprocessshader.h"

class CBlend3Shader final : public CPostProcessShader
{
public:
	enum Param_t
	{
		PARAM_TONETEXTURE = STANDARD_PARAM_COUNT,
		PARAM_OTHERTEXTURE,
		PARAM_TONELERP,
		PARAM_TONEEXP,
	};

	CBlend3Shader();

protected:
	void SetDrawInputs(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic) override;
};
