// "physics_check" run through the host executable: the physics demo level's
// crates and barrel come to rest on the floor, on each other and on the ramp,
// and fall asleep, while the crate dropped into the pool floats at the water's
// surface; a run saved and restored on the way comes to the same rest; broken
// arguments give their reason and exit code 1.
#include "support/testsupport.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using testsupport::BinDir;
using testsupport::RunProcess;

namespace
{
struct PhysicsCheckLine_t
{
	float m_flX = 0.0f, m_flY = 0.0f, m_flZ = 0.0f;
	bool m_bAsleep = false;
};

// The printed objects by entity number.
std::map<int, PhysicsCheckLine_t> ReadPhysicsCheckObjects(const std::string &output)
{
	std::map<int, PhysicsCheckLine_t> objects;
	std::istringstream lines(output);
	std::string line;
	while (std::getline(lines, line))
	{
		int entity = 0;
		PhysicsCheckLine_t object;
		const size_t at = line.find(": at (");
		if (std::sscanf(line.c_str(), "  entity %d", &entity) != 1 || at == std::string::npos ||
			std::sscanf(line.c_str() + at, ": at (%f %f %f)", &object.m_flX, &object.m_flY, &object.m_flZ) != 3)
			continue;
		object.m_bAsleep = line.ends_with(", asleep");
		objects[entity] = object;
	}
	return objects;
}

std::string PhysicsCheckHash(const std::string &output)
{
	const size_t at = output.find("state hash ");
	return at == std::string::npos ? std::string() : output.substr(at, 19);
}
} // namespace

TEST(PhysicsCheckTest, TheDemoLevelsObjectsComeToRestAndSleep)
{
	testsupport::ProcessResult result =
		RunProcess({BinDir() + "/vantira", "-game", VANTIRA_GAME_DIR, "+physics_check", "physics_demo", "400"});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	const std::map<int, PhysicsCheckLine_t> objects = ReadPhysicsCheckObjects(result.m_Output);
	ASSERT_EQ(objects.size(), 5u) << result.m_Output;
	// The crate in the pool (entity 5) may stay awake on the water.
	for (const auto &[entity, object] : objects)
		EXPECT_TRUE(object.m_bAsleep || entity == 5) << "entity " << entity << "\n" << result.m_Output;

	// Crates on the floor (top at 0) and on another crate (32 high).
	const std::pair<int, float> restingHeights[] = {{2, 0.0f}, {3, 32.0f}, {4, 0.0f}};
	for (const auto &[entity, height] : restingHeights)
		EXPECT_NEAR(objects.at(entity).m_flZ, height, 0.1f) << "entity " << entity << "\n" << result.m_Output;
	// The barrel stands on the ramp: its origin (the middle of its base) lies
	// on the ramp's plane -0.5 x + 0.866 z = 192.
	const PhysicsCheckLine_t &barrel = objects.at(6);
	EXPECT_NEAR(-0.5f * barrel.m_flX + 0.8660254f * barrel.m_flZ - 192.0f, 0.0f, 0.1f) << result.m_Output;
	EXPECT_LT(barrel.m_flX, -128.0f) << "still on the ramp";
	// The 30 kg crate, 32 units on a side, floats with its base a little
	// below the water's surface (40 high), well off the pool's floor (0).
	const PhysicsCheckLine_t &floating = objects.at(5);
	EXPECT_GT(floating.m_flZ, 32.0f) << result.m_Output;
	EXPECT_LT(floating.m_flZ, 40.0f) << result.m_Output;
	EXPECT_NEAR(floating.m_flX, 256.0f, 104.0f) << "inside the pool\n" << result.m_Output;
	EXPECT_NEAR(floating.m_flY, 256.0f, 104.0f) << "inside the pool\n" << result.m_Output;
}

TEST(PhysicsCheckTest, TwoRunsEndInTheSameState)
{
	const std::vector<std::string> command = {BinDir() + "/vantira", "-game", VANTIRA_GAME_DIR, "+physics_check",
											  "physics_demo", "150"};
	testsupport::ProcessResult first = RunProcess(command);
	testsupport::ProcessResult second = RunProcess(command);
	ASSERT_FALSE(PhysicsCheckHash(first.m_Output).empty()) << first.m_Output;
	EXPECT_EQ(PhysicsCheckHash(first.m_Output), PhysicsCheckHash(second.m_Output));
}

// The printed objects and the state hash, without the run's heading.
std::string PhysicsCheckState(const std::string &output)
{
	const size_t at = output.find("  entity ");
	return at == std::string::npos ? std::string() : output.substr(at);
}

