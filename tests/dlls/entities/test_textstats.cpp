// The text statistics file: the statistics of one file object, in registration
// order, written into the "LOGDIR" path; write hooks run after each write.
#include "support/tempgamefilesystem.h"

#include "dlls/entities/frame/textstatsfile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{
// The count runs on from test to test, so a test reads it before a write and checks the
// difference.
int g_nHookRuns = 0;
CTextStatWriteHook g_CountWrites([] { ++g_nHookRuns; });

// A file that cannot be opened leaves the result empty, so a missing file shows as a text
// mismatch.
std::string FileText(const std::filesystem::path &path)
{
	std::ifstream file(path);
	std::ostringstream text;
	text << file.rdbuf();
	return text.str();
}
} // namespace

TEST(TextStatsTest, WritesItsOwnStatisticsInRegistrationOrder)
{
	testsupport::CTempGameFileSystem fileSystem{"LOGDIR"};
	ASSERT_NE(fileSystem.Get(), nullptr);
	CTextStatsFile stats, other;
	CTextStatCounter spawns(&stats, "spawns");
	CTextStatCounter elsewhere(&other, "elsewhere");
	{
		// This counter is destroyed before the first write. The expected text has no "gone" line,
		// so a counter must leave the statistics when it is destroyed.
		CTextStatCounter gone(&stats, "gone");
	}
	CTextStatCounter thinks(&stats, "thinks");
	spawns.Add(3);
	thinks.Add(120);
	stats.SetDefaultFilename("mystats.txt");
	int hookRuns = g_nHookRuns;
	ASSERT_TRUE(stats.WriteFile(fileSystem.Get()));
	EXPECT_EQ(FileText(fileSystem.GameDir() / "mystats.txt"), "spawns 3\nthinks 120\n");
	EXPECT_EQ(g_nHookRuns, hookRuns + 1);
	// A name given here wins over the default one, and the values are the same as before: a write
	// does not reset the counters.
	ASSERT_TRUE(stats.WriteFile(fileSystem.Get(), "named.txt"));
	EXPECT_EQ(FileText(fileSystem.GameDir() / "named.txt"), "spawns 3\nthinks 120\n");
}

TEST(TextStatsTest, TheServersFileIsStatsTxtAndAFileThatCannotOpenFails)
{
	testsupport::CTempGameFileSystem fileSystem{"LOGDIR"};
	ASSERT_NE(fileSystem.Get(), nullptr);
	ServerTextStats_LibraryShutdown(fileSystem.Get());
	EXPECT_STREQ(ServerTextStats().GetDefaultFilename(), "stats.txt");
	EXPECT_TRUE(std::filesystem::exists(fileSystem.GameDir() / "stats.txt"));

	CTextStatsFile stats;
	EXPECT_FALSE(stats.WriteFile(fileSystem.Get(), "../outside.txt"));
	EXPECT_FALSE(stats.WriteFile(nullptr));
	// Long names are cut, not refused: of 400 characters the first 260 are kept.
	std::string longName(400, 'n');
	stats.SetDefaultFilename(longName.c_str());
	EXPECT_EQ(std::string(stats.GetDefaultFilename()), longName.substr(0, 260));
}
