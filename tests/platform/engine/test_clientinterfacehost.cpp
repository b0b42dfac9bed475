// The client library's whole start-up run by the host: its console entries
// reach the host's console, and a level runs every client frame through it.
#include "hostprocessfixture.h"

namespace
{
using ClientInterfaceHostTest = HostProcessTest;

TEST_F(ClientInterfaceHostTest, ALevelRunsWholeClientFramesAfterTheFullStartUp)
{
	testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "-maxplayers", "2", "+cl_drawhud", "+hud_reloadscheme", "+client_trace", "1",
			  "+map", "net_demo", "-ticks", "30"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("Client started"), std::string::npos) << out;
	EXPECT_EQ(out.find("Client not started"), std::string::npos) << out;
	EXPECT_EQ(out.find("Couldn't load legion panel scheme!"), std::string::npos) << out;
	// The client mode's variable and command are the console's.
	EXPECT_NE(out.find("Enable the rendering of the hud"), std::string::npos) << out;
	EXPECT_EQ(out.find("Unknown command: hud_reloadscheme"), std::string::npos) << out;
	EXPECT_EQ(out.find("Unknown command \"hud_reloadscheme\""), std::string::npos) << out;

	size_t nFrames = 0;
	for (size_t at = out.find("client_trace frame "); at != std::string::npos;
		 at = out.find("client_trace frame ", at + 1))
	{
		const std::string line = out.substr(at, out.find('\n', at) - at);
		const size_t renderStart = line.find("FRAME_RENDER_START");
		const size_t hud = line.find("HudUpdate");
		const size_t view = line.find("View_Render");
		const size_t renderEnd = line.find("FRAME_RENDER_END");
		ASSERT_NE(renderEnd, std::string::npos) << line;
		EXPECT_LT(renderStart, hud) << line;
		EXPECT_LT(hud, view) << line;
		EXPECT_LT(view, renderEnd) << line;
		++nFrames;
	}
	EXPECT_EQ(nFrames, 30u) << out;
}
} // namespace
