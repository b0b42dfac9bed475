/*
 * Keeps one manager pointer that creating and firing both check, so callers need no check of their
 * own before the manager is set.
 */
#include "dlls/gameinterface/gamerules/rulesevents.h"

namespace
{
IGameEventManager *g_pRulesEventManager = nullptr;
} // namespace

void SetGameRulesEventManager(IGameEventManager *pManager)
{
	g_pRulesEventManager = pManager;
}

IGameEvent *CreateGameRulesEvent(const char *pszName)
{
	return g_pRulesEventManager ? g_pRulesEventManager->CreateEvent(pszName) : nullptr;
}

void FireGameRulesEvent(IGameEvent *pEvent)
{
	if (g_pRulesEventManager && pEvent)
		g_pRulesEventManager->FireEvent(pEvent);
}
