/*
 * Keeps a list that pairs class names with map names, sizes and factories, searched from the
 * front. Class names are compared without case and stay unique; map names are compared with case
 * and may repeat.
 */
#include "cl_dll/clientframework/classmap/classmap.h"

#include "qstdlib/strtools.h"

#include <cstring>
#include <strings.h>

void CClassMap::Add(const char *pszMapName, const char *pszClassName, int size, ClassMapFactoryFn factory)
{
	if (!pszMapName || !pszClassName)
		return;
	if (Entry *pEntry = Find(pszClassName))
	{
		// The same pair again keeps the first entry, with its size and factory. A different map
		// name replaces the entry.
		if (strcasecmp(pEntry->m_szMapName, pszMapName) == 0)
			return;
		m_Entries.erase(m_Entries.begin() + (pEntry - m_Entries.data()));
	}
	Entry &entry = m_Entries.emplace_back();
	entry.m_ClassName = pszClassName;
	Q_strncpy(entry.m_szMapName, pszMapName, static_cast<int>(sizeof(entry.m_szMapName)));
	entry.m_pFactory = factory;
	entry.m_nSize = size;
}

const char *CClassMap::Lookup(const char *pszClassName)
{
	const Entry *pEntry = Find(pszClassName);
	if (!pEntry)
		return nullptr;
	// The copy keeps the returned text valid when the list changes, but only until the next
	// successful Lookup.
	m_LookupResult = *pEntry;
	return m_LookupResult.m_szMapName;
}

C_BaseEntity *CClassMap::CreateEntity(const char *pszMapName)
{
	// Entries without a factory are passed over, so a later one with the same map name can serve.
	const Entry *pEntry = FindByMapName(pszMapName, true);
	return pEntry ? pEntry->m_pFactory() : nullptr;
}

int CClassMap::GetClassSize(const char *pszMapName)
{
	const Entry *pEntry = FindByMapName(pszMapName, false);
	return pEntry ? pEntry->m_nSize : -1;
}

CClassMap::Entry *CClassMap::Find(const char *pszClassName)
{
	if (!pszClassName)
		return nullptr;
	for (Entry &entry : m_Entries)
	{
		if (strcasecmp(entry.m_ClassName.c_str(), pszClassName) == 0)
			return &entry;
	}
	return nullptr;
}

const CClassMap::Entry *CClassMap::FindByMapName(const char *pszMapName, bool bNeedFactory) const
{
	if (!pszMapName)
		return nullptr;
	for (const Entry &entry : m_Entries)
	{
		if (strcmp(entry.m_szMapName, pszMapName) == 0 && (entry.m_pFactory || !bNeedFactory))
			return &entry;
	}
	return nullptr;
}

IClassMap &GetClassMap()
{
	// Built on the first call, so registrations made during static initialisation find it ready.
	static CClassMap s_ClassMap;
	return s_ClassMap;
}
