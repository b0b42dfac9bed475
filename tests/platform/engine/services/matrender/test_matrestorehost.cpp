// The host's "mat_restore" runs the material system's restore callbacks and
// says how many ran (the sample game's client registers one: its shadow
// manager's).
#include "platform/engine/hostprocessfixture.h"

namespace
{
class MatRestoreHostTest : public HostProcessTest
{
};

TEST_F(MatRestoreHostTest, RestoreCommandRunsTheCallbacks)
{
	const testsupport::ProcessResult result = Host({"-game", "game", "+mat_restore"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_NE(result.m_Output.find("mat_restore: device restored, 1 restore callbacks run\n"), std::string::npos)
		<< result.m_Output;
}
} // namespace
