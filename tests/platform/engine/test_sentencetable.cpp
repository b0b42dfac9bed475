// The host's sentence table: names in file order from 0, letter case ignored,
// comments and blank lines skipped, and the names the sound log shows.
#include "engine/services/sentencetable.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <string>

// Five lines of text carry a name, but the repeated GUIDE0 takes no second place, so the count is
// 3 and BUST0 sits at 2, not 3. BUST0 has no words and still counts as a sentence.
TEST(SentenceTableTest, NamesTakeTheirPlaceInTheFile)
{
	CSentenceTable table;
	table.Parse("// a comment\n\nGUIDE0 vox/hello vox/there\r\n  guide1 vox/follow\nGUIDE0 again\nBUST0\n");
	ASSERT_EQ(table.Count(), 3);
	struct Case
	{
		const char *pszName;
		int index;
	};
	for (const Case &c : {Case{"GUIDE0", 0}, Case{"guide0", 0}, Case{"GUIDE1", 1}, Case{"Bust0", 2},
						  Case{"GUIDE2", -1}, Case{"//", -1}, Case{"", -1}, Case{nullptr, -1}})
		EXPECT_EQ(table.Find(c.pszName), c.index) << (c.pszName ? c.pszName : "(none)");
	// Letter case matters only to the lookup: the name comes back as the file spelled it.
	EXPECT_STREQ(table.Name(1), "guide1");
	EXPECT_EQ(table.Name(3), nullptr);
	EXPECT_EQ(table.Name(-1), nullptr);
	table.Clear();
	EXPECT_EQ(table.Find("GUIDE0"), -1);
}

TEST(SentenceTableTest, GroupsAreTheNamesWithoutTheirTrailingDigits)
{
	CSentenceTable table;
	// guide12 joins the group that GUIDE0 opened, as case and trailing digits are ignored, so four
	// sentences make three groups. SOLO has no digits and is a group of its own.
	table.Parse("GUIDE0 vox/hello\nBUST0 vox/welcome\nguide12 vox/this  vox/way\nSOLO vox/alone\n");
	ASSERT_EQ(table.GroupCount(), 3);
	struct Case
	{
		const char *pszGroup;
		int group;
		int size;
	};
	for (const Case &c : {Case{"GUIDE", 0, 2}, Case{"guide", 0, 2}, Case{"BUST", 1, 1}, Case{"SOLO", 2, 1},
						  Case{"GUIDE0", -1, 0}, Case{"", -1, 0}, Case{nullptr, -1, 0}})
	{
		EXPECT_EQ(table.FindGroup(c.pszGroup), c.group) << (c.pszGroup ? c.pszGroup : "(none)");
		EXPECT_EQ(table.GroupSize(c.group), c.size) << (c.pszGroup ? c.pszGroup : "(none)");
	}
	// Members of a group need not be neighbours in the file: BUST0 lies between the two, so member
	// 1 of GUIDE is sentence 2.
	EXPECT_EQ(table.GroupSentence(0, 1), 2);
	EXPECT_EQ(table.GroupSentence(0, 2), -1);
	EXPECT_EQ(table.GroupSentence(7, 0), -1);
	EXPECT_STREQ(table.GroupName(1), "BUST");
	EXPECT_EQ(table.GroupName(3), nullptr);
	// The two spaces between the words in the file come out as one.
	EXPECT_STREQ(table.Words(2), "vox/this vox/way");
}

TEST(SentenceTableTest, ATrackGivesItsPlainTextAsTheWords)
{
	CSentenceTable table;
	// The blocks nest, WORDS even one level deeper, so the track ends only at the brace that
	// matches its first one. If an inner brace ended it, the lines after would be read as
	// sentences and GUIDE1 would not be at 1.
	table.Parse("GUIDE0 {\n"
				"VERSION 1.0\n"
				"PLAINTEXT\n{\nvox/hello vox/there\n}\n"
				"WORDS\n{\nWORD vox/hello 0.000 0.400\n{\n1 h 0.000 0.100 1\n}\n}\n"
				"EMPHASIS\n{\n0.000000 0.500000\n}\n"
				"OPTIONS\n{\nvoice_duck 1\n}\n"
				"}\n"
				"GUIDE1 vox/follow\n");
	ASSERT_EQ(table.Count(), 2);
	EXPECT_STREQ(table.Words(0), "vox/hello vox/there");
	EXPECT_EQ(table.Find("GUIDE1"), 1);
	EXPECT_EQ(table.GroupSize(table.FindGroup("GUIDE")), 2);
}

TEST(SentenceTableTest, FaultyTracksAreReportedAndSkipped)
{
	struct Case
	{
		const char *pszText;
		const char *pszMessage;
		int count;
	};
	// The good sentence survives in each case. The unclosed track runs to the end of the text, so
	// there GOOD0 has to stand before it.
	const Case cases[] = {
		{"BAD0 {\nVERSION 2.0\n}\nGOOD0 vox/a\n", "not of version 1", 1},
		{"BAD0 {\nPLAINTEXT { a }\n}\nGOOD0 vox/a\n", "not of version 1", 1},
		{"GOOD0 vox/a\nBAD0 {\nVERSION 1.0\nPLAINTEXT\n{\nnever closed\n", "never closed", 1},
		{"BAD0 { VERSION 1.0 }\nGOOD0 vox/a\n", "must begin on the next line", 1},
	};
	for (const Case &c : cases)
	{
		// A capture for each case, so a message from an earlier case cannot satisfy this one.
		testsupport::CSpewCapture spew;
		CSentenceTable table;
		table.Parse(c.pszText);
		EXPECT_EQ(table.Count(), c.count) << c.pszText;
		EXPECT_EQ(table.Find("BAD0"), -1) << c.pszText;
		EXPECT_NE(spew.Text().find(c.pszMessage), std::string::npos) << spew.Text();
	}
}

TEST(SentenceTableTest, LongTokensAreCut)
{
	CSentenceTable table;
	// Both tokens exceed the limit. The cut-off rest is dropped rather than read as a further
	// word, or the words would be longer than one token.
	const std::string longName(400, 'N');
	table.Parse(longName + " " + std::string(300, 'w') + "\n");
	ASSERT_EQ(table.Count(), 1);
	EXPECT_EQ(std::string(table.Name(0)), std::string(CSentenceTable::MAX_TOKEN_LENGTH, 'N'));
	EXPECT_EQ(std::string(table.Words(0)).size(), CSentenceTable::MAX_TOKEN_LENGTH);
}
