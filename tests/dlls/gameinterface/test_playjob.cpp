// The play job as a new user runs it: the host with the arguments scripts/play
// gives it without arguments of its own (the sample level with a fake client,
// a save and a load), on a copy of the sample game. The host prints console
// lines on standard output and every warning and error (warnings, developer
// warnings, failed assertions, fatal errors) on standard error, and nothing
// after the run's summary: the job is clean when its standard error stays empty.
#include "support/processstreams.h"
#include "support/tempdir.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The words after "set --" in scripts/play, the host's arguments of the play job.
std::vector<std::string> PlayJobArguments()
{
	std::ifstream script(std::string(VANTIRA_SOURCE_DIR) + "/scripts/play");
	std::stringstream text;
	text << script.rdbuf();
	const std::string body = text.str();
	const size_t start = body.find("set -- ");
	const size_t end = body.find("\nfi", start);
	if (start == std::string::npos || end == std::string::npos)
		return {};
	std::istringstream words(body.substr(start + 7, end - start - 7));
	std::vector<std::string> arguments;
	std::string word;
	while (words >> word)
	{
		if (word != "\\")
			arguments.push_back(word);
	}
	return arguments;
}
} // namespace

TEST(PlayJobTest, RunsToItsSummaryWithoutAWarningOrAnError)
{
	testsupport::CTempDir gameDir;
	std::filesystem::copy(std::string(VANTIRA_SOURCE_DIR) + "/game", gameDir.Path(),
						  std::filesystem::copy_options::recursive);
	const std::vector<std::string> arguments = PlayJobArguments();
	ASSERT_FALSE(arguments.empty()) << "scripts/play gives the host no arguments";
	std::vector<std::string> argv = {testsupport::BinDir() + "/vantira", "-game", gameDir.Path().string()};
	argv.insert(argv.end(), arguments.begin(), arguments.end());

	const testsupport::StreamsResult result = testsupport::RunProcessWithStreams(argv);
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output << result.m_Errors;
	const size_t summary = result.m_Output.rfind("Run summary: ");
	ASSERT_NE(summary, std::string::npos) << result.m_Output << result.m_Errors;
	EXPECT_EQ(result.m_Output.find('\n', summary), result.m_Output.size() - 1) << "the summary ends the output";
	EXPECT_EQ(result.m_Errors, "") << "warnings and errors of the play job";
}
