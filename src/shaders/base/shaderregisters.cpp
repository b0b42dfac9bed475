/*
 * Loads one constant register per call, from plain numbers or from a material variable. The
 * parameter versions start from four zeros and let ParamComponents overwrite the leading ones, so
 * a missing variable still loads zeros and does not leave the register with what it held before.
 */
#include "shaders/base/shaderregisters.h"

#include "interfaces/iqmaterialsystem.h"
#include "interfaces/ishaderstate.h"
#include "shaders/base/shadercontext.h"

namespace
{
// The first nComponents of the parameter's value; 0 for a missing variable.
void ParamComponents(IQMaterialVar **ppParams, int nParam, int nComponents, float (&flValue)[4])
{
	const IQMaterialVar *pVar = ShaderParam(ppParams, nParam);
	if (!pVar)
		return;
	// A count of 1 reads the variable as a float, other counts as a vector, capped at the four
	// floats flValue holds. With a count of 2, a value of (0.5, 0.25) gives (0.5, 0.25, 0, 0).
	if (nComponents == 1)
		flValue[0] = pVar->GetFloatValue();
	else
		pVar->GetVecValue(flValue, nComponents < 4 ? nComponents : 4);
}
} // namespace

void SetVertexRegister(IShaderDynamicState *pDynamic, int nRegister, float x, float y, float z, float w)
{
	const float flValue[4] = {x, y, z, w};
	pDynamic->SetVertexConstant(nRegister, flValue, 1, 0);
}

void SetPixelRegister(IShaderDynamicState *pDynamic, int nRegister, float x, float y, float z, float w)
{
	const float flValue[4] = {x, y, z, w};
	pDynamic->SetPixelConstant(nRegister, flValue, 1, 0);
}

void SetVertexRegisterParam(IShaderDynamicState *pDynamic, int nRegister, IQMaterialVar **ppParams, int nParam,
							int nComponents)
{
	float flValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	ParamComponents(ppParams, nParam, nComponents, flValue);
	pDynamic->SetVertexConstant(nRegister, flValue, 1, 0);
}

void SetPixelRegisterParam(IShaderDynamicState *pDynamic, int nRegister, IQMaterialVar **ppParams, int nParam,
						   int nComponents)
{
	float flValue[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	ParamComponents(ppParams, nParam, nComponents, flValue);
	pDynamic->SetPixelConstant(nRegister, flValue, 1, 0);
}
