// NetworkClassCase_t: what an effect class is sent as (its network class, its
// send table and the table's properties in order), and the check of an entity
// of the class against it.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "interfaces/serverclass.h"
#include "support/sendpropsearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct NetworkClassCase_t
{
	const char *m_pszClass;
	const char *m_pszNetworkClass;
	const char *m_pszTable;
	std::vector<std::string> m_Props;
};

// The entity's server class, checked against the case.
inline const ClassTableRegistration *ExpectNetworkClass(CBaseEntity *pEntity, const NetworkClassCase_t &c)
{
	const ClassTableRegistration *pClass = pEntity->GetServerClass();
	EXPECT_STREQ(pClass->m_pNetworkName, c.m_pszNetworkClass);
	EXPECT_STREQ(pClass->m_pTable->m_pszName, c.m_pszTable);
	EXPECT_EQ(SendPropNames(*pClass->m_pTable), c.m_Props) << c.m_pszClass;
	return pClass;
}
