// Running a program with its standard output and its standard error kept
// apart: what the host prints as console lines and what it prints as warnings
// and errors.
#pragma once

#include <string>
#include <vector>

namespace testsupport
{
struct StreamsResult
{
	int m_nExitCode;
	std::string m_Output;
	std::string m_Errors;
};

// Runs the program in the working directory (the test's own when empty), with
// no input, and collects each stream on its own until the program ends.
StreamsResult RunProcessWithStreams(const std::vector<std::string> &argv, const std::string &workingDir = "");
} // namespace testsupport
