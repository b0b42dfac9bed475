/*
 * Keeps a linked list of functions with their arguments. RegisterPrecache puts each new entry in
 * front, and RunPrecacheRegistrations walks from there without removing entries.
 */
#include "cl_dll/clientframework/prediction/predictable/precacheregistry.h"

namespace
{
struct PrecacheRegistration
{
	PrecacheRegistrationFn m_pfnPrecache;
	void *m_pArgument;
	PrecacheRegistration *m_pNext;
};

// Null before any constructor runs, so static objects elsewhere can register during start-up.
PrecacheRegistration *g_pPrecacheRegistrations = nullptr;
} // namespace

void RegisterPrecache(PrecacheRegistrationFn pfnPrecache, void *pArgument)
{
	// Registrations live as long as the library.
	g_pPrecacheRegistrations = new PrecacheRegistration{pfnPrecache, pArgument, g_pPrecacheRegistrations};
}

void RunPrecacheRegistrations()
{
	for (PrecacheRegistration *pEntry = g_pPrecacheRegistrations; pEntry; pEntry = pEntry->m_pNext)
		pEntry->m_pfnPrecache(pEntry->m_pArgument);
}
