// A receive table's property by name, for tests of the client's tables; a
// missing name fails the test and answers the table's first property. Also
// the names of a table's properties.
#pragma once

#include "interfaces/recvtable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline const RecvPropDesc &RecvPropNamed(const RecvPropTable &table, const std::string &name)
{
	for (int i = 0; i < table.m_nProps; ++i)
	{
		if (name == table.m_pProps[i].m_pName)
			return table.m_pProps[i];
	}
	ADD_FAILURE() << "no property " << name;
	return table.m_pProps[0];
}

// The names of a receive table's properties in order.
inline std::vector<std::string> RecvPropNames(const RecvPropTable &table)
{
	std::vector<std::string> names;
	for (int i = 0; i < table.m_nProps; ++i)
		names.emplace_back(table.m_pProps[i].m_pName);
	return names;
}
