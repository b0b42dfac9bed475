// A level's "shadow_control" reaches the client: its server class pairs with
// the client's class, every value it sends has a receive property of the same
// kind, and the snapshots carrying it decode without a mismatch.
#include "hostprocessfixture.h"

#include "support/outputlines.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace shadowcontrolpairingtest
{
namespace fs = std::filesystem;

constexpr const char *kShadowControlLevel = R"({
"classname" "worldspawn"
	{
		box ( -256 -256 -16 ) ( 256 256 0 )
		surface "stone/floor"
	}
}
{
"classname" "info_player_start"
"origin" "0 0 1"
"angles" "0 0 0"
}
{
"classname" "shadow_control"
"targetname" "shadows"
"angles" "60 45 0"
"color" "32 48 64"
"SetDistance" "120"
}
)";

class ShadowControlPairingTest : public HostProcessTest
{
protected:
	void SetUp() override
	{
		HostProcessTest::SetUp();
		fs::create_directories(m_Dir.Path() / "game" / "maps");
		std::ofstream(m_Dir.Path() / "game" / "maps" / "shadowctl.map") << kShadowControlLevel;
	}
};
} // namespace shadowcontrolpairingtest

using shadowcontrolpairingtest::ShadowControlPairingTest;

TEST_F(ShadowControlPairingTest, TheLevelsShadowControlPairsWithTheClientsClass)
{
	const testsupport::ProcessResult result =
		Host({"-game", "game", "+developer", "1", "+net_verify", "1", "+map", "shadowctl", "-ticks", "20",
			  "+entities"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_EQ(testsupport::LinesWith(result.m_Output, " shadow_control ").size(), 1u) << result.m_Output;
	EXPECT_TRUE(testsupport::LinesWith(result.m_Output, "CShadowControl").empty()) << result.m_Output;
	EXPECT_TRUE(testsupport::LinesWith(result.m_Output, "DT_ShadowControl").empty()) << result.m_Output;
	EXPECT_NE(result.m_Output.find("net_verify: 0 mismatches\n"), std::string::npos) << result.m_Output;
}
