// End to end through the host: the sound sample level. "PlaySound" stops the
// silent ambient "engine" and starts it at pitch 50; it spins up to 75 a tenth
// of a second later and to 100 (sent as 101) two tenths after that, then sends
// nothing more. The microphone beside it re-plays each start and change from
// its speaker, quieter and with flag 64, and reports the ai_sound "beacon" it
// hears as 0.5, 0.75 and 0.875 a tenth of a second apart. The trigger round the
// player start gives the player the soundscape "Indoors.EngineRoom".
#include "gamecopytest.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr const char *SOUND_DEMO_WAVE = "ambient/engine_loop.wav";
constexpr int SOUND_DEMO_SPEAKER_FLAG = 64;
// "Indoors.EngineRoom": the second block of the soundscape files, in manifest order.
constexpr int SOUND_DEMO_SOUNDSCAPE_INDEX = 1;

struct SoundLine
{
	int m_nTick = 0;
	bool m_bStop = false;
	int m_nEntity = 0;
	float m_flVolume = 0.0f;
	int m_nPitch = 0;
	int m_nFlags = 0;
};

class SoundDemoTest : public GameCopyTest
{
protected:
	static constexpr const char *RUN =
		"+map sound_demo +sv_cheats 1 +developer 2 +ent_messages mic +ent_fire engine PlaySound +ent_fire beacon "
		"InsertSound 500 -ticks 80 +echo ==SOUNDS +sound_log +echo ==PLAYER +dump_entity 1";

	// The sound-log lines of the demo's wave, in order.
	static std::vector<SoundLine> SoundsOf(const Lines &lines)
	{
		std::vector<SoundLine> sounds;
		const std::string quoted = std::string("\"") + SOUND_DEMO_WAVE + "\"";
		for (const std::string &line : lines)
		{
			const size_t at = line.find(quoted);
			if (at == std::string::npos)
				continue;
			SoundLine sound;
			char szKind[16] = {};
			if (sscanf(line.c_str(), " tick %d %15s", &sound.m_nTick, szKind) != 2)
				continue;
			sound.m_bStop = std::string(szKind) == "stop";
			const std::string rest = line.substr(at + quoted.size());
			if (sound.m_bStop)
				sscanf(rest.c_str(), " entity %d", &sound.m_nEntity);
			else if (sscanf(rest.c_str(), " entity %d channel %*d volume %f level %*d pitch %d flags %d",
							&sound.m_nEntity, &sound.m_flVolume, &sound.m_nPitch, &sound.m_nFlags) != 4)
				continue;
			sounds.push_back(sound);
		}
		return sounds;
	}

	struct LevelReport
	{
		int m_nTick = 0;
		float m_flLevel = 0.0f;
	};
	// The microphone's "SoundLevel" values as "meter" receives them, each with
	// the tick of the output that sent it.
	std::vector<LevelReport> LevelReports() const
	{
		std::vector<LevelReport> reports;
		std::istringstream stream(m_Output);
		std::string line;
		int outputTick = -1;
		while (std::getline(stream, line))
		{
			int tick = 0;
			if (line.find("output: (env_microphone,mic) -> (meter,SetValue)") != std::string::npos &&
				sscanf(line.c_str(), "%d", &tick) == 1)
				outputTick = tick;
			const std::string input = "input mic: meter.SetValue(";
			const size_t at = line.find(input);
			if (at != std::string::npos)
				reports.push_back({outputTick, std::stof(line.substr(at + input.size()))});
		}
		return reports;
	}
};
} // namespace

TEST_F(SoundDemoTest, TheEngineSpinsUpAndTheSpeakerRepeatsIt)
{
	std::map<std::string, Lines> sections = Run(RUN);
	ASSERT_NE(m_Output.find("Ran 80 ticks"), std::string::npos) << m_Output;

	const std::vector<SoundLine> sounds = SoundsOf(sections["SOUNDS"]);
	ASSERT_FALSE(sounds.empty()) << m_Output;
	ASSERT_TRUE(sounds[0].m_bStop) << m_Output;
	const int T = sounds[0].m_nTick;
	const int engine = sounds[0].m_nEntity;

	struct Expected
	{
		int m_nTick;
		int m_nPitch;
		int m_nFlags;
	};
	const Expected expected[] = {{T, 50, 0}, {T + 7, 75, 2}, {T + 20, 101, 2}};
	std::vector<SoundLine> fromEngine;
	std::vector<SoundLine> fromSpeaker;
	for (size_t i = 1; i < sounds.size(); ++i)
	{
		EXPECT_FALSE(sounds[i].m_bStop) << m_Output;
		(sounds[i].m_nFlags & SOUND_DEMO_SPEAKER_FLAG ? fromSpeaker : fromEngine).push_back(sounds[i]);
	}
	ASSERT_EQ(fromEngine.size(), std::size(expected)) << m_Output;
	ASSERT_EQ(fromSpeaker.size(), std::size(expected)) << m_Output;
	for (size_t i = 0; i < std::size(expected); ++i)
	{
		EXPECT_EQ(fromEngine[i].m_nTick, expected[i].m_nTick) << i;
		EXPECT_EQ(fromEngine[i].m_nEntity, engine) << i;
		EXPECT_EQ(fromEngine[i].m_nPitch, expected[i].m_nPitch) << i;
		EXPECT_EQ(fromEngine[i].m_nFlags, expected[i].m_nFlags) << i;
		EXPECT_EQ(fromSpeaker[i].m_nTick, expected[i].m_nTick) << i;
		EXPECT_NE(fromSpeaker[i].m_nEntity, engine) << i;
		EXPECT_EQ(fromSpeaker[i].m_nPitch, expected[i].m_nPitch) << i;
		EXPECT_EQ(fromSpeaker[i].m_nFlags, expected[i].m_nFlags + SOUND_DEMO_SPEAKER_FLAG) << i;
		EXPECT_LT(fromSpeaker[i].m_flVolume, fromEngine[i].m_flVolume) << i;
	}
}

TEST_F(SoundDemoTest, TheMicrophoneSmoothsTheBeaconAndTheTriggerSetsTheSoundscape)
{
	std::map<std::string, Lines> sections = Run(RUN);
	ASSERT_NE(m_Output.find("Ran 80 ticks"), std::string::npos) << m_Output;

	const std::vector<LevelReport> reports = LevelReports();
	size_t first = 0;
	while (first < reports.size() && reports[first].m_flLevel != 0.5f)
		++first;
	ASSERT_LE(first + 3, reports.size()) << m_Output;
	const float levels[] = {0.5f, 0.75f, 0.875f};
	for (size_t i = 0; i < std::size(levels); ++i)
	{
		EXPECT_FLOAT_EQ(reports[first + i].m_flLevel, levels[i]) << m_Output;
		EXPECT_EQ(reports[first + i].m_nTick, reports[first].m_nTick + 7 * static_cast<int>(i)) << m_Output;
	}

	int soundscape = -1;
	for (const std::string &line : sections["PLAYER"])
	{
		const size_t at = line.find("m_audio.soundscapeIndex = ");
		if (at != std::string::npos)
			soundscape = std::stoi(line.substr(at + std::string("m_audio.soundscapeIndex = ").size()));
	}
	EXPECT_EQ(soundscape, SOUND_DEMO_SOUNDSCAPE_INDEX) << m_Output;
}
