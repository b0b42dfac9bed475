// The client creates its rules object from the server's "GameRulesCreation"
// string table: the server stores its rules class name there, and whenever
// that string arrives or changes the client replaces its rules object with the
// registered client rules class of the same name. The last rules object is
// freed when the library shuts down.
#pragma once

class IQStringTable;

// The table's change callback: replaces the rules object by the class the
// string names (its user data when it has some, as the server writes it, else
// its text). An unknown class, or a creation that makes no rules, warns and
// creates C_SingleplayRules, so shared code always finds rules.
void OnGameRulesCreationStringChanged(void *pObject, IQStringTable *pTable, int nStringIndex,
									  const char *pszString, const void *pUserData);

// Run whenever the engine announces string tables: hooks "GameRulesCreation"
// once it exists and creates the rules of the string it already holds. The
// table hooked during a level is left alone until the level ends; a missing
// one is tried again at the next call.
void InstallGameRulesCreationCallback();
