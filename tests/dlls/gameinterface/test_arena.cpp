// End to end through the host: the arena level with player 1, the fake client
// Bob and the relay's pseudo-client. Bob greets the arena, player 1 takes the
// pistol lying beside him, and Bob turns spectator.
#include "gamecopytest.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
class ArenaTest : public GameCopyTest
{
protected:
	bool Printed(const std::string &text) const { return m_Output.find(text) != std::string::npos; }
};
} // namespace

TEST_F(ArenaTest, PlayerOneTakesThePistolBobChatsAndSpectates)
{
	Run("-maxplayers 3 +exec arena.cfg +map arena +fakeclient Bob +qdtv_delay 0 +qdtv_start +input_play arena_bob 2 "
		"+input_play arena 1 +input_play arena_spectate 2 -ticks 100 +qdtv_log +dump_entity 2 +dump_entity 4");
	ASSERT_TRUE(Printed("Ran 100 ticks")) << m_Output;

	EXPECT_TRUE(Printed("\"Bob<2><BOT><Console>\" say \"hi\"")) << m_Output;
	EXPECT_TRUE(Printed("tick 21; clip1 12; clip2 -1; ammo 12")) << m_Output;
	EXPECT_TRUE(Printed("Entity 4 player_manager")) << m_Output;
	EXPECT_TRUE(Printed("m_bConnected.002 = 1")) << m_Output;
	EXPECT_TRUE(Printed("localdata.m_iObserverMode = 5")) << m_Output;
	EXPECT_TRUE(Printed("baseclass.baseclass.m_iTeamNum = 1")) << m_Output;
	EXPECT_FALSE(Printed("committed suicide with \"world\"")) << m_Output;
}
