// Effect entities end to end on a level of the test's own: a muzzle flash
// parented to a pistol's "muzzle" attachment flashes there, along the pistol,
// however the pistol is turned, and one naming an attachment the pistol lacks
// flashes where it stands; the outro credits unlock every chapter and tell
// the player's client to roll them.
#include "hostprocessfixture.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

class FlashAndCreditsLevelTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		const fs::path game = m_Dir.Path() / "game";
		fs::create_directories(game / "maps");
		fs::create_directories(game / "models" / "weapons");
		fs::copy_file(fs::path(VANTIRA_GAME_DIR) / "models" / "weapons" / "w_pistol.mdl",
					  game / "models" / "weapons" / "w_pistol.mdl");
		std::ofstream(game / "maps" / "flashes.map") << LEVEL;
	}

	// Two pistols (whose "muzzle" is 8 units ahead of the origin and 2 up), one
	// facing +y and one facing -x, each with a flash on its muzzle; a flash
	// asking for an attachment the pistol lacks; the credits.
	static constexpr const char *LEVEL = R"({
"classname" "worldspawn"
	{
		box ( -512 -512 -16 ) ( 512 512 0 )
	}
}
{
"classname" "prop_dynamic"
"targetname" "north_gun"
"model" "models/weapons/w_pistol.mdl"
"origin" "0 0 64"
"angles" "0 90 0"
}
{
"classname" "prop_dynamic"
"targetname" "west_gun"
"model" "models/weapons/w_pistol.mdl"
"origin" "200 40 10"
"angles" "0 180 0"
}
{
"classname" "env_muzzleflash"
"targetname" "north_flash"
"origin" "100 0 64"
"parentname" "north_gun"
"parentattachment" "muzzle"
"scale" "2"
}
{
"classname" "env_muzzleflash"
"targetname" "west_flash"
"origin" "-50 -50 50"
"angles" "0 45 0"
"parentname" "west_gun"
"parentattachment" "muzzle"
"scale" "0.5"
}
{
"classname" "env_muzzleflash"
"targetname" "stray_flash"
"origin" "-100 20 30"
"angles" "0 270 0"
"parentname" "north_gun"
"parentattachment" "nosuch"
"scale" "3"
}
{
"classname" "env_credits"
"targetname" "credits"
}
{
"classname" "info_player_start"
"origin" "-200 0 8"
}
)";
};
} // namespace

TEST_F(FlashAndCreditsLevelTest, AFlashOnAnAttachmentFlashesAtItAlongTheModel)
{
	const testsupport::ProcessResult result =
		Host({"-game", "game", "+map", "flashes", "+sv_cheats", "1", "+ent_fire", "north_flash", "Fire", "+ent_fire",
			  "west_flash", "Fire", "+ent_fire", "stray_flash", "Fire", "-ticks", "2", "+te_log"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;
	const char *const flashes[] = {
		// 8 ahead (+y) and 2 up of the first pistol, turned as it is.
		"DT_TEMuzzleFlash (class 0) delay 0.000 to 1 clients\n"
		"    m_vecOrigin = (0 8 66)\n"
		"    m_vecAngles = (0 90 0)\n"
		"    m_flScale = 2\n"
		"    m_nType = 1\n",
		// 8 ahead (-x) and 2 up of the second.
		"DT_TEMuzzleFlash (class 0) delay 0.000 to 1 clients\n"
		"    m_vecOrigin = (192 40 12)\n"
		"    m_vecAngles = (0 180 0)\n"
		"    m_flScale = 0.5\n"
		"    m_nType = 1\n",
		// No such attachment: the flash's own place and angles.
		"DT_TEMuzzleFlash (class 0) delay 0.000 to 1 clients\n"
		"    m_vecOrigin = (-100 20 30)\n"
		"    m_vecAngles = (0 -90 0)\n"
		"    m_flScale = 3\n"
		"    m_nType = 1\n",
	};
	for (const char *pszFlash : flashes)
		EXPECT_NE(out.find(pszFlash), std::string::npos) << pszFlash << out;
}

TEST_F(FlashAndCreditsLevelTest, TheOutroCreditsUnlockEveryChapterAndRollOnTheClient)
{
	const testsupport::ProcessResult result =
		Host({"-game", "game", "+map", "flashes", "+sv_cheats", "1", "+sv_unlockedchapters", "1", "+ent_fire",
			  "credits", "RollOutroCredits", "+ent_fire", "credits", "ShowLogo", "-ticks", "2", "+usermsg_log",
			  "+sv_unlockedchapters"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_NE(out.find("\"sv_unlockedchapters\" = \"14\""), std::string::npos) << out;
	const size_t outro = out.find("user CreditsMsg to 1: 03\n");
	const size_t logo = out.find("user CreditsMsg to 1: 01\n");
	ASSERT_NE(outro, std::string::npos) << out;
	ASSERT_NE(logo, std::string::npos) << out;
	EXPECT_LT(outro, logo) << "in the order of the inputs\n" << out;
}
