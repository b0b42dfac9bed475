// The host's local client and its player, end to end: the client joins every
// level, "player_state" shows what it receives of its player, "input_play"
// drives the player from an input file, and the server's surface manifest must
// be there for the server to start.
#include "hostprocessfixture.h"

#include <filesystem>
#include <fstream>

namespace
{
using HostPlayerTest = HostProcessTest;

TEST_F(HostPlayerTest, EveryLevelHasTheLocalClientsPlayer)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+map", "move_demo", "+player_state", "1", "+map", "demo", "+entities",
			  "+player_state", "1"});
	const std::string &out = result.m_Output;
	EXPECT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_EQ(testsupport::CountOf(out, "Local client Player connected in slot 1\n"), 1) << "once, for both levels\n"
																						  << out;
	EXPECT_EQ(testsupport::CountOf(out, "player_state 1: origin ("), 2) << out;
	EXPECT_NE(out.find("; health "), std::string::npos) << out;
}

TEST_F(HostPlayerTest, PlayerStateRefusesWhatIsNoPlayersSlot)
{
	const testsupport::ProcessResult result = Host({"-game", VANTIRA_GAME_DIR, "+player_state", "1", "+map",
													"move_demo", "+player_state", "2", "+player_state", "one"});
	const std::string &out = result.m_Output;
	EXPECT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_NE(out.find("player_state: client slot 1 has no player\n"), std::string::npos) << out;
	EXPECT_EQ(testsupport::CountOf(out, "player_state <slot>: show the player of a client slot (1 .. 1)\n"), 2) << out;
}

TEST_F(HostPlayerTest, TheDemoInputPlaysItsTicksAndMarks)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+map", "move_demo", "+input_play", "move_demo", "+echo", "after"});
	const std::string &out = result.m_Output;
	EXPECT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_EQ(out.find("line skipped"), std::string::npos) << out;
	EXPECT_EQ(testsupport::CountOf(out, "player_state 1: origin ("), 39) << out;
	const size_t played = out.find("input_play: 964 ticks played\n");
	ASSERT_NE(played, std::string::npos) << out;
	EXPECT_LT(played, out.find("after\n")) << out;
}

TEST_F(HostPlayerTest, InputPlayRefusalsAreOneLineEach)
{
	std::filesystem::create_directories(m_Dir.Path() / "game" / "input");
	std::filesystem::create_directories(m_Dir.Path() / "game" / "maps");
	std::ofstream(m_Dir.Path() / "game" / "input" / "bad.txt") << "3 move 450 0 0\n3 hop\nmark\n";
	std::ofstream(m_Dir.Path() / "game" / "maps" / "t.map")
		<< "{ \"classname\" \"worldspawn\"\n{ box ( -64 -64 -16 ) ( 64 64 0 ) } }\n"
		   "{ \"classname\" \"info_player_start\" \"origin\" \"0 0 1\" }\n";
	const testsupport::ProcessResult result =
		Host({"-game", "game", "+input_play", "bad", "+map", "t", "+input_play", "bad", "+input_play", "missing",
			  "+input_play", "bad", "2", "+input_play"});
	const std::string &out = result.m_Output;
	EXPECT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_NE(out.find("input_play: no level is running\n"), std::string::npos) << out;
	EXPECT_NE(out.find("input/bad.txt:2: unknown word \"hop\"; line skipped\n"), std::string::npos) << out;
	EXPECT_NE(out.find("input_play: 3 ticks played\n"), std::string::npos) << out;
	EXPECT_NE(out.find("player_state 1: origin ("), std::string::npos) << out;
	EXPECT_NE(out.find("input_play: cannot read input/missing.txt: "), std::string::npos) << out;
	EXPECT_EQ(testsupport::CountOf(out, "input_play <name> [slot]: play input/<name>.txt"), 2) << out;
}

TEST_F(HostPlayerTest, TheServerNeedsItsSurfaceManifestAndEveryFileItLists)
{
	const std::filesystem::path manifest = m_Dir.Path() / "game" / "scripts" / "surfaceproperties_manifest.txt";
	std::filesystem::remove(manifest);
	testsupport::ProcessResult result = Host({"-game", "game"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_NE(result.m_Output.find("Unable to load manifest file 'scripts/surfaceproperties_manifest.txt'\n"),
			  std::string::npos)
		<< result.m_Output;
	EXPECT_NE(result.m_Output.find("Server not started: its start-up failed\n"), std::string::npos) << result.m_Output;

	std::ofstream(manifest) << "\"surfaceproperties_manifest\"\n{\n\"file\" \"scripts/gone.txt\"\n\"folder\" \"x\"\n}\n";
	result = Host({"-game", "game"});
	EXPECT_NE(result.m_Output.find("Unable to load surface prop file 'scripts/gone.txt' (referenced by manifest file "
								   "'scripts/surfaceproperties_manifest.txt')\n"),
			  std::string::npos)
		<< result.m_Output;
	EXPECT_NE(result.m_Output.find("Server not started"), std::string::npos) << result.m_Output;

	std::ofstream(manifest) << "\"surfaceproperties_manifest\"\n{\n\"folder\" \"x\"\n}\n";
	result = Host({"-game", "game"});
	EXPECT_NE(result.m_Output.find("surfaceprops::Init:  Manifest 'scripts/surfaceproperties_manifest.txt' with bogus "
								   "file type 'folder', expecting 'file'\n"),
			  std::string::npos)
		<< result.m_Output;
	EXPECT_NE(result.m_Output.find("Server started\n"), std::string::npos) << result.m_Output;
}

TEST_F(HostPlayerTest, MaxPlayersMakesRoomForBotsBesideTheLocalClient)
{
	testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "-maxplayers", "2", "+map", "move_demo", "+fakeclient", "bot", "+player_state",
			  "2"});
	EXPECT_NE(result.m_Output.find("Fake client bot connected in slot 2\n"), std::string::npos) << result.m_Output;
	EXPECT_NE(result.m_Output.find("player_state 2: origin ("), std::string::npos) << result.m_Output;

	result = Host({"-game", "game", "-maxplayers", "99"});
	EXPECT_NE(result.m_Output.find("vantira: -maxplayers needs a number of players from 1 to 32, not \"99\"; playing "
								   "with 1\n"),
			  std::string::npos)
		<< result.m_Output;
}
} // namespace
