// A send table checked property by property against a list of expected names,
// kinds, bit counts and flags (bits are not checked for floats and data tables,
// flags not for data tables).
#pragma once

#include "ostrum1/network/sendprop.h"

#include <gtest/gtest.h>
#include <span>

struct SendPropCase
{
	const char *pszName;
	SendPropKind kind;
	int nBits;
	int nFlags;
};

inline void ExpectSendTableLayout(const SendPropTable &table, const char *pszTableName,
								  std::span<const SendPropCase> expected)
{
	EXPECT_STREQ(table.m_pszName, pszTableName);
	ASSERT_EQ(table.m_nProps, static_cast<int>(expected.size()));
	for (size_t i = 0; i < expected.size(); ++i)
	{
		const SendProp &prop = table.m_pProps[i];
		SCOPED_TRACE(expected[i].pszName);
		EXPECT_STREQ(prop.m_pName, expected[i].pszName);
		EXPECT_EQ(prop.m_PropKind, expected[i].kind);
		if (expected[i].kind != SENDPROP_DATATABLE && expected[i].kind != SENDPROP_FLOAT)
		{
			EXPECT_EQ(prop.m_nBitCount, expected[i].nBits);
		}
		if (expected[i].kind != SENDPROP_DATATABLE)
		{
			EXPECT_EQ(prop.m_nFlags, expected[i].nFlags);
		}
	}
}
