/*
 * Loads and binds textures for shader code that passes only parameter indices. The variables, init
 * service and texture group come from the call context, so these calls work only inside a wrapped
 * shader call, while binding ends at the global shader system.
 */
#include "shaders/base/shadertextures.h"

#include "interfaces/iqmaterialsystem.h"
#include "interfaces/ishaderstate.h"
#include "shaders/base/shadercontext.h"
#include "shaders/shaderlibrary/shaderlibrary.h"

namespace
{
// The parameter's variable when the material defines it and a shader-init
// service is at hand; null otherwise.
IQMaterialVar *LoadableParam(int nParam)
{
	const ShaderCallContext_t &context = ShaderContext();
	IQMaterialVar *pVar = ShaderParam(context.m_ppParams, nParam);
	// The service is set only during InitInstance, so a load requested while drawing does nothing.
	// The null test comes before IsDefined, which needs a variable.
	return pVar && pVar->IsDefined() && context.m_pShaderInit ? pVar : nullptr;
}
} // namespace

void LoadShaderTexture(int nParam)
{
	if (IQMaterialVar *pVar = LoadableParam(nParam))
		ShaderContext().m_pShaderInit->LoadTexture(pVar, ShaderContext().m_pszTextureGroup);
}

void LoadShaderBumpMap(int nParam)
{
	if (IQMaterialVar *pVar = LoadableParam(nParam))
		ShaderContext().m_pShaderInit->LoadBumpMap(pVar, ShaderContext().m_pszTextureGroup);
}

void BindShaderTexture(int nSampler, int nTextureParam, int nFrameParam)
{
	IQMaterialVar **ppParams = ShaderContext().m_ppParams;
	const IQMaterialVar *pTexture = ShaderParam(ppParams, nTextureParam);
	// The variable's type is not tested here; ShaderParamIsTexture does that.
	if (pTexture)
		BindTextureHandle(nSampler, pTexture->GetTextureValue(), ShaderParamInt(ppParams, nFrameParam));
}

void BindTextureHandle(int nSampler, IQTexture *pTexture, int nFrame)
{
	if (g_pSLShaderSystem)
		g_pSLShaderSystem->BindTexture(nSampler, pTexture, nFrame);
}
