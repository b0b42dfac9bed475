// The courtyard soundscape of the world sample level as the client plays it:
// the wind loop, an ambient sound of the listener's own, fades in to its
// volume at the pace of "soundscape_fadetime", and the birds call on the
// static channel round the listener, first after half a draw of their 6 to
// 14 s and then after each whole draw.
#include "worlddemorun.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace worlddemosoundscape
{
// The host's ticks and the soundscape's default fade time.
constexpr float SOUNDSCAPE_DEMO_TICK = 0.015f;
constexpr float SOUNDSCAPE_DEMO_FADE_TIME = 3.0f;
constexpr float SOUNDSCAPE_DEMO_WIND_VOLUME = 0.4f;

struct ClientSoundLine_t
{
	int m_nTick;
	std::string m_Sample;
	int m_nEntity;
	int m_nChannel;
	float m_flVolume;
	int m_nLevel;
	int m_nPitch;
	int m_nFlags;
};

// The client's starts of the samples matching the pattern, in the sound_log's order.
std::vector<ClientSoundLine_t> ClientSoundLines(const std::string &output, const std::string &samplePattern)
{
	const std::regex line("^  tick (\\d+) client emit \"(" + samplePattern +
						  ")\" entity (\\d+) channel (\\d+) volume ([0-9.]+) level (\\d+) pitch (\\d+) flags (\\d+)");
	std::vector<ClientSoundLine_t> lines;
	std::istringstream stream(output);
	std::string text;
	std::smatch match;
	while (std::getline(stream, text))
	{
		if (std::regex_search(text, match, line))
			lines.push_back({std::stoi(match[1]), match[2], std::stoi(match[3]), std::stoi(match[4]),
							 std::stof(match[5]), std::stoi(match[6]), std::stoi(match[7]), std::stoi(match[8])});
	}
	return lines;
}

TEST(WorldDemoSoundscapeTest, TheWindLoopFadesInToItsVolumeAtThePaceOfTheFadeTime)
{
	const worlddemo::WorldDemoRun_t &run = worlddemo::WorldDemoRun();
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_strAll;
	const std::vector<ClientSoundLine_t> wind = ClientSoundLines(run.m_Result.m_Output, "ambient/wind_loop\\.wav");
	ASSERT_GE(wind.size(), 2u) << run.m_strAll;
	// Started once, silent, as an ambient sound (the host logs those on channel 0).
	EXPECT_EQ(wind[0].m_nFlags, 0);
	EXPECT_EQ(wind[0].m_nEntity, 0);
	EXPECT_EQ(wind[0].m_nChannel, 0);
	EXPECT_FLOAT_EQ(wind[0].m_flVolume, 0.0f);
	for (size_t i = 1; i < wind.size(); ++i)
	{
		EXPECT_EQ(wind[i].m_nFlags, 1) << "only volume changes follow the start";
		EXPECT_GE(wind[i].m_flVolume, wind[i - 1].m_flVolume);
	}
	// The last change brings the loop to its volume; nothing changes after it.
	EXPECT_NEAR(wind.back().m_flVolume, SOUNDSCAPE_DEMO_WIND_VOLUME, 0.001f);
	const int nFullTick = wind.back().m_nTick;
	// A whole fade takes "soundscape_fadetime": 0.4 of it is reached in 0.4 of the time.
	const float flFadeSeconds = static_cast<float>(nFullTick - wind[0].m_nTick) * SOUNDSCAPE_DEMO_TICK;
	EXPECT_NEAR(flFadeSeconds, SOUNDSCAPE_DEMO_WIND_VOLUME * SOUNDSCAPE_DEMO_FADE_TIME, 3 * SOUNDSCAPE_DEMO_TICK);
}

TEST(WorldDemoSoundscapeTest, TheBirdsCallOnTheStaticChannelAtTheirRandomIntervals)
{
	const worlddemo::WorldDemoRun_t &run = worlddemo::WorldDemoRun();
	ASSERT_EQ(run.m_Result.m_nExitCode, 0) << run.m_strAll;
	const std::vector<ClientSoundLine_t> wind = ClientSoundLines(run.m_Result.m_Output, "ambient/wind_loop\\.wav");
	const std::vector<ClientSoundLine_t> birds = ClientSoundLines(run.m_Result.m_Output, "ambient/bird[12]\\.wav");
	ASSERT_FALSE(wind.empty()) << run.m_strAll;
	ASSERT_FALSE(birds.empty()) << run.m_strAll;
	int nPrevious = wind[0].m_nTick;
	for (size_t i = 0; i < birds.size(); ++i)
	{
		const ClientSoundLine_t &bird = birds[i];
		EXPECT_EQ(bird.m_nEntity, 0);
		EXPECT_EQ(bird.m_nChannel, 6);
		EXPECT_EQ(bird.m_nFlags, 0);
		EXPECT_EQ(bird.m_nLevel, 70);
		EXPECT_GE(bird.m_flVolume, 0.3f - 0.005f);
		EXPECT_LE(bird.m_flVolume, 0.5f + 0.005f);
		EXPECT_GE(bird.m_nPitch, 95);
		EXPECT_LE(bird.m_nPitch, 105);
		// The first call after half a draw of the interval, the others after a whole one.
		const float flScale = i == 0 ? 0.5f : 1.0f;
		const float flGap = static_cast<float>(bird.m_nTick - nPrevious) * SOUNDSCAPE_DEMO_TICK;
		EXPECT_GE(flGap, 6.0f * flScale - SOUNDSCAPE_DEMO_TICK) << i;
		EXPECT_LE(flGap, 14.0f * flScale + SOUNDSCAPE_DEMO_TICK) << i;
		nPrevious = bird.m_nTick;
	}
}
} // namespace worlddemosoundscape
