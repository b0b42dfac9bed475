// Track trains end to end: on the train sample level the track train drives
// round its loop of path tracks at its speed, as the host's "entities" listing
// shows after a run, and drives on from where a saved game left it; the tank
// train waits for its AI's orders, then drives to the end of its track, also
// across a save, and from a save an earlier build wrote.
#include "hostprocessfixture.h"

#include "ostrum1/mathlib/vector.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{
class TrainDemoTest : public HostProcessTest
{
protected:
	// The train's origin after the level ran that many ticks.
	Vector TrainAfter(int ticks, std::string &out) const
	{
		return ListedAfter({"-game", VANTIRA_GAME_DIR, "+map", "train_demo", "-ticks", std::to_string(ticks),
							"+entities"},
						   "train", out);
	}
	// A run whose tank is sent to the end of its track as the level starts.
	static std::vector<std::string> Ordered(const char *pszTicks)
	{
		return {"-game",	 VANTIRA_GAME_DIR, "+map", "train_demo", "+sv_cheats", "1",
				"+ent_fire", "tank_orders",	 "Use",	 "-ticks",	   pszTicks,	 "+entities"};
	}
	// The named entity's origin in the listing at the end of the run.
	Vector ListedAfter(const std::vector<std::string> &args, const std::string &name, std::string &out) const
	{
		const testsupport::ProcessResult result = Host(args);
		out = result.m_Output;
		EXPECT_EQ(result.m_nExitCode, 0) << out;
		Vector origin(0, 0, 0);
		EXPECT_TRUE(ListedOrigin(out, {name}, origin)) << out;
		return origin;
	}
};
} // namespace

TEST_F(TrainDemoTest, TheTrainDrivesAlongItsFirstSideAtItsSpeed)
{
	std::string out;
	const Vector origin = TrainAfter(200, out);
	// It sets off a tenth of a second after the level's first tick and covers
	// 1.5 units a tick along the first side of the loop.
	EXPECT_NEAR(origin.x, 1.5f * (201 - 7), 3.0f) << out;
	EXPECT_NEAR(origin.y, 0.0f, 0.01f) << out;
	EXPECT_NEAR(origin.z, 8.0f, 0.01f) << out;
	EXPECT_EQ(out.find("Interpenetrating"), std::string::npos) << "the player starts out of its way\n" << out;
}

TEST_F(TrainDemoTest, TheTrainGoesRoundTheLoop)
{
	std::string out;
	// Round the second corner, up the second side.
	const Vector second = TrainAfter(600, out);
	EXPECT_NEAR(second.x, 512.0f, 4.0f) << out;
	EXPECT_GT(second.y, 300.0f) << out;
	EXPECT_LT(second.y, 420.0f) << out;

	// 2048 units of loop later it is back on the first side; each corner it
	// cuts short puts it a little ahead.
	const Vector again = TrainAfter(1500, out);
	EXPECT_NEAR(again.y, 0.0f, 8.0f) << out;
	EXPECT_GT(again.x, 150.0f) << out;
	EXPECT_LT(again.x, 260.0f) << out;
}

TEST_F(TrainDemoTest, ARestoredTrainDrivesOnFromWhereItWasSaved)
{
	namespace fs = std::filesystem;
	fs::create_directories(m_Dir.Path() / "game" / "maps");
	fs::copy_file(fs::path(VANTIRA_GAME_DIR) / "maps" / "train_demo.map",
				  m_Dir.Path() / "game" / "maps" / "train_demo.map");
	const testsupport::ProcessResult saved = Host(
		{"+map", "train_demo", "+sv_cheats", "1", "+ent_fire", "tank_orders", "Use", "-ticks", "100", "+save", "midway"});
	ASSERT_EQ(saved.m_nExitCode, 0) << saved.m_Output;
	const testsupport::ProcessResult loaded = Host({"+load", "midway", "-ticks", "100", "+entities"});
	ASSERT_EQ(loaded.m_nExitCode, 0) << loaded.m_Output;

	Vector origin(0, 0, 0);
	ASSERT_TRUE(ListedOrigin(loaded.m_Output, {"train"}, origin)) << loaded.m_Output;
	// The same place as after 200 ticks in one run.
	std::string out;
	const Vector straight = TrainAfter(200, out);
	EXPECT_NEAR(origin.x, straight.x, 0.01f) << loaded.m_Output;
	EXPECT_NEAR(origin.y, straight.y, 0.01f) << loaded.m_Output;

	// The tank, sent off before the save, goes on under its restored AI.
	Vector tank(0, 0, 0);
	ASSERT_TRUE(ListedOrigin(loaded.m_Output, {"tank"}, tank)) << loaded.m_Output;
	const Vector ordered = ListedAfter(Ordered("200"), "tank", out);
	EXPECT_GT(tank.x, 100.0f) << loaded.m_Output;
	EXPECT_NEAR(tank.x, ordered.x, 0.01f) << loaded.m_Output;
}

