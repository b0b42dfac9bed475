// CEngineSprite: a sprite the engine draws, made from a material of the
// "ClientEffect textures" group.
#pragma once

class IQMaterial;

class CEngineSprite
{
public:
	~CEngineSprite();
	// Takes the named material (holding one reference); false without a
	// material system or name, and for a name that has no material.
	bool Init(const char *pszMaterialName);
	IQMaterial *GetMaterial() const { return m_pMaterial; }

private:
	void Release();
	IQMaterial *m_pMaterial = nullptr;
};
