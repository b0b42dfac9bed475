// What the client library shares with the server through the host: its copy
// of "sv_gravity" starts at its own default and takes the server's value once
// a level connects it; its rules class follows the server's; its rules proxy
// pairs with the server's.
#include "hostprocessfixture.h"

namespace
{
using ClientRulesSharedTest = HostProcessTest;

TEST_F(ClientRulesSharedTest, TheClientsGravityTakesTheServersValueAtConnect)
{
	testsupport::ProcessResult result = Host({"-game", VANTIRA_GAME_DIR, "+find", "sv_gravity", "+echo", "==MAP",
											  "+map", "net_demo", "+find", "sv_gravity"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	const size_t map = out.find("==MAP");
	ASSERT_NE(map, std::string::npos) << out;
	const std::string before = out.substr(0, map);
	const std::string after = out.substr(map);
	EXPECT_EQ(testsupport::CountOf(before, "\"sv_gravity\" = \"600\" (default \"600\")"), 1) << out;
	EXPECT_EQ(testsupport::CountOf(before, "\"sv_gravity\" = \"800\" (default \"800\")"), 1) << out;
	EXPECT_EQ(testsupport::CountOf(after, "\"sv_gravity\" = \"600\" (default \"600\")"), 1) << out;
	EXPECT_EQ(testsupport::CountOf(after, "\"sv_gravity\" = \"600\" (default \"800\")"), 1) << out;
}

TEST_F(ClientRulesSharedTest, TheClientsRulesFollowTheServersClass)
{
	for (const char *pszMaxPlayers : {"1", "2"})
	{
		testsupport::ProcessResult result =
			Host({"-game", VANTIRA_GAME_DIR, "-maxplayers", pszMaxPlayers, "+map", "net_demo"});
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		const std::string &out = result.m_Output;
		// Both the single-player and the multiplayer class have a client class.
		EXPECT_EQ(out.find("missing gamerules class"), std::string::npos) << out;
		EXPECT_EQ(out.find("no client class for server class CGameRulesProxy"), std::string::npos) << out;
		EXPECT_EQ(out.find("OnGameRulesCreationStringChanged: game rules entity"), std::string::npos) << out;
	}
}
} // namespace
