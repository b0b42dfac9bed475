// "RPGShotDown": the crack of a rocket shot down, for the local player, and a
// flash where it was that the glow list draws and ends after 0.1 s.
#include "../tempents/tempentsfixture.h"

#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/view/explosionoverlay.h"
#include "cl_dll/view/glowoverlaysystem.h"
#include "game_shared/effectdata.h"

namespace rpgshotdowntest
{
class RPGShotDownTest : public tempentstest::TempEntsTest
{
protected:
	void TearDown() override
	{
		g_GlowOverlaySystem.LevelShutdownPostEntity();
		TempEntsTest::TearDown();
	}
};

TEST_F(RPGShotDownTest, TheCrackPlaysAndASmallWarmFlashIsListedAtThePoint)
{
	MakeLocalPlayer();
	g_GlowOverlaySystem.LevelShutdownPostEntity();
	CEffectData data;
	data.m_vOrigin = Vector(10.0f, 20.0f, 30.0f);
	DispatchEffectByName("RPGShotDown", data);
	ASSERT_EQ(m_EngineSound.m_Sounds.size(), 1u);
	EXPECT_EQ(m_EngineSound.m_Sounds[0].m_Sample, "Missile.ShotDown.wav");
	ASSERT_EQ(g_GlowOverlaySystem.Count(), 1);
	auto *pFlash = dynamic_cast<CExplosionOverlay *>(g_GlowOverlaySystem.Get(g_GlowOverlaySystem.Head()));
	ASSERT_NE(pFlash, nullptr);
	EXPECT_TRUE(pFlash->IsActive());
	EXPECT_EQ(pFlash->m_vecPos, data.m_vOrigin);
	EXPECT_EQ(pFlash->m_nSpriteCount, 1);
	EXPECT_EQ(pFlash->m_vecBaseColours[0], Vector(1.0f, 0.9f, 0.7f));
	EXPECT_FLOAT_EQ(pFlash->m_Sprites[0].m_flHorzSize, 0.01f);
	EXPECT_FLOAT_EQ(pFlash->m_Sprites[0].m_flVertSize, 0.005f);
	EXPECT_FLOAT_EQ(pFlash->m_flElapsed, 0.0f);
}
} // namespace rpgshotdowntest
