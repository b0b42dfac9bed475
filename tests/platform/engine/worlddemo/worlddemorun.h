// The world sample level played once per test process on its own command
// line: the tests of what the client makes of the level's world entities read
// the one run's output, sound log, draw list and picture.
#pragma once

#include "support/renderprobe.h"

#include <filesystem>
#include <string>

namespace worlddemo
{
struct WorldDemoRun_t
{
	testsupport::StreamsResult m_Result;
	// Output and errors together.
	std::string m_strAll;
	// The picture "+screenshot world" wrote.
	std::filesystem::path m_Picture;
};

// The level run on a fixed seed with the command line:
//   -width 640 -height 480 +mat_bloom 0 +map world_demo +input_play world_demo
//   -ticks 600 +sound_log +screenshot world +draw_list +entities
const WorldDemoRun_t &WorldDemoRun();
}
