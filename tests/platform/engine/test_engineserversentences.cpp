// The engine server's sentences: the sentence file read through the game's
// files, lookups by name and group, and picks from the engine's random stream.
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include "engine/services/enginerandom.h"
#include "engine/services/engineserver.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>

namespace
{
// Checks sentence lookups and picks on a server that reads a four-line sentence file from a
// temporary game directory. SetUp writes the file and hands the server its file system, and each
// test loads the file with PrecacheSentenceFile before asking for anything else. Sentences are
// numbered in file order (GUIDE0 to GUIDE2 are 0 to 2, BUST0 is 3), and groups go by the name
// without its number (GUIDE is 0, BUST is 1).
class EngineServerSentencesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_NE(m_FileSystem.Get(), nullptr);
		std::filesystem::create_directories(m_FileSystem.GameDir() / "scripts");
		std::ofstream(m_FileSystem.GameDir() / "scripts" / "sentences.txt")
			<< "GUIDE0 vox/hello\nGUIDE1 vox/follow\nGUIDE2 vox/way\nBUST0 vox/welcome\n";
		m_pServer->SetFileSystem(m_FileSystem.Get());
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	std::unique_ptr<CEngineServer> m_pServer = std::make_unique<CEngineServer>();
	IQEngineServer &m_Engine = *m_pServer;
};
} // namespace

TEST_F(EngineServerSentencesTest, TheFileIsReadAndLookedUp)
{
	ASSERT_TRUE(m_Engine.PrecacheSentenceFile("scripts/sentences.txt", 0));
	// The lower-case name still finds GUIDE1, so lookups by name ignore case.
	EXPECT_EQ(m_Engine.SentenceIndexFromName("guide1"), 1);
	EXPECT_EQ(m_Engine.SentenceIndexFromName("GUIDE9"), -1);
	EXPECT_STREQ(m_Engine.SentenceNameFromIndex(3), "BUST0");
	EXPECT_EQ(m_Engine.SentenceNameFromIndex(4), nullptr);
	EXPECT_EQ(m_Engine.SentenceGroupIndexFromName("BUST"), 1);
	EXPECT_EQ(m_Engine.SentenceGroupIndexFromName("NONE"), -1);
	EXPECT_STREQ(m_Engine.SentenceGroupNameFromIndex(0), "GUIDE");
	EXPECT_EQ(m_Engine.SentenceGroupNameFromIndex(-1), nullptr);
}

TEST_F(EngineServerSentencesTest, AMissingFileIsReportedAndLeavesNoSentences)
{
	ASSERT_TRUE(m_Engine.PrecacheSentenceFile("scripts/sentences.txt", 0));
	testsupport::CSpewCapture spew;
	EXPECT_FALSE(m_Engine.PrecacheSentenceFile("scripts/nothing.txt", 0));
	EXPECT_NE(spew.Text().find("cannot read scripts/nothing.txt"), std::string::npos) << spew.Text();
	// The failed load also drops the sentences of the good load before it, so even GUIDE0 is gone.
	EXPECT_EQ(m_Engine.SentenceIndexFromName("GUIDE0"), -1);
}

TEST_F(EngineServerSentencesTest, RandomPicksFollowTheSeededStream)
{
	ASSERT_TRUE(m_Engine.PrecacheSentenceFile("scripts/sentences.txt", 0));
	auto picks = [this]() {
		std::string names;
		char szName[64];
		for (int pick = 0; pick < 12; ++pick)
		{
			// The returned place counts from 1 while the names count from 0: GUIDE2 comes back as
			// 3 with the name "!GUIDE2".
			const int place = m_Engine.SentenceGroupPick(0, szName, sizeof(szName));
			EXPECT_GE(place, 1);
			EXPECT_LE(place, 3);
			EXPECT_EQ(std::string(szName), "!GUIDE" + std::to_string(place - 1));
			names += szName;
		}
		return names;
	};
	EngineRandom().SetSeed(7);
	const std::string first = picks();
	EngineRandom().SetSeed(7);
	EXPECT_EQ(picks(), first);

	// The "x" shows that a pick from an unknown group empties the buffer instead of leaving it as
	// it was.
	char szName[64] = "x";
	EXPECT_EQ(m_Engine.SentenceGroupPick(5, szName, sizeof(szName)), -1);
	EXPECT_STREQ(szName, "");
	char szShort[4];
	// Four bytes hold three characters of "!BUST0" and the terminator; cutting the name does not
	// change the returned place.
	EXPECT_EQ(m_Engine.SentenceGroupPick(1, szShort, sizeof(szShort)), 1);
	EXPECT_STREQ(szShort, "!BU");
}

TEST_F(EngineServerSentencesTest, SequentialPicksWalkTheGroupAndResetOrStopAtItsEnd)
{
	ASSERT_TRUE(m_Engine.PrecacheSentenceFile("scripts/sentences.txt", 0));
	struct Case
	{
		int position;
		bool bReset;
		int next;
		const char *pszName;
	};
	// Position 3 is past GUIDE2: without a reset the pick gives -1 and an empty name, with one it
	// starts over at GUIDE0 and returns 1. A negative position with a reset does the same.
	const Case cases[] = {
		{0, false, 1, "!GUIDE0"}, {1, false, 2, "!GUIDE1"}, {2, false, 3, "!GUIDE2"},
		{3, false, -1, ""},       {3, true, 1, "!GUIDE0"},  {-4, true, 1, "!GUIDE0"},
	};
	for (const Case &c : cases)
	{
		char szName[64] = "x";
		EXPECT_EQ(m_Engine.SentenceGroupPickSequential(0, szName, sizeof(szName), c.position, c.bReset), c.next)
			<< c.position;
		EXPECT_STREQ(szName, c.pszName) << c.position;
	}
}
