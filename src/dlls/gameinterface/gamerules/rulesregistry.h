// The server's side of the rules registry: InitGameRules creates the level's
// rules by class name and tells the clients which class it is through the
// "GameRulesCreation" table.
#pragma once

#include "game_shared/gamerulesregistration.h"

class IQStringTable;

// Deletes the current rules and creates the rules of the class name; an
// unknown class, or a factory that makes no rules, is fatal. The class name is
// then written into the "GameRulesCreation" table when one was given.
void InitGameRules(const char *pszClassName);

// The engine's "GameRulesCreation" table, made with the server's string tables;
// null forgets it.
void SetGameRulesCreationTable(IQStringTable *pTable);
