// End to end through the host: the arena level with player 1, the fake client
// Bob and the relay's pseudo-client. Bob greets the arena; player 1 takes the
// pistol lying beside him, shoots Bob dead with four rounds and reloads; Bob
// turns spectator; the relay's director cuts to the duel; the player manager
// shows the frag and the death. Every player in the arena holds a view model,
// and a client who leaves takes his along.
#include "gamecopytest.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
class ArenaTest : public GameCopyTest
{
protected:
	bool Printed(const std::string &text) const { return m_Output.find(text) != std::string::npos; }

	// The clip, second clip and reserve of each "player_state 1" line, in order.
	std::vector<std::string> Ammunition() const
	{
		std::vector<std::string> marks;
		const std::string prefix = "player_state 1:";
		for (size_t at = m_Output.find(prefix); at != std::string::npos; at = m_Output.find(prefix, at + 1))
		{
			const size_t begin = m_Output.find("clip1 ", at);
			const size_t end = m_Output.find('\n', at);
			marks.push_back(m_Output.substr(begin, end - begin));
		}
		return marks;
	}
};
} // namespace

TEST_F(ArenaTest, PlayerOneShootsBobWhoSpectatesWhileTheRelayWatches)
{
	// input_play runs one script at a time: Bob speaks first, then player 1
	// plays his part, then Bob, dead for a second, turns spectator. The
	// director, 10 s behind the game, sees the death when it picks a shot.
	Run("-maxplayers 3 +map arena +exec arena.cfg +fakeclient Bob +qdtv_start +input_play arena_bob 2 "
		"+input_play arena 1 +input_play arena_spectate 2 -ticks 1500 +qdtv_log +dump_entity 2 +dump_entity 4");
	ASSERT_TRUE(Printed("Ran 1500 ticks")) << m_Output;

	EXPECT_TRUE(Printed("\"Bob<2><BOT><Console>\" say \"hi\"")) << m_Output;
	const std::vector<std::string> expected = {"clip1 12; clip2 -1; ammo 12", "clip1 8; clip2 -1; ammo 12",
											   "clip1 12; clip2 -1; ammo 8"};
	EXPECT_EQ(Ammunition(), expected) << m_Output;

	EXPECT_TRUE(Printed("\"player<1><LOCAL><>\" killed \"Bob<2><BOT><>\"")) << m_Output;
	EXPECT_FALSE(Printed("committed suicide")) << m_Output;
	EXPECT_TRUE(Printed("qdtv_chase2 target1 2 target2 1")) << m_Output;

	EXPECT_TRUE(Printed("localdata.m_iObserverMode = 5")) << m_Output;
	EXPECT_TRUE(Printed("baseclass.baseclass.m_iTeamNum = 1")) << m_Output;
	for (const char *pszValue : {"m_iScore.001 = 1", "m_iDeaths.001 = 0", "m_iScore.002 = 0", "m_iDeaths.002 = 1"})
		EXPECT_TRUE(Printed(std::string("  ") + pszValue + "\n")) << pszValue << "\n" << m_Output;
}

TEST_F(ArenaTest, EachPlayerHasAViewModelAndOneWhoLeavesTakesHisAlong)
{
	Run("-maxplayers 3 +map arena +fakeclient Bob +fakeclient Ann +fakeclient_drop Bob -ticks 2 +entities");
	ASSERT_TRUE(Printed("Ran 2 ticks")) << m_Output;
	std::vector<std::string> parents;
	std::istringstream lines(m_Output);
	for (std::string line; std::getline(lines, line);)
	{
		if (line.find(" viewmodel ") != std::string::npos)
			parents.push_back(line.substr(line.find_last_of(' ') + 1));
	}
	EXPECT_EQ(parents, (std::vector<std::string>{"player", "player"})) << m_Output;
	EXPECT_TRUE(Printed("Fake client Bob dropped")) << m_Output;
}
