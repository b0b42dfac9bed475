// The level designer's guide's first level, run as the guide says: the level
// text, the input script, the command line and the expected output are read out
// of docs/levels.md, the level and the script go into a copy of the sample game,
// the host runs the command, and every expected line must begin a line of what
// it printed. The guide cannot go stale without this test failing.
#include "hostprocessfixture.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr const char *GUIDE_HOST = "build/bin/vantira";

std::string Trimmed(const std::string &text)
{
	const size_t first = text.find_first_not_of(" \t\r");
	if (first == std::string::npos)
		return "";
	return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Every fenced block of the text by its info string ("map first.map"); a block
// whose info string comes again keeps the first.
std::map<std::string, std::string> FencedBlocks(const std::string &text)
{
	std::map<std::string, std::string> blocks;
	std::istringstream lines(text);
	std::string line;
	std::string info;
	std::string body;
	bool bInside = false;
	while (std::getline(lines, line))
	{
		if (line.rfind("```", 0) != 0)
		{
			if (bInside)
				body += line + "\n";
			continue;
		}
		if (bInside)
			blocks.emplace(info, body);
		else
			info = Trimmed(line.substr(3));
		body.clear();
		bInside = !bInside;
	}
	return blocks;
}

std::vector<std::string> Words(const std::string &text)
{
	std::istringstream stream(text);
	std::vector<std::string> words;
	for (std::string word; stream >> word;)
		words.push_back(word);
	return words;
}

// Whether a line of the output begins, past its indentation, with the text.
bool SomeLineBegins(const std::string &output, const std::string &text)
{
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		if (Trimmed(line).rfind(text, 0) == 0)
			return true;
	}
	return false;
}

class FirstLevelGuideTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		std::ifstream guide(fs::path(VANTIRA_GAME_DIR).parent_path() / "docs" / "levels.md");
		ASSERT_TRUE(guide) << "docs/levels.md is missing";
		std::stringstream text;
		text << guide.rdbuf();
		m_Blocks = FencedBlocks(text.str());
		fs::copy(VANTIRA_GAME_DIR, m_Dir.Path() / "game",
				 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
	}

	// The block of that info string; fails the test when the guide has none.
	std::string Block(const std::string &info) const
	{
		const auto found = m_Blocks.find(info);
		EXPECT_NE(found, m_Blocks.end()) << "docs/levels.md has no block ```" << info;
		return found == m_Blocks.end() ? "" : found->second;
	}

	void WriteGameFile(const char *pszPath, const std::string &text) const
	{
		std::ofstream(m_Dir.Path() / "game" / pszPath) << text;
	}

	std::map<std::string, std::string> m_Blocks;
};
} // namespace

TEST_F(FirstLevelGuideTest, TheFirstLevelPrintsWhatTheGuideSays)
{
	WriteGameFile("maps/first.map", Block("map first.map"));
	WriteGameFile("input/first.txt", Block("input first.txt"));
	// Each run of the guide: its command line and the lines it shows.
	for (const char *pszRun : {"first-run", "first-trace"})
	{
		SCOPED_TRACE(pszRun);
		std::vector<std::string> command = Words(Block(std::string("sh ") + pszRun));
		ASSERT_FALSE(command.empty());
		ASSERT_EQ(command.front(), GUIDE_HOST) << "the guide runs the host as built by ./scripts/play";
		command.erase(command.begin());

		const testsupport::ProcessResult result = Host(command);
		EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
		std::istringstream lines(Block(std::string("output ") + pszRun));
		int nExpected = 0;
		for (std::string line; std::getline(lines, line);)
		{
			line = Trimmed(line);
			if (line.empty())
				continue;
			++nExpected;
			EXPECT_TRUE(SomeLineBegins(result.m_Output, line)) << "the host did not print: " << line;
		}
		EXPECT_GT(nExpected, 0) << "the guide's output block is empty";
		if (HasFailure())
			ADD_FAILURE() << "host output:\n" << result.m_Output;
	}
}

TEST_F(FirstLevelGuideTest, TheFirstLevelPassesTheLevelCheck)
{
	WriteGameFile("maps/first.map", Block("map first.map"));
	const testsupport::ProcessResult result = Host({"-game", "game", "+map_check", "first"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_FALSE(std::regex_search(result.m_Output, std::regex("first\\.map:[0-9]+:")))
		<< "the check found a mistake\n"
		<< result.m_Output;
}
