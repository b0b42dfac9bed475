/*
 * Links registration records into a singly linked list through their own m_pNext and searches it
 * by name.
 */
#include "game_shared/gamerulesregistration.h"

#include "qstdlib/strtools.h"

namespace
{
// Null before any constructor runs, so registrations can link themselves in whatever order the
// source files' statics are initialised.
GameRulesRegistration *g_pRegistrations = nullptr;
} // namespace

GameRulesRegistration::GameRulesRegistration(const char *pszClassName, CreateFn fnCreate)
	: m_pszClassName(pszClassName), m_fnCreate(fnCreate), m_pNext(g_pRegistrations)
{
	g_pRegistrations = this;
}

const GameRulesRegistration *FindGameRulesRegistration(const char *pszClassName)
{
	if (!pszClassName)
		return nullptr;
	// Newest first, so of two records with one name the later registered wins.
	for (const GameRulesRegistration *pEntry = g_pRegistrations; pEntry; pEntry = pEntry->GetNext())
	{
		if (Q_stricmp(pEntry->GetClassName(), pszClassName) == 0)
			return pEntry;
	}
	return nullptr;
}
