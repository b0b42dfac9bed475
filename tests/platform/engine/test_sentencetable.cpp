// The host's sentence table: names in file order from 0, letter case ignored,
// comments and blank lines skipped, and the names the sound log shows.
#include "engine/services/sentencetable.h"

#include <gtest/gtest.h>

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
	EXPECT_STREQ(table.Name(1), "guide1");
	EXPECT_EQ(table.Name(3), nullptr);
	EXPECT_EQ(table.Name(-1), nullptr);
	table.Clear();
	EXPECT_EQ(table.Find("GUIDE0"), -1);
}
