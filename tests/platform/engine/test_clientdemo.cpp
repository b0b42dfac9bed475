// The sample level client_demo played by the host with the client library: the
// server's entities appear on the client as base entities, move there a fixed
// interpolation time behind the server (and, through a late network, the
// network's delay more, moving as smoothly), children follow their parents,
// and an entity the level removes is released on the client.
#include "hostprocessfixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>

namespace
{
// The mover's speed along +x in client_demo.
constexpr float MOVER_SPEED = 64.0f;
// The rider's place above the mover.
constexpr float RIDER_HEIGHT = 32.0f;
// Client frames of 0.005 s over 200 ticks of 0.015 s.
constexpr size_t FRAMES = 600;

struct WatchedFrame
{
	bool m_bServer = false;
	float m_Server[3] = {};
	bool m_bClient = false;
	float m_Client[3] = {};
};

// Reads "<side> at (x y z)" of a net_watch line; false for "<side> has none".
bool ReadSide(const std::string &line, const char *pszSide, float (&origin)[3])
{
	const size_t at = line.find(std::string(pszSide) + " at (");
	return at != std::string::npos &&
		   sscanf(line.c_str() + at + strlen(pszSide), " at (%f %f %f)", &origin[0], &origin[1], &origin[2]) == 3;
}

// The "net_watch" lines of the output, one per client frame.
std::vector<WatchedFrame> WatchedFrames(const std::string &output)
{
	std::vector<WatchedFrame> frames;
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		if (line.rfind("net_watch ", 0) != 0)
			continue;
		WatchedFrame frame;
		frame.m_bServer = ReadSide(line, "server", frame.m_Server);
		frame.m_bClient = ReadSide(line, "client", frame.m_Client);
		frames.push_back(frame);
	}
	return frames;
}

// The slot index the "entities" listing gives the entity of that name; -1 when absent.
int IndexOfNamed(const std::string &output, const std::string &name)
{
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		std::istringstream words(line);
		int index = -1, serial = 0;
		std::string className, entityName;
		if (words >> index >> serial >> className >> entityName && entityName == name)
			return index;
	}
	return -1;
}

class ClientDemoTest : public HostProcessTest
{
protected:
	// The level run 200 ticks in client frames of 0.005 s through the network
	// given, watching the named entity.
	std::vector<WatchedFrame> Watch(const std::string &entityName, const std::string &maxPlayers = "1",
									const std::vector<std::string> &network = {})
	{
		const testsupport::ProcessResult listing =
			Host({"-game", VANTIRA_GAME_DIR, "-maxplayers", maxPlayers, "+map", "client_demo", "+entities"});
		const int index = IndexOfNamed(listing.m_Output, entityName);
		EXPECT_GT(index, 0) << listing.m_Output;
		std::vector<std::string> args = {"-game", VANTIRA_GAME_DIR, "-maxplayers", maxPlayers, "-clientframetime",
										 "0.005"};
		args.insert(args.end(), network.begin(), network.end());
		for (const char *pszArg : {"+map", "client_demo", "+net_watch"})
			args.emplace_back(pszArg);
		args.push_back(std::to_string(index));
		args.emplace_back("-ticks");
		args.emplace_back("200");
		const testsupport::ProcessResult run = Host(args);
		EXPECT_EQ(run.m_nExitCode, 0) << run.m_Output;
		std::vector<WatchedFrame> frames = WatchedFrames(run.m_Output);
		EXPECT_EQ(frames.size(), FRAMES) << run.m_Output.substr(0, 4000);
		return frames;
	}

