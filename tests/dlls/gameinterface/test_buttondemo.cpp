// End to end through the host: the buttons sample level with its button
// pressed and its wheel sent to the middle, the ticks of their outputs in the
// trace and where the ticks leave the lift and the slider the wheel drives.
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// A trace line of an entity whose messages are shown, with its tick.
struct TraceLine
{
	int tick;
	std::string text;
};

struct DemoRun
{
	std::string output;
	std::vector<TraceLine> trace;
};

DemoRun RunDemo(int ticks)
{
	const std::vector<std::string> argv = {testsupport::BinDir() + "/vantira",
										   "-game",
										   std::string(VANTIRA_SOURCE_DIR) + "/game",
										   "+map",
										   "button_demo",
										   "+sv_cheats",
										   "1",
										   "+developer",
										   "2",
										   "+ent_messages",
										   "wheel",
										   "+ent_messages",
										   "btn",
										   "+ent_fire",
										   "btn",
										   "Press",
										   "+ent_fire",
										   "wheel",
										   "SetPosition",
										   "0.5",
										   "-ticks",
										   std::to_string(ticks),
										   "+entities"};
	const testsupport::ProcessResult result = testsupport::RunProcess(argv);
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	DemoRun run{result.m_Output, {}};
	std::istringstream stream(result.m_Output);
	std::string line;
	while (std::getline(stream, line))
	{
		int tick = 0;
		int consumed = 0;
		if (std::sscanf(line.c_str(), "%d %n", &tick, &consumed) == 1 && consumed > 0)
			run.trace.push_back({tick, line.substr(static_cast<size_t>(consumed))});
	}
	return run;
}

// The tick of the first trace line that begins with the text, -1 for none.
int TickOf(const DemoRun &run, const std::string &start)
{
	for (const TraceLine &line : run.trace)
	{
		if (line.text.rfind(start, 0) == 0)
			return line.tick;
	}
	return -1;
}

struct Origin
{
	float x, y, z;
};

// The origin of the named entity in the "entities" listing.
Origin OriginOf(const std::string &out, const std::string &name)
{
	std::istringstream stream(out);
	std::string line;
	while (std::getline(stream, line))
	{
		int index = 0, serial = 0;
		char className[64] = {}, entityName[64] = {};
		float x = 0.0f, y = 0.0f, z = 0.0f;
		if (std::sscanf(line.c_str(), "%d %d %63s %63s (%f %f %f)", &index, &serial, className, entityName, &x, &y,
						&z) == 7 &&
			name == entityName)
			return {x, y, z};
	}
	ADD_FAILURE() << name << " not listed\n" << out;
	return {};
}
} // namespace

TEST(ButtonDemoTest, TheWheelReachesTheMiddleAfterItsTurnAndThePressedButtonOpensTheLiftAndComesBack)
{
	const DemoRun run = RunDemo(200);
	const int setAt = TickOf(run, "input <NULL>: wheel.SetPosition(0.5)");
	ASSERT_GE(setAt, 0) << run.output;
	const int reachedAt = TickOf(run, "output: (momentary_rot_button,wheel) -> (btn,Unlock)");
	ASSERT_GE(reachedAt, 0) << run.output;
	EXPECT_EQ(reachedAt - setAt, 67) << "45 degrees at 45 a second\n" << run.output;
	EXPECT_GE(TickOf(run, "output: (momentary_rot_button,wheel) -> (slider,SetPosition"), setAt) << run.output;
	EXPECT_NEAR(OriginOf(run.output, "slider").x, 192.0f + 64.0f, 0.01f) << "the slider at its middle";

	EXPECT_GE(TickOf(run, "output: (func_button,btn) -> (lift,Open)"), 0) << run.output;
	EXPECT_NEAR(OriginOf(run.output, "lift").z, 4.0f + 64.0f, 0.01f) << "opened by the press";
	EXPECT_NEAR(OriginOf(run.output, "btn").z, 0.0f, 1e-4f) << "in, and out again after its wait";
	EXPECT_NE(run.output.find("Ran 200 ticks"), std::string::npos) << run.output;
}
