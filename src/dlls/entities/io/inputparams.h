// inputparams_t: what an input handler receives: the entity that started the
// chain, the entity that sent this input, the value (already converted to the
// type the input expects) and the id stamp of the connection that produced it.
#pragma once

#include "dlls/entities/io/variant.h"

class CBaseEntity;

struct inputparams_t
{
	CBaseEntity *pActivator = nullptr;
	CBaseEntity *pCaller = nullptr;
	variant_t value;
	// 0 when no output connection produced the input.
	int nOutputID = 0;
};