	// The mover seen from the client, in seconds of its motion behind the
	// server: the client's clock reaches the server's every third frame, where
	// the lag is the interpolation amount; in the frames between it is up to
	// a tick more.
	// Through a late network the lag is the network's delay more. In steady
	// motion the client's mover never moves more between two frames than the
	// server's does in one: it does not jump.
	void ExpectMoverLag(const std::string &maxPlayers, float flAmount, const std::vector<std::string> &network = {})
	{
		const std::vector<WatchedFrame> frames = Watch("mover", maxPlayers, network);
		const std::string what = maxPlayers + " slots, " + std::to_string(network.size()) + " network arguments";
		float flLeast = 1e9f, flMost = -1e9f, flLargestStep = 0.0f;
		int nCounted = 0;
		const WatchedFrame *pPrevious = nullptr;
		for (const WatchedFrame &frame : frames)
		{
			// Steady motion only: both sides under way.
			if (!frame.m_bServer || !frame.m_bClient || frame.m_Server[0] < 20.0f || frame.m_Client[0] < 1.0f)
			{
				pPrevious = nullptr;
				continue;
			}
			const float flLag = (frame.m_Server[0] - frame.m_Client[0]) / MOVER_SPEED;
			flLeast = std::min(flLeast, flLag);
			flMost = std::max(flMost, flLag);
			if (pPrevious)
				flLargestStep = std::max(flLargestStep, std::fabs(frame.m_Client[0] - pPrevious->m_Client[0]));
			pPrevious = &frame;
			++nCounted;
		}
		ASSERT_GT(nCounted, 200) << what;
		EXPECT_NEAR(flLeast, flAmount, 0.001f) << what;
		EXPECT_LT(flMost, flAmount + 0.015f + 0.001f) << what;
		EXPECT_LT(flLargestStep, MOVER_SPEED * 0.015f + 0.01f) << what;
	}
};

TEST_F(ClientDemoTest, TheClientShowsTheMoverOneTickBehindInSinglePlayer)
{
	ExpectMoverLag("1", 0.015f);
}

TEST_F(ClientDemoTest, WithTwoSlotsTheClientInterpolatesOverTheInterpolationTime)
{
	ExpectMoverLag("2", 0.12f);
}

// 13 ticks late, and so across the 100-tick steps networked times are counted
// in: the client's clock runs as late as the packets, and each packet's times
// are read against its own tick. Lost packets change nothing in steady motion.
TEST_F(ClientDemoTest, ThroughALateOrLossyNetworkTheMoverIsTheDelayFurtherBehindWithoutJumps)
{
	const float flDelay = 13 * 0.015f;
	ExpectMoverLag("1", 0.015f + flDelay, {"-netdelay", "13"});
	ExpectMoverLag("2", 0.12f + flDelay, {"-netdelay", "13"});
	ExpectMoverLag("1", 0.015f + flDelay, {"-netdelay", "13", "-netloss", "10"});
	ExpectMoverLag("2", 0.12f, {"-netloss", "10"});
}

TEST_F(ClientDemoTest, TheRiderFollowsItsParentOnTheClient)
{
	const std::vector<WatchedFrame> mover = Watch("mover");
	const std::vector<WatchedFrame> rider = Watch("rider");
	ASSERT_EQ(mover.size(), rider.size());
	int nCompared = 0;
	for (size_t i = 0; i < mover.size(); ++i)
	{
		if (!mover[i].m_bClient || !rider[i].m_bClient)
			continue;
		EXPECT_NEAR(rider[i].m_Client[0], mover[i].m_Client[0], 0.01f) << "frame " << i + 1;
		EXPECT_NEAR(rider[i].m_Client[2], mover[i].m_Client[2] + RIDER_HEIGHT, 0.01f) << "frame " << i + 1;
		++nCompared;
	}
	EXPECT_GT(nCompared, 500);
	EXPECT_GT(rider.back().m_Client[0], 100.0f) << "the rider moved with the mover";
}

TEST_F(ClientDemoTest, AnEntityTheLevelRemovesIsReleasedOnTheClient)
{
	for (const std::vector<std::string> &network :
		 {std::vector<std::string>{}, std::vector<std::string>{"-netdelay", "13", "-netloss", "10"}})
	{
		const std::vector<WatchedFrame> frames = Watch("doomed", "1", network);
		const auto firstSeen =
			std::find_if(frames.begin(), frames.end(), [](const WatchedFrame &f) { return f.m_bClient; });
		ASSERT_NE(firstSeen, frames.end()) << "the client never had the entity";
		const auto released =
			std::find_if(firstSeen, frames.end(), [](const WatchedFrame &f) { return !f.m_bClient; });
		ASSERT_NE(released, frames.end()) << "the client kept the entity";
		EXPECT_FALSE(released->m_bServer) << "released before the server removed it";
		EXPECT_TRUE(std::none_of(released, frames.end(), [](const WatchedFrame &f) { return f.m_bClient; }));
	}
}
} // namespace
