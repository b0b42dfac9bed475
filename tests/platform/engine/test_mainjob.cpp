// The main job, `./scripts/play` without arguments: the host run with the
// script's own default arguments on a copy of the sample game prints nothing a
// newcomer would take for a fault of their own. The arguments are read out of
// the script, so the test runs what the script runs.
#include "hostprocessfixture.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The words of the script's "set --" line, the host's arguments when it is
// given none, continuation lines included; empty when the script has none.
std::vector<std::string> DefaultArguments(const fs::path &script)
{
	std::ifstream file(script);
	std::string line;
	std::string text;
	bool bInSet = false;
	while (std::getline(file, line))
	{
		const size_t set = line.find("set -- ");
		if (!bInSet && set == std::string::npos)
			continue;
		std::string part = bInSet ? line : line.substr(set + 7);
		bInSet = !part.empty() && part.back() == '\\';
		if (bInSet)
			part.pop_back();
		text += " " + part;
		if (!bInSet)
			break;
	}
	std::vector<std::string> words;
	std::istringstream stream(text);
	std::string word;
	while (stream >> word)
		words.push_back(word);
	return words;
}

std::string Lowered(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
	return text;
}

// The lines that hold a word a newcomer reads as a fault.
std::vector<std::string> AlarmingLines(const std::string &output)
{
	static const char *const s_Words[] = {"warning", "error", "missing", "refused", "unknown"};
	std::vector<std::string> lines;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
	{
		const std::string lowered = Lowered(line);
		if (std::any_of(std::begin(s_Words), std::end(s_Words),
						[&](const char *pszWord) { return lowered.find(pszWord) != std::string::npos; }))
			lines.push_back(line);
	}
	return lines;
}

class MainJobTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		// The run saves and loads: on a copy, as the script's run does in its own tree.
		fs::copy(VANTIRA_GAME_DIR, m_Dir.Path() / "game",
				 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
	}
};

TEST(MainJobArgumentsTest, TheScriptsDefaultArgumentsAreRead)
{
	const std::vector<std::string> args = DefaultArguments(fs::path(VANTIRA_GAME_DIR).parent_path() / "scripts" / "play");
	// The map is named on the first line, the run's length on the last.
	EXPECT_NE(std::find(args.begin(), args.end(), "+map"), args.end());
	EXPECT_NE(std::find(args.begin(), args.end(), "-seconds"), args.end());
	EXPECT_EQ(std::find(args.begin(), args.end(), "\\"), args.end());
}

TEST_F(MainJobTest, PrintsNoLineThatReadsAsAFault)
{
	std::vector<std::string> args = DefaultArguments(fs::path(VANTIRA_GAME_DIR).parent_path() / "scripts" / "play");
	ASSERT_FALSE(args.empty());
	args.insert(args.begin(), {"-game", "game"});
	const testsupport::ProcessResult result = Host(args);
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_NE(out.find("Run summary: "), std::string::npos) << out;
	EXPECT_EQ(AlarmingLines(out), std::vector<std::string>{}) << out;
}

TEST_F(MainJobTest, AtDeveloperTwoItsPlayersGoWithTheirViewModelsAndEachTraceLineHasItsTick)
{
	std::vector<std::string> args = DefaultArguments(fs::path(VANTIRA_GAME_DIR).parent_path() / "scripts" / "play");
	args.insert(args.begin(), {"-game", "game", "+developer", "2"});
	const testsupport::ProcessResult result = Host(args);
	const std::string &out = result.m_Output;
	ASSERT_EQ(result.m_nExitCode, 0) << out;
	// The level's players go at the load and at the end of the run.
	EXPECT_EQ(out.find("orphaned children"), std::string::npos) << out;

	int traced = 0;
	std::istringstream stream(out);
	std::string line;
	while (std::getline(stream, line))
	{
		if (line.find("output: (") == std::string::npos && line.find(" input ") == std::string::npos)
			continue;
		++traced;
		EXPECT_GT(std::atoi(line.c_str()), 0) << line;
	}
	EXPECT_GE(traced, 10) << out;
}
} // namespace
