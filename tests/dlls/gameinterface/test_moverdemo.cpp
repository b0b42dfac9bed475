// End to end through the host: the movers sample level passes "map_check"; run as
// the running level, its logic_auto opens the lift and later kills the ceiling;
// where the ticks leave the entities ("entities", "dump_entity"): the can that
// fell lies on the floor, the spinner has turned and shoved its can round its
// circle, and the lift, held by the can pressed against the ceiling tick after
// tick, resumes once the ceiling is gone and carries the can to its top.
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr float TOLERANCE = 0.01f;
// Where a can resting on something stands above it: the movement's stand-off.
constexpr float REST_GAP = 0.03125f;
// The spinner's edict: after the world (0), the player's slot (1) and the
// level's player manager (2), the logic_auto (3) comes first in the level.
constexpr const char *SPINNER_INDEX = "4";
const float SPINNER_AXIS[2] = {-256.0f, 0.0f};
const float SPUN_CAN_START[2] = {-208.0f, 83.14f};
// The lift's top face lies 4 units above its origin, the ceiling's underside at
// z 48, and a can is 8 units high.
constexpr float LIFT_TOP_ABOVE_ORIGIN = 4.0f;
constexpr float CEILING_UNDERSIDE = 48.0f;
constexpr float CAN_HEIGHT = 8.0f;
// The lift rises 32 units per second: this much a tick.
constexpr float LIFT_TICK_TRAVEL = 32.0f * 0.015f;

struct Origin
{
	float x, y, z;
};

testsupport::ProcessResult RunSampleGame(const std::vector<std::string> &commands)
{
	std::vector<std::string> argv = {testsupport::BinDir() + "/vantira", "-game",
									 std::string(VANTIRA_SOURCE_DIR) + "/game"};
	argv.insert(argv.end(), commands.begin(), commands.end());
	return testsupport::RunProcess(argv);
}

// The origins of the named entities in an "entities" listing.
std::map<std::string, Origin> NamedOrigins(const std::string &out)
{
	std::map<std::string, Origin> origins;
	size_t start = out.find("index serial class");
	while (start != std::string::npos && start < out.size())
	{
		size_t end = out.find('\n', start);
		const std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
		int index = 0, serial = 0;
		char className[64] = {}, name[64] = {};
		Origin origin{};
		if (std::sscanf(line.c_str(), "%d %d %63s %63s (%f %f %f)", &index, &serial, className, name, &origin.x,
						&origin.y, &origin.z) == 7)
			origins[name] = origin;
		start = end == std::string::npos ? end : end + 1;
	}
	return origins;
}

// The level's named entities after that many ticks.
std::map<std::string, Origin> OriginsAfter(int ticks)
{
	const testsupport::ProcessResult result =
		RunSampleGame({"+map", "mover_demo", "-ticks", std::to_string(ticks), "+entities"});
	EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
	return NamedOrigins(result.m_Output);
}

float Distance2D(const Origin &origin, const float (&point)[2])
{
	return std::hypot(origin.x - point[0], origin.y - point[1]);
}
} // namespace

