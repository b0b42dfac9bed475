/*
 * Gives shaders their common frame: parameter numbering, registration with the shader library, and
 * the entry points around the OnInitParams, OnInitInstance and OnDraw hooks. Each entry point
 * fills the shared call context, runs its hook and resets the context, so what the hook finds
 * there is valid only during that call. Parameter queries go through Record, which joins the
 * standard parameters and the shader's own into one index range.
 */
#include "shaders/base/shaderbase.h"

#include "shaders/base/shadercontext.h"
#include "shaders/base/shadermodulation.h"
#include "shaders/base/shaderrenderstate.h"
#include "shaders/shaderlibrary/shaderlibrary.h"
#include "interfaces/ishaderstate.h"

ShaderBase::ShaderBase(std::span<ShaderParamRecord> ownParams)
{
	m_Params.reserve(8);
	for (ShaderParamRecord &record : ownParams)
	{
		// The size before the push is the record's position, so own parameters are numbered from
		// STANDARD_PARAM_COUNT upwards, in span order. Only pointers are kept: the records must
		// outlive the shader.
		record.m_nIndex = STANDARD_PARAM_COUNT + static_cast<int>(m_Params.size());
		m_Params.push_back(&record);
	}
	// Registration happens while the base is being built, before the derived constructor's body
	// has run.
	GetShaderLibrary()->AddShader(this);
}

const char *ShaderBase::FallbackName(IQMaterialVar **) const
{
	return nullptr;
}

int ShaderBase::ParamCount() const
{
	return STANDARD_PARAM_COUNT + static_cast<int>(m_Params.size());
}

void ShaderBase::InitParams(IQMaterialVar **ppParams, const char *pszMaterialName)
{
	ShaderContext().m_ppParams = ppParams;
	OnInitParams(ppParams, pszMaterialName);
	ShaderContext() = {};
}

void ShaderBase::InitInstance(IQMaterialVar **ppParams, IShaderInitService *pInit, const char *pszMaterialName,
							  const char *pszTextureGroup)
{
	ShaderCallContext_t &context = ShaderContext();
	context.m_ppParams = ppParams;
	context.m_pShaderInit = pInit;
	context.m_pszTextureGroup = pszTextureGroup;
	OnInitInstance(ppParams, pInit, pszMaterialName);
	ShaderContext() = {};
}

void ShaderBase::Draw(IQMaterialVar **ppParams, int, IShaderShadowState *pShadow, IShaderDynamicState *pDynamic)
{
	ShaderCallContext_t &context = ShaderContext();
	context.m_ppParams = ppParams;
	context.m_pShadow = pShadow;
	context.m_pDynamic = pDynamic;
	if (pDynamic)
		pDynamic->CurrentPass();
	const int nFlags = ShaderParamInt(ppParams, STANDARD_PARAM_FLAGS);
	// The initial state is set before OnDraw, so the shader's own settings come on top of it.
	// Without a shadow state this step is skipped, but OnDraw and EndShaderPass still run and
	// receive the null pointer.
	if (pShadow)
		SetInitialRenderState(pShadow, nFlags);
	OnDraw(ppParams, pShadow, pDynamic);
	EndShaderPass(pShadow, nFlags);
	ShaderContext() = {};
}

const ShaderParamRecord &ShaderBase::Record(int nParam) const
{
	// The index must lie from 0 to ParamCount() - 1; nothing checks it here. The first own
	// parameter, at STANDARD_PARAM_COUNT, maps to m_Params[0].
	if (nParam < STANDARD_PARAM_COUNT)
		return StandardShaderParams[nParam];
	return *m_Params[static_cast<size_t>(nParam - STANDARD_PARAM_COUNT)];
}

const char *ShaderBase::ParamName(int nParam) const
{
	return Record(nParam).m_pszName;
}

const char *ShaderBase::ParamHelp(int nParam) const
{
	return Record(nParam).m_pszHelp;
}

int ShaderBase::ParamType(int nParam) const
{
	return Record(nParam).m_nType;
}

const char *ShaderBase::ParamDefault(int nParam) const
{
	return Record(nParam).m_pszDefault;
}

int ShaderBase::ShaderFlags() const
{
	return m_nFlags;
}

int ShaderBase::ModulationFlags(IQMaterialVar **ppParams, bool bVertexModulated) const
{
	return ShaderModulationFlags(ppParams, bVertexModulated);
}

bool ShaderBase::NeedsTangentSpace() const
{
	return false;
}

bool ShaderBase::NeedsFrameCopy() const
{
	return false;
}

// The empty hooks let a shader with nothing to initialise leave them alone.
void ShaderBase::OnInitParams(IQMaterialVar **, const char *) {}

void ShaderBase::OnInitInstance(IQMaterialVar **, IShaderInitService *, const char *) {}
