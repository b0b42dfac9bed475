// The prediction course played by the host with the client library's own
// commands through a late network, and a lossy one: every command the server
// acknowledges is compared with where the client's prediction put the player,
// and none may be off by more than half a unit.
#include "hostprocessfixture.h"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct PredictionCheck
{
	bool m_bFound = false;
	int m_nChecked = 0;
	int m_nOff = 0;
	float m_flLargest = 0.0f;
};

// The summary line of "net_predcheck 1".
PredictionCheck ReadSummary(const std::string &output)
{
	PredictionCheck check;
	const size_t at = output.find("net_predcheck: ");
	if (at == std::string::npos)
		return check;
	float flTolerance = 0.0f;
	check.m_bFound = sscanf(output.c_str() + at,
							"net_predcheck: %d commands checked, %d off by more than %f units, largest error %f",
							&check.m_nChecked, &check.m_nOff, &flTolerance, &check.m_flLargest) == 4;
	return check;
}

// The player's origin in the last "player_state 1" line.
bool LastPlayerOrigin(const std::string &output, float (&origin)[3])
{
	bool bFound = false;
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		const size_t at = line.find("player_state 1: origin (");
		if (at != std::string::npos)
			bFound = sscanf(line.c_str() + at, "player_state 1: origin (%f %f %f)", &origin[0], &origin[1],
							&origin[2]) == 3;
	}
	return bFound;
}

class PredictDemoTest : public HostProcessTest
{
protected:
	// The course run through the network given: the level at rest for the
	// ticks given, then the extra "+" commands (the course's script).
	testsupport::ProcessResult Play(const std::vector<std::string> &network, const std::vector<std::string> &extra,
									const char *pszRestTicks = "400")
	{
		std::vector<std::string> args = {"-game", VANTIRA_GAME_DIR, "-maxplayers", "2"};
		args.insert(args.end(), network.begin(), network.end());
		args.emplace_back("-ticks");
		args.emplace_back(pszRestTicks);
		for (const char *pszArg : {"+sv_cheats", "1", "+cl_showerror", "1", "+net_predcheck", "1", "+map", "predict_demo"})
			args.emplace_back(pszArg);
		args.insert(args.end(), extra.begin(), extra.end());
		args.emplace_back("+player_state");
		args.emplace_back("1");
		return Host(args);
	}

	// Every command checked lies within half a unit of the server, and no
	// prediction error is reported; the run returns the player's last origin.
	void ExpectPredicted(const std::vector<std::string> &network, const std::vector<std::string> &extra,
						 int minimumChecked, float (&origin)[3], const char *pszRestTicks = "400")
	{
		const testsupport::ProcessResult result = Play(network, extra, pszRestTicks);
		ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
		const PredictionCheck check = ReadSummary(result.m_Output);
		ASSERT_TRUE(check.m_bFound) << result.m_Output;
		EXPECT_GT(check.m_nChecked, minimumChecked) << result.m_Output;
		EXPECT_EQ(check.m_nOff, 0) << result.m_Output;
		EXPECT_LE(check.m_flLargest, 0.5f) << result.m_Output;
		EXPECT_EQ(result.m_Output.find("pred error"), std::string::npos) << result.m_Output;
		ASSERT_TRUE(LastPlayerOrigin(result.m_Output, origin)) << result.m_Output;
	}
};

TEST_F(PredictDemoTest, APlayerAtRestIsPredictedThroughALateAndLossyNetwork)
{
	for (const std::vector<std::string> &network :
		 {std::vector<std::string>{"-netdelay", "6"}, std::vector<std::string>{"-netdelay", "6", "-netloss", "10"}})
	{
		float origin[3] = {};
		ExpectPredicted(network, {}, 350, origin);
		EXPECT_NEAR(origin[0], -192.0f, 0.1f) << network.size();
	}
}

// The course walked by the client library's own commands: running, a jump,
// the stairs, the drop, the ramp and the pool.
TEST_F(PredictDemoTest, EveryCommandOfTheCourseIsPredictedWhereTheServerPutThePlayer)
{
	for (const std::vector<std::string> &network :
		 {std::vector<std::string>{"-netdelay", "6"}, std::vector<std::string>{"-netdelay", "6", "-netloss", "10"}})
	{
		float origin[3] = {};
		ExpectPredicted(network, {"+exec", "predict_demo.cfg"}, 700, origin);
		EXPECT_GT(origin[0], 1400.0f) << "the player walked the course to the pool";
	}
}
// The course walked from the level's first tick: a new game holds the player
// still for its first 3 seconds, and the commands the server holds are
// predicted held. Through a late and a lossy network alike.
TEST_F(PredictDemoTest, TheFirstCommandsOfANewGameArePredictedHeldAsTheServerHoldsThem)
{
	for (const std::vector<std::string> &network :
		 {std::vector<std::string>{}, std::vector<std::string>{"-netdelay", "6"},
		  std::vector<std::string>{"-netdelay", "6", "-netloss", "10"}})
	{
		float origin[3] = {};
		ExpectPredicted(network, {"+exec", "predict_demo.cfg"}, 300, origin, "1");
		EXPECT_GT(origin[0], 0.0f) << "the player walked once the hold ended";
	}
}
} // namespace
