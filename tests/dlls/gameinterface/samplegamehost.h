// Runs the host over the sample game directory with console words after it.
#pragma once

#include "support/testsupport.h"

#include <string>
#include <vector>

inline testsupport::ProcessResult RunSampleGameHost(const std::vector<std::string> &words)
{
	std::vector<std::string> argv = {testsupport::BinDir() + "/vantira", "-game",
									 std::string(VANTIRA_SOURCE_DIR) + "/game"};
	argv.insert(argv.end(), words.begin(), words.end());
	return testsupport::RunProcess(argv);
}
