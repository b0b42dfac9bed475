// A receive table's property by name, for tests of the client's tables; a
// missing name fails the test and answers the table's first property.
#pragma once

#include "interfaces/recvtable.h"

#include <gtest/gtest.h>

#include <string>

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
