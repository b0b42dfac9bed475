// CDLL_ConVarAccessor: hands each console entry of the client library to the
// engine's console, marked as the client library's.
#pragma once

#include "ostrum1/convar/convar.h"

class CDLL_ConVarAccessor final : public IConCommandBaseAccessor
{
public:
	bool RegisterConCommandBase(ConCommandBase *pEntry) override;
};
