// End to end through the host: the input/output sample level run tick by tick,
// its trace of inputs and outputs in order and at the ticks they happen, each
// once, though the relays' messages are shown as well.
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
		// Each input and each output is one line that begins with its tick.
		const size_t afterTick = line.find_first_not_of("0123456789");
		const bool bTraced = afterTick > 0 && afterTick != std::string::npos &&
							 (line.compare(afterTick, 7, " input ") == 0 || line.compare(afterTick, 9, " output: ") == 0);
		if (bTraced || line.rfind("Removing", 0) == 0)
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
	// A step's lines come with the run of that many ticks; the server counts
	// its ticks from the level's spawn, one ahead of the run's.
	const std::vector<TraceStep> steps = {
		{1, {"2 input <NULL>: starter.FireUser1()", "2 output: (info_landmark,starter) -> (relay_a,FireUser1,0.5)"}},
		{35,
		 {"36 input starter: relay_a.FireUser1()", "36 output: (info_landmark,relay_a) -> (relay_b,AddOutput)",
		  "36 output: (info_landmark,relay_a) -> (relay_b,FireUser1,1.0)",
		  "36 input relay_a: relay_b.AddOutput(OnUser2 victim:Kill::0.5:1)"}},
		{102,
		 {"103 input relay_a: relay_b.FireUser1()", "103 output: (info_landmark,relay_b) -> (relay_b,FireUser2,0.2)"}},
		{119,
		 {"120 input relay_b: relay_b.FireUser2()", "120 output: (info_landmark,relay_b) -> (victim,Kill,0.5)",
		  "Removing from action list: (info_landmark,relay_b) -> (victim,Kill)"}},
		{153, {"154 input relay_b: victim.Kill()"}},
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
		if (line.find(" input ") != std::string::npos)
			inputs.push_back(line);
	}
	EXPECT_EQ(inputs, (Lines{"2 input <NULL>: starter.FireUser1()", "36 input starter: relay_a.FireUser1()",
							 "36 input relay_a: relay_b.AddOutput(OnUser2 victim:Kill::0.5:1)"}));
}
