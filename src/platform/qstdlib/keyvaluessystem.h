// The key-values service: memory for key-value nodes and the process-wide table
// of key names. Names are interned without regard to case, so "Name" and "name"
// share one symbol and compare as equal integers; the text kept is the first
// spelling seen.
#pragma once

#include "qstdlib/qstdlib_api.h"

using HKeySymbol = int;
constexpr HKeySymbol INVALID_KEY_SYMBOL = -1;

class IKeyValuesSystem
{
public:
	virtual void *AllocKeyValuesMemory(int size) = 0;
	virtual void FreeKeyValuesMemory(void *pMem) = 0;
	// The symbol of the text; with bCreate false an unknown text gives INVALID_KEY_SYMBOL.
	virtual HKeySymbol GetSymbolForString(const char *pszName, bool bCreate = true) = 0;
	// The text of a symbol; "" for INVALID_KEY_SYMBOL or a symbol never handed out.
	virtual const char *GetStringForSymbol(HKeySymbol symbol) = 0;

protected:
	~IKeyValuesSystem() = default;
};

QSTDLIB_API IKeyValuesSystem *KeyValuesSystem();
