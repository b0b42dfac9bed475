// "Demo_Particle": a bump-mapped particle lit by one directional light, the
// bump map at sampler 0 blended by its alpha; "UnlitGeneric_DX6" instead
// without "$BUMPMAP" or pixel programs. The light's position goes to vertex
// register 38; its colour as the colour divided by its largest component
// (at least 0.01) to register 39 and that component to register 40.
#pragma once

#include "shaders/base/shaderbase.h"

class CDemoParticleShader final : public ShaderBase
{
public:
	enum Param_t
	{
		PARAM_USINGPIXELSHADER = STANDARD_PARAM_COUNT,
		PARAM_BUMPMAP,
		PARAM_LIGHTS,
		PARAM_LIGHT_POSITION,
		PARAM_LIGHT_COLOR,
	};

	CDemoParticleShader();

	const char *ShaderName() const override;
	const char *FallbackName(IQMaterialVar **ppParams) const override;

protected:
	void OnInitInstance(IQMaterialVar **ppParams, IShaderInitService *pInit, const char *pszMaterialName) override;
	void OnDraw(IQMaterialVar **ppParams, IShaderShadowState *pShadow, IShaderDynamicState *pDynamic) override;
};
