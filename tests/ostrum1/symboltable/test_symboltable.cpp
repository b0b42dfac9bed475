// CSymbolTable: one symbol per distinct text, case rules, string storage.
#include "ostrum1/containers/symboltable.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Drives CSymbolTable through its public calls and compares the symbols and stored texts it hands
// back. Each test builds its own tables, adds texts, keeps the returned CUtlSymbol values and then
// looks the same texts up again, so adding, finding and reading back must agree. Two tests also
// depend on the order of adding: one compares addresses of stored texts to see which block they
// went to, the other fills a table until it refuses.
TEST(SymbolTable, SameTextSameSymbol)
{
	CSymbolTable table;
	CUtlSymbol foo = table.AddString("foo");
	CUtlSymbol bar = table.AddString("bar");
	EXPECT_NE(foo, bar);
	EXPECT_EQ(table.AddString("foo"), foo);
	EXPECT_EQ(table.Find("bar"), bar);
	// Without the third constructor argument, case counts: "Foo" becomes a third symbol, while the
	// repeated "foo" above adds nothing.
	EXPECT_NE(table.AddString("Foo"), foo);
	EXPECT_STREQ(table.String(foo), "foo");
	EXPECT_EQ(table.GetNumStrings(), 3);
}

TEST(SymbolTable, CaseInsensitiveTableKeepsTheFirstSpelling)
{
	CSymbolTable table(0, 32, true);
	CUtlSymbol foo = table.AddString("Foo");
	EXPECT_EQ(table.AddString("FOO"), foo);
	EXPECT_EQ(table.Find("foo"), foo);
	EXPECT_STREQ(table.String(foo), "Foo");
	EXPECT_EQ(table.GetNumStrings(), 1);
}

TEST(SymbolTable, AbsentAndNullTexts)
{
	CSymbolTable table;
	table.AddString("here");
	EXPECT_FALSE(table.Find("absent").IsValid());
	EXPECT_FALSE(table.Find(nullptr).IsValid());
	EXPECT_FALSE(table.AddString(nullptr).IsValid());
	EXPECT_EQ(table.GetNumStrings(), 1);
	EXPECT_STREQ(table.String(CUtlSymbol()), "");
	// The table holds one text, so 7 is a symbol it never gave out; it reads as an empty text, as
	// the invalid symbol does.
	EXPECT_STREQ(table.String(CUtlSymbol(7)), "");
}

TEST(SymbolTable, OrderingUsesUnsignedBytesAndPrefixes)
{
	CSymbolTable table;
	// The texts share prefixes, and the bytes of "\xC3\xA9" are negative where char is signed.
	// Lookups start after the last insertion, so a comparison that differed between adding and
	// finding would miss one.
	const char *texts[] = {"abc", "ab", "abd", "\xC3\xA9", "a", ""};
	CUtlSymbol symbols[6];
	for (int i = 0; i < 6; ++i)
		symbols[i] = table.AddString(texts[i]);
	for (int i = 0; i < 6; ++i)
	{
		EXPECT_EQ(table.Find(texts[i]), symbols[i]) << texts[i];
		EXPECT_STREQ(table.String(symbols[i]), texts[i]);
	}
}

TEST(SymbolTable, RemoveAllStartsOverAtSymbolZero)
{
	CSymbolTable table;
	table.AddString("one");
	table.AddString("two");
	table.RemoveAll();
	EXPECT_FALSE(table.Find("one").IsValid());
	EXPECT_EQ(table.GetNumStrings(), 0);
	EXPECT_EQ(table.AddString("three"), CUtlSymbol(0));
}

TEST(SymbolTable, LongTextGetsABlockOfItsOwn)
{
	CSymbolTable table;
	const char *pFirst = table.String(table.AddString("a"));
	std::string longText(3000, 'L');
	const char *pLong = table.String(table.AddString(longText.c_str()));
	const char *pNext = table.String(table.AddString("b"));
	// "a" and its terminator take 2 bytes, so "b" follows directly: the 3000 characters took
	// nothing from the first block.
	EXPECT_EQ(pNext, pFirst + 2);
	EXPECT_STREQ(pLong, longText.c_str());

	// Fill the first block so that the next short text needs a new one, after the long text's block.
	std::string filler(2048 - 4 - 1, 'f');
	// "a" and "b" use 4 bytes; the filler's 2043 characters and terminator use 2044, together
	// 2048.
	const char *pFiller = table.String(table.AddString(filler.c_str()));
	EXPECT_EQ(pFiller, pFirst + 4);
	const char *pLast = table.String(table.AddString("c"));
	EXPECT_NE(pLast, pFiller + filler.size() + 1);
	EXPECT_STREQ(pLast, "c");
	EXPECT_STREQ(table.String(table.Find("a")), "a");
}

TEST(SymbolTable, TablesDoNotShareSymbolsOrTexts)
{
	CSymbolTable first;
	CSymbolTable second;
	CUtlSymbol x = first.AddString("x");
	second.AddString("y");
	// "x" is the second text here but the first in the other table, so each table must answer with
	// its own number.
	CUtlSymbol y = second.AddString("x");
	EXPECT_EQ(first.Find("x"), x);
	EXPECT_EQ(second.Find("x"), y);
	EXPECT_FALSE(first.Find("y").IsValid());
}

TEST(SymbolTable, FullTableRefusesMoreTexts)
{
	CSymbolTable table;
	char text[16];
	// Adds 65535 texts, which get the symbols 0 to 65534 in order.
	for (int i = 0; i < 0xFFFF; ++i)
	{
		snprintf(text, sizeof(text), "%d", i);
		ASSERT_EQ(table.AddString(text), CUtlSymbol(static_cast<UtlSymId_t>(i)));
	}
	testsupport::CSpewCapture spew;
	EXPECT_FALSE(table.AddString("one too many").IsValid());
	// A full table still finds a text it already holds; 65534 is 0xFFFE, the last symbol given.
	EXPECT_EQ(table.AddString("65534"), CUtlSymbol(0xFFFE));
	EXPECT_EQ(spew.TextOf(SPEW_WARNING),
			  "CSymbolTable: no room for more than 65535 symbols, \"one too many\" not added\n");
}
