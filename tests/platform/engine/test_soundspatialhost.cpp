// The host's sound system asking the client library where the sounds the local
// client hears come from: each sound started on an entity is placed at the
// client's next frame by that entity's spatialisation hook, and one the client
// starts at a point on no entity (a blast's) is placed there, through the real
// libraries.
#include "hostprocessfixture.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Placement
{
	std::string m_Sample;
	int m_nEntity = 0;
	std::string m_Answer;
	float m_Origin[3] = {};
};

// The player's idle breathes through a client animation event wherever the
// player stands; these tests follow the other sounds.
const std::string PLAYER_BREATH = "player/breathe.wav";

// The lines "snd_spatial_trace 1" printed, but for the player's breath.
std::vector<Placement> ReadPlacements(const std::string &output)
{
	std::vector<Placement> placements;
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		char sample[128] = {};
		char answer[32] = {};
		int nChannel = 0;
		Placement placement;
		if (sscanf(line.c_str(), "sound \"%127[^\"]\" entity %d channel %d: %31[a-z ]; origin %f %f %f", sample,
				   &placement.m_nEntity, &nChannel, answer, &placement.m_Origin[0], &placement.m_Origin[1],
				   &placement.m_Origin[2]) != 7)
			continue;
		placement.m_Sample = sample;
		if (placement.m_Sample == PLAYER_BREATH)
			continue;
		placement.m_Answer = answer;
		placements.push_back(placement);
	}
	return placements;
}

using SoundSpatialHostTest = HostProcessTest;

TEST_F(SoundSpatialHostTest, FootstepsArePlacedWhereTheClientSeesThePlayerWalk)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+snd_spatial_trace", "1", "+map", "move_demo", "+input_play", "move_demo",
			  "-ticks", "600"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::vector<Placement> placements = ReadPlacements(result.m_Output);
	ASSERT_GE(placements.size(), 4u) << result.m_Output;
	for (const Placement &placement : placements)
	{
		EXPECT_EQ(placement.m_Sample.rfind("player/footsteps/", 0), 0u) << placement.m_Sample;
		EXPECT_EQ(placement.m_nEntity, 1);
		EXPECT_EQ(placement.m_Answer, "placed");
	}
	// The course runs along +x from the start at the origin, up an 18-unit step.
	EXPECT_GT(placements.back().m_Origin[0], placements.front().m_Origin[0] + 100.0f) << result.m_Output;
	bool bOnStep = false;
	for (size_t i = 1; i < placements.size(); ++i)
	{
		EXPECT_GE(placements[i].m_Origin[0], placements[i - 1].m_Origin[0]) << result.m_Output;
		bOnStep = bOnStep || placements[i].m_Origin[2] == 18.0f;
	}
	EXPECT_TRUE(bOnStep) << result.m_Output;
}

TEST_F(SoundSpatialHostTest, SoundsOfEntitiesTheClientNoLongerHasKeepTheirOwnPlace)
{
	const testsupport::ProcessResult result = Host({"-game", VANTIRA_GAME_DIR, "+snd_spatial_trace", "1", "+exec",
													"grenade_demo.cfg", "+map", "grenade_demo", "-ticks", "150"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	std::vector<Placement> grenadeSounds;
	std::vector<Placement> blastSounds;
	for (const Placement &placement : ReadPlacements(result.m_Output))
		(placement.m_nEntity == 0 ? blastSounds : grenadeSounds).push_back(placement);
	ASSERT_EQ(grenadeSounds.size(), 3u) << result.m_Output;
	for (const Placement &placement : grenadeSounds)
	{
		EXPECT_EQ(placement.m_Sample, "weapons/grenade_explode.wav");
		// An exploded grenade is gone, or no longer sent (dormant), by the client's frame.
		EXPECT_TRUE(placement.m_Answer == "no client entity" || placement.m_Answer == "not placed")
			<< placement.m_Answer;
	}
	// Each blast's own sound, which the client starts where the blast is, on no entity.
	ASSERT_EQ(blastSounds.size(), 3u) << result.m_Output;
	for (const Placement &placement : blastSounds)
		EXPECT_EQ(placement.m_Answer, "placed") << placement.m_Sample;
}

TEST_F(SoundSpatialHostTest, NothingIsPrintedWithoutTheTrace)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+map", "move_demo", "+input_play", "move_demo", "-ticks", "600"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_TRUE(ReadPlacements(result.m_Output).empty()) << result.m_Output;
}
} // namespace
