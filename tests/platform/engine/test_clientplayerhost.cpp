// The local player in a host run: the server's player arrives on the client as
// the client's player class and follows the server's as the movement course's
// commands walk it.
#include "hostprocessfixture.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct PlayerFrame
{
	float m_Server[3] = {};
	float m_Client[3] = {};
};

// The "net_watch 1" lines that show the player on both sides.
std::vector<PlayerFrame> PlayerFrames(const std::string &output)
{
	std::vector<PlayerFrame> frames;
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		PlayerFrame frame;
		int number = 0;
		if (sscanf(line.c_str(), "net_watch 1 frame %d: server at (%f %f %f) client at (%f %f %f)", &number,
				   &frame.m_Server[0], &frame.m_Server[1], &frame.m_Server[2], &frame.m_Client[0], &frame.m_Client[1],
				   &frame.m_Client[2]) == 7)
			frames.push_back(frame);
	}
	return frames;
}

using ClientPlayerHostTest = HostProcessTest;

TEST_F(ClientPlayerHostTest, TheLocalPlayerAppearsOnTheClientAndFollowsTheServer)
{
	const testsupport::ProcessResult run = Host({"-game", VANTIRA_GAME_DIR, "+map", "move_demo", "+net_watch", "1",
												 "+input_play", "move_demo", "-ticks", "10"});
	ASSERT_EQ(run.m_nExitCode, 0) << run.m_Output;
	EXPECT_EQ(run.m_Output.find("no client class for server class CBasePlayer"), std::string::npos);

	const std::vector<PlayerFrame> frames = PlayerFrames(run.m_Output);
	ASSERT_GT(frames.size(), 100u) << run.m_Output.substr(0, 4000);
	for (int axis = 0; axis < 3; ++axis)
	{
		EXPECT_FLOAT_EQ(frames.front().m_Client[axis], frames.front().m_Server[axis]) << axis;
		EXPECT_FLOAT_EQ(frames.back().m_Client[axis], frames.back().m_Server[axis]) << axis;
	}
	EXPECT_GT(frames.back().m_Client[0] - frames.front().m_Client[0], 100.0f) << "the player walked the course";
}
} // namespace
