// CShaderInitService: loads a material's textures for its shader, through the
// material system's texture search.
#pragma once

#include "interfaces/ishaderstate.h"

class IQMaterialSystem;

class CShaderInitService final : public IShaderInitService
{
public:
	explicit CShaderInitService(IQMaterialSystem &materials) : m_Materials(materials) {}

	// A defined variable gets the texture its text names (the error texture
	// for a name that has none); one that is missing, undefined or empty is
	// left as it is.
	void LoadTexture(IQMaterialVar *pVar, const char *pszTextureGroup) override;
	// Bump maps are textures like the others.
	void LoadBumpMap(IQMaterialVar *pVar, const char *pszTextureGroup) override;

private:
	IQMaterialSystem &m_Materials;
};
