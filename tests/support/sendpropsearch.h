// The property of a send table with a given name, for tests that look at one
// property of a table.
#pragma once

#include "ostrum1/network/sendprop.h"

#include <cstring>

inline const SendProp *FindSendProp(const SendPropTable &table, const char *pszName)
{
	for (int i = 0; i < table.m_nProps; ++i)
	{
		if (strcmp(table.m_pProps[i].m_pName, pszName) == 0)
			return &table.m_pProps[i];
	}
	return nullptr;
}
