// Key-name symbols and node memory of the key-values service.
#include "qstdlib/keyvaluessystem.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Looks one name up in three spellings: each must give the same symbol, whose text keeps the
// spelling that was added first.
TEST(KeyValuesSystemTest, SymbolsIgnoreCaseAndKeepTheFirstSpelling)
{
	IKeyValuesSystem *pSystem = KeyValuesSystem();
	HKeySymbol symbol = pSystem->GetSymbolForString("ClassName");
	EXPECT_NE(symbol, INVALID_KEY_SYMBOL);
	EXPECT_EQ(pSystem->GetSymbolForString("classname"), symbol);
	EXPECT_EQ(pSystem->GetSymbolForString("CLASSNAME", false), symbol);
	EXPECT_STREQ(pSystem->GetStringForSymbol(symbol), "ClassName");
	EXPECT_NE(pSystem->GetSymbolForString("origin"), symbol);

	// With false the lookup adds nothing, so an unknown name gives the invalid symbol.
	EXPECT_EQ(pSystem->GetSymbolForString("never_seen_key_name", false), INVALID_KEY_SYMBOL);
	EXPECT_STREQ(pSystem->GetStringForSymbol(INVALID_KEY_SYMBOL), "");
	// A number that was never handed out gives an empty string, as the invalid symbol does.
	EXPECT_STREQ(pSystem->GetStringForSymbol(1 << 30), "");
	EXPECT_EQ(pSystem->GetSymbolForString(""), pSystem->GetSymbolForString(nullptr));
}

TEST(KeyValuesSystemTest, SymbolTextsStayPutAsTheTableGrows)
{
	IKeyValuesSystem *pSystem = KeyValuesSystem();
	HKeySymbol first = pSystem->GetSymbolForString("a");
	const char *pszFirst = pSystem->GetStringForSymbol(first);
	for (int i = 0; i < 5000; ++i)
		pSystem->GetSymbolForString(("growth_key_" + std::to_string(i)).c_str());
	// Compares the pointers, not the texts: callers may hold the pointer, so 5000 further names
	// must not move the string.
	EXPECT_EQ(pSystem->GetStringForSymbol(first), pszFirst);
	EXPECT_STREQ(pszFirst, "a");
}

TEST(KeyValuesSystemTest, NodeMemoryIsReusable)
{
	IKeyValuesSystem *pSystem = KeyValuesSystem();
	std::vector<void *> blocks;
	for (int i = 0; i < 3000; ++i)
	{
		// Odd rounds ask for 56 bytes and even ones for 400, so two block sizes are in use side by
		// side.
		void *pBlock = pSystem->AllocKeyValuesMemory(i % 2 ? 56 : 400);
		// Fills the whole block with the low byte of its index, so neighbouring blocks hold
		// different values.
		memset(pBlock, i & 0xff, i % 2 ? 56 : 400);
		blocks.push_back(pBlock);
	}
	for (size_t i = 0; i < blocks.size(); ++i)
	{
		unsigned char *pBytes = static_cast<unsigned char *>(blocks[i]);
		// Read back only after all the blocks exist: an overlap with a later block would have
		// changed the first or last byte.
		ASSERT_EQ(pBytes[0], i & 0xff);
		ASSERT_EQ(pBytes[(i % 2 ? 56 : 400) - 1], i & 0xff);
	}
	for (void *pBlock : blocks)
		pSystem->FreeKeyValuesMemory(pBlock);
	pSystem->FreeKeyValuesMemory(nullptr);
}
} // namespace
