// The scene demo end to end: "intro" plays scenes/demo.qcd on the guide and
// the bust; outputs, lines and captions, the guide's face, gesture layers,
// turn and walk, the automated pause, one completion per run, and the line a
// load plays on from where the save left it.
#include "hostprocessfixture.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using SceneDemoTest = HostProcessTest;

// The text between two "==" markers of the configuration.
std::string Section(const std::string &out, const std::string &from, const std::string &to)
{
	const size_t start = out.find("==" + from);
	const size_t end = out.find("==" + to, start == std::string::npos ? 0 : start);
	return start == std::string::npos || end == std::string::npos ? "" : out.substr(start, end - start);
}

int Count(const std::string &text, const std::string &what)
{
	int count = 0;
	for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
		++count;
	return count;
}

// The number after "key = " in a dump, or the x of a vector value.
float DumpedFloat(const std::string &dump, const std::string &key)
{
	const size_t at = dump.find(key + " = ");
	if (at == std::string::npos)
		return -9999.0f;
	const char *pszValue = dump.c_str() + at + key.size() + 3;
	return static_cast<float>(atof(*pszValue == '(' ? pszValue + 1 : pszValue));
}

// The "starting at" times of the sound log's lines of an entry.
std::vector<float> LineStarts(const std::string &log, const std::string &entry)
{
	std::vector<float> starts;
	std::istringstream lines(log);
	std::string line;
	while (std::getline(lines, line))
	{
		const size_t at = line.find(" starting at ");
		if (line.find("(" + entry + ")") != std::string::npos && at != std::string::npos)
			starts.push_back(static_cast<float>(atof(line.c_str() + at + 13)));
	}
	return starts;
}

// The tick of the first input of that name the scene received.
int InputTick(const std::string &out, const std::string &input)
{
	const size_t at = out.find(": intro." + input + "(");
	if (at == std::string::npos)
		return -1;
	const size_t lineStart = out.rfind('\n', at);
	return atoi(out.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1));
}

// The tick, start time and channel of the sound log's first line of an entry.
struct LoggedLine
{
	int m_nTick = -1;
	float m_flStart = 0.0f;
	int m_nChannel = -1;
};

LoggedLine FirstLine(const std::string &log, const std::string &entry)
{
	std::istringstream lines(log);
	std::string line;
	while (std::getline(lines, line))
	{
		const size_t tick = line.find("tick ");
		const size_t start = line.find(" starting at ");
		const size_t channel = line.find(" channel ");
		if (line.find("(" + entry + ")") == std::string::npos || tick == std::string::npos ||
			start == std::string::npos || channel == std::string::npos)
			continue;
		return {atoi(line.c_str() + tick + 5), static_cast<float>(atof(line.c_str() + start + 13)),
				atoi(line.c_str() + channel + 9)};
	}
	return {};
}

constexpr float DEMO_TICK = 0.015f;

