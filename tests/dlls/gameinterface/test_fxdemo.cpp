// End to end through the host: the effects sample level. At one tick the
// explosion "boom" sends its fireball 24 units out from the floor with a
// scorch, hurts the player 150 units away and removes itself 20 ticks later;
// the spark "spark" sends its sparks with the sound "DoSpark"; the shake
// "quake" sends one "Shake" to the player at its centre.
#include "gamecopytest.h"

#include "support/tempentityvalues.h"
#include "support/outputlines.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using testsupport::SentTempEntity;

// The precache indices of the decal's materials: the decal script's materials
// are precached in the order they first appear (the translation block names
// decals, not materials).
std::vector<int> DecalIndicesOf(const std::string &scriptPath, const std::string &decal)
{
	std::ifstream script(scriptPath);
	std::vector<std::string> materials;
	std::vector<int> indices;
	std::string line;
	std::string block;
	while (std::getline(script, line))
	{
		char szFirst[128];
		char szSecond[32];
		if (block != "TranslationData" &&
			sscanf(line.c_str(), " \"%127[^\"]\" \"%31[^\"]\"", szFirst, szSecond) == 2)
		{
			const auto found = std::find(materials.begin(), materials.end(), szFirst);
			const int index = static_cast<int>(found - materials.begin());
			if (found == materials.end())
				materials.push_back(szFirst);
			// The engine's decal table keeps its entry 0 empty, so the first material is 1.
			if (block == decal)
				indices.push_back(index + 1);
		}
		else if (sscanf(line.c_str(), " \"%127[^\"]\"", szFirst) == 1)
			block = szFirst;
	}
	return indices;
}

const SentTempEntity *FindAt(const std::vector<SentTempEntity> &sent, const std::string &table, int tick)
{
	for (const SentTempEntity &entity : sent)
	{
		if (entity.m_Table == table && entity.m_nTick == tick)
			return &entity;
	}
	return nullptr;
}
} // namespace

class FxDemoTest : public GameCopyTest
{
};

TEST_F(FxDemoTest, TheExplosionTheSparkAndTheShakeAllAtTheInputsTick)
{
	Run("+map fx_demo +sv_cheats 1 +ent_fire boom Explode +ent_fire spark SparkOnce +ent_fire quake StartShake "
		"-ticks 40 +te_log +sound_log +usermsg_log +entities +player_state 1");
	ASSERT_NE(m_Output.find("Ran 40 ticks"), std::string::npos) << m_Output;
	const std::vector<SentTempEntity> sent = testsupport::SentTempEntities(m_Output);

	// T: the tick the inputs ran, the explosion's.
	int T = -1;
	for (const SentTempEntity &entity : sent)
	{
		if (entity.m_Table == "DT_TEExplosion")
		{
			T = entity.m_nTick;
			break;
		}
	}
	ASSERT_GE(T, 0) << m_Output;

	// The explosion stands 24 units out along the floor's normal from where the
	// trace down stopped, which is where the scorch goes.
	const SentTempEntity *pDecal = FindAt(sent, "DT_TEWorldDecal", T);
	ASSERT_NE(pDecal, nullptr) << m_Output;
	float x = 0, y = 0, floorZ = 0;
	ASSERT_EQ(sscanf(pDecal->m_Values.at("m_vecOrigin").c_str(), "(%f %f %f)", &x, &y, &floorZ), 3);
	EXPECT_NEAR(floorZ, 0.0f, 0.1f);
	const std::vector<int> scorches = DecalIndicesOf(m_GameDir.Path().string() + "/scripts/decals_subrect.txt", "Scorch");
	ASSERT_EQ(scorches.size(), 2u);
	EXPECT_TRUE(pDecal->m_Values.at("m_nIndex") == std::to_string(scorches[0]) ||
				pDecal->m_Values.at("m_nIndex") == std::to_string(scorches[1]))
		<< pDecal->m_Values.at("m_nIndex");

	const SentTempEntity *pExplosion = FindAt(sent, "DT_TEExplosion", T);
	ASSERT_NE(pExplosion, nullptr);
	float z = 0;
	ASSERT_EQ(sscanf(pExplosion->m_Values.at("m_vecOrigin").c_str(), "(%f %f %f)", &x, &y, &z), 3);
	EXPECT_EQ(x, 0.0f);
	EXPECT_EQ(y, 0.0f);
	EXPECT_NEAR(z, floorZ + 24.0f, 1.0f / 32.0f) << "the boom's origin + 8 units up";
	EXPECT_NEAR(std::stof(pExplosion->m_Values.at("m_fScale")), 3.0f, 51.2f / 511.0f) << "9 bits over 0 .. 51.2";
	EXPECT_EQ(pExplosion->m_Values.at("m_nFrameRate"), "15");
	EXPECT_EQ(pExplosion->m_Values.at("m_nRadius"), "250");
	EXPECT_EQ(pExplosion->m_Values.at("m_nMagnitude"), "100");
	EXPECT_EQ(pExplosion->m_Values.at("m_nFlags"), "1");
	EXPECT_EQ(pExplosion->m_Values.at("m_chMaterialType"), "67");

	const SentTempEntity *pSparks = FindAt(sent, "DT_TESparks", T);
	ASSERT_NE(pSparks, nullptr) << m_Output;
	EXPECT_EQ(pSparks->m_Values.at("m_vecOrigin"), "(0 96 32)");
	const std::vector<std::string> crackles = testsupport::LinesWith(m_Output, "(DoSpark)");
	ASSERT_EQ(crackles.size(), 1u) << m_Output;
	EXPECT_EQ(crackles[0].rfind("  tick " + std::to_string(T) + " emit", 0), 0u) << crackles[0];

	const std::vector<std::string> shakes = testsupport::LinesWith(m_Output, " user Shake ");
	ASSERT_EQ(shakes.size(), 1u) << m_Output;
	EXPECT_EQ(shakes[0], "tick " + std::to_string(T) +
							 " user Shake to 1: command=0 amplitude=4 frequency=40 duration=2");

	int health = 0;
	const std::vector<std::string> state = testsupport::LinesWith(m_Output, "player_state 1:");
	ASSERT_EQ(state.size(), 1u) << m_Output;
	ASSERT_NE(state[0].find("health "), std::string::npos);
	ASSERT_EQ(sscanf(state[0].c_str() + state[0].find("health "), "health %d", &health), 1);
	EXPECT_LT(health, 100);
	EXPECT_GT(health, 0);

	EXPECT_TRUE(testsupport::LinesWith(m_Output, " boom ").empty()) << "removed at T + 20\n" << m_Output;
	EXPECT_FALSE(testsupport::LinesWith(m_Output, " spark ").empty()) << m_Output;
}
