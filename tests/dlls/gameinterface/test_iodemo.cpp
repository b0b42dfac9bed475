// End to end through the host: the input/output sample level run tick by tick,
// its trace of inputs and outputs in order and at the ticks they happen.
#include "support/testsupport.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

// The trace lines of a run of the sample level for that many ticks.
Lines TraceAfter(int ticks, const std::vector<std::string> &extraCommands = {})
{
	std::vector<std::string> argv = {testsupport::BinDir() + "/vantira", "-game",
									 std::string(VANTIRA_SOURCE_DIR) + "/game", "+map", "io_demo", "+sv_cheats", "1",
									 "+developer", "2", "+ent_messages", "relay_*"};
	argv.insert(argv.end(), extraCommands.begin(), extraCommands.end());
	for (const char *pszWord : {"+ent_fire", "starter", "FireUser1", "-ticks"})
		argv.emplace_back(pszWord);
	argv.push_back(std::to_string(ticks));
	const testsupport::ProcessResult result = testsupport::RunProcess(argv);
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;

	Lines lines;
	std::istringstream stream(result.m_Output);
	std::string line;
	while (std::getline(stream, line))
	{
		// The lines of entities whose messages are shown begin with their tick.
		const size_t afterTick = line.find_first_not_of("0123456789");
		if (afterTick > 0 && afterTick != std::string::npos && line[afterTick] == ' ')
			line.erase(0, afterTick + 1);
		if (line.rfind("input", 0) == 0 || line.rfind("output", 0) == 0 || line.rfind("Removing", 0) == 0)
			lines.push_back(line);
	}
	return lines;
}

struct TraceStep
{
	int tick;
	Lines lines;
};
} // namespace

TEST(IoDemoTest, TraceLinesComeInOrderAtTheirTicks)
{
	const std::vector<TraceStep> steps = {
		{1, {"input <NULL>: starter.FireUser1()", "output: (info_landmark,starter) -> (relay_a,FireUser1,0.5)"}},
		{35,
		 {"input starter: relay_a.FireUser1()", "input: (FireUser1) -> (info_landmark,relay_a), from (starter)",
		  "output: (info_landmark,relay_a) -> (relay_b,AddOutput)",
		  "output: (info_landmark,relay_a) -> (relay_b,AddOutput)",
		  "output: (info_landmark,relay_a) -> (relay_b,FireUser1,1.0)",
		  "output: (info_landmark,relay_a) -> (relay_b,FireUser1,1.0)",
		  "input relay_a: relay_b.AddOutput(OnUser2 victim:Kill::0.5:1)",
		  "input: (AddOutput,OnUser2 victim:Kill::0.5:1) -> (info_landmark,relay_b), from (relay_a)"}},
		{102,
		 {"input relay_a: relay_b.FireUser1()", "input: (FireUser1) -> (info_landmark,relay_b), from (relay_a)",
		  "output: (info_landmark,relay_b) -> (relay_b,FireUser2,0.2)",
		  "output: (info_landmark,relay_b) -> (relay_b,FireUser2,0.2)"}},
		{119,
		 {"input relay_b: relay_b.FireUser2()", "input: (FireUser2) -> (info_landmark,relay_b), from (relay_b)",
		  "output: (info_landmark,relay_b) -> (victim,Kill,0.5)", "output: (info_landmark,relay_b) -> (victim,Kill,0.5)",
		  "Removing from action list: (info_landmark,relay_b) -> (victim,Kill)"}},
		{153, {"input relay_b: victim.Kill()"}},
	};

	Lines expected;
	for (const TraceStep &step : steps)
	{
		EXPECT_EQ(TraceAfter(step.tick - 1), expected) << "before tick " << step.tick;
		expected.insert(expected.end(), step.lines.begin(), step.lines.end());
		EXPECT_EQ(TraceAfter(step.tick), expected) << "at tick " << step.tick;
	}
	EXPECT_EQ(TraceAfter(400), expected);
}

TEST(IoDemoTest, PausedQueueDeliversExactlyTheSteps)
{
	// The player's spawn notice, queued at its first client update, is the
	// second step; the level has no player manager, so it prints no input line.
	Lines inputs;
	for (const std::string &line : TraceAfter(400, {"+ent_pause", "+ent_step", "4"}))
	{
		if (line.rfind("input ", 0) == 0)
			inputs.push_back(line);
	}
	EXPECT_EQ(inputs, (Lines{"input <NULL>: starter.FireUser1()", "input starter: relay_a.FireUser1()",
							 "input relay_a: relay_b.AddOutput(OnUser2 victim:Kill::0.5:1)"}));
}
