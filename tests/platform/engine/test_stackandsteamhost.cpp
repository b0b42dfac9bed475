// The emitter sample level's smoke stack and steam jet end to end, with the
// particle manager's log: both reach the client and join the manager with the
// materials the server names; drawn, the stack keeps rising and the jet keeps
// blowing; with particles not drawn, the jet never emits and the stack emits
// only its first 5 s, its puffs standing still from then on.
#include "hostprocessfixture.h"

#include "support/outputlines.h"

#include <cstdio>
#include <string>
#include <vector>

namespace stackandsteamhosttest
{
// What the log said of the effect at the origin when it left the manager.
struct LeftEffect_t
{
	bool m_bFound = false;
	int m_nMade = 0;
	int m_nHeld = 0;
	std::string m_Materials;
};

LeftEffect_t EffectLeftAt(const std::string &output, const std::string &origin)
{
	LeftEffect_t effect;
	for (const std::string &line : testsupport::LinesWith(output, "left: \"\" at (" + origin + "), "))
	{
		const size_t made = line.find(", time ");
		if (made == std::string::npos ||
			std::sscanf(line.c_str() + made, ", time %*f, %d particles made, %d held", &effect.m_nMade,
						&effect.m_nHeld) != 2)
			continue;
		const size_t colon = line.find(" held:");
		effect.m_Materials = colon == std::string::npos ? "" : line.substr(colon + 6);
		effect.m_bFound = true;
	}
	return effect;
}

// The sample's stack: 20 puffs a second living 180 / 30 = 6 s; its steam: 26
// a second living 80 / 120 s.
const char *const STACK_ORIGIN = "128 -256 0";
const char *const STEAM_ORIGIN = "-128 -256 16";
constexpr int STACK_RATE = 20;
constexpr int STACK_LIFETIME = 6;
constexpr int STARTUP_SECONDS = 5;

class StackAndSteamHostTest : public HostProcessTest
{
protected:
	// 15 s of the level, particles drawn or not.
	std::string Run(bool bDrawParticles) const
	{
		const testsupport::ProcessResult result =
			Host({"-game", VANTIRA_GAME_DIR, "+sv_cheats", "1", "+cl_particle_log", "1", "+r_drawparticles",
				  bDrawParticles ? "1" : "0", "+map", "emitter_demo", "-ticks", "1000"});
		EXPECT_EQ(result.m_nExitCode, 0) << result.m_Output;
		EXPECT_TRUE(testsupport::LinesWith(result.m_Output, "not found").empty()) << result.m_Output;
		return result.m_Output;
	}
};

TEST_F(StackAndSteamHostTest, DrawnTheStackKeepsRisingAndTheJetKeepsBlowing)
{
	const std::string out = Run(true);
	const LeftEffect_t stack = EffectLeftAt(out, STACK_ORIGIN);
	ASSERT_TRUE(stack.m_bFound) << out;
	EXPECT_EQ(stack.m_Materials.find(" particle/SmokeStack "), 0u) << stack.m_Materials;
	EXPECT_GT(stack.m_nMade, STACK_RATE * STARTUP_SECONDS + 1) << "it emits past its first 5 s";
	EXPECT_LE(stack.m_nHeld, STACK_RATE * STACK_LIFETIME + 1) << "and its puffs die";
	const LeftEffect_t steam = EffectLeftAt(out, STEAM_ORIGIN);
	ASSERT_TRUE(steam.m_bFound) << out;
	EXPECT_EQ(steam.m_Materials.find(" particle/particle_smokegrenade "), 0u) << steam.m_Materials;
	EXPECT_GT(steam.m_nMade, 0);
	EXPECT_LE(steam.m_nHeld, 26 * 80 / 120 + 1);
}

TEST_F(StackAndSteamHostTest, UnseenTheJetNeverEmitsAndTheStackFreezesAfterItsFirstFiveSeconds)
{
	const std::string out = Run(false);
	const LeftEffect_t steam = EffectLeftAt(out, STEAM_ORIGIN);
	ASSERT_TRUE(steam.m_bFound) << out;
	EXPECT_EQ(steam.m_nMade, 0);
	const LeftEffect_t stack = EffectLeftAt(out, STACK_ORIGIN);
	ASSERT_TRUE(stack.m_bFound) << out;
	EXPECT_GT(stack.m_nMade, 0) << "it emits while it starts";
	EXPECT_LE(stack.m_nMade, STACK_RATE * STARTUP_SECONDS + 1) << "and no longer";
	EXPECT_EQ(stack.m_nHeld, stack.m_nMade) << "15 s in, past their 6 s life, its puffs stand still";
}
} // namespace stackandsteamhosttest
