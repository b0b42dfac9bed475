// IShader: one shader of the shader plug-in ("ShaderDLL002"), as the material
// system asks it about its parameters, prepares a material with it and draws
// with it. The operations keep this order: the plug-in's shaders fill the
// table slot by slot.
#pragma once

class IQMaterialVar;
class IShaderInitService;
class IShaderShadowState;
class IShaderDynamicState;

// Type codes a shader gives its parameters.
enum ShaderParamType_t
{
	SHADER_PARAM_TYPE_TEXTURE = 0,
	SHADER_PARAM_TYPE_INTEGER = 1,
	SHADER_PARAM_TYPE_COLOUR = 2,
	SHADER_PARAM_TYPE_VECTOR2 = 3,
	SHADER_PARAM_TYPE_VECTOR3 = 4,
	SHADER_PARAM_TYPE_FLOAT = 7,
	SHADER_PARAM_TYPE_BOOL = 8,
	SHADER_PARAM_TYPE_LIGHTS = 9,
	SHADER_PARAM_TYPE_TEXCOORD_TRANSFORM = 10,
};

// A material's variables are passed as an array indexed by parameter.
class IShader
{
public:
	// 0: the name materials select the shader by ("VANTIRA_bloom").
	virtual const char *ShaderName() const = 0;
	// 1: the shader to use instead for these variables; null for none.
	virtual const char *FallbackName(IQMaterialVar **ppParams) const = 0;
	// 2: parameters, indexed from 0.
	virtual int ParamCount() const = 0;
	// 3: sets up a material's variables before its textures are loaded.
	virtual void InitParams(IQMaterialVar **ppParams, const char *pszMaterialName) = 0;
	// 4: loads what the material draws with (its textures) through pInit.
	virtual void InitInstance(IQMaterialVar **ppParams, IShaderInitService *pInit, const char *pszMaterialName,
							  const char *pszTextureGroup) = 0;
	// 5: draws the material: once with pShadow given (the state of each pass
	// is recorded) and once with pDynamic given (each pass is drawn);
	// nModulation is the material's modulation bits.
	virtual void Draw(IQMaterialVar **ppParams, int nModulation, IShaderShadowState *pShadow,
					  IShaderDynamicState *pDynamic) = 0;
	// 6-9: a parameter's name ("$basetexture"), help text, type code
	// (ShaderParamType_t) and default value text; nParam below ParamCount().
	virtual const char *ParamName(int nParam) const = 0;
	virtual const char *ParamHelp(int nParam) const = 0;
	virtual int ParamType(int nParam) const = 0;
	virtual const char *ParamDefault(int nParam) const = 0;
	// 10: flags of the shader itself.
	virtual int ShaderFlags() const = 0;
	// 11: modulation bits of a material: 1 tinted by "$color", 2 faded by
	// "$alpha", 4 when bVertexModulated, 8 set by the material's flags.
	virtual int ModulationFlags(IQMaterialVar **ppParams, bool bVertexModulated) const = 0;
	// 12: the shader's passes need the vertices' tangent frames.
	virtual bool NeedsTangentSpace() const = 0;
	// 13: the shader reads a copy of the frame drawn so far.
	virtual bool NeedsFrameCopy() const = 0;

protected:
	// 14-16: the shader's own part of InitParams, InitInstance and Draw.
	virtual void OnInitParams(IQMaterialVar **ppParams, const char *pszMaterialName) = 0;
	virtual void OnInitInstance(IQMaterialVar **ppParams, IShaderInitService *pInit,
								const char *pszMaterialName) = 0;
	virtual void OnDraw(IQMaterialVar **ppParams, IShaderShadowState *pShadow, IShaderDynamicState *pDynamic) = 0;

	~IShader() = default;
};
