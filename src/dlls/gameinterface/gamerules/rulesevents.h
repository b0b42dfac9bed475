// The engine's game-event manager as the rules use it: events they fire about
// players (name changes, deaths). Without a manager no event is fired.
#pragma once

#include "interfaces/igameevents.h"

// Kept by the server's start-up; null forgets it.
void SetGameRulesEventManager(IGameEventManager *pManager);
// A new event of the name; null without a manager or for an undefined name.
IGameEvent *CreateGameRulesEvent(const char *pszName);
// Fires the event to the server's listeners and every client.
void FireGameRulesEvent(IGameEvent *pEvent);
