// The string-index registry: values by text in any letter case, texts by value
// and by entry, iteration in symbol order, and its limits.
#include "game_shared/stringpool/stringindexregistry.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// The test framework builds a new fixture for each test, so every test starts with an initialised,
// empty registry. The lifecycle test does not use it because it needs a registry before Init.
class StringIndexRegistry : public ::testing::Test
{
protected:
	void SetUp() override { m_Registry.Init(); }
	CStringIndexRegistry m_Registry;
};

TEST_F(StringIndexRegistry, FindsValuesByTextInAnyCase)
{
	m_Registry.Add("ACT_IDLE", 1);
	m_Registry.Add("ACT_WALK", 2);
	struct Case
	{
		const char *m_pszText;
		int m_nValue;
	};
	// Unknown and null texts both give -1, so an entry stored with the value -1 could not be told
	// from a missing one by this query.
	const Case cases[] = {{"ACT_IDLE", 1}, {"act_idle", 1}, {"Act_Walk", 2}, {"ACT_RUN", -1}, {nullptr, -1}};
	for (const Case &c : cases)
		EXPECT_EQ(m_Registry.GetIndex(c.m_pszText), c.m_nValue) << (c.m_pszText ? c.m_pszText : "null");
}

TEST_F(StringIndexRegistry, TextForAValueIsTheFirstAdded)
{
	// Several texts may share a value. The later one is still an entry of its own, but the lookup
	// by value does not return it.
	m_Registry.Add("first", 5);
	m_Registry.Add("second", 5);
	m_Registry.Add("other", 6);
	EXPECT_STREQ(m_Registry.GetStringForValue(5), "first");
	EXPECT_STREQ(m_Registry.GetStringForValue(6), "other");
	EXPECT_EQ(m_Registry.GetStringForValue(7), nullptr);
}

TEST_F(StringIndexRegistry, EntriesAnswerByIndexAndInvalidIndicesNeutrally)
{
	const unsigned short nEntry = m_Registry.Add("AE_NPC_RAGDOLL", 23);
	EXPECT_STREQ(m_Registry.GetStringByIndex(nEntry), "AE_NPC_RAGDOLL");
	EXPECT_EQ(m_Registry.GetValueByIndex(nEntry), 23);
	// Only one entry exists, so the index after it was never handed out. It must be handled like
	// INVALID_ENTRY itself.
	for (unsigned short nInvalid : {CStringIndexRegistry::INVALID_ENTRY, static_cast<unsigned short>(nEntry + 1)})
	{
		EXPECT_EQ(m_Registry.GetStringByIndex(nInvalid), nullptr);
		// The neutral value here is 0, unlike the -1 of GetIndex, so a caller has to check the
		// index to tell it from a stored 0.
		EXPECT_EQ(m_Registry.GetValueByIndex(nInvalid), 0);
		EXPECT_EQ(m_Registry.Next(nInvalid), CStringIndexRegistry::INVALID_ENTRY);
	}
}

TEST_F(StringIndexRegistry, RemoveAllEntriesFreesEveryIndexButKeepsSymbols)
{
	const unsigned short nA = m_Registry.Add("a", 1);
	const unsigned short nB = m_Registry.Add("b", 2);
	m_Registry.RemoveAllEntries();
	for (unsigned short nEntry : {nA, nB})
		EXPECT_EQ(m_Registry.GetStringByIndex(nEntry), nullptr);
	EXPECT_EQ(m_Registry.GetIndex("a"), -1);
	EXPECT_EQ(m_Registry.Count(), 0);
	EXPECT_EQ(m_Registry.First(), CStringIndexRegistry::INVALID_ENTRY);
	// Letter case is ignored, so "B" finds the symbol left over from "b". The entry and its value
	// are new, but the spelling is the old one.
	m_Registry.Add("B", 3);
	EXPECT_EQ(m_Registry.GetIndex("b"), 3);
	EXPECT_STREQ(m_Registry.GetStringForValue(3), "b") << "the symbol keeps the text first seen";
}

TEST_F(StringIndexRegistry, AddAlwaysAddsAndIteratesInSymbolOrder)
{
	// Even a lookup that finds nothing gives its text a symbol. That is why "zeta" comes before
	// "alpha" below, although its entry was added later.
	m_Registry.GetIndex("zeta"); // seen first: the smallest symbol
	m_Registry.Add("alpha", 1);
	m_Registry.Add("zeta", 2);
	m_Registry.Add("alpha", 3);
	// Adding a text again makes another entry instead of replacing the first, so the two "alpha"
	// entries count separately.
	EXPECT_EQ(m_Registry.Count(), 3);
	std::vector<std::string> texts;
	for (unsigned short i = m_Registry.First(); i != CStringIndexRegistry::INVALID_ENTRY; i = m_Registry.Next(i))
		texts.push_back(m_Registry.GetStringByIndex(i));
	EXPECT_EQ(texts, (std::vector<std::string>{"zeta", "alpha", "alpha"}));
}

TEST(StringIndexRegistryLifecycle, BeforeInitAndAfterClearItAnswersAsEmpty)
{
	CStringIndexRegistry registry;
	// The capture has to exist before the Add below, whose warning it collects.
	testsupport::CSpewCapture spew;
	EXPECT_EQ(registry.Add("a", 1), CStringIndexRegistry::INVALID_ENTRY);
	EXPECT_NE(spew.Text().find("not initialised"), std::string::npos) << spew.Text();
	EXPECT_EQ(registry.GetIndex("a"), -1);
	EXPECT_EQ(registry.GetStringForValue(1), nullptr);
	EXPECT_EQ(registry.First(), CStringIndexRegistry::INVALID_ENTRY);
	registry.Init();
	registry.Add("a", 1);
	// Clear goes further than removing entries: the registry answers as it did before Init.
	registry.Clear();
	EXPECT_EQ(registry.GetIndex("a"), -1);
	EXPECT_EQ(registry.Count(), 0);
}

TEST_F(StringIndexRegistry, AFullRegistryRefusesMoreWithAWarning)
{
	// An unsigned short has 65536 values. With 65535 entries one is left for INVALID_ENTRY, which
	// the check in the loop makes sure is never handed out. The values run from 0 to 65534.
	for (int i = 0; i < CStringIndexRegistry::MAX_ENTRIES; ++i)
		ASSERT_NE(m_Registry.Add("same", i), CStringIndexRegistry::INVALID_ENTRY) << i;
	testsupport::CSpewCapture spew;
	EXPECT_EQ(m_Registry.Add("same", -5), CStringIndexRegistry::INVALID_ENTRY);
	EXPECT_NE(spew.Text().find("full at 65535 entries"), std::string::npos) << spew.Text();
	EXPECT_EQ(m_Registry.Count(), CStringIndexRegistry::MAX_ENTRIES);
	// The refused entry leaves no trace, and the last accepted one can still be found.
	EXPECT_EQ(m_Registry.GetStringForValue(-5), nullptr);
	EXPECT_STREQ(m_Registry.GetStringForValue(65534), "same");
}
} // namespace
