// Weapons end to end: the weapons sample level's pistol falls to the floor and
// stays there, and "player_state" ends with the ammunition of the weapon in
// hand, of which an unarmed player receives none.
#include "hostprocessfixture.h"

#include <string>

namespace
{
using HostWeaponsTest = HostProcessTest;

TEST_F(HostWeaponsTest, ThePistolFallsToTheFloorAndAnUnarmedPlayerHasNoAmmunition)
{
	const testsupport::ProcessResult result = Host(
		{"-game", VANTIRA_GAME_DIR, "+map", "weapon_demo", "-ticks", "100", "+entities", "+player_state", "1"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_EQ(out.find("Error reading weapon data file"), std::string::npos) << out;
	EXPECT_NE(out.find("; clip1 absent; clip2 absent; ammo absent\n"), std::string::npos) << out;

	Vector pistol;
	ASSERT_TRUE(ListedOrigin(out, {"baseqdcombatweapon", "pistol"}, pistol)) << "the pistol stays in the level\n" << out;
	EXPECT_GE(pistol.z, 0.0f) << out;
	EXPECT_LT(pistol.z, 1.0f) << "it fell from 64 units to the floor\n" << out;
	EXPECT_NE(out.find("game_weapon_manager"), std::string::npos) << out;
}
} // namespace
