// A console variable registered with the core library, by name, for tests
// that set or read the variables of the code under test.
#pragma once

#include "ostrum1/convar/convar.h"

#include <memory>
#include <string>
#include <vector>

inline ConVar &ConVarNamed(const char *pszName)
{
	return *static_cast<ConVar *>(ConCommandBase::FindCommand(pszName));
}

// Sets a console variable for the scope and puts its old text back after; one
// that the code under test reads but does not define is made for the test
// binary.
class CScopedConVar
{
public:
	CScopedConVar(const char *pszName, const char *pszValue) : m_pVar(FindOrMake(pszName)), m_Old(m_pVar->GetString())
	{
		m_pVar->SetValue(pszValue);
	}
	~CScopedConVar() { m_pVar->SetValue(m_Old.c_str()); }
	CScopedConVar(const CScopedConVar &) = delete;
	CScopedConVar &operator=(const CScopedConVar &) = delete;

private:
	static ConVar *FindOrMake(const char *pszName)
	{
		if (ConCommandBase *pFound = ConCommandBase::FindCommand(pszName))
			return static_cast<ConVar *>(pFound);
		static std::vector<std::unique_ptr<ConVar>> s_Made;
		return s_Made.emplace_back(std::make_unique<ConVar>(pszName, "0")).get();
	}

	ConVar *m_pVar;
	std::string m_Old;
};
