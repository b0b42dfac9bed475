// The host's text-message table read from the game's files: once as the
// client's services start, and again at every level start; a malformed
// record is reported each time and the run goes on.
#include "hostprocessfixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace textmessageshosttest
{
constexpr const char *SKIPPED_LINE =
	"Text messages: scripts/text_messages.txt: record \"Broken\" skipped: it has no \"text\"";

class TextMessagesHostTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		std::filesystem::create_directories(m_Dir.Path() / "game" / "maps");
		std::ofstream(m_Dir.Path() / "game" / "maps" / "t.map")
			<< "{ \"classname\" \"worldspawn\"\n{ box ( -512 -512 -16 ) ( 512 512 0 ) } }\n"
			   "{ \"classname\" \"info_player_start\" \"origin\" \"0 0 1\" }\n";
		std::ofstream(m_Dir.Path() / "game" / "scripts" / "text_messages.txt")
			<< "\"TextMessages\"\n{\n\t\"Broken\" { \"effect\" \"1\" }\n\t\"Good\" { \"text\" \"g\" }\n}\n";
	}
};

size_t CountOf(const std::string &text, const std::string &part)
{
	size_t nCount = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
		++nCount;
	return nCount;
}

TEST_F(TextMessagesHostTest, TheTableIsReadAtStartAndAtEveryLevelStart)
{
	const struct
	{
		std::vector<std::string> m_Args;
		size_t m_nReads;
	} rows[] = {
		{{"-game", "game", "+echo", "ready"}, 1},
		{{"-game", "game", "+map", "t", "-ticks", "1"}, 2},
		{{"-game", "game", "+map", "t", "-ticks", "1", "+map", "t", "-ticks", "1"}, 3},
	};
	for (const auto &row : rows)
	{
		const testsupport::ProcessResult result = Host(row.m_Args);
		EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
		EXPECT_EQ(CountOf(result.m_Output, SKIPPED_LINE), row.m_nReads) << result.m_Output;
		// The first read comes before the client starts.
		EXPECT_LT(result.m_Output.find(SKIPPED_LINE), result.m_Output.find("Client started")) << result.m_Output;
	}
}
} // namespace textmessageshosttest
