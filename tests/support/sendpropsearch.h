// The property of a send table with a given name, for tests that look at one
// property of a table, and the names of all its properties in order.
#pragma once

#include "ostrum1/network/sendprop.h"

#include <cstring>
#include <string>
#include <vector>

inline const SendProp *FindSendProp(const SendPropTable &table, const char *pszName)
{
	for (int i = 0; i < table.m_nProps; ++i)
	{
		if (strcmp(table.m_pProps[i].m_pName, pszName) == 0)
			return &table.m_pProps[i];
	}
	return nullptr;
}

inline std::vector<std::string> SendPropNames(const SendPropTable &table)
{
	std::vector<std::string> names;
	for (int i = 0; i < table.m_nProps; ++i)
		names.emplace_back(table.m_pProps[i].m_pName);
	return names;
}
