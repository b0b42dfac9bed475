// The view the client draws each frame reaches the host's renderer stand-in,
// which records its origin, angles and fields of view for "standin_log".
#include "hostprocessfixture.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace
{
TEST_F(HostProcessTest, EachFramesViewIsRecordedWithItsOriginAnglesAndFieldsOfView)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "+map", "demo", "+run_ticks", "5", "+standin_log", "+quit"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	std::istringstream lines(result.m_Output);
	std::string line;
	int views = 0;
	while (std::getline(lines, line))
	{
		float origin[3];
		float angles[3];
		float fov = 0.0f;
		float viewModelFov = 0.0f;
		if (std::sscanf(line.c_str(),
						"QEngineRenderView011 SetMainView origin (%f %f %f) angles (%f %f %f) fov %f viewmodel fov %f",
						&origin[0], &origin[1], &origin[2], &angles[0], &angles[1], &angles[2], &fov,
						&viewModelFov) != 8)
			continue;
		++views;
		EXPECT_FLOAT_EQ(fov, 90.0f) << "the server's default field of view: " << line;
		EXPECT_FLOAT_EQ(viewModelFov, 54.0f) << line;
	}
	EXPECT_GE(views, 1) << result.m_Output;
}
} // namespace
