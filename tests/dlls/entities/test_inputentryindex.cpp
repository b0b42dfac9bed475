// The hashed input lookup gives what the walk through the data descriptions
// gives: for every registered entity class, every input name it has, case
// variants of them and names it lacks.
#include "entitytestfixture.h"

#include "dlls/entities/base/pointentities.h"
#include "dlls/entities/datadesc/inputentryindex.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace
{
// Holds the entries on which a lookup could choose wrongly: "Twice" and "TWICE" are one name once
// case is ignored, yet they lead to different handlers.
class CIndexedInputs : public CLogicalEntity
{
	CLASS_ALIASES(CIndexedInputs, CLogicalEntity);
	DATADESC_DECLARE();

public:
	void InputFirst(inputparams_t &) {}
	void InputSecond(inputparams_t &) {}
	int m_nLevel = 0;
};
DATADESC_BEGIN(CIndexedInputs)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "kill", InputFirst),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Twice", InputFirst),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TWICE", InputSecond),
	DATADESC_INPUT_MEMBER(m_nLevel, FIELD_INTEGER, "SetLevel"),
DATADESC_END(CIndexedInputs)
ENTITY_FACTORY(test_indexed_inputs, CIndexedInputs);

std::string WithCase(std::string text, int (*pfnChange)(int))
{
	for (char &c : text)
		c = static_cast<char>(pfnChange(static_cast<unsigned char>(c)));
	return text;
}

std::string SwappedCase(std::string text)
{
	for (char &c : text)
	{
		// The character functions take an unsigned char value. A byte such as 0xC4 is negative
		// where char is signed, and passing it unconverted is undefined.
		const int byte = static_cast<unsigned char>(c);
		c = static_cast<char>(isupper(byte) ? tolower(byte) : toupper(byte));
	}
	return text;
}

// Every input name of the map chain, with case variants and near misses.
std::vector<std::string> QueriesFor(const datadescmap_t *pMap)
{
	// Names no chain should match by accident: an empty one, a prefix, spaces or a tab at either
	// end, and a byte above 0x7F.
	std::vector<std::string> queries = {"", "NoSuchInput", "Kil", "Kill ", " Kill", "Kill\t", "\xC4nable"};
	// Following the base links makes inherited inputs part of the queries too.
	for (; pMap; pMap = pMap->m_pBaseMap)
	{
		for (int i = 0; i < pMap->m_nEntries; ++i)
		{
			const fielddesc_t &entry = pMap->m_pEntries[i];
			if (!(entry.m_nFlags & FIELDFLAG_INPUT) || !entry.m_pszExternalName)
				continue;
			const std::string name = entry.m_pszExternalName;
			// "Kill" gives "Kill", "KILL", "kill", "kILL", "Killx" and "Kil". The length check
			// keeps the subtraction from wrapping on an empty name.
			queries.insert(queries.end(), {name, WithCase(name, toupper), WithCase(name, tolower), SwappedCase(name),
										   name + "x", name.substr(0, name.size() - (name.empty() ? 0 : 1))});
		}
	}
	return queries;
}

using InputEntryIndexTest = EntityTest;

TEST_F(InputEntryIndexTest, AgreesWithTheWalkForEveryRegisteredClass)
{
	const std::vector<std::string> classNames = EntityFactoryDictionary()->ClassNames();
	// With no class names the loop would check nothing and still pass.
	ASSERT_FALSE(classNames.empty());
	bool bAnyFound = false;
	for (const std::string &className : classNames)
	{
		CBaseEntity *pEntity = CreateEntityByName(className.c_str());
		if (!pEntity)
			continue;
		const datadescmap_t *pMap = pEntity->GetDataDescMap();
		for (const std::string &query : QueriesFor(pMap))
		{
			const fielddesc_t *pWalked = FindInputEntry(pMap, query.c_str());
			// The entry addresses are compared, not the names, so both lookups must settle
			// duplicates alike and both must give null on a miss.
			EXPECT_EQ(FindIndexedInputEntry(pMap, query.c_str()), pWalked)
				<< className << " input \"" << query << "\"";
			// Two lookups that always returned null would agree; one real hit somewhere rules that
			// out.
			bAnyFound = bAnyFound || pWalked;
		}
		// Removed before the next class is created, so entities of all classes never pile up in
		// the list.
		UTIL_RemoveImmediate(pEntity);
	}
	EXPECT_TRUE(bAnyFound);
}

// The expected names are spelled as in the table, not as in the query. The field name tells apart
// two entries whose input names differ only in case.
struct PrecedenceCase
{
	const char *pszQuery;
	const char *pszExpectedInput;
	const char *pszExpectedField;
};

class InputPrecedenceTest : public ::testing::TestWithParam<PrecedenceCase>
{
};

TEST_P(InputPrecedenceTest, TheMostDerivedAndFirstListedEntryWins)
{
	// The static table is enough here; no entity has to be created.
	const datadescmap_t *pMap = &CIndexedInputs::m_DataMap;
	const fielddesc_t *pEntry = FindIndexedInputEntry(pMap, GetParam().pszQuery);
	ASSERT_NE(pEntry, nullptr);
	EXPECT_STREQ(pEntry->m_pszExternalName, GetParam().pszExpectedInput);
	EXPECT_STREQ(pEntry->m_pszFieldName, GetParam().pszExpectedField);
	EXPECT_EQ(pEntry, FindInputEntry(pMap, GetParam().pszQuery));
}

INSTANTIATE_TEST_SUITE_P(Entries, InputPrecedenceTest,
						 ::testing::Values(PrecedenceCase{"KILL", "kill", "InputFirst"},
										   PrecedenceCase{"twice", "Twice", "InputFirst"},
										   PrecedenceCase{"setlevel", "SetLevel", "m_nLevel"},
										   PrecedenceCase{"KillHierarchy", "KillHierarchy", "InputKillHierarchy"}));

TEST(InputEntryIndex, NullMapsAndNamesFindNothing)
{
	EXPECT_EQ(FindIndexedInputEntry(nullptr, "Kill"), nullptr);
	EXPECT_EQ(FindIndexedInputEntry(&CIndexedInputs::m_DataMap, nullptr), nullptr);
}
} // namespace
