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

// Starts the program in the working directory (the test's own when empty), with
// no input, its standard output and standard error on the given descriptors;
// the child closes the descriptors of closeInChild. False when it cannot start.
bool SpawnProcess(const std::vector<std::string> &argv, const std::string &workingDir, int outputFd, int errorFd,
				  const std::vector<int> &closeInChild, int &pid);
// Waits for the program to end: its exit code, or 128 + the signal that ended it.
int WaitForExitCode(int pid);

// Runs the program in the working directory (the test's own when empty), with
// no input, and collects each stream on its own until the program ends.
StreamsResult RunProcessWithStreams(const std::vector<std::string> &argv, const std::string &workingDir = "");
} // namespace testsupport
