/*
 * Keeps the single call context that shader code and helpers share, and reads material variables
 * so that a missing array or variable gives null, 0 or false.
 */
#include "shaders/base/shadercontext.h"

#include "interfaces/iqmaterialsystem.h"

ShaderCallContext_t &ShaderContext()
{
	static ShaderCallContext_t s_Context;
	return s_Context;
}

IQMaterialVar *ShaderParam(IQMaterialVar **ppParams, int nParam)
{
	// The array's length is unknown here, so nParam must lie below it.
	return ppParams && nParam >= 0 ? ppParams[nParam] : nullptr;
}

float ShaderParamFloat(IQMaterialVar **ppParams, int nParam)
{
	const IQMaterialVar *pVar = ShaderParam(ppParams, nParam);
	return pVar ? pVar->GetFloatValue() : 0.0f;
}

int ShaderParamInt(IQMaterialVar **ppParams, int nParam)
{
	const IQMaterialVar *pVar = ShaderParam(ppParams, nParam);
	return pVar ? pVar->GetIntValue() : 0;
}

bool ShaderParamIsTexture(IQMaterialVar **ppParams, int nParam)
{
	const IQMaterialVar *pVar = ShaderParam(ppParams, nParam);
	return pVar && pVar->GetType() == MATERIAL_VAR_TYPE_TEXTURE;
}