// A save written by an earlier build (train_demo, tank ordered, 100 ticks in:
// the same run as above) still loads: its field names are the ones the save
// tables write today, and the train and tank drive on to where one straight
// run takes them.
TEST_F(TrainDemoTest, ASaveFromAnEarlierBuildLoadsAndDrivesOn)
{
	namespace fs = std::filesystem;
	fs::create_directories(m_Dir.Path() / "game" / "maps");
	fs::create_directories(m_Dir.Path() / "game" / "save");
	fs::copy_file(fs::path(VANTIRA_GAME_DIR) / "maps" / "train_demo.map",
				  m_Dir.Path() / "game" / "maps" / "train_demo.map");
	fs::copy_file(fs::path(VANTIRA_ENGINE_TEST_GAME_DIR) / "save" / "train_demo_midway.sav",
				  m_Dir.Path() / "game" / "save" / "midway.sav");
	const testsupport::ProcessResult loaded = Host({"+load", "midway", "-ticks", "100", "+entities"});
	ASSERT_EQ(loaded.m_nExitCode, 0) << loaded.m_Output;
	EXPECT_NE(loaded.m_Output.find("Loaded save/midway.sav (level train_demo"), std::string::npos) << loaded.m_Output;

	std::string out;
	Vector origin(0, 0, 0);
	ASSERT_TRUE(ListedOrigin(loaded.m_Output, {"train"}, origin)) << loaded.m_Output;
	const Vector straight = TrainAfter(200, out);
	EXPECT_NEAR(origin.x, straight.x, 0.01f) << loaded.m_Output;
	EXPECT_NEAR(origin.y, straight.y, 0.01f) << loaded.m_Output;

	Vector tank(0, 0, 0);
	ASSERT_TRUE(ListedOrigin(loaded.m_Output, {"tank"}, tank)) << loaded.m_Output;
	const Vector ordered = ListedAfter(Ordered("200"), "tank", out);
	EXPECT_GT(tank.x, 100.0f) << loaded.m_Output;
	EXPECT_NEAR(tank.x, ordered.x, 0.01f) << loaded.m_Output;
}

TEST_F(TrainDemoTest, TheTankDrivesToWhereItsOrdersSendItAndWaitsWithoutThem)
{
	std::string out;
	const Vector waiting =
		ListedAfter({"-game", VANTIRA_GAME_DIR, "+map", "train_demo", "-ticks", "300", "+entities"}, "tank", out);
	EXPECT_EQ(waiting, Vector(0, -192, 8)) << "no target, no drive\n" << out;

	// Ordered toward the track's end at once, it covers about 100 units a
	// second of the 4.5 s, then stops at the end.
	const Vector driving = ListedAfter(Ordered("300"), "tank", out);
	EXPECT_GT(driving.x, 400.0f) << out;
	EXPECT_LT(driving.x, 460.0f) << out;
	EXPECT_NEAR(driving.y, -192.0f, 0.01f) << out;

	const Vector arrived = ListedAfter(Ordered("600"), "tank", out);
	EXPECT_NEAR(arrived.x, 512.0f, 0.5f) << out;
	EXPECT_NE(out.find("tank_brain"), std::string::npos) << "the AI lives while its tank does\n" << out;
}
