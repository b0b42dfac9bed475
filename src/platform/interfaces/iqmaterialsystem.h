// IQMaterialSystem, "QMaterialSystem076", IQMaterial, IQMaterialVar and
// IQTexture: the engine's material system, which finds materials and textures
// by name in a texture group. A name the game directory holds no material file
// (or picture) for gives the error material (or the error texture).
#pragma once

#define QMATERIALSYSTEM_INTERFACE_VERSION "QMaterialSystem076"

class IQMatRenderContext;

// The texture group of render targets, and the start of every render
// target's name ("_rt_Camera"): FindTexture takes such names as targets'.
constexpr const char *RENDER_TARGET_TEXTURE_GROUP = "RenderTargets";
constexpr const char *RENDER_TARGET_PREFIX = "_rt_";

// One texture: a picture materials/NAME.png with its mip-maps, or the error
// texture (a checkerboard) for a name that has none.
class IQTexture
{
public:
	virtual const char *GetName() const = 0;
	virtual int GetActualWidth() const = 0;
	virtual int GetActualHeight() const = 0;
	// Frames of an animated texture; 1 for a still picture.
	virtual int GetNumAnimationFrames() const = 0;
	virtual void IncrementReferenceCount() = 0;
	// Drops one reference; returns the references left.
	virtual int DecrementReferenceCount() = 0;
	virtual int GetReferenceCount() const = 0;
	// True for the texture handed out for a name that has none.
	virtual bool IsError() const = 0;

protected:
	~IQTexture() = default;
};

// The type codes of a material variable.
enum MaterialVarType_t
{
	MATERIAL_VAR_TYPE_FLOAT = 0,
	MATERIAL_VAR_TYPE_STRING = 1,
	MATERIAL_VAR_TYPE_VECTOR = 2,
	MATERIAL_VAR_TYPE_TEXTURE = 3,
	MATERIAL_VAR_TYPE_INT = 4,
	MATERIAL_VAR_TYPE_UNDEFINED = 6,
	MATERIAL_VAR_TYPE_MATRIX = 7,
};

// One variable of a material ("$alpha"), found by name without regard to case;
// a name the material's file does not set is undefined until set.
class IQMaterialVar
{
public:
	virtual const char *GetName() const = 0;
	virtual MaterialVarType_t GetType() const = 0;
	virtual bool IsDefined() const = 0;
	virtual float GetFloatValue() const = 0;
	virtual int GetIntValue() const = 0;
	// The value as text (a number or vector in the file's own form).
	virtual const char *GetStringValue() const = 0;
	// Up to four components; GetVecSize() of them are meaningful.
	virtual const float *GetVecValue() const = 0;
	virtual void GetVecValue(float *pflDest, int nComponents) const = 0;
	virtual int GetVecSize() const = 0;
	// Column-major 4 x 4.
	virtual const float *GetMatrixValue() const = 0;
	virtual IQTexture *GetTextureValue() const = 0;
	virtual void SetFloatValue(float flValue) = 0;
	virtual void SetIntValue(int nValue) = 0;
	virtual void SetStringValue(const char *pszValue) = 0;
	virtual void SetVecValue(const float *pflValue, int nComponents) = 0;
	virtual void SetVecValue(float x, float y, float z) = 0;
	virtual void SetMatrixValue(const float *pflMatrix) = 0;
	virtual void SetTextureValue(IQTexture *pTexture) = 0;

protected:
	~IQMaterialVar() = default;
};

class IQMaterial
{
public:
	virtual const char *GetName() const = 0;
	virtual const char *GetTextureGroupName() const = 0;
	// True for the material handed out for a name that has none.
	virtual bool IsErrorMaterial() const = 0;
	virtual void IncrementReferenceCount() = 0;
	virtual void DecrementReferenceCount() = 0;
	virtual int GetReferenceCount() const = 0;
	// The text of one of the variables the material's file sets ("$basetexture"),
	// named without regard to letter case (a number in the key-value reader's
	// own form); null when the file does not set it.
	virtual const char *GetVariableText(const char *pszName) const = 0;
	// The variable of the name; with bFound given, it says whether the file or
	// a set made it; an unknown name gives a variable that stays undefined.
	virtual IQMaterialVar *FindVar(const char *pszName, bool *pbFound = nullptr, bool bComplain = true) = 0;
	// The shader's name from the file ("UnlitGeneric", "VANTIRA_bloom").
	virtual const char *GetShaderName() const = 0;

protected:
	~IQMaterial() = default;
};

class IQMaterialSystem
{
public:
	// The material of the name (a ".qmt" ending is optional); the error material,
	// with one warning when bComplain, when there is none. Never null.
	virtual IQMaterial *FindMaterial(const char *pszName, const char *pszTextureGroup, bool bComplain = true) = 0;
	// The texture materials/NAME.png (a ".png" ending is optional); the error
	// texture, with one warning per name when bComplain, when there is none or
	// it cannot be read. Never null. In the group "RenderTargets", and for any
	// name starting "_rt_", the name is a render target's: the texture stands
	// for the target (its size the target's), and what samples it reads the
	// target as drawn so far; a name no target has gives the error texture.
	virtual IQTexture *FindTexture(const char *pszName, const char *pszTextureGroup, bool bComplain = true) = 0;
	// The render context draws are made through. Never null.
	virtual IQMatRenderContext *GetRenderContext() = 0;
	// Further services of the material system by version name
	// ("MaterialSystemHardwareConfig012"); null for others.
	virtual void *QueryInterface(const char *pszVersion) = 0;

protected:
	~IQMaterialSystem() = default;
};
