/*
 * Resolves the texture names held in material variables and writes each found texture back into
 * the variable that named it.
 */
#include "engine/services/shaderside/shaderinitservice.h"

#include "interfaces/iqmaterialsystem.h"

void CShaderInitService::LoadTexture(IQMaterialVar *pVar, const char *pszTextureGroup)
{
	if (!pVar || !pVar->IsDefined())
		return;
	const char *pszName = pVar->GetStringValue();
	if (!pszName || !pszName[0])
		return;
	// A null group is passed on as an empty one.
	pVar->SetTextureValue(m_Materials.FindTexture(pszName, pszTextureGroup ? pszTextureGroup : ""));
}

void CShaderInitService::LoadBumpMap(IQMaterialVar *pVar, const char *pszTextureGroup)
{
	LoadTexture(pVar, pszTextureGroup);
}
