// The leading fields of a data description checked one by one against a list
// of expected names, types and map keys: every one saved, a key only where one
// is expected.
#pragma once

#include "game_shared/datadesc/datadesc.h"

#include <gtest/gtest.h>
#include <span>

struct DataDescFieldCase
{
	const char *pszName;
	fieldtype_t type;
	const char *pszKey; // null for a field that is only saved
};

inline void ExpectDataDescFields(const datadescmap_t &map, const char *pszClassName, const datadescmap_t *pBaseMap,
								 std::span<const DataDescFieldCase> expected)
{
	EXPECT_STREQ(map.m_pszClassName, pszClassName);
	EXPECT_EQ(map.m_pBaseMap, pBaseMap);
	ASSERT_GE(map.m_nEntries, static_cast<int>(expected.size()));
	for (size_t i = 0; i < expected.size(); ++i)
	{
		const fielddesc_t &field = map.m_pEntries[i];
		SCOPED_TRACE(expected[i].pszName);
		EXPECT_STREQ(field.m_pszFieldName, expected[i].pszName);
		EXPECT_EQ(field.m_nFieldType, expected[i].type);
		EXPECT_TRUE(field.m_nFlags & FIELDFLAG_SAVE);
		if (expected[i].pszKey)
		{
			EXPECT_STREQ(field.m_pszExternalName, expected[i].pszKey);
		}
		else
		{
			EXPECT_FALSE(field.m_nFlags & FIELDFLAG_KEY);
		}
	}
}
