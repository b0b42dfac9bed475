// End to end through the host: a gradual terrain morph of strength 100 over
// 2 s, started by "ent_fire", hands the engine whole-unit steps at least
// 0.05 s apart that add up to exactly 100, growing its radius from 50 to 150;
// an instant "tectonic" hands it the whole strength once with its radius
// clamped to 1. The host records each deformation for "standin_log", and
// both morphs are gone once done.
#include "gamecopytest.h"

#include "ostrum1/mathlib/vector.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Facing down with nothing above: the strength is the whole 4096 units times
// the fraction (100 for the slow morph, 2048 for the quick one).
constexpr const char *TERRAIN_MAP = R"({
"classname" "worldspawn"
	{
		box ( -512 -512 -16 ) ( 512 512 0 )
		surface "stone/floor"
	}
}
{
"classname" "info_player_start"
"origin" "-200 0 0"
}
{
"classname" "env_terrainmorph"
"targetname" "slow"
"origin" "0 0 64"
"angles" "90 0 0"
"duration" "2"
"startradius" "50"
"goalradius" "150"
"fraction" "0.0244140625"
}
{
"classname" "tectonic"
"targetname" "quick"
"origin" "100 0 64"
"angles" "90 0 0"
"spawnflags" "1"
"startradius" "0"
"fraction" "0.5"
}
)";

struct TerrainLine_t
{
	int m_nTick;
	Vector m_vecCenter;
	float m_flRadius;
	float m_flStrength;
};

// The terrain deformations of a "standin_log" print.
std::vector<TerrainLine_t> TerrainLines(const std::string &output)
{
	std::vector<TerrainLine_t> lines;
	std::istringstream stream(output);
	std::string line;
	while (std::getline(stream, line))
	{
		TerrainLine_t entry{};
		Vector normal;
		int type = 0;
		int flags = 0;
		if (sscanf(line.c_str(),
				   "tick %d: terrain type %d centre (%f %f %f) normal (%f %f %f) flags %d radius %f strength %f",
				   &entry.m_nTick, &type, &entry.m_vecCenter.x, &entry.m_vecCenter.y, &entry.m_vecCenter.z, &normal.x,
				   &normal.y, &normal.z, &flags, &entry.m_flRadius, &entry.m_flStrength) == 11 &&
			type == 1 && flags == 1)
			lines.push_back(entry);
	}
	return lines;
}

class TerrainMorphHostTest : public GameCopyTest
{
};
} // namespace

TEST_F(TerrainMorphHostTest, MorphStepsAddUpToTheirStrengthAndTheMorphsRemoveThemselves)
{
	std::ofstream(m_GameDir.Path() / "maps" / "terrain_test.map") << TERRAIN_MAP;
	Run("+map terrain_test +sv_cheats 1 +ent_fire slow BeginMorph +ent_fire quick BeginMorph -ticks 200 "
		"+standin_log +entities");
	ASSERT_NE(m_Output.find("Ran 200 ticks"), std::string::npos) << m_Output;

	float slowSum = 0.0f;
	std::vector<TerrainLine_t> slow;
	std::vector<TerrainLine_t> quick;
	for (const TerrainLine_t &line : TerrainLines(m_Output))
		(line.m_vecCenter.x == 0.0f ? slow : quick).push_back(line);
	ASSERT_EQ(quick.size(), 1u) << m_Output;
	EXPECT_EQ(quick[0].m_flStrength, 2048.0f);
	EXPECT_EQ(quick[0].m_flRadius, 1.0f);
	EXPECT_EQ(quick[0].m_vecCenter, Vector(100, 0, 64));

	ASSERT_GE(slow.size(), 2u) << m_Output;
	for (size_t i = 0; i < slow.size(); ++i)
	{
		EXPECT_EQ(slow[i].m_flStrength, static_cast<float>(static_cast<int>(slow[i].m_flStrength))) << "whole units";
		if (i > 0)
		{
			EXPECT_GE(slow[i].m_nTick - slow[i - 1].m_nTick, 3) << "no more than a step in 0.05 s";
		}
		slowSum += slow[i].m_flStrength;
	}
	EXPECT_EQ(slowSum, 100.0f);
	EXPECT_LE(slow.back().m_nTick - quick[0].m_nTick, 138) << "done within 2 s and a step";
	EXPECT_EQ(slow.back().m_flRadius, 150.0f);
	EXPECT_EQ(m_Output.find(" slow "), std::string::npos) << "the morphs are gone from the listing";
	EXPECT_EQ(m_Output.find(" quick "), std::string::npos);
}
