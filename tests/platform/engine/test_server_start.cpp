// The host executable starting the server library with the engine services, the
// file system module and the physics factory.
#include "hostprocessfixture.h"

namespace
{
using ServerStartTest = HostProcessTest;

TEST_F(ServerStartTest, TheServerStartsWithTheHostsServicesBeforeTheStartupScript)
{
	// The two commands print their counts, which shows that the sound log and the overlay list
	// answer, both still empty.
	testsupport::ProcessResult result = Host({"-game", "game", "+sound_log", "+overlay_list"});
	const std::string &out = result.m_Output;
	EXPECT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_EQ(out.find("is missing"), std::string::npos) << out;
	size_t fileSystem = out.find("Loaded filesystem_stdio.so");
	size_t started = out.find("Server started\n");
	size_t startup = out.find("startup ran");
	// Checked before the order below, because npos is the largest size_t and would pass as coming
	// after the file system's line.
	ASSERT_NE(started, std::string::npos) << out;
	EXPECT_TRUE(fileSystem < started && started < startup) << out;
	EXPECT_NE(out.find("0 sounds logged"), std::string::npos) << out;
	EXPECT_NE(out.find("0 debug overlays"), std::string::npos) << out;
}

TEST_F(ServerStartTest, AMissingFileSystemModuleIsOneLineAndExitOne)
{
	testsupport::ProcessResult result =
		Host({"-game", "game"}, CopyHostWith({"libostrum0.so", "libqstdlib.so", "server.so", "client.so"}));
	EXPECT_EQ(result.m_nExitCode, 1);
	EXPECT_NE(result.m_Output.find("vantira: cannot load " + (m_Dir.Path() / "bin" / "filesystem_stdio.so").string() +
								   ": no such file\n"),
			  std::string::npos)
		<< result.m_Output;
	// The host gives up before its startup script runs.
	EXPECT_EQ(result.m_Output.find("startup ran"), std::string::npos);
}
} // namespace
