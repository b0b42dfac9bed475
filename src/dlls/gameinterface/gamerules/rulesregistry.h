// The registry of rules classes: each class registers its name and factory at
// library load, and InitGameRules creates the level's rules by class name and
// tells the clients which class it is through the "GameRulesCreation" table.
#pragma once

class CGameRules;
class INetworkStringTable;

class CGameRulesRegistration
{
public:
	using Factory = void (*)();

	// Links itself at the front of the registry.
	CGameRulesRegistration(const char *pszClassName, Factory factory);
	CGameRulesRegistration(const CGameRulesRegistration &) = delete;
	CGameRulesRegistration &operator=(const CGameRulesRegistration &) = delete;

	// The first registration of that name, without regard to case; null for none.
	static CGameRulesRegistration *Find(const char *pszClassName);

	const char *m_pszClassName;
	Factory m_Factory;
	CGameRulesRegistration *m_pNext;
};

// Registers a rules class under its own name; its factory constructs it, and
// the constructor makes it the current rules.
#define REGISTER_GAMERULES_CLASS(className)                                                                    \
	[[maybe_unused]] static CGameRulesRegistration s_GameRulesRegistration_##className(#className, [] { \
		new className;                                                                                    \
	})

// Deletes the current rules and creates the rules of the class name; an
// unknown class, or a factory that makes no rules, is fatal. The class name is
// then written into the "GameRulesCreation" table when one was given.
void InitGameRules(const char *pszClassName);

// The engine's "GameRulesCreation" table, made with the server's string tables;
// null forgets it.
void SetGameRulesCreationTable(INetworkStringTable *pTable);
