#include "cl_dll/clienteffects/enginesprite.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"

CEngineSprite::~CEngineSprite()
{
	Release();
}

bool CEngineSprite::Init(const char *pszMaterialName)
{
	Release();
	if (!g_pMaterialSystem || !pszMaterialName)
		return false;
	m_pMaterial = g_pMaterialSystem->FindMaterial(pszMaterialName, "ClientEffect textures");
	m_pMaterial->IncrementReferenceCount();
	return !m_pMaterial->IsErrorMaterial();
}

void CEngineSprite::Release()
{
	if (m_pMaterial)
		m_pMaterial->DecrementReferenceCount();
	m_pMaterial = nullptr;
}
