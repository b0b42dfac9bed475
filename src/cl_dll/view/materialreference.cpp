/*
 * The name and copy forms of Init both end in the pointer form, the one place a reference is
 * added, so Shutdown has exactly one to drop.
 */
#include "cl_dll/view/materialreference.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"

CMaterialReference::CMaterialReference(const char *pszName, const char *pszTextureGroup)
{
	if (pszName)
		Init(pszName, pszTextureGroup);
}

void CMaterialReference::Init(const char *pszName, const char *pszTextureGroup)
{
	// Without a material system this passes null, which the pointer form stores without counting.
	Init(g_pMaterialSystem ? g_pMaterialSystem->FindMaterial(pszName, pszTextureGroup, true) : nullptr);
}

void CMaterialReference::Init(IQMaterial *pMaterial)
{
	m_pMaterial = pMaterial;
	if (m_pMaterial)
		m_pMaterial->IncrementReferenceCount();
}

void CMaterialReference::Init(const CMaterialReference &other)
{
	Init(other.m_pMaterial);
}

void CMaterialReference::Shutdown()
{
	if (!m_pMaterial)
		return;
	m_pMaterial->DecrementReferenceCount();
	m_pMaterial = nullptr;
}
