// The built host run as its own process on a game directory.
#pragma once

#include "support/testsupport.h"

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport
{
// The host run with "-game" naming the directory, followed by the words of one
// text as its further arguments.
inline ProcessResult RunHostOnGame(const std::filesystem::path &gameDir, const std::string &words)
{
	std::vector<std::string> argv = {BinDir() + "/vantira", "-game", gameDir.string()};
	std::istringstream stream(words);
	std::string word;
	while (stream >> word)
		argv.push_back(word);
	return RunProcess(argv);
}
} // namespace testsupport
