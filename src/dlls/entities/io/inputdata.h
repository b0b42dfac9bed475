// inputdata_t: what an input handler receives: who caused it, who sent it and
// the value as text. Typed values come with the variant type.
#pragma once

#include "interfaces/string_t.h"

class CBaseEntity;

struct inputdata_t
{
	CBaseEntity *m_pActivator = nullptr;
	CBaseEntity *m_pCaller = nullptr;
	string_t m_iValue;
	int m_nOutputID = 0;
};
