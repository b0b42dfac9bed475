// "player_state" ends with the ammunition of the weapon in hand: a player
// without a weapon receives none of it.
#include "hostprocessfixture.h"

namespace
{
using HostPlayerAmmoTest = HostProcessTest;

TEST_F(HostPlayerAmmoTest, AnUnarmedPlayersStateShowsNoClipsOrAmmunition)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+map", "move_demo", "+player_state", "1"});
	const std::string &out = result.m_Output;
	EXPECT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_NE(out.find("; clip1 absent; clip2 absent; ammo absent\n"), std::string::npos) << out;
}
} // namespace