TEST(MoverDemoTest, LevelPassesMapCheck)
{
	const testsupport::ProcessResult result = RunSampleGame({"+map_check", "mover_demo"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("maps/mover_demo.map: 1 world brushes, 3 brush models, 9 entities"), std::string::npos) << out;
	for (const char *pszLine : {" *1: func_rotating \"spinner\"", " *2: func_movelinear \"lift\"",
								" *3: func_wall \"ceiling\"", "  7: item_sodacan \"falling_can\""})
		EXPECT_NE(out.find(pszLine), std::string::npos) << pszLine << "\n" << out;
}

TEST(MoverDemoTest, LevelRunsWithEveryClassKnownAndItsLogicOpensTheLiftAndKillsTheCeiling)
{
	const testsupport::ProcessResult result =
		RunSampleGame({"+map", "mover_demo", "+sv_cheats", "1", "+developer", "2", "+ent_messages", "lift", "+ent_messages",
				 "ceiling", "-ticks", "600"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_EQ(out.find("Can't init"), std::string::npos) << out;
	for (const char *pszTrace : {"output: (logic_auto,) -> (lift,Open,1.0)", "output: (logic_auto,) -> (ceiling,Kill,4.0)",
								 "input : lift.Open()", "input : ceiling.Kill()"})
		EXPECT_NE(out.find(pszTrace), std::string::npos) << pszTrace << "\n" << out;
	EXPECT_NE(out.find("Ran 600 ticks"), std::string::npos) << out;
}

TEST(MoverDemoTest, AfterTheTicksTheCansTheSpinnerAndTheLiftStandWhereTheirMovesLeftThem)
{
	const testsupport::ProcessResult result =
		RunSampleGame({"+map", "mover_demo", "-ticks", "600", "+entities", "+dump_entity", SPINNER_INDEX});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	std::map<std::string, Origin> origins = NamedOrigins(out);
	for (const char *pszName : {"spinner", "spun_can", "lift", "lift_can", "falling_can"})
		ASSERT_EQ(origins.count(pszName), 1u) << pszName << "\n" << out;
	EXPECT_EQ(origins.count("ceiling"), 0u) << "killed by the logic_auto\n" << out;

	const Origin &fallen = origins["falling_can"];
	EXPECT_NEAR(fallen.x, 0.0f, TOLERANCE);
	EXPECT_NEAR(fallen.y, 256.0f, TOLERANCE);
	EXPECT_NEAR(fallen.z, REST_GAP, TOLERANCE) << "on the floor";

	const Origin &lift = origins["lift"];
	EXPECT_NEAR(lift.x, 128.0f, TOLERANCE);
	EXPECT_NEAR(lift.z, 4.0f + 128.0f, TOLERANCE) << "at the top of its travel";
	const Origin &rider = origins["lift_can"];
	EXPECT_NEAR(rider.x, lift.x, TOLERANCE);
	EXPECT_NEAR(rider.y, lift.y, TOLERANCE);
	EXPECT_NEAR(rider.z, lift.z + LIFT_TOP_ABOVE_ORIGIN + REST_GAP, TOLERANCE) << "still standing on the lift";

	const Origin &spun = origins["spun_can"];
	EXPECT_GT(Distance2D(spun, SPUN_CAN_START), 16.0f) << "shoved by the spinner's arm";
	EXPECT_NEAR(Distance2D(spun, SPINNER_AXIS), Distance2D({SPUN_CAN_START[0], SPUN_CAN_START[1], 0}, SPINNER_AXIS),
				0.5f)
		<< "carried round the axis on its circle";
	EXPECT_NEAR(spun.z, REST_GAP, TOLERANCE);

	ASSERT_NE(out.find(std::string("Entity ") + SPINNER_INDEX + " func_rotating"), std::string::npos) << out;
	const size_t angles = out.find("m_angRotation = (");
	ASSERT_NE(angles, std::string::npos) << out;
	float pitch = 0.0f, yaw = 0.0f, roll = 0.0f;
	ASSERT_EQ(std::sscanf(out.c_str() + angles, "m_angRotation = (%f %f %f)", &pitch, &yaw, &roll), 3) << out;
	EXPECT_NEAR(pitch, 0.0f, TOLERANCE);
	EXPECT_NEAR(roll, 0.0f, TOLERANCE);
	// The can stood 60 degrees round from the arm: the arm has passed that.
	const float canAngle = std::atan2(SPUN_CAN_START[1], SPUN_CAN_START[0] - SPINNER_AXIS[0]) * 180.0f / M_PI;
	EXPECT_GT(yaw, canAngle) << "turned about its vertical axis";
}

// Samples of the level: rising, then held where the can meets the ceiling (the
// same position at the first and the last samples of the stretch means no tick
// in between moved it), then rising again once the ceiling has been killed.
TEST(MoverDemoTest, TheLiftIsBlockedByTheCeilingTickAfterTickAndResumesWhenItIsGone)
{
	struct Sample
	{
		int m_nTicks;
		bool m_bBlocked;
	};
	const Sample samples[] = {{100, false}, {150, true}, {213, true}, {275, true}, {300, false}};
	std::vector<std::map<std::string, Origin>> levels;
	for (const Sample &sample : samples)
	{
		levels.push_back(OriginsAfter(sample.m_nTicks));
		std::map<std::string, Origin> &origins = levels.back();
		ASSERT_TRUE(origins.count("lift") && origins.count("lift_can")) << sample.m_nTicks;
		EXPECT_NEAR(origins["lift_can"].z, origins["lift"].z + LIFT_TOP_ABOVE_ORIGIN + REST_GAP, TOLERANCE)
			<< "the can rides the lift at " << sample.m_nTicks << " ticks";
		EXPECT_EQ(origins.count("ceiling"), sample.m_nTicks < 280 ? 1u : 0u) << sample.m_nTicks;
		if (!sample.m_bBlocked)
			continue;
		// Pressed under the ceiling: one more tick's rise would put the can into it.
		const float gap = CEILING_UNDERSIDE - (origins["lift_can"].z + CAN_HEIGHT);
		EXPECT_GT(gap, 0.0f) << sample.m_nTicks;
		EXPECT_LE(gap, LIFT_TICK_TRAVEL) << sample.m_nTicks;
	}
	const float before = levels[0]["lift"].z;
	const float held = levels[1]["lift"].z;
	EXPECT_LT(before, held) << "rising before the block";
	EXPECT_EQ(levels[2]["lift"].z, held) << "blocked every tick";
	EXPECT_EQ(levels[3]["lift"].z, held) << "blocked every tick";
	EXPECT_GT(levels[4]["lift"].z, held + LIFT_TICK_TRAVEL) << "rising again without the ceiling";
}

// One-frame overlays live through the frame that drew them: after the ticks
// only the last frame's text block of the lift is left, with its position.
TEST(MoverDemoTest, TheLiftsTextOverlayShowsOnlyTheLastFramesLines)
{
	const testsupport::ProcessResult result = RunSampleGame(
		{"+map", "mover_demo", "+sv_cheats", "1", "+developer", "1", "+ent_text", "lift", "-ticks", "200", "+overlay_list"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::string &out = result.m_Output;
	EXPECT_NE(out.find("4 debug overlays"), std::string::npos) << out;
	EXPECT_EQ(out.find("Debug overlays: full"), std::string::npos) << out;
	EXPECT_NE(out.find("\"(6) Name: lift (func_movelinear)\""), std::string::npos) << out;
	EXPECT_NE(out.find("\"Current Pos: 0.24"), std::string::npos) << "held under the ceiling\n" << out;
	EXPECT_NE(out.find("\"Target Pos: 1.000\""), std::string::npos) << out;
}
