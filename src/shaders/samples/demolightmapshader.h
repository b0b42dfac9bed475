// "Demo_Lightmap": "$basetexture" at sampler 0 times the surface's lightmap at
// sampler 1.
#pragma once

#include "shaders/base/shaderbase.h"

class CDemoLightmapShader final : public ShaderBase
{
public:
	const char *ShaderName() const override;

protected:
	void OnInitInstance(IQMaterialVar **ppParams, IShaderInitService *pInit, const char *pszMaterialName) override;
	void OnDraw(IQMaterialVar **ppParams, IShaderShadowState *pShadow, IShaderDynamicState *pDynamic) override;
};
