// The host's local client and its player, end to end: the client joins every
// level, "player_state" shows what it receives of its player, "input_play"
// drives the player from an input file, and the server's surface manifest must
// be there for the server to start.
#include "hostprocessfixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Runs the host as a process with a level, console words and input files, and reads the player's
// behaviour from the printed output. The host carries out the "+" words in the order given, so a
// word's place in the list is part of a test: the same command before and after "+map" gives
// different answers. Tests that need their own level or input write it under the working directory
// before starting the host; the others use the sample game.
class HostPlayerTest : public HostProcessTest
{
protected:
	// A game directory "game" in the working directory with the input file and
	// the level "t", a small floor with a start.
	void WriteInputAndFloor(const char *pszInput, const char *pszText) const
	{
		// An output file stream makes no directories: without these calls the writes below would
		// fail silently. Directories that already exist are left as they are.
		std::filesystem::create_directories(m_Dir.Path() / "game" / "input");
		std::filesystem::create_directories(m_Dir.Path() / "game" / "maps");
		std::ofstream(m_Dir.Path() / "game" / "input" / (std::string(pszInput) + ".txt")) << pszText;
		// The floor's top lies at z = 0 and the start one unit above it. The stream is a
		// temporary, so the file is closed at the end of the statement, before a host can read it.
		std::ofstream(m_Dir.Path() / "game" / "maps" / "t.map")
			<< "{ \"classname\" \"worldspawn\"\n{ box ( -64 -64 -16 ) ( 64 64 0 ) } }\n"
			   "{ \"classname\" \"info_player_start\" \"origin\" \"0 0 1\" }\n";
	}
};

TEST_F(HostPlayerTest, EveryLevelHasTheLocalClientsPlayer)
{
	// Two levels run in one process: the client must connect once and stay for the second level,
	// while each "player_state" prints a line of its own.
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
	// The first "player_state 1" comes before any level, so the slot is valid but empty. Slot 2
	// lies outside 1 .. 1 and "one" is no number, so these two give the usage line counted below.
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
	// The 39 lines and the 964 ticks below are figures of the sample's move_demo input file; a
	// change to its marks or ticks has to be carried over here.
	EXPECT_EQ(testsupport::CountOf(out, "player_state 1: origin ("), 39) << out;
	const size_t played = out.find("input_play: 964 ticks played\n");
	ASSERT_NE(played, std::string::npos) << out;
	// "after" is echoed by the next word on the command line, so this order shows that the file is
	// played to its end before the host goes on.
	EXPECT_LT(played, out.find("after\n")) << out;
}

TEST_F(HostPlayerTest, AnInputFileThatPlaysItselfStopsEightDeep)
{
	// Pressing k plays the same file again, which presses k in turn, so only the depth limit ends
	// the chain.
	WriteInputAndFloor("selfplay", "bind k input_play selfplay\nkey k down\n1\nkey k up\n1\n");
	const testsupport::ProcessResult result = Host({"-game", "game", "+map", "t", "+input_play", "selfplay"});
	const std::string &out = result.m_Output;
	EXPECT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_NE(out.find("input_play: files play one another more than 8 deep; this one is not played\n"),
			  std::string::npos)
		<< out;
}

