// Loading a shader's constant registers (four floats each) from numbers and
// from a material's variables.
#pragma once

class IQMaterialVar;
class IShaderDynamicState;

// The register gets (x, y, z, w).
void SetVertexRegister(IShaderDynamicState *pDynamic, int nRegister, float x, float y = 0.0f, float z = 0.0f,
					   float w = 0.0f);
void SetPixelRegister(IShaderDynamicState *pDynamic, int nRegister, float x, float y = 0.0f, float z = 0.0f,
					  float w = 0.0f);
// The register gets the first nComponents of the parameter's value (a float
// its first, a vector up to its first four), the rest 0.
void SetVertexRegisterParam(IShaderDynamicState *pDynamic, int nRegister, IQMaterialVar **ppParams, int nParam,
							int nComponents);
void SetPixelRegisterParam(IShaderDynamicState *pDynamic, int nRegister, IQMaterialVar **ppParams, int nParam,
						   int nComponents);
