/*
 * Entries chain themselves into a list without allocation, so each must outlive every walk.
 */
#include "dlls/entities/util/precacheregistration.h"

#include "dlls/entities/util/util.h"

namespace
{
// Set at compile time, so it is already null when the first static registration runs.
PrecacheRegistration *s_pPrecacheListHead = nullptr;
} // namespace

PrecacheRegistration::PrecacheRegistration(PrecacheFunc_t pfnPrecache, const char *pszName)
	: m_pfnPrecache(pfnPrecache), m_pszName(pszName), m_pNext(s_pPrecacheListHead)
{
	s_pPrecacheListHead = this;
}

void PrecacheEntityClass(const char *pszClassName)
{
	if (pszClassName)
		UTIL_PrecacheOther(pszClassName);
}

void RunPrecacheList()
{
	for (PrecacheRegistration *pEntry = s_pPrecacheListHead; pEntry; pEntry = pEntry->m_pNext)
		pEntry->m_pfnPrecache(pEntry->m_pszName);
}
