// End to end through the host: "map" starts the sample level on the server and
// "entities" lists what the level loader made of it.
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The rows of the "entities" table, each as its words with the serial left out.
std::vector<std::string> EntityRows(const std::string &output)
{
	std::vector<std::string> rows;
	std::istringstream lines(output);
	std::string line;
	bool inTable = false;
	while (std::getline(lines, line))
	{
		if (line.rfind("index serial", 0) == 0)
		{
			inTable = true;
			continue;
		}
		std::istringstream words(line);
		std::string index, serial, rest, word;
		if (!inTable || !(words >> index >> serial) || serial.find_first_not_of("0123456789") != std::string::npos)
		{
			inTable = false;
			continue;
		}
		rest = index;
		while (words >> word)
			rest += " " + word;
		// Where the player and its view model stand is its spawn's business, not
		// the level loader's.
		if (rest.rfind("1 player ", 0) == 0)
			rest = "1 player";
		if (rest.find(" viewmodel ") != std::string::npos)
			rest = rest.substr(0, rest.find(" (")) + rest.substr(rest.rfind(' '));
		rows.push_back(rest);
	}
	return rows;
}
} // namespace

TEST(LevelStartTest, SampleLevelLoadsItsEntitiesParentsFirst)
{
	std::string gameDir = std::string(VANTIRA_SOURCE_DIR) + "/game";
	testsupport::ProcessResult result =
		testsupport::RunProcess({testsupport::BinDir() + "/vantira", "-game", gameDir, "+map", "spine_demo",
								 "+entities", "+quit"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;

	EXPECT_NE(out.find("Can't init item_unknown_gadget (maps/spine_demo.map:44)\n"), std::string::npos) << out;
	EXPECT_EQ(out.find("info_null"), std::string::npos) << out;
	EXPECT_EQ(EntityRows(out), (std::vector<std::string>{
								   "0 worldspawn (0 0 0) -",
								   "2049 event_queue_saveload_proxy (0 0 0) -",
								   "2 player_manager (0 0 0) -",
								   "2050 ai_network BigNet (0 0 0) -",
								   "2051 soundent (0 0 0) -",
								   "3 info_player_start (0 0 8) -",
								   "4 info_landmark landmark_a (128 0 0) -",
								   "5 info_landmark chain_leaf (40 0 0) chain_middle",
								   "6 info_landmark chain_middle (20 0 0) chain_root",
								   "7 info_landmark chain_root (10 0 0) -",
								   "9 test_traceline spinner (0 64 32) -",
								   "1 player",
								   "8 viewmodel player",
							   }))
		<< "the rules' player manager, the level's node graph manager and the world's sound entity (made by the world's "
		   "precache), the level's entities, then the local client's player and its view model in the slot the level "
		   "left free\n"
		<< out;
	EXPECT_NE(out.find("\n13 entities\n"), std::string::npos) << out;
}
