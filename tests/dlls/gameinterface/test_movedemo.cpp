// End to end through the host: the local player walks the movement course of
// maps/move_demo.map as game/input/move_demo.txt commands it, and each "mark"
// shows its state as the client receives it. The walk accelerates by the
// ground rules, climbs the 18-unit step and not the 19-unit one, ducks in the
// air, goes under water, climbs the ladder, pays for the fall off the ledge,
// ducks on the floor and wades through a puddle.
#include "gamecopytest.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
struct PlayerState
{
	float m_vecOrigin[3] = {};
	float m_vecVelocity[3] = {};
	unsigned m_nFlags = 0;
	int m_nMoveType = 0;
	int m_nWaterLevel = 0;
	int m_nHealth = 0;
	int m_nTickBase = 0;
	int m_nDucked = 0;
	int m_nDucking = 0;
	float m_flViewOffset = 0.0f;
	int m_nTick = 0;
};

constexpr unsigned FLAG_ONGROUND = 0x1;

// The "player_state 1" lines of the output, in order.
std::vector<PlayerState> Marks(const std::vector<std::string> &lines)
{
	std::vector<PlayerState> marks;
	for (const std::string &line : lines)
	{
		PlayerState state;
		if (sscanf(line.c_str(),
				   "player_state 1: origin (%f %f %f); velocity %f %f %f; flags 0x%x; movetype %d; waterlevel %d; "
				   "health %d; tickbase %d; ducked %d; ducking %d; ducktime %*f; viewoffset %f; tick %d",
				   &state.m_vecOrigin[0], &state.m_vecOrigin[1], &state.m_vecOrigin[2], &state.m_vecVelocity[0],
				   &state.m_vecVelocity[1], &state.m_vecVelocity[2], &state.m_nFlags, &state.m_nMoveType,
				   &state.m_nWaterLevel, &state.m_nHealth, &state.m_nTickBase, &state.m_nDucked, &state.m_nDucking,
				   &state.m_flViewOffset, &state.m_nTick) == 15)
			marks.push_back(state);
	}
	return marks;
}

// The walking speed after each command from rest at full forward input: the
// ground friction (4, with the 100 units/s stop speed) takes its share, then
// the acceleration (10) adds up to the 320 units/s top speed.
std::vector<float> WalkingSpeeds(int commands)
{
	constexpr float TICK = 0.015f, FRICTION = 4.0f, STOP_SPEED = 100.0f, ACCELERATE = 10.0f, TOP = 320.0f;
	std::vector<float> speeds;
	float speed = 0.0f;
	for (int i = 0; i < commands; ++i)
	{
		if (speed > 0.0f)
			speed = std::max(0.0f, speed - std::max(speed, STOP_SPEED) * FRICTION * TICK);
		speed += std::min(TOP - speed, ACCELERATE * TOP * TICK);
		speeds.push_back(speed);
	}
	return speeds;
}

class MoveDemoTest : public GameCopyTest
{
};
} // namespace

