// CGameDLL_ConVarAccessor: hands each console entry of the server library to the
// engine's console and gives a variable the value the engine holds for its name.
#pragma once

#include "ostrum1/convar/convar.h"

class CGameDLL_ConVarAccessor final : public IConCommandBaseAccessor
{
public:
	bool RegisterConCommandBase(ConCommandBase *pEntry) override;
};
