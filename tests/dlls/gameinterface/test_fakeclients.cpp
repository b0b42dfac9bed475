// End to end through the host: fake clients connect through the server's client
// interface, get a player in the running level, keep it across a level change
// and lose it when dropped.
#include "samplegamehost.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The "entities" listings in the output, each the classes of its lines by slot index.
std::vector<std::vector<std::string>> PlayerSlotsPerListing(const std::string &output)
{
	std::vector<std::vector<std::string>> listings;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
	{
		std::istringstream words(line);
		std::string index, serial, className;
		words >> index >> serial >> className;
		if (index == "index")
			listings.emplace_back();
		else if (!listings.empty() && className == "player")
			listings.back().push_back(index);
	}
	return listings;
}
} // namespace

TEST(FakeClientsTest, AFakeClientJoinsTheLevelAndLeavesIt)
{
	const testsupport::ProcessResult result =
		RunSampleGameHost({"-maxplayers", "2", "+map", "io_demo", "+fakeclient", "bot1", "+entities",
						   "+fakeclient_drop", "bot1", "+entities", "-ticks", "10", "+entities"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("Fake client bot1 connected in slot 2\n"), std::string::npos) << out;
	EXPECT_NE(out.find("Fake client bot1 dropped\n"), std::string::npos) << out;
	const auto listings = PlayerSlotsPerListing(out);
	ASSERT_EQ(listings.size(), 3u) << out;
	EXPECT_EQ(listings[0], (std::vector<std::string>{"1", "2"})) << "the local client's player and the bot's\n" << out;
	EXPECT_EQ(listings[1], std::vector<std::string>{"1"}) << out;
	EXPECT_EQ(listings[2], std::vector<std::string>{"1"}) << out;
	EXPECT_NE(out.find("Ran 10 ticks\n"), std::string::npos) << out;
}

TEST(FakeClientsTest, TheFakeClientGetsAPlayerInTheNextLevel)
{
	const testsupport::ProcessResult result =
		RunSampleGameHost({"-maxplayers", "2", "+map", "io_demo", "+fakeclient", "bot1", "+map", "spine_demo",
						   "-ticks", "5", "+entities"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const auto listings = PlayerSlotsPerListing(result.m_Output);
	ASSERT_EQ(listings.size(), 1u) << result.m_Output;
	EXPECT_EQ(listings[0], (std::vector<std::string>{"1", "2"})) << result.m_Output;
}

TEST(FakeClientsTest, RefusalsPrintOneLineAndTheConsoleGoesOn)
{
	const testsupport::ProcessResult result =
		RunSampleGameHost({"+fakeclient", "early", "+map", "io_demo", "+fakeclient", "bot1", "+fakeclient", "bot2",
						   "+fakeclient_drop", "nobody", "+fakeclient", "+echo", "still here"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("fakeclient: no level is running\n"), std::string::npos) << out;
	EXPECT_NE(out.find("fakeclient: every client slot is taken\n"), std::string::npos) << out;
	EXPECT_NE(out.find("fakeclient_drop: no fake client is named \"nobody\"\n"), std::string::npos) << out;
	EXPECT_NE(out.find("fakeclient <name>: connect a fake client"), std::string::npos) << out;
	EXPECT_NE(out.find("still here\n"), std::string::npos) << out;
}

// Each client the rules let in is announced once by "player_connect" with its player slot (edict index - 1),
// which the client's panels keep their per-player records by; a refused one is not.
TEST(FakeClientsTest, EachConnectionIsAnnouncedWithItsPlayerSlot)
{
	const testsupport::ProcessResult result = RunSampleGameHost(
		{"-maxplayers", "2", "+map", "io_demo", "+fakeclient", "bot1", "+fakeclient", "bot2", "+event_log"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("player_connect name=Player index=0 userid=1 networkid=LOCAL address=loopback\n"),
			  std::string::npos)
		<< out;
	EXPECT_NE(out.find("player_connect name=bot1 index=1 userid=2 networkid=BOT address=loopback\n"),
			  std::string::npos)
		<< out;
	EXPECT_EQ(out.find("player_connect name=bot2"), std::string::npos) << out;
	EXPECT_NE(out.find("\"bot1<2><BOT><>\" connected, address \"loopback\"\n"), std::string::npos) << out;
}