TEST_F(HostPlayerTest, InputPlayRefusalsAreOneLineEach)
{
	// The second line is skipped whole, with its 3 ticks, so the play comes to 3 ticks and not 6.
	// The mark on the last line prints the player_state line looked for below.
	WriteInputAndFloor("bad", "3 move 450 0 0\n3 hop\nmark\n");
	// Each "+input_play" meets another case: no level yet, a bad line, a file that is not there,
	// slot 2 where only slot 1 exists, and no name at all. The last two give the usage line, hence
	// the count of 2.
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
	// The three starts share one directory and differ only in the manifest: first none, then one
	// that lists a file that is not there, then one without any "file" entry.
	std::filesystem::remove(manifest);
	testsupport::ProcessResult result = Host({"-game", "game"});
	// A server that fails to start does not make the host itself fail: the exit code stays 0.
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

	// Opening the stream again empties the manifest, so the entry for gone.txt is no longer there.
	// An unknown key by itself is reported but does not stop the server.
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
	// The local client holds slot 1, so the bot gets slot 2, which "player_state" accepts now that
	// there are two slots.
	testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "-maxplayers", "2", "+map", "move_demo", "+fakeclient", "bot", "+player_state",
			  "2"});
	EXPECT_NE(result.m_Output.find("Fake client bot connected in slot 2\n"), std::string::npos) << result.m_Output;
	EXPECT_NE(result.m_Output.find("player_state 2: origin ("), std::string::npos) << result.m_Output;

	// A number out of range falls back to 1 player; it is not cut down to 32.
	result = Host({"-game", "game", "-maxplayers", "99"});
	EXPECT_NE(result.m_Output.find("vantira: -maxplayers needs a number of players from 1 to 32, not \"99\"; playing "
								   "with 1\n"),
			  std::string::npos)
		<< result.m_Output;
}
// The player spawns facing north (+y), a wall to its north and one to its
// east; an input file turns its view east. The spawn's forced view is handed
// to the client once, so the file's view steers the player; when the file
// ends, the local client looks on where the file left the view, so its own
// commands keep the player facing east. "ent_remove", sent as the client's
// command, removes what the player looks at.
TEST_F(HostPlayerTest, AnInputFilesViewTurnsThePlayerAndStaysWithTheClient)
{
	std::filesystem::create_directories(m_Dir.Path() / "game" / "input");
	std::filesystem::create_directories(m_Dir.Path() / "game" / "maps");
	// Yaw 0 looks along +x, to the east, where the start's yaw of 90 looks along +y. The view is
	// held for 3 ticks.
	std::ofstream(m_Dir.Path() / "game" / "input" / "east.txt") << "3 view 0 0 0\n";
	std::ofstream(m_Dir.Path() / "game" / "input" / "remove.txt") << "cmd ent_remove\n";
	// Both walls begin 100 units from the start, one along each axis, so the wall that disappears
	// tells which way the player was looking.
	std::ofstream(m_Dir.Path() / "game" / "maps" / "walls.map")
		<< "{ \"classname\" \"worldspawn\"\n{ box ( -512 -512 -16 ) ( 512 512 0 ) } }\n"
		   "{ \"classname\" \"info_player_start\" \"origin\" \"0 0 1\" \"angles\" \"0 90 0\" }\n"
		   "{ \"classname\" \"func_wall\" \"targetname\" \"north\"\n{ box ( -32 100 0 ) ( 32 116 128 ) } }\n"
		   "{ \"classname\" \"func_wall\" \"targetname\" \"east\"\n{ box ( 100 -32 0 ) ( 116 32 128 ) } }\n";
	struct Case
	{
		const char *m_pszCase;
		std::vector<std::string> m_Between;
	};
	// The second case puts 5 ticks without an input file between the two files, in which a client
	// that fell back to the spawn's view would turn north again.
	const Case cases[] = {
		{"right after the file", {}},
		{"after ticks of the client's own commands", {"+run_ticks", "5"}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszCase);
		std::vector<std::string> args = {"-game", "game", "+sv_cheats", "1", "+map", "walls", "+input_play", "east"};
		args.insert(args.end(), c.m_Between.begin(), c.m_Between.end());
		for (const char *pszWord : {"+input_play", "remove", "+run_ticks", "1", "+echo", "==listed", "+entities"})
			args.emplace_back(pszWord);
		const testsupport::ProcessResult result = Host(args);
		const std::string &out = result.m_Output;
		EXPECT_EQ(result.m_nExitCode, 0) << out;
		// Without the marker, find gives npos, and substr would throw for a position past the end;
		// min turns that into an empty listing.
		const std::string listing = out.substr(std::min(out.find("==listed"), out.size()));
		Vector origin;
		EXPECT_FALSE(ListedOrigin(listing, {"east"}, origin)) << "the east wall is removed\n" << out;
		// This also guards the check above: an empty listing has no east wall either, but fails
		// here.
		EXPECT_TRUE(ListedOrigin(listing, {"north"}, origin)) << "the north wall stays\n" << out;
	}
}

} // namespace
