// The rules a level starts with: the game's single-player rules with one
// client slot, "CTeamplayRules" for a multiplayer game with "mp_teamplay"
// above 0, else "CMultiplayRules".
#pragma once

// The class name of the rules for the current game.
const char *GameRulesClassForMode();
// Creates those rules through InitGameRules.
void InstallGameRulesByMode();