TEST_F(SceneDemoTest, TheGuidePlaysTheIntroAndALoadPlaysTheLineOn)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+sv_cheats", "1", "+developer", "2", "+scene_print", "1", "+closecaption",
			  "1", "+client_trace", "1", "+map", "scene_demo", "+ent_messages", "intro", "+exec", "scene_demo.cfg"});
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;

	const std::string firstRun = Section(out, "start", "again");
	EXPECT_EQ(Count(firstRun, ": intro.FireUser1("), 1) << "OnStart\n" << firstRun;
	EXPECT_EQ(Count(firstRun, ": intro.FireUser2("), 1) << "OnTrigger1";
	EXPECT_EQ(Count(firstRun, ": intro.FireUser3("), 1) << "OnCompletion once";
	EXPECT_EQ(Count(Section(out, "again", "saved"), ": intro.FireUser1("), 1)
		<< "the second run starts";
	EXPECT_NE(firstRun.find("start global ready"), std::string::npos) << "the trigger of second 1";
	const int startTick = InputTick(firstRun, "FireUser1");
	const int triggerTick = InputTick(firstRun, "FireUser2");
	ASSERT_GE(startTick, 0) << firstRun;
	EXPECT_NEAR((triggerTick - startTick) * DEMO_TICK, 1.0f, 2 * DEMO_TICK) << "OnTrigger1 a second after OnStart";
	EXPECT_NE(firstRun.find("Automatically resuming playback"), std::string::npos) << out;
	EXPECT_EQ(Count(firstRun, "finish global wait_for_guide"), 1);
	EXPECT_EQ(Count(firstRun, "start global again"), 2) << "a loop of count 1 plays its event twice";
	EXPECT_EQ(Count(firstRun, "missing client hook for CloseCaption"), 3) << "one caption a line\n" << firstRun;

	// The lid track (combined, balance 0.5, in seconds): 0.2 at 0, 0.9 at 1,
	// 0.1 at 2.5 s into the event, which starts 0.5 s into the scene; the
	// dumps come 1.5 s and 2.25 s into the scene. The biped's lid controllers
	// run from -1 to 1, so a networked weight w is the value 2w - 1.
	const std::string lids1 = Section(out, "lids1", "lids2");
	const std::string lids2 = Section(out, "lids2", "guide1");
	const float rightLid1 = 2.0f * DumpedFloat(lids1, "m_flexWeight.000") - 1.0f;
	const float rightLid2 = 2.0f * DumpedFloat(lids2, "m_flexWeight.000") - 1.0f;
	EXPECT_NEAR(rightLid1, 0.9f, 0.05f) << "at the track's peak\n" << lids1;
	EXPECT_NEAR(2.0f * DumpedFloat(lids1, "m_flexWeight.001") - 1.0f, rightLid1, 0.01f) << "both sides alike";
	EXPECT_GT(rightLid2, 0.45f) << "on the way down from the peak to 0.1\n" << lids2;
	EXPECT_LT(rightLid2, 0.75f) << lids2;
	EXPECT_NEAR(2.0f * DumpedFloat(lids2, "m_flexWeight.001") - 1.0f, rightLid2, 0.01f);

	const std::string guide1 = Section(out, "guide1", "guide2");
	EXPECT_NEAR(DumpedFloat(guide1, "m_angRotation"), 0.0f, 0.01f) << "the guide turned from 180 to the bust";
	EXPECT_GT(DumpedFloat(guide1, "m_AnimOverlay.lengthproxy.lengthprop15"), 0.0f) << "gesture layers made";
	EXPECT_FLOAT_EQ(DumpedFloat(guide1, "m_AnimOverlay.000.weight"), 0.0f) << "and faded after the wave";
	const std::string guide2 = Section(out, "guide2", "again");
	EXPECT_GT(DumpedFloat(guide2, "baseclass.baseclass.baseclass.baseclass.m_vecOrigin"), 256.0f - 64.0f)
		<< "the guide walked to within 64 units of the bust\n" << guide2;

	const std::string sounds = Section(out, "sounds", "end");
	const std::vector<float> greetings = LineStarts(sounds, "Guide.Greeting");
	ASSERT_EQ(greetings.size(), 3u) << sounds;
	EXPECT_NEAR(greetings[2], greetings[1], 0.02f) << "the loaded greeting goes on from the saved run's start";
	EXPECT_EQ(LineStarts(sounds, "Guide.Follow").size(), 1u) << sounds;
	EXPECT_EQ(LineStarts(sounds, "Bust.Aside").size(), 1u) << "the subscene's line" << sounds;
	EXPECT_NE(sounds.find("entity 4 channel 2"), std::string::npos) << sounds;
	const LoggedLine greeting = FirstLine(sounds, "Guide.Greeting");
	EXPECT_EQ(greeting.m_nChannel, 2) << "the voice channel";
	EXPECT_NEAR(greeting.m_flStart, startTick * DEMO_TICK + 0.5f, 2 * DEMO_TICK) << "the line's start in the scene";
	EXPECT_NEAR(greeting.m_flStart - greeting.m_nTick * DEMO_TICK, 0.1f, 2 * DEMO_TICK)
		<< "emitted the mixing latency early";
	EXPECT_NE(firstRun.find("0.40:  start !target1 : audio : greeting"), std::string::npos)
		<< "the line of second 0.5 starts 0.1 s early on the scene's clock";
}
} // namespace