TEST_F(MoveDemoTest, TheLocalPlayerWalksClimbsDucksSwimsAndFallsAsCommanded)
{
	auto sections = Run("+developer 1 +map move_demo +input_play move_demo -ticks 1100 +echo ==SOUNDS +sound_log");
	ASSERT_NE(m_Output.find("Ran 1100 ticks"), std::string::npos) << m_Output;
	const std::vector<PlayerState> marks = Marks(sections[""]);
	ASSERT_EQ(marks.size(), 39u) << m_Output;

	// A single-player client's commands run one a tick: the tick base stays one
	// ahead of the server's tick count.
	for (const PlayerState &mark : marks)
		EXPECT_EQ(mark.m_nTickBase, mark.m_nTick + 1);

	// At rest on the floor, then nine commands forward: 48, 90, 132, 172.08 …
	// and the top speed of 320 at the ninth.
	EXPECT_TRUE(marks[0].m_nFlags & FLAG_ONGROUND);
	EXPECT_NEAR(marks[0].m_vecVelocity[0], 0.0f, 0.01f);
	const std::vector<float> speeds = WalkingSpeeds(9);
	EXPECT_NEAR(speeds[3], 172.08f, 0.01f);
	EXPECT_NEAR(speeds[8], 320.0f, 0.01f);
	for (int i = 0; i < 9; ++i)
	{
		EXPECT_NEAR(marks[1 + i].m_vecVelocity[0], speeds[i], 0.01f) << "command " << i + 1;
		EXPECT_EQ(marks[1 + i].m_nTickBase, marks[0].m_nTickBase + 1 + i) << "one tick a command";
	}

	// The 18-unit step is walked up; the 19-unit one stops the walk at its foot.
	EXPECT_NEAR(marks[10].m_vecOrigin[2], 18.03125f, 0.001f);
	EXPECT_LT(marks[11].m_vecOrigin[0], 512.0f - 16.0f + 0.1f);
	EXPECT_NEAR(marks[11].m_vecOrigin[2], 0.03125f, 0.001f);

	// The jump leaves the ground; ducking the next command lifts the player 32
	// higher than its fall would leave it, and it is ducked at once.
	EXPECT_FALSE(marks[12].m_nFlags & FLAG_ONGROUND);
	EXPECT_EQ(marks[13].m_nDucked, 1);
	const float risen = marks[13].m_vecOrigin[2] - marks[12].m_vecOrigin[2];
	const float moved = 0.015f * (marks[12].m_vecVelocity[2] + marks[13].m_vecVelocity[2]) / 2.0f;
	EXPECT_NEAR(risen - moved, 32.0f, 0.1f);

	// Ducked under the low ceiling; into the pool, in the water to the waist;
	// ducked on the pool's floor, to the eyes.
	EXPECT_EQ(marks[14].m_nDucked, 1);
	EXPECT_LT(marks[14].m_vecOrigin[0], 1152.0f);
	EXPECT_EQ(marks[16].m_nWaterLevel, 2);
	EXPECT_EQ(marks[17].m_nWaterLevel, 3);
	EXPECT_EQ(marks[17].m_nDucked, 1);

	// On the ladder (move type 9), each command climbs 200 units/s: 3 units.
	for (int i = 18; i <= 21; ++i)
		EXPECT_EQ(marks[i].m_nMoveType, 9) << i;
	for (int i = 19; i <= 21; ++i)
		EXPECT_NEAR(marks[i].m_vecOrigin[2] - marks[i - 1].m_vecOrigin[2], 3.0f, 0.001f) << i;
	EXPECT_GT(marks[22].m_vecOrigin[2], 300.0f) << "over the ledge";

	// Off the ledge: the landing takes trunc((v - 526.5) × 0.25252524) health,
	// v the fall speed the last airborne command ended with (gravity applied in
	// half steps around each move), and plays "Player.FallDamage".
	size_t landing = 23;
	while (landing < marks.size() && !(marks[landing].m_nFlags & FLAG_ONGROUND))
		++landing;
	ASSERT_LT(landing, marks.size());
	ASSERT_GT(landing, 23u);
	const PlayerState &lastInAir = marks[landing - 1];
	EXPECT_NEAR(marks[landing].m_vecOrigin[2], 0.03125f, 0.001f);
	const float fallSpeed = -lastInAir.m_vecVelocity[2];
	EXPECT_GT(fallSpeed, 526.5f);
	const int damage = static_cast<int>((fallSpeed - 526.5f) * 0.25252524f);
	EXPECT_EQ(lastInAir.m_nHealth, 100);
	EXPECT_EQ(marks[landing].m_nHealth, 100 - damage);
	EXPECT_EQ(marks[35].m_nHealth, 100 - damage);
	EXPECT_NE(m_Output.find("(Player.FallDamage)"), std::string::npos) << m_Output;

	// Ducking on the floor takes 0.4 s: still going down after 27 commands (the
	// first starts the clock), down after the 28th with the eyes 28 over the feet.
	EXPECT_EQ(marks[36].m_nDucked, 0);
	EXPECT_EQ(marks[36].m_nDucking, 1);
	EXPECT_EQ(marks[37].m_nDucked, 1);
	EXPECT_NEAR(marks[37].m_flViewOffset, 28.0f, 0.05f);
	EXPECT_NEAR(marks[35].m_flViewOffset, 64.0f, 0.1f);

	// Water sounds: into the pool, then into and out of the puddle, once each.
	EXPECT_EQ(marks[38].m_nWaterLevel, 0);
	EXPECT_GT(marks[38].m_vecOrigin[0], 2264.0f + 12.0f) << "past the puddle";
	int nSwimSounds = 0;
	for (const std::string &line : sections["SOUNDS"])
		nSwimSounds += line.find("(Player.Swim)") != std::string::npos ? 1 : 0;
	EXPECT_EQ(nSwimSounds, 3);
}
