/*
 * Runs the common snapshot and draw steps of the post-processing shaders, which differ in their
 * names, programs, sampler count and parameters. OnDraw tells the passes apart by which state
 * object it is given.
 */
#include "shaders/postprocess/postprocessshader.h"

#include "interfaces/ishaderstate.h"
#include "shaders/base/shadercontext.h"
#include "shaders/base/shaderrenderstate.h"

// The name and program pointers are stored without copying the text, so they must outlive the
// shader, as string literals do.
CPostProcessShader::CPostProcessShader(const char *pszName, const char *pszVertexProgram, const char *pszPixelProgram,
									   int nSamplers, std::span<ShaderParamRecord> ownParams)
	: ShaderBase(ownParams), m_pszName(pszName), m_pszVertexProgram(pszVertexProgram),
	  m_pszPixelProgram(pszPixelProgram), m_nSamplers(nSamplers)
{
}

const char *CPostProcessShader::ShaderName() const
{
	return m_pszName;
}

void CPostProcessShader::OnDraw(IQMaterialVar **ppParams, IShaderShadowState *pShadow, IShaderDynamicState *pDynamic)
{
	if (pShadow)
	{
		for (int nSampler = 0; nSampler < m_nSamplers; ++nSampler)
			pShadow->EnableSampler(nSampler, true);
		pShadow->EnableDepthWrite(false);
		pShadow->SetVertexLayout(SHADER_VERTEX_POSITION, 1, nullptr, 0, 0);
		pShadow->SetVertexProgram(m_pszVertexProgram, 0);
		pShadow->SetPixelProgram(m_pszPixelProgram, 0);
		SetStandardFogMode(pShadow, ShaderParamInt(ppParams, STANDARD_PARAM_FLAGS));
	}
	if (pDynamic)
	{
		pDynamic->SetVertexVariant(0, 0);
		// The virtual call through which a derived shader adds its registers and textures.
		SetDrawInputs(ppParams, pDynamic);
		pDynamic->SetPixelVariant(0);
	}
}

void CPostProcessShader::SetDrawInputs(IQMaterialVar **, IShaderDynamicState *) {}
