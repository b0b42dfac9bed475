// The registry of creatable rules classes: each class links a record of its
// name and creation function at library load, newest first. The server creates
// the level's rules by class name and publishes the name; the client creates
// its own rules class registered under the name the server published.
#pragma once

class GameRulesRegistration
{
public:
	// Constructs the rules object, whose constructor makes it the current rules.
	using CreateFn = void (*)();

	// Links itself at the front of the registry.
	GameRulesRegistration(const char *pszClassName, CreateFn fnCreate);
	GameRulesRegistration(const GameRulesRegistration &) = delete;
	GameRulesRegistration &operator=(const GameRulesRegistration &) = delete;

	const char *GetClassName() const { return m_pszClassName; }
	void Create() const { m_fnCreate(); }
	const GameRulesRegistration *GetNext() const { return m_pNext; }

private:
	const char *m_pszClassName;
	CreateFn m_fnCreate;
	GameRulesRegistration *m_pNext;
};

// The first registration of that name, without regard to case; null for none
// (also for a null name).
const GameRulesRegistration *FindGameRulesRegistration(const char *pszClassName);

// Registers a rules class under a name of its own choosing.
#define REGISTER_GAMERULES_CLASS_AS(registeredName, className)                                              \
	[[maybe_unused]] static GameRulesRegistration s_GameRulesRegistration_##className(#registeredName, [] { \
		new className;                                                                                  \
	})

// Registers a rules class under its own name.
#define REGISTER_GAMERULES_CLASS(className) REGISTER_GAMERULES_CLASS_AS(className, className)
