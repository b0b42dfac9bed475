/*
 * Works out from "$alpha", "$color" and "$flags" how a material modulates its draw. Both public
 * functions first settle on an array, the caller's or the call context's, and the flags function
 * tests the alpha that ShaderAlpha returns, so the two agree on when alpha counts.
 */
#include "shaders/base/shadermodulation.h"

#include "interfaces/iqmaterialsystem.h"
#include "shaders/base/shadercontext.h"
#include "shaders/base/shaderparam.h"
#include "shaders/base/shaderrenderstate.h"

namespace
{
IQMaterialVar **ParamsOrContext(IQMaterialVar **ppParams)
{
	return ppParams ? ppParams : ShaderContext().m_ppParams;
}

bool IsColourBelowOne(IQMaterialVar **ppParams)
{
	const IQMaterialVar *pColour = ShaderParam(ppParams, STANDARD_PARAM_COLOR);
	if (!pColour)
		return false;
	// Starts at white, so a component that GetVecValue left unwritten would not count as below
	// one.
	float flColour[3] = {1.0f, 1.0f, 1.0f};
	pColour->GetVecValue(flColour, 3);
	return flColour[0] < 1.0f || flColour[1] < 1.0f || flColour[2] < 1.0f;
}
} // namespace

float ShaderAlpha(IQMaterialVar **ppParams)
{
	IQMaterialVar **ppUsed = ParamsOrContext(ppParams);
	if (!ppUsed)
		return 1.0f;
	if (ShaderParamInt(ppUsed, STANDARD_PARAM_FLAGS) & SHADER_FLAG_NO_ALPHA_MOD)
		return 1.0f;
	const float flAlpha = ShaderParamFloat(ppUsed, STANDARD_PARAM_ALPHA);
	return flAlpha < 0.0f ? 0.0f : (flAlpha > 1.0f ? 1.0f : flAlpha);
}

int ShaderModulationFlags(IQMaterialVar **ppParams, bool bVertexModulated)
{
	IQMaterialVar **ppUsed = ParamsOrContext(ppParams);
	int nBits = 0;
	// An "$alpha" of 0.5 and a "$color" of [1 0.5 1] give 0x2 and 0x1, together 0x3.
	if (ShaderAlpha(ppUsed) < 1.0f)
		nBits |= SHADER_MODULATION_ALPHA;
	if (IsColourBelowOne(ppUsed))
		nBits |= SHADER_MODULATION_COLOUR;
	if (bVertexModulated)
		nBits |= SHADER_MODULATION_VERTEX;
	const int nFlags = ShaderParamInt(ppUsed, STANDARD_PARAM_FLAGS);
	if ((nFlags & SHADER_FLAG_ALPHA_TEST) && (nFlags & SHADER_FLAG_VERTEX_ALPHA))
		nBits |= SHADER_MODULATION_VERTEX_ALPHA;
	return nBits;
}
