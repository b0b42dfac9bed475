// The client library's own input end to end: input_demo.cfg binds keys, presses
// them between waits and moves the mouse on maps/input_demo.map, the library's
// commands move the local player, and the proxy-toggle entity's value reaches
// the client once the server lets it through.
#include "hostprocessfixture.h"

#include <algorithm>
#include <sstream>

namespace
{
using InputDemoTest = HostProcessTest;

// The words after the colon of each line that starts with the title.
std::vector<std::vector<std::string>> TracedCalls(const std::string &output, const std::string &title)
{
	std::vector<std::vector<std::string>> traces;
	std::istringstream lines(output);
	for (std::string line; std::getline(lines, line);)
	{
		if (line.rfind(title, 0) != 0)
			continue;
		std::istringstream words(line.substr(line.find(':') + 1));
		std::vector<std::string> calls;
		for (std::string call; words >> call;)
			calls.push_back(call);
		traces.push_back(calls);
	}
	return traces;
}

size_t IndexOf(const std::vector<std::string> &calls, const std::string &prefix)
{
	for (size_t i = 0; i < calls.size(); ++i)
	{
		if (calls[i].rfind(prefix, 0) == 0)
			return i;
	}
	return calls.size();
}

TEST_F(InputDemoTest, KeysAndTheMouseMoveThePlayerThroughTheClientLibrary)
{
	const testsupport::ProcessResult result =
		Host({"-game", VANTIRA_GAME_DIR, "-ticks", "300", "+client_trace", "1", "+map", "input_demo",
			  "+exec", "input_demo.cfg"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_EQ(out.find("Test_ProxyToggle_EnsureValue:"), std::string::npos) << out;

	const auto levels = TracedCalls(out, "client_trace level:");
	ASSERT_FALSE(levels.empty()) << out;
	EXPECT_EQ(levels.front().back(), "IN_ActivateMouse") << "the mouse steers once the level has started";
	EXPECT_EQ(levels.back().front(), "IN_DeactivateMouse");

	// Every frame: its input, its command, the stages, the HUD and the view, in that order.
	const std::vector<std::string> order = {"CreateMove(",
											"FRAME_START",
											"FRAME_NET_UPDATE_START",
											"FRAME_NET_UPDATE_POSTDATAUPDATE_START",
											"FRAME_NET_UPDATE_POSTDATAUPDATE_END",
											"FRAME_NET_UPDATE_END",
											"FRAME_RENDER_START",
											"HudUpdate",
											"View_Render",
											"FRAME_RENDER_END"};
	const auto frames = TracedCalls(out, "client_trace frame ");
	ASSERT_EQ(frames.size(), 300u + 4u + 127u) << "the ticks, the two waits for the proxy and the input file";
	int keyFrames = 0;
	int mouseFrames = 0;
	for (const auto &calls : frames)
	{
		size_t previous = 0;
		for (const std::string &step : order)
		{
			const size_t at = IndexOf(calls, step);
			ASSERT_LT(at, calls.size()) << step;
			EXPECT_GE(at, previous) << step;
			previous = at;
		}
		for (const std::string &input : {std::string("IN_KeyEvent"), std::string("IN_Accumulate")})
		{
			const size_t at = IndexOf(calls, input);
			if (at == calls.size())
				continue;
			EXPECT_LT(at, IndexOf(calls, "CreateMove(")) << "input reaches the client before its command";
			(input == "IN_KeyEvent" ? keyFrames : mouseFrames) += 1;
		}
	}
	EXPECT_EQ(keyFrames, 5) << "w down; w up and d down; d up; space down; space up";
	EXPECT_EQ(mouseFrames, 1);

	const size_t state = out.find("player_state 1:");
	ASSERT_NE(state, std::string::npos) << out;
	const std::string line = out.substr(state, out.find('\n', state) - state);
	EXPECT_NE(line.find("origin (280.438 -261.562 0.03125)"), std::string::npos) << line;
}
} // namespace
