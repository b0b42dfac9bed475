// The host executable starting the server library with the engine services, the
// file system module and the physics factory.
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::BinDir;
using testsupport::RunProcess;

namespace
{
class ServerStartTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Dir = fs::temp_directory_path() / ("vantira_start_" + std::to_string(getpid()));
		fs::create_directories(m_Dir / "game" / "cfg");
		std::ofstream(m_Dir / "game" / "cfg" / "autoexec.cfg") << "echo startup ran\n";
	}
	void TearDown() override { fs::remove_all(m_Dir); }

	fs::path m_Dir;
};

TEST_F(ServerStartTest, TheServerStartsWithTheHostsServicesBeforeTheStartupScript)
{
	testsupport::ProcessResult result =
		RunProcess({BinDir() + "/vantira", "-game", "game", "+sound_log", "+overlay_list"}, m_Dir.string());
	const std::string &out = result.m_Output;
	EXPECT_EQ(result.m_nExitCode, 0) << out;
	EXPECT_EQ(out.find("is missing"), std::string::npos) << out;
	size_t fileSystem = out.find("Loaded filesystem_stdio.so");
	size_t started = out.find("Server started\n");
	size_t startup = out.find("startup ran");
	ASSERT_NE(started, std::string::npos) << out;
	EXPECT_TRUE(fileSystem < started && started < startup) << out;
	EXPECT_NE(out.find("0 sounds logged"), std::string::npos) << out;
	EXPECT_NE(out.find("0 debug overlays"), std::string::npos) << out;
}

TEST_F(ServerStartTest, AMissingFileSystemModuleIsOneLineAndExitOne)
{
	fs::create_directories(m_Dir / "bin");
	for (const char *pszFile : {"vantira", "libostrum0.so", "libqstdlib.so", "server.so", "client.so"})
		fs::copy_file(BinDir() + "/" + pszFile, m_Dir / "bin" / pszFile);

	testsupport::ProcessResult result = RunProcess({(m_Dir / "bin" / "vantira").string(), "-game", "game"},
												   m_Dir.string());
	EXPECT_EQ(result.m_nExitCode, 1);
	EXPECT_NE(result.m_Output.find("vantira: cannot load " + (m_Dir / "bin" / "filesystem_stdio.so").string() +
								   ": no such file\n"),
			  std::string::npos)
		<< result.m_Output;
	EXPECT_EQ(result.m_Output.find("startup ran"), std::string::npos);
}
} // namespace
