// The client characters' sample level played by the host as its description
// gives it: Bob runs past, then player 1 climbs the step, takes the pistol,
// fires three times, reloads, turns and stands. What player 1's client showed
// is read from what the host prints: no prediction error, no pick-up left in
// the HUD's history, the view model drawn once in every frame, one first-person
// muzzle flash a shot, the eyes rising smoothly up the step, the feet
// keeping still after the turn until they square up with the eyes, Bob's
// footsteps on alternate feet.
#include "hostprocessfixture.h"

#include <cmath>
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

// The views player 1's client rendered, in order: eye height and yaw.
struct CharDemoView
{
	float m_flZ;
	float m_flYaw;
};

std::vector<CharDemoView> CharDemoViews(const std::string &output)
{
	std::vector<CharDemoView> views;
	for (const std::string &line : CharDemoLines(output))
	{
		const size_t at = line.find("SetMainView origin (");
		float x = 0.0f, y = 0.0f, z = 0.0f, pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
		if (at != std::string::npos && line.find("  ") != 0 &&
			sscanf(line.c_str() + at, "SetMainView origin (%f %f %f) angles (%f %f %f)", &x, &y, &z, &pitch, &yaw,
				   &roll) == 6)
			views.push_back({z, yaw});
	}
	return views;
}

// Player 1's animation state as its debug display printed it, frame by frame.
struct CharDemoAnimState
{
	float m_flTime;
	float m_flEntYaw;
	float m_flBodyYaw;
};

std::vector<CharDemoAnimState> CharDemoAnimStates(const std::string &output)
{
	std::vector<CharDemoAnimState> states;
	float speed = 0.0f, time = -1.0f, max = 0.0f;
	for (const std::string &line : CharDemoLines(output))
	{
		float entYaw = 0.0f, bodyYaw = 0.0f;
		if (sscanf(line.c_str(), "vel: %f, time: %f, max: %f", &speed, &time, &max) == 3)
			continue;
		if (time >= 0.0f && sscanf(line.c_str(), "ent yaw: %f, body_yaw: %f", &entYaw, &bodyYaw) == 2)
			states.push_back({time, entYaw, bodyYaw});
	}
	return states;
}

int CharDemoCount(const std::string &output, const std::string &text)
{
	int count = 0;
	for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + text.size()))
		++count;
	return count;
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
	// The pistol lies within reach of player 1's start: the spawn itself takes it
	// (the 12 rounds reach the client with its first update), and the HUD reset
	// the server sends after the spawn, at the player's first command, clears
	// the history again. Pick-ups after the spawn stay (the history's own tests).
	EXPECT_NE(result.m_Output.find("hud_testelement: made 'CHudHistoryResource'"), std::string::npos)
		<< result.m_Output;
	EXPECT_TRUE(CharDemoAmmoPickups(result.m_Output).empty()) << result.m_Output;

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
	// The eyes on the 16-unit step: they rise at most 150 units a second (a
	// client frame is a tick, 0.015 s) and never lag more than 18 units. The
	// demo's cfg has the host keep enough stand-in records to hold the climb.
	const std::vector<CharDemoView> views = CharDemoViews(result.m_Output);
	ASSERT_FALSE(views.empty()) << result.m_Output;
	const float flTop = views.back().m_flZ;
	const float flFloor = flTop - 16.0f;
	size_t climbStart = 0;
	while (climbStart < views.size() && std::fabs(views[climbStart].m_flZ - flFloor) > 0.01f)
		++climbStart;
	ASSERT_LT(climbStart, views.size()) << "no view at the floor's eye height " << flFloor;
	size_t climbEnd = climbStart;
	while (climbEnd < views.size() && views[climbEnd].m_flZ < flTop - 0.01f)
		++climbEnd;
	ASSERT_LT(climbEnd, views.size());
	EXPECT_GE(climbEnd - climbStart, 7u) << "the eyes jumped up the step";
	for (size_t i = climbStart + 1; i <= climbEnd; ++i)
	{
		EXPECT_LE(views[i].m_flZ - views[i - 1].m_flZ, 150.0f * 0.015f + 0.01f) << "frame " << i;
		EXPECT_GE(views[i].m_flZ, flTop - 18.0f) << "frame " << i;
	}
	// The view turned with the mouse: 10 degrees, then 40 more.
	EXPECT_NEAR(views.back().m_flYaw, 50.0f, 0.01f);

	// One first-person muzzle flash for each of the three shots.
	EXPECT_EQ(CharDemoCount(result.m_Output, "(Weapon_Pistol.Single)"), 3) << result.m_Output;
	EXPECT_EQ(CharDemoCount(result.m_Output, "  MuzzleFlash_Pistol_Player at "), 3) << result.m_Output;

	// The feet after the 40-degree turn: still (turned 40 from the eyes) until 3 s
	// after they last turned, then facing the eyes.
	const std::vector<CharDemoAnimState> states = CharDemoAnimStates(result.m_Output);
	size_t turn = 0;
	while (turn < states.size() && states[turn].m_flEntYaw + states[turn].m_flBodyYaw < 49.99f)
		++turn;
	ASSERT_LT(turn, states.size()) << "the eyes never turned to 50 degrees";
	size_t lastMove = turn;
	while (lastMove > 0 && states[lastMove - 1].m_flEntYaw == states[turn].m_flEntYaw)
		--lastMove;
	ASSERT_GT(lastMove, 0u);
	EXPECT_NEAR(states[turn].m_flBodyYaw, 40.0f, 0.01f);
	size_t nextMove = turn;
	while (nextMove < states.size() && states[nextMove].m_flEntYaw == states[turn].m_flEntYaw)
		++nextMove;
	ASSERT_LT(nextMove, states.size()) << "the feet never followed the eyes";
	EXPECT_GE(states[nextMove].m_flTime - states[turn].m_flTime, 2.9f);
	// "mp_facefronttime" (3 s) after the frame they last turned in.
	EXPECT_NEAR(states[nextMove].m_flTime - states[lastMove].m_flTime, 3.0f, 0.03f);
	EXPECT_NEAR(states.back().m_flEntYaw, 50.0f, 0.01f);
	EXPECT_NEAR(states.back().m_flBodyYaw, 0.0f, 0.01f);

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
