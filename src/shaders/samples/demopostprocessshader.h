// "Demo_PostProcess": a full-screen filter of the frame at sampler 0:
// "$FILTERSIZE" divided by the screen's width in vertex register 38,
// "$SHARPENFACTOR" in all of pixel register 0. It reads a copy of the frame.
#pragma once

#include "shaders/base/shaderbase.h"

class CDemoPostProcessShader final : public ShaderBase
{
public:
	enum Param_t
	{
		PARAM_FILTERSIZE = STANDARD_PARAM_COUNT,
		PARAM_SHARPENFACTOR,
	};

	CDemoPostProcessShader();

	const char *ShaderName() const override;
	bool NeedsFrameCopy() const override;

protected:
	void OnDraw(IQMaterialVar **ppParams, IShaderShadowState *pShadow, IShaderDynamicState *pDynamic) override;
};
