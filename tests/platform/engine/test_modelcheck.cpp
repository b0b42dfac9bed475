// "model_check" run through the host executable, on the sample biped and on a
// truncated copy of it.
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using testsupport::BinDir;
using testsupport::RunProcess;

// Runs the host as a separate process with "+model_check" and reads its exit code and text. The
// whole sample model must print its records and exit 0; a copy cut short in a temporary game
// directory must be refused with a reason and exit 1.
TEST(ModelCheckTest, TheBipedPrintsItsRecords)
{
	testsupport::ProcessResult result =
		RunProcess({BinDir() + "/vantira", "-game", VANTIRA_GAME_DIR, "+model_check", "models/characters/biped.mdl"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	// One or more lines from each kind of record. The walk's length counts the steps between
	// frames, not the frames: 30 frames at 30 fps last 29 / 30 = 0.966667 s.
	const char *const expected[] = {
		"models/characters/biped.mdl: model \"characters/biped.mdl\", 7 animations, bounds (-16 -16 0) - (16 16 72)",
		"bones: 16\n",
		"  11 knee_l, parent 10 thigh_l\n",
		"  1 \"walk\" activity \"ACT_WALK\", flags 0x1 (looping), grid 2 x 1, 30 frames at 30 fps, 0.966667 s, 2 events\n",
		"    event at 0.25: 0 \"AE_WAVE_START\" options \"hand\"\n",
		"  6 \"die_ragdoll\" activity \"ACT_DIERAGDOLL\"",
		"  1 \"eyes\" on bone 3 head, world aligned\n",
		"    bone 3 head, group 1, (-4 -4 0) - (4 4 9)\n",
		"  1 \"aim_yaw\" -45 to 45, loop 0\n",
		"  0 \"leg_l\": thigh_l knee_l foot_l\n",
		"  0 \"gestures\" models/characters/biped_gestures.mdl\n",
	};
	for (const char *pszLine : expected)
		EXPECT_NE(result.m_Output.find(pszLine), std::string::npos) << pszLine << "\n" << result.m_Output;
}

TEST(ModelCheckTest, ATruncatedModelGivesItsReasonAndExitOne)
{
	testsupport::CTempDir game;
	fs::create_directories(game.Path() / "models");
	// Binary mode on both streams keeps the bytes unchanged, so the cut is the only difference
	// from the sample.
	std::ifstream in(fs::path(VANTIRA_GAME_DIR) / "models" / "characters" / "biped.mdl", std::ios::binary);
	std::ostringstream bytes;
	bytes << in.rdbuf();
	// The temporary stream closes at the end of this statement, so the 600 bytes are on disk
	// before the host starts.
	std::ofstream(game.Path() / "models" / "cut.mdl", std::ios::binary) << bytes.str().substr(0, 600);

	testsupport::ProcessResult result =
		RunProcess({BinDir() + "/vantira", "-game", game.Path().string(), "+model_check", "models/cut.mdl"});
	EXPECT_EQ(result.m_nExitCode, 1) << result.m_Output;
	EXPECT_NE(result.m_Output.find("models/cut.mdl: section 1 runs past the end of the file\n"), std::string::npos)
		<< result.m_Output;
}
