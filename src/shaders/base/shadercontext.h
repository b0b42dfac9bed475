// The context of the shader call in progress (process-wide: the material
// system calls shaders from one thread and never interleaves them), set by
// ShaderBase's wrappers and cleared at their end, so that a shader's own code
// and the helpers reach the call's material and state objects.
#pragma once

class IQMaterialVar;
class IShaderInitService;
class IShaderShadowState;
class IShaderDynamicState;

struct ShaderCallContext_t
{
	// The material's variables, indexed by parameter.
	IQMaterialVar **m_ppParams = nullptr;
	// During InitInstance.
	IShaderInitService *m_pShaderInit = nullptr;
	const char *m_pszTextureGroup = nullptr;
	// During Draw.
	IShaderShadowState *m_pShadow = nullptr;
	IShaderDynamicState *m_pDynamic = nullptr;
};

ShaderCallContext_t &ShaderContext();

// The variable of the parameter in the array; null without an array, for
// index -1, or where the material has none.
IQMaterialVar *ShaderParam(IQMaterialVar **ppParams, int nParam);
// The variable's value; 0 for a missing variable.
float ShaderParamFloat(IQMaterialVar **ppParams, int nParam);
int ShaderParamInt(IQMaterialVar **ppParams, int nParam);
// The variable holds a texture.
bool ShaderParamIsTexture(IQMaterialVar **ppParams, int nParam);
