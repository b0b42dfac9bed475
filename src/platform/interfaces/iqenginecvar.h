// The engine's console service, "QEngineCvar002": it takes the console entries
// the libraries register, finds variables by name and holds values set for names
// that no entry had yet.
#pragma once

#define QENGINECVAR_INTERFACE_VERSION "QEngineCvar002"

class ConCommandBase;
class ConVar;

class IQEngineCvar
{
public:
	// Takes the entry into the console; from then on its next link belongs to the
	// service, which chains it in front of the entries it already holds.
	virtual void RegisterConCommandBase(ConCommandBase *pEntry) = 0;
	// The value set for the name while no entry had it, or null.
	virtual const char *GetHeldValue(const char *pszName) const = 0;
	// The variable of that name without regard to case, or null when there is none.
	virtual ConVar *FindVar(const char *pszName) const = 0;

protected:
	~IQEngineCvar() = default;
};
