// CPostProcessShader: a full-screen pass of the game's post-processing, the
// pattern every one of them follows. The snapshot pass enables the samplers
// it reads (0 .. nSamplers - 1), writes no depth, takes positions and one
// texture-coordinate set, runs the named programs (static variant 0) and
// makes the standard fog choice; the draw pass selects vertex variant 0,
// loads what the member sets (SetDrawInputs) and selects pixel variant 0.
// Nothing is bound at sampler 0: the pass reads what the material system has
// there (the frame). Members without parameters are plain instances.
#pragma once

#include "shaders/base/shaderbase.h"

class CPostProcessShader : public ShaderBase
{
public:
	CPostProcessShader(const char *pszName, const char *pszVertexProgram, const char *pszPixelProgram, int nSamplers,
					   std::span<ShaderParamRecord> ownParams = {});

	const char *ShaderName() const override;

protected:
	void OnDraw(IQMaterialVar **ppParams, IShaderShadowState *pShadow, IShaderDynamicState *pDynamic) override;
	// The member's constants and textures of the draw pass; none here.
	virtual void SetDrawInputs(IQMaterialVar **ppParams, IShaderDynamicState *pDynamic);

private:
	const char *m_pszName;
	const char *m_pszVertexProgram;
	const char *m_pszPixelProgram;
	int m_nSamplers;
};
