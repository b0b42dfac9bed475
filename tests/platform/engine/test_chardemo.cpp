// The client characters' sample level played by the host as its description
// gives it: Bob runs past, then player 1 climbs the step, takes the pistol,
// fires three times, reloads, turns and stands. What player 1's client showed
// is read from what the host prints: no prediction error, one ammunition
// pick-up of 12, the view model drawn once in every frame, Bob's footsteps
// on alternate feet.
#include "hostprocessfixture.h"

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> CharDemoLines(const std::string &output)
{
	std::vector<std::string> lines;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
		lines.push_back(line);
	return lines;
}

// The pick-ups the HUD's history recorded, as "kind K, id I, count C".
std::vector<int> CharDemoAmmoPickups(const std::string &output)
{
	std::vector<int> counts;
	for (const std::string &line : CharDemoLines(output))
	{
		int kind = 0, id = 0, count = 0;
		if (sscanf(line.c_str(), "hud history: kind %d, id %d, count %d", &kind, &id, &count) == 3 && kind == 1)
			counts.push_back(count);
	}
	return counts;
}

// The frames of the kept stand-in records: for each main view set, the
// entities drawn after it, in order.
std::vector<std::vector<int>> CharDemoFrames(const std::string &output)
{
	std::vector<std::vector<int>> frames;
	for (const std::string &line : CharDemoLines(output))
	{
		if (line.find("SetMainView") != std::string::npos && line.find("  ") != 0)
		{
			frames.emplace_back();
			continue;
		}
		const size_t at = line.find("DrawModel entity ");
		int entity = 0;
		if (!frames.empty() && at != std::string::npos &&
			sscanf(line.c_str() + at, "DrawModel entity %d", &entity) == 1)
			frames.back().push_back(entity);
	}
	return frames;
}

// The feet of the footsteps player 1's client played for the entity, in
// order: 'l' or 'r' by the sound's name.
std::string CharDemoClientSteps(const std::string &output, int entity)
{
	std::string feet;
	const std::string mark = "entity " + std::to_string(entity) + " channel 4";
	for (const std::string &line : CharDemoLines(output))
	{
		if (line.find("client emit \"player/footsteps/") == std::string::npos || line.find(mark) == std::string::npos)
			continue;
		if (line.find("_left.wav") != std::string::npos)
			feet += 'l';
		else if (line.find("_right.wav") != std::string::npos)
			feet += 'r';
	}
	return feet;
}

class CharDemoTest : public HostProcessTest
{
protected:
	testsupport::ProcessResult Play()
	{
		return Host({"-game", VANTIRA_GAME_DIR, "-maxplayers", "2", "+sv_cheats", "1", "+cl_showanimstate", "1",
					 "+cl_showanimstate_log", "1", "+net_predcheck", "1", "+map", "char_demo", "+fakeclient", "Bob",
					 "+exec", "char_demo.cfg"});
	}
};

TEST_F(CharDemoTest, PlayerOnesClientShowsTheCharactersAsTheyMoved)
{
	const testsupport::ProcessResult result = Play();
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	EXPECT_EQ(result.m_Output.find("pred error"), std::string::npos) << result.m_Output;
	EXPECT_EQ(CharDemoAmmoPickups(result.m_Output), std::vector<int>{12}) << result.m_Output;

	const std::vector<std::vector<int>> frames = CharDemoFrames(result.m_Output);
	ASSERT_GT(frames.size(), 10u) << result.m_Output;
	// The view model is drawn last in a frame, once.
	const int viewModel = frames.back().empty() ? -1 : frames.back().back();
	for (const std::vector<int> &frame : frames)
	{
		std::map<int, int> draws;
		for (int entity : frame)
			++draws[entity];
		EXPECT_EQ(draws[viewModel], 1) << "view model " << viewModel;
	}
	// Bob's footsteps as player 1's client plays them: every one, the feet in turn.
	const std::string feet = CharDemoClientSteps(result.m_Output, 2);
	ASSERT_GE(feet.size(), 4u) << result.m_Output;
	for (size_t i = 1; i < feet.size(); ++i)
		EXPECT_NE(feet[i], feet[i - 1]) << feet;
	const size_t at = result.m_Output.find("net_predcheck: ");
	ASSERT_NE(at, std::string::npos) << result.m_Output;
	int checked = 0, off = -1;
	ASSERT_EQ(sscanf(result.m_Output.c_str() + at, "net_predcheck: %d commands checked, %d off", &checked, &off), 2);
	EXPECT_GT(checked, 0);
	EXPECT_EQ(off, 0);
}
} // namespace