TEST(PhysicsCheckTest, ARunSavedAndRestoredAtRestEndsAsOneNeverSaved)
{
	// By tick 450 every object but the floating crate sleeps, and the floating
	// crate touches nothing but its fluid: the restore starts from empty
	// contact caches as such a scene has them.
	const std::string bin = BinDir() + "/vantira";
	testsupport::ProcessResult unsaved =
		RunProcess({bin, "-game", VANTIRA_GAME_DIR, "+physics_check", "physics_demo", "600"});
	testsupport::ProcessResult saved =
		RunProcess({bin, "-game", VANTIRA_GAME_DIR, "+physics_check", "physics_demo", "600", "450"});
	ASSERT_EQ(saved.m_nExitCode, 0) << saved.m_Output;
	ASSERT_FALSE(PhysicsCheckState(unsaved.m_Output).empty()) << unsaved.m_Output;
	EXPECT_EQ(PhysicsCheckState(saved.m_Output), PhysicsCheckState(unsaved.m_Output));
}

TEST(PhysicsCheckTest, ARunSavedAndRestoredInMotionComesToTheSameRest)
{
	// Saved at tick 150, while the crates still settle, the restored run goes on
	// as a run whose contact caches were emptied there: it rests where the
	// unsaved one does, within a hair, and its runs agree with each other.
	const std::vector<std::string> saving = {BinDir() + "/vantira", "-game", VANTIRA_GAME_DIR, "+physics_check",
											 "physics_demo", "400", "150"};
	testsupport::ProcessResult first = RunProcess(saving);
	testsupport::ProcessResult second = RunProcess(saving);
	testsupport::ProcessResult unsaved = RunProcess(
		{BinDir() + "/vantira", "-game", VANTIRA_GAME_DIR, "+physics_check", "physics_demo", "400"});
	ASSERT_EQ(first.m_nExitCode, 0) << first.m_Output;
	EXPECT_EQ(PhysicsCheckHash(first.m_Output), PhysicsCheckHash(second.m_Output));
	const std::map<int, PhysicsCheckLine_t> restored = ReadPhysicsCheckObjects(first.m_Output);
	const std::map<int, PhysicsCheckLine_t> reference = ReadPhysicsCheckObjects(unsaved.m_Output);
	ASSERT_EQ(restored.size(), reference.size()) << first.m_Output;
	// The crate in the pool (entity 5) may stay awake on the water, which the
	// restore keeps with its fluid.
	EXPECT_GT(restored.at(5).m_flZ, 32.0f) << first.m_Output;
	for (const auto &[entity, object] : reference)
	{
		EXPECT_EQ(restored.at(entity).m_bAsleep, object.m_bAsleep) << "entity " << entity << "\n" << first.m_Output;
		EXPECT_NEAR(restored.at(entity).m_flX, object.m_flX, 1.0f) << "entity " << entity;
		EXPECT_NEAR(restored.at(entity).m_flY, object.m_flY, 1.0f) << "entity " << entity;
		EXPECT_NEAR(restored.at(entity).m_flZ, object.m_flZ, 0.1f) << "entity " << entity;
	}
}

TEST(PhysicsCheckTest, BrokenArgumentsGiveTheirReasonAndExitOne)
{
	struct Case
	{
		const char *m_pszLevel;
		const char *m_pszTicks;
		const char *m_pszReason;
		const char *m_pszSaveTick = nullptr;
	};
	const Case cases[] = {
		{"physics_demo", "many", "physics_check: \"many\" is not a tick count from 0 to 100000\n"},
		{"physics_demo", "1.5", "physics_check: \"1.5\" is not a tick count from 0 to 100000\n"},
		{"physics_demo", "100001", "physics_check: \"100001\" is not a tick count from 0 to 100000\n"},
		{"no_such_level", "10", "no_such_level"},
		{"physics_demo", "10", "physics_check: \"soon\" is not a tick count from 0 to 100000\n", "soon"},
		{"physics_demo", "10", "physics_check: \"100001\" is not a tick count from 0 to 100000\n", "100001"},
	};
	for (const Case &c : cases)
	{
		std::vector<std::string> command = {BinDir() + "/vantira", "-game", VANTIRA_GAME_DIR, "+physics_check",
											c.m_pszLevel, c.m_pszTicks};
		if (c.m_pszSaveTick)
			command.push_back(c.m_pszSaveTick);
		testsupport::ProcessResult result = RunProcess(command);
		EXPECT_EQ(result.m_nExitCode, 1) << c.m_pszTicks << "\n" << result.m_Output;
		EXPECT_NE(result.m_Output.find(c.m_pszReason), std::string::npos) << result.m_Output;
	}
}
