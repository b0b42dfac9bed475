// Weapons end to end: the weapons sample level's pistol falls to the floor and
// stays there, and "player_state" ends with the ammunition of the weapon in
// hand, of which an unarmed player receives none.
#include "hostprocessfixture.h"

#include <cstdio>
#include <sstream>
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

	std::istringstream lines(out);
	std::string line;
	bool found = false;
	while (std::getline(lines, line))
	{
		if (line.find("baseqdcombatweapon") == std::string::npos || line.find("pistol") == std::string::npos)
			continue;
		const size_t open = line.find('(');
		float x = 0.0f, y = 0.0f, z = 0.0f;
		ASSERT_NE(open, std::string::npos) << line;
		ASSERT_EQ(sscanf(line.c_str() + open, "(%f %f %f)", &x, &y, &z), 3) << line;
		EXPECT_GE(z, 0.0f) << line;
		EXPECT_LT(z, 1.0f) << "it fell from 64 units to the floor: " << line;
		found = true;
	}
	EXPECT_TRUE(found) << "the pistol and its manager stay in the level\n" << out;
	EXPECT_NE(out.find("game_weapon_manager"), std::string::npos) << out;
}
} // namespace
