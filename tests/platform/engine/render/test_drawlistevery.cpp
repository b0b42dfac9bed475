// "draw_list_every N [FILTER]", end to end on the small movement level: the
// frame of each tick that is a multiple of N is listed as "draw_list" lists
// it (with the filter's count), 0 stops the listing, and a count that is not a
// whole number from 0 prints the usage and lists nothing.
#include "platform/engine/hostprocessfixture.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace drawlisteverytest
{
namespace fs = std::filesystem;

class DrawListEveryTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		fs::create_directories(m_Dir.Path() / "game" / "maps");
		fs::copy_file(fs::path(VANTIRA_GAME_DIR) / "maps" / "move_demo.map",
					  m_Dir.Path() / "game" / "maps" / "move_demo.map");
	}
};

// The ticks of the listings in the output, and their header lines.
std::vector<int> ListedTicks(const std::string &output, std::vector<std::string> *pHeaders = nullptr)
{
	std::vector<int> ticks;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
	{
		int nFrame = 0;
		int nTick = 0;
		if (std::sscanf(line.c_str(), "draw_list: frame %d, tick %d,", &nFrame, &nTick) != 2)
			continue;
		ticks.push_back(nTick);
		if (pHeaders)
			pHeaders->push_back(line);
	}
	return ticks;
}

TEST_F(DrawListEveryTest, ListsTheFrameOfEachNthTickUntilStopped)
{
	const testsupport::ProcessResult result =
		Host({"+draw_list_every", "3", "world_face", "+map", "move_demo", "-ticks", "10", "+draw_list_every", "0",
			  "+run_ticks", "6"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	std::vector<std::string> headers;
	EXPECT_EQ(ListedTicks(result.m_Output, &headers), (std::vector<int>{3, 6, 9})) << result.m_Output;
	for (const std::string &header : headers)
		EXPECT_NE(header.find(" match \"world_face\""), std::string::npos) << header;
}

TEST_F(DrawListEveryTest, ACountThatIsNotAWholeNumberFromZeroIsRefused)
{
	for (const char *pszLine : {"draw_list_every -1", "draw_list_every two", "draw_list_every 3x", "draw_list_every"})
	{
		// From a script, so that a count with a minus reaches the command.
		fs::create_directories(m_Dir.Path() / "game" / "cfg");
		std::ofstream(m_Dir.Path() / "game" / "cfg" / "every.cfg") << pszLine << "\n";
		const testsupport::ProcessResult result = Host({"+exec", "every.cfg", "+map", "move_demo", "-ticks", "4"});
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		EXPECT_NE(result.m_Output.find("draw_list_every N [FILTER]: N is a number of ticks from 0"), std::string::npos)
			<< pszLine << "\n" << result.m_Output;
		EXPECT_TRUE(ListedTicks(result.m_Output).empty()) << pszLine << "\n" << result.m_Output;
	}
}
} // namespace drawlisteverytest
