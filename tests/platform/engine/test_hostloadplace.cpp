// A loaded game puts the player back where it was saved: after "save" and
// "load" (and "reload" of the game loaded last) the player of each sample
// level stands where the save found it, away from the level's
// info_player_start, also in a level reached through a landmark; no load
// says the restore has no landmark.
#include "hostprocessfixture.h"

#include "ostrum1/mathlib/vector.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

class HostLoadPlaceTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		fs::copy(VANTIRA_GAME_DIR, m_Dir.Path() / "sample", fs::copy_options::recursive);
		// Waits out the level's first seconds, in which players are held
		// still, then walks forward and to the right and stands.
		std::ofstream(m_Dir.Path() / "sample" / "input" / "walk_away.txt") << "210\n40 move 250 60 0\n5\n";
	}

};

struct LoadPlaceCase
{
	const char *m_pszName;
	// What starts the level and takes the player away from its start.
	std::vector<std::string> m_Start;
};

void ExpectNear(const Vector &actual, const Vector &expected, const std::string &what, const std::string &out)
{
	EXPECT_NEAR(actual.x, expected.x, 0.01f) << what << "\n" << out;
	EXPECT_NEAR(actual.y, expected.y, 0.01f) << what << "\n" << out;
	EXPECT_NEAR(actual.z, expected.z, 0.01f) << what << "\n" << out;
}
} // namespace

TEST_F(HostLoadPlaceTest, ALoadedPlayerStandsWhereItWasSaved)
{
	const std::vector<LoadPlaceCase> cases = {
		{"the movement course walked", {"+map", "move_demo", "+input_play", "move_demo"}},
		{"the props level", {"+map", "props_demo", "+input_play", "walk_away"}},
		{"the input/output level", {"+map", "io_demo", "+input_play", "walk_away"}},
		{"the train level", {"+map", "train_demo", "+input_play", "walk_away"}},
		{"a level reached through a landmark, which has no player start",
		 {"+map", "transit_a", "+sv_cheats", "1", "+ent_fire", "bridge", "Toggle", "+run_ticks", "40",
		  "+changelevel", "transit_b", "gate", "+run_ticks", "5"}},
	};
	for (const LoadPlaceCase &test : cases)
	{
		SCOPED_TRACE(test.m_pszName);
		std::vector<std::string> args = {"-game", "sample"};
		args.insert(args.end(), test.m_Start.begin(), test.m_Start.end());
		for (const char *pszWord : {"+echo", "==SAVED", "+entities", "+save", "mid", "+load", "mid", "+echo",
									"==LOADED", "+entities", "+reload", "+echo", "==RELOADED", "+entities",
									"+echo", "==END"})
			args.emplace_back(pszWord);
		const testsupport::ProcessResult result = Host(args);
		const std::string &out = result.m_Output;
		ASSERT_EQ(result.m_nExitCode, 0) << out;
		ASSERT_EQ(testsupport::CountOf(out, "Loaded save/mid.sav"), 2) << out;
		EXPECT_EQ(out.find("No Landmark"), std::string::npos) << out;

		Vector saved, start;
		ASSERT_TRUE(ListedOrigin(OutputSection(out, "SAVED"), {"player"}, saved)) << out;
		// The save finds the player away from the start it would be sent to.
		if (ListedOrigin(OutputSection(out, "SAVED"), {"info_player_start"}, start))
			EXPECT_GT(saved.DistTo(start), 64.0f) << out;
		else
			EXPECT_GT(saved.Length(), 64.0f) << out;

		for (const char *pszSection : {"LOADED", "RELOADED"})
		{
			Vector loaded;
			ASSERT_TRUE(ListedOrigin(OutputSection(out, pszSection), {"player"}, loaded)) << pszSection << "\n" << out;
			ExpectNear(loaded, saved, pszSection, out);
		}
	}
}

TEST_F(HostLoadPlaceTest, ALoadedPlayerWalksOnFromWhereItWasSaved)
{
	// What the client receives of its player agrees: after the load and one
	// more tick the player stands where the save left it, standing still.
	const testsupport::ProcessResult result =
		Host({"-game", "sample", "+map", "move_demo", "+input_play", "walk_away", "+echo", "==SAVED", "+player_state",
			  "1", "+save", "mid", "+load", "mid", "+run_ticks", "1", "+echo", "==LOADED", "+player_state", "1",
			  "+echo", "==END"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_EQ(out.find("No Landmark"), std::string::npos) << out;
	auto origin = [&out](const std::string &section, Vector &point) {
		const std::string text = OutputSection(out, section);
		const size_t at = text.find("player_state 1: origin (");
		return at != std::string::npos &&
			   sscanf(text.c_str() + at, "player_state 1: origin (%f %f %f)", &point.x, &point.y, &point.z) == 3;
	};
	Vector saved, loaded;
	ASSERT_TRUE(origin("SAVED", saved)) << out;
	ASSERT_TRUE(origin("LOADED", loaded)) << out;
	EXPECT_GT(saved.x, 100.0f) << "the walk took the player away from the start at (0 0 1)\n" << out;
	ExpectNear(loaded, saved, "player_state after the load", out);
}
