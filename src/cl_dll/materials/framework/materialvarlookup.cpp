/*
 * Wraps the material's FindVar in two lookups that turn away a null material or an empty name
 * before asking.
 */
#include "cl_dll/materials/framework/materialvarlookup.h"

#include "interfaces/iqmaterialsystem.h"

IQMaterialVar *FindMaterialVar(IQMaterial *pMaterial, const char *pszName, bool bComplain)
{
	if (!pMaterial || !pszName || !pszName[0])
		return nullptr;
	bool bFound = false;
	IQMaterialVar *pVar = pMaterial->FindVar(pszName, &bFound, bComplain);
	// The found flag decides, not the pointer, since FindVar can return a variable that the
	// material does not set.
	return bFound ? pVar : nullptr;
}

IQMaterialVar *FindWrittenMaterialVar(IQMaterial *pMaterial, const char *pszName, bool bComplain)
{
	if (!pMaterial || !pszName || !pszName[0])
		return nullptr;
	return pMaterial->FindVar(pszName, nullptr, bComplain);
}
