// IQMaterialSystem, "QMaterialSystem076", and IQMaterial: the engine's
// material system, which finds materials by name in a texture group. A name
// the game directory holds no material file for gives the error material.
#pragma once

#define QMATERIALSYSTEM_INTERFACE_VERSION "QMaterialSystem076"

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

protected:
	~IQMaterial() = default;
};

class IQMaterialSystem
{
public:
	// The material of the name (a ".qmt" ending is optional); the error material,
	// with one warning when bComplain, when there is none. Never null.
	virtual IQMaterial *FindMaterial(const char *pszName, const char *pszTextureGroup, bool bComplain = true) = 0;
	// Further services of the material system by version name
	// ("MaterialSystemHardwareConfig012"); null for others.
	virtual void *QueryInterface(const char *pszVersion) = 0;

protected:
	~IQMaterialSystem() = default;
};
