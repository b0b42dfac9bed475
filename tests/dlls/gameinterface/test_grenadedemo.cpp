// End to end through the host: the grenades sample level. A concussion grenade
// lands and explodes; its blast kills the contact grenade above it, which
// explodes in mid-air in the same tick; a far contact grenade explodes when it
// lands. "te_log" and "sound_log" show the three explosions, each also heard
// on the client where its effect plays.
#include "gamecopytest.h"

#include "support/tempentityvalues.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double TICK = 0.015;
// "sv_gravity" 600 scaled to the concussion and contact grenades' 400.
constexpr double GRENADE_GRAVITY = 400.0;

// How far a grenade at rest falls in its first n ticks: the ballistic move
// takes the mean of each tick's start and end speed, g·dt²·n²/2 in all.
double FallIn(int ticks)
{
	return 0.5 * GRENADE_GRAVITY * TICK * TICK * ticks * ticks;
}
// The tick a grenade at rest that starts to fall at tick 1 reaches the floor from the height.
int LandingTick(double height)
{
	return static_cast<int>(std::ceil(std::sqrt(2.0 * height / (GRENADE_GRAVITY * TICK * TICK))));
}

struct Explosion
{
	int m_nTick = 0;
	std::vector<std::string> m_Lines;
	std::map<std::string, std::string> m_Values;
};

// The explosions of "te_log", in order, with their values by name.
std::vector<Explosion> Explosions(const std::vector<std::string> &lines)
{
	std::vector<Explosion> explosions;
	bool bInExplosion = false;
	for (const std::string &line : lines)
	{
		int tick = 0;
		char szTable[64];
		if (sscanf(line.c_str(), "  tick %d %63s", &tick, szTable) == 2)
		{
			bInExplosion = std::string(szTable) == "DT_TEExplosion";
			if (bInExplosion)
				explosions.push_back({tick, {}, {}});
			continue;
		}
		const size_t equals = line.find(" = ");
		if (bInExplosion && line.rfind("    ", 0) == 0 && equals != std::string::npos)
			explosions.back().m_Lines.push_back(line.substr(4));
	}
	for (Explosion &explosion : explosions)
		explosion.m_Values = testsupport::TempEntityValues(explosion.m_Lines);
	return explosions;
}
} // namespace

class GrenadeDemoTest : public GameCopyTest
{
};

TEST_F(GrenadeDemoTest, ThreeExplosionsInTheirOrderAndTicks)
{
	auto sections = Run("+exec grenade_demo.cfg +map grenade_demo -ticks 150 +echo ==TE +te_log +echo ==SOUNDS "
						"+sound_log");
	ASSERT_NE(m_Output.find("Ran 150 ticks"), std::string::npos) << m_Output;

	const std::vector<Explosion> explosions = Explosions(sections["TE"]);
	ASSERT_EQ(explosions.size(), 3u) << m_Output;

	// The concussion grenade lands from 16 units (tick 19) and explodes against
	// the floor: magnitude 80, pulled 0.6 out along the floor's upward normal
	// from where the trace stopped, 1/32 unit above the floor.
	const int concussionTick = LandingTick(16.0);
	EXPECT_EQ(concussionTick, 19);
	EXPECT_EQ(explosions[0].m_nTick, concussionTick);
	EXPECT_EQ(explosions[0].m_Values.at("m_nMagnitude"), "80");
	EXPECT_EQ(explosions[0].m_Values.at("m_vecNormal"), "(0 0 1)");
	EXPECT_EQ(explosions[0].m_Values.at("m_chMaterialType"), std::to_string('C'));
	EXPECT_EQ(explosions[0].m_Values.at("m_vecOrigin"), "(0 0 0.625)") << "0.63125 to a 32nd of a unit";
	EXPECT_EQ(explosions[0].m_Values.at("m_nRadius"), "100");

	// The contact grenade above dies in that blast and explodes in the same
	// tick, in the open: "sk_plr_dmg_grenade" 150, concrete, no normal (sent as up).
	EXPECT_EQ(explosions[1].m_nTick, concussionTick);
	EXPECT_EQ(explosions[1].m_Values.at("m_nMagnitude"), "150");
	EXPECT_EQ(explosions[1].m_Values.at("m_vecNormal"), "(0 0 1)");
	EXPECT_EQ(explosions[1].m_Values.at("m_chMaterialType"), std::to_string('C'));
	// It had fallen 18 ticks: the concussion grenade, made first, moves first in tick 19.
	float x = 0, y = 0, z = 0;
	ASSERT_EQ(sscanf(explosions[1].m_Values.at("m_vecOrigin").c_str(), "(%f %f %f)", &x, &y, &z), 3);
	EXPECT_NEAR(z, 76.0 - FallIn(concussionTick - 1), 1.0 / 32.0) << "to a 32nd of a unit";

	// The far grenade lands from 100 units (tick 48) against the floor.
	EXPECT_EQ(explosions[2].m_nTick, LandingTick(100.0));
	EXPECT_EQ(explosions[2].m_Values.at("m_nMagnitude"), "150");
	EXPECT_EQ(explosions[2].m_Values.at("m_vecNormal"), "(0 0 1)");
	EXPECT_EQ(explosions[2].m_Values.at("m_chMaterialType"), std::to_string('C'));
	EXPECT_EQ(explosions[2].m_Values.at("m_vecOrigin"), "(300 0 0.625)");

	int nExplodeSounds = 0;
	for (const std::string &line : sections["SOUNDS"])
		nExplodeSounds += line.find("(BaseGrenade.Explode)") != std::string::npos ? 1 : 0;
	EXPECT_EQ(nExplodeSounds, 3) << m_Output;

	// Each explosion's effect sounds on the client too, in its tick: a wave of
	// "BaseExplosionEffect.Sound" (scripts/game_sounds_weapons.txt).
	std::vector<int> clientBlastTicks;
	for (const std::string &line : sections["SOUNDS"])
	{
		int tick = 0;
		if (line.find("client emit \"weapons/explosion/blast") != std::string::npos &&
			sscanf(line.c_str(), "  tick %d", &tick) == 1)
			clientBlastTicks.push_back(tick);
	}
	EXPECT_EQ(clientBlastTicks, (std::vector<int>{explosions[0].m_nTick, explosions[1].m_nTick, explosions[2].m_nTick}))
		<< m_Output;
}
