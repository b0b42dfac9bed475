// The precache registration list: resources every level needs although no entity
// of its map asks for them. Any module puts a function on the list during static
// initialisation; the world runs the list once per level.
//
//	PrecacheRegistration g_PrecachePlayer(PrecacheEntityClass, "player");
#pragma once

using PrecacheFunc_t = void (*)(const char *pszName);

class PrecacheRegistration
{
public:
	// Links the entry at the head of the list: the walk visits the newest first.
	PrecacheRegistration(PrecacheFunc_t pfnPrecache, const char *pszName);
	PrecacheRegistration(const PrecacheRegistration &) = delete;
	PrecacheRegistration &operator=(const PrecacheRegistration &) = delete;

	PrecacheFunc_t m_pfnPrecache;
	const char *m_pszName;
	PrecacheRegistration *m_pNext;
};

// Precaches the class of that name once per level (UTIL_PrecacheOther).
void PrecacheEntityClass(const char *pszClassName);
// Calls every entry's function with the entry's name, newest entry first.
void RunPrecacheList();
