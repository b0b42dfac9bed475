// The world-wide rain of r_RainHack: made at level start while the variable
// is set, or on the next frame once it is set during the level; clearing the
// variable removes it and none comes back before the next level starts; the
// level's end removes it. While it is set every volume spans the world's height.
#include "precipitationfixture.h"

#include "cl_dll/clienteffects/precipitation/preciphack.h"
#include "cl_dll/clienteffects/precipitation/precipitationconvars.h"
#include "cl_dll/clientworld/clientworld.h"

#include <algorithm>

namespace preciphacktest
{
class PrecipHackTest : public precipitationtest::PrecipitationTest
{
protected:
	void TearDown() override
	{
		g_PrecipHack.LevelShutdownPreEntity();
		PrecipitationTest::TearDown();
	}
	static bool IsLive(const CClient_Precipitation *pVolume)
	{
		const std::vector<CClient_Precipitation *> &volumes = CClient_Precipitation::LiveVolumes();
		return std::find(volumes.begin(), volumes.end(), pVolume) != volumes.end();
	}

	CScopedConVar m_Hack{"r_RainHack", "0"};
};

TEST_F(PrecipHackTest, SetAtLevelStartOneClientOnlyRainVolumeLivesUntilTheLevelEnds)
{
	r_RainHack.SetValue(1);
	g_PrecipHack.LevelInitPostEntity();
	CClient_Precipitation *pVolume = g_PrecipHack.GetHackPrecipitation();
	ASSERT_NE(pVolume, nullptr);
	EXPECT_TRUE(IsLive(pVolume));
	EXPECT_EQ(pVolume->entindex(), -1) << "client-only";
	EXPECT_EQ(pVolume->m_nPrecipType, 0) << "rain";
	g_PrecipHack.Update(0.01f);
	EXPECT_EQ(g_PrecipHack.GetHackPrecipitation(), pVolume) << "one, kept";
	g_PrecipHack.LevelShutdownPreEntity();
	EXPECT_EQ(g_PrecipHack.GetHackPrecipitation(), nullptr);
	EXPECT_FALSE(IsLive(pVolume));
}

TEST_F(PrecipHackTest, ClearedDuringALevelItGoesAndComesBackOnlyAtTheNextLevelStart)
{
	g_PrecipHack.LevelInitPostEntity();
	EXPECT_EQ(g_PrecipHack.GetHackPrecipitation(), nullptr) << "not set at level start";
	r_RainHack.SetValue(1);
	g_PrecipHack.Update(0.01f);
	CClient_Precipitation *pVolume = g_PrecipHack.GetHackPrecipitation();
	ASSERT_NE(pVolume, nullptr) << "set during the level";

	r_RainHack.SetValue(0);
	g_PrecipHack.Update(0.01f);
	EXPECT_EQ(g_PrecipHack.GetHackPrecipitation(), nullptr);
	EXPECT_FALSE(IsLive(pVolume));
	r_RainHack.SetValue(1);
	for (int i = 0; i < 3; ++i)
		g_PrecipHack.Update(0.01f);
	EXPECT_EQ(g_PrecipHack.GetHackPrecipitation(), nullptr) << "off until the next level";

	g_PrecipHack.LevelShutdownPreEntity();
	g_PrecipHack.LevelInitPostEntity();
	EXPECT_NE(g_PrecipHack.GetHackPrecipitation(), nullptr);
}
TEST_F(PrecipHackTest, WhileSetEveryVolumeSpansTheWorldsHeight)
{
	const bool bHadWorld = GetClientWorldEntity() != nullptr;
	C_World &world = *CreateClientWorldEntity();
	const Vector savedMins = world.m_WorldMins;
	const Vector savedMaxs = world.m_WorldMaxs;
	world.m_WorldMins = Vector(-4000.0f, -4000.0f, -100.0f);
	world.m_WorldMaxs = Vector(4000.0f, 4000.0f, 750.0f);
	struct Case
	{
		const char *m_pszHack;
		float m_flLifetime;
	};
	// The volume's own box is 400 high; rain falls at 425.
	const Case cases[] = {{"1", 850.0f / 425.0f}, {"0", 400.0f / 425.0f}};
	CClient_Precipitation *pVolume = Volume(0);
	for (const Case &c : cases)
	{
		r_RainHack.SetValue(c.m_pszHack);
		Step(*pVolume, 0.01f);
		EXPECT_FLOAT_EQ(pVolume->GetLifetime(), c.m_flLifetime) << c.m_pszHack;
	}
	world.m_WorldMins = savedMins;
	world.m_WorldMaxs = savedMaxs;
	if (!bHadWorld)
		DeleteClientWorldEntity();
}
} // namespace preciphacktest
