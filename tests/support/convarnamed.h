// A console variable registered with the core library, by name, for tests
// that set or read the variables of the code under test.
#pragma once

#include "ostrum1/convar/convar.h"

inline ConVar &ConVarNamed(const char *pszName)
{
	return *static_cast<ConVar *>(ConCommandBase::FindCommand(pszName));
}
