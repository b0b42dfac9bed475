// End to end through the host: the physics sample level run by its config
// (cfg/physics_demo.cfg). Its wooden "prop_physics" crates and the barrel come
// to rest where "physics_check physics_demo 450" puts the same bodies alone,
// the crate dropped into the pool floats and comes to rest too (nothing is
// active at the end) and a save loaded again puts every prop back where it
// was. Each tick in which a crate lands has one knock of the wood surface,
// however many bodies hit.
#include "gamecopytest.h"
#include "proporigins.h"

#include "ostrum1/mathlib/vector.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// The sound-script entry of the wood surface's hard impact.
constexpr const char *DEMO_WOOD_KNOCK = "(PhysWood.Knock)";
constexpr float DEMO_REST_TOLERANCE = 0.1f;

// The places "physics_check" prints for the level's entities, in entity order.
std::vector<Vector> DemoCheckOrigins(const std::string &output)
{
	std::map<int, Vector> byEntity;
	std::istringstream lines(output);
	for (std::string line; std::getline(lines, line);)
	{
		int entity = 0;
		Vector origin;
		const size_t at = line.find(": at (");
		if (std::sscanf(line.c_str(), "  entity %d", &entity) == 1 && at != std::string::npos &&
			std::sscanf(line.c_str() + at, ": at (%f %f %f)", &origin.x, &origin.y, &origin.z) == 3)
			byEntity[entity] = origin;
	}
	std::vector<Vector> origins;
	for (const auto &[entity, origin] : byEntity)
		origins.push_back(origin);
	return origins;
}

int DemoCountLines(const std::vector<std::string> &lines, const char *pszText)
{
	int count = 0;
	for (const std::string &line : lines)
		count += line.find(pszText) != std::string::npos ? 1 : 0;
	return count;
}

// The fourth prop is the crate dropped into the pool.
constexpr size_t DEMO_FLOATING_CRATE = 3;

// Each prop at the reference's place; the floating crate, still bobbing on
// the water, only over the same spot.
void ExpectSamePlaces(const std::vector<Vector> &places, const std::vector<Vector> &reference, const char *pszWhat)
{
	ASSERT_EQ(places.size(), reference.size()) << pszWhat;
	for (size_t i = 0; i < places.size(); ++i)
	{
		EXPECT_NEAR(places[i].x, reference[i].x, DEMO_REST_TOLERANCE) << pszWhat << ", prop " << i;
		EXPECT_NEAR(places[i].y, reference[i].y, DEMO_REST_TOLERANCE) << pszWhat << ", prop " << i;
		if (i != DEMO_FLOATING_CRATE)
		{
			EXPECT_NEAR(places[i].z, reference[i].z, DEMO_REST_TOLERANCE) << pszWhat << ", prop " << i;
		}
	}
}
} // namespace

class PhysicsDemoLevelTest : public GameCopyTest
{
};

TEST_F(PhysicsDemoLevelTest, TheConfigRunsThePropsToRestAndALoadKeepsThem)
{
	const testsupport::ProcessResult check = testsupport::RunProcess(
		{testsupport::BinDir() + "/vantira", "-game", m_GameDir.Path().string(), "+physics_check", "physics_demo", "450"});
	ASSERT_EQ(check.m_nExitCode, 0) << check.m_Output;
	const std::vector<Vector> reference = DemoCheckOrigins(check.m_Output);
	ASSERT_EQ(reference.size(), 5u) << check.m_Output;

	auto sections = Run("+map physics_demo +exec physics_demo.cfg +echo ==SOUNDS +sound_log");
	EXPECT_EQ(m_Output.find("ERROR"), std::string::npos) << m_Output;
	EXPECT_EQ(m_Output.find("Dangling pointer"), std::string::npos) << m_Output;

	// Every prop is awake when the level starts; at the end nothing is active:
	// every prop has come to rest, the crate in the pool too, and the player's
	// shadows, which its controller holds still, are not moving bodies.
	EXPECT_EQ(DemoCountLines(sections["ACTIVE_AT_START"], "prop_physics"), 5) << m_Output;
	EXPECT_EQ(sections["ACTIVE_AT_END"], std::vector<std::string>{}) << m_Output;

	// The server's props rest where the level's physics alone puts them.
	const std::vector<Vector> resting = PropOrigins(sections["AT_REST"]);
	ExpectSamePlaces(resting, reference, "at rest");
	if (resting.size() == reference.size())
	{
		// The floating crate's base is a little below the water's surface (40
		// high), off the pool's floor.
		EXPECT_GT(resting[DEMO_FLOATING_CRATE].z, 32.0f) << m_Output;
		EXPECT_LT(resting[DEMO_FLOATING_CRATE].z, 40.0f) << m_Output;
	}

	// The save loaded again puts every prop back where it was, the floating
	// crate included.
	const std::vector<Vector> loaded = PropOrigins(sections["LOADED"]);
	ExpectSamePlaces(loaded, resting, "after the load");
	if (loaded.size() == resting.size())
	{
		EXPECT_NEAR(loaded[DEMO_FLOATING_CRATE].z, resting[DEMO_FLOATING_CRATE].z, DEMO_REST_TOLERANCE);
	}

	EXPECT_GT(DemoCountLines(sections["SOUNDS"], DEMO_WOOD_KNOCK), 0) << m_Output;
}

TEST_F(PhysicsDemoLevelTest, ACrateLandsWithOneWoodKnockInItsTick)
{
	// Tick by tick: the sounds logged so far and the props' places after each.
	constexpr int DEMO_TICKS = 60;
	std::string commands = "+map physics_demo";
	for (int tick = 1; tick <= DEMO_TICKS; ++tick)
		commands += " +run_ticks 1 +echo ==TICK" + std::to_string(tick) + " +sound_log +entities";
	auto sections = Run(commands);

	int landingTick = 0;
	int knocksBefore = 0;
	constexpr float DROP_HEIGHT = 64.0f;
	float previousHeight = DROP_HEIGHT;
	for (int tick = 1; tick <= DEMO_TICKS; ++tick)
	{
		const std::vector<std::string> &lines = sections["TICK" + std::to_string(tick)];
		const int knocks = DemoCountLines(lines, DEMO_WOOD_KNOCK) - knocksBefore;
		knocksBefore += knocks;
		// However many bodies of wood hit in a tick, they knock once.
		EXPECT_LE(knocks, 1) << "tick " << tick << "\n" << m_Output;
		const std::vector<Vector> props = PropOrigins(lines);
		ASSERT_EQ(props.size(), 5u) << "tick " << tick << "\n" << m_Output;
		// The first crate, dropped from 64 units, falls until the step in which
		// the floor stops it: that tick knocks.
		const float height = props[0].z;
		if (!landingTick && height < DROP_HEIGHT && height >= previousHeight)
		{
			landingTick = tick;
			EXPECT_EQ(knocks, 1) << "landing tick " << tick << "\n" << m_Output;
			EXPECT_LT(height, 1.0f) << "landing tick " << tick << "\n" << m_Output;
		}
		previousHeight = height;
	}
	EXPECT_GT(landingTick, 1) << m_Output;
}
