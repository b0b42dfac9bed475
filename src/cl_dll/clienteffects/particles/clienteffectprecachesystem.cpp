/*
 * Holds the effects' materials for the length of a level. Each registration adds itself on
 * construction, and the system calls Cache with true at level start and false at level end, so the
 * two calls must stay paired.
 */
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"

CClientEffect::CClientEffect()
{
	GetClientEffectPrecacheSystem().Register(this);
}

void CClientEffectMaterials::Cache(bool bPrecache)
{
	if (!g_pMaterialSystem)
		return;
	for (const char *pszName : m_Materials)
	{
		// Looked up by name on both calls, since no pointer is kept between them.
		IQMaterial *pMaterial = g_pMaterialSystem->FindMaterial(pszName, "ClientEffect textures", true);
		if (!pMaterial || pMaterial->IsErrorMaterial())
			continue;
		if (bPrecache)
			pMaterial->IncrementReferenceCount();
		else
			pMaterial->DecrementReferenceCount();
	}
}

void CClientEffectPrecacheSystem::LevelInitPreEntity()
{
	for (CClientEffect *pEffect : m_Effects)
		pEffect->Cache(true);
}

void CClientEffectPrecacheSystem::LevelShutdownPostEntity()
{
	for (CClientEffect *pEffect : m_Effects)
		pEffect->Cache(false);
}

CClientEffectPrecacheSystem &GetClientEffectPrecacheSystem()
{
	static CClientEffectPrecacheSystem s_System;
	return s_System;
}
