// The value an engine hands a property's receive proxy, for tests that call
// proxies directly.
#pragma once

#include "interfaces/recvtable.h"

inline RecvValue IntValue(const RecvPropDesc &prop, int nValue)
{
	RecvValue value;
	value.m_pProp = &prop;
	value.m_nInt = nValue;
	return value;
}
