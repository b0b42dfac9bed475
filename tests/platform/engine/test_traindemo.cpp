// Track trains end to end: on the train sample level the track train drives
// round its loop of path tracks at its speed, as the host's "entities" listing
// shows after a run, and drives on from where a saved game left it.
#include "hostprocessfixture.h"

#include "ostrum1/mathlib/vector.h"

#include <filesystem>
#include <string>

namespace
{
class TrainDemoTest : public HostProcessTest
{
protected:
	// The train's origin after the level ran that many ticks.
	Vector TrainAfter(int ticks, std::string &out) const
	{
		const testsupport::ProcessResult result =
			Host({"-game", VANTIRA_GAME_DIR, "+map", "train_demo", "-ticks", std::to_string(ticks), "+entities"});
		out = result.m_Output;
		EXPECT_EQ(result.m_nExitCode, 0) << out;
		Vector origin(0, 0, 0);
		EXPECT_TRUE(ListedOrigin(out, {"train"}, origin)) << out;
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
	const testsupport::ProcessResult saved = Host({"+map", "train_demo", "-ticks", "100", "+save", "midway"});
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
}
