// The blood of hits: a spray makes what its flags ask (drops, gore, puffs)
// and nothing for none; a bullet's splash makes a core, four gore and eight
// drops, dark red at full light with more than one client; both are off with
// "cl_show_bloodspray" 0; blood codes give their colours, others magenta; a
// vertical spray still spreads sideways; the spray's particles slow, sink
// and spin down.
#include "sparksfixture.h"

#include "cl_dll/clienteffects/fx/bloodsprayemitter.h"
#include "cl_dll/clienteffects/fx/fxbloodspray.h"
#include "cl_dll/clienteffects/particles/trailparticles.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "game_shared/bloodcolorlookup.h"
#include "game_shared/effectdata.h"

#include <cmath>

namespace bloodspraytest
{
using namespace sparkstest;

class FxBloodSprayTest : public SparksTest
{
protected:
	void TearDown() override
	{
		cl_show_bloodspray.SetValue("1");
		m_EngineClient.m_nMaxClients = 1;
		m_Globals.m_nMaxClients = 1;
		SparksTest::TearDown();
	}
	static CEffectData Blood(int nColour, int nFlags)
	{
		CEffectData data;
		data.m_vOrigin = Vector(10, 20, 30);
		data.m_vNormal = Vector(1, 0, 0);
		data.m_flScale = 8.0f;
		data.m_nColor = static_cast<unsigned char>(nColour);
		data.m_fFlags = nFlags;
		return data;
	}
};

TEST_F(FxBloodSprayTest, ASprayMakesWhatItsFlagsAskAndNothingForNone)
{
	struct Case
	{
		int m_nFlags;
		int m_nDrops;
		int m_nGore;
		bool m_bGoreEmitter;
	};
	const Case cases[] = {
		{0, 0, 0, false}, {1, 38, 0, false}, {2, 0, 6, true}, {4, 0, 6, true}, {6, 0, 12, true}, {7, 38, 12, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nFlags);
		g_ParticleMgr.Term();
		UsePool(2048);
		DispatchEffectByName("bloodspray", Blood(247, c.m_nFlags));
		EXPECT_EQ(ParticleCountNamed("blooddrops"), c.m_nDrops);
		EXPECT_EQ(ParticleCountNamed("bloodgore"), c.m_nGore);
		EXPECT_EQ(!EffectsNamed("bloodgore").empty(), c.m_bGoreEmitter);
		EXPECT_EQ(EffectsNamed("blooddrops").empty(), c.m_nDrops == 0);
	}
}

TEST_F(FxBloodSprayTest, BloodIsTheColourOfItsCodeUnderTheLightAndMagentaForOthers)
{
	struct Case
	{
		int m_nKey;
		unsigned char m_ucColour[3];
	};
	// The stage's light is white; middle draws shade by 1.
	const Case cases[] = {
		{247, {64, 0, 0}}, {195, {195, 195, 0}}, {20, {20, 20, 20}}, {100, {255, 0, 255}}, {0, {255, 0, 255}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nKey);
		g_ParticleMgr.Term();
		UsePool(2048);
		DispatchEffectByName("bloodspray", Blood(c.m_nKey, BLOOD_SPRAY_DROPS | BLOOD_SPRAY_GORE));
		const std::vector<TrailParticle *> drops = ParticlesNamed<TrailParticle>("blooddrops");
		const std::vector<SimpleParticle *> gore = ParticlesNamed<SimpleParticle>("bloodgore");
		ASSERT_FALSE(drops.empty());
		ASSERT_FALSE(gore.empty());
		for (int i = 0; i < 3; ++i)
		{
			EXPECT_NEAR(drops[0]->m_ucColour[i], c.m_ucColour[i], 1) << i;
			EXPECT_NEAR(gore[0]->m_ucColor[i], c.m_ucColour[i], 1) << i;
		}
		EXPECT_EQ(drops[0]->m_ucColour[3], 255);
	}
}

TEST_F(FxBloodSprayTest, ABulletsSplashIsACoreFourGoreAndEightDrops)
{
	DispatchEffectByName("BloodImpact", Blood(195, 0));
	EXPECT_EQ(ParticleCountNamed("bloodgore"), 5);
	EXPECT_EQ(ParticleCountNamed("blooddrops"), 8);
	const std::vector<SimpleParticle *> gore = ParticlesNamed<SimpleParticle>("bloodgore");
	ASSERT_FALSE(gore.empty());
	for (const SimpleParticle *pParticle : gore)
		EXPECT_EQ(pParticle->m_vecPos, Vector(12, 20, 30)) << "two units out along the normal";
}

TEST_F(FxBloodSprayTest, WithMoreThanOneClientEveryImpactBleedsDarkRedAtFullLight)
{
	m_EngineClient.m_nMaxClients = 2;
	m_Globals.m_nMaxClients = 2;
	DispatchEffectByName("BloodImpact", Blood(195, 0));
	const std::vector<TrailParticle *> drops = ParticlesNamed<TrailParticle>("blooddrops");
	ASSERT_EQ(drops.size(), 8u);
	EXPECT_EQ(drops[0]->m_ucColour[0], 96);
	EXPECT_EQ(drops[0]->m_ucColour[1], 0);
	EXPECT_EQ(drops[0]->m_ucColour[2], 10);
}

TEST_F(FxBloodSprayTest, TurnedOffNoBloodIsDrawn)
{
	cl_show_bloodspray.SetValue("0");
	DispatchEffectByName("bloodspray", Blood(247, 7));
	DispatchEffectByName("BloodImpact", Blood(247, 0));
	EXPECT_TRUE(EffectsNamed("blooddrops").empty());
	EXPECT_TRUE(EffectsNamed("bloodgore").empty());
}

TEST_F(FxBloodSprayTest, AVerticalSpraySpreadsAlongTheWorldsXAndY)
{
	// The lowest draws put every offset at -0.5 x scale on both axes.
	UseFraction(0.0f);
	SpawnBloodSpray(Vector(0, 0, 0), Vector(0, 0, 1), 8.0f, Vector(64, 0, 0), BLOOD_SPRAY_DROPS);
	const std::vector<TrailParticle *> drops = ParticlesNamed<TrailParticle>("blooddrops");
	ASSERT_FALSE(drops.empty());
	EXPECT_EQ(drops[0]->m_vecPos, Vector(-4, -4, 0));

	// A sideways normal spreads across it: right = n x up, up = right x n.
	g_ParticleMgr.Term();
	UsePool(2048);
	SpawnBloodSpray(Vector(0, 0, 0), Vector(1, 0, 0), 8.0f, Vector(64, 0, 0), BLOOD_SPRAY_DROPS);
	const std::vector<TrailParticle *> sideways = ParticlesNamed<TrailParticle>("blooddrops");
	ASSERT_FALSE(sideways.empty());
	EXPECT_EQ(sideways[0]->m_vecPos, Vector(0, 4, -4));
}

TEST_F(FxBloodSprayTest, GoreSlowsSinksAndSpinsDownUnlessFlaggedToKeepItsSpeed)
{
	ParticleEffectPtr pEffect = CBloodSprayEmitter::Create("gore");
	auto &gore = *static_cast<CBloodSprayEmitter *>(pEffect.Get());
	SimpleParticle particle{};
	particle.m_vecVelocity = Vector(100, 0, 0);
	gore.UpdateVelocity(&particle, 0.4f);
	EXPECT_NEAR(particle.m_vecVelocity.x, 10.0f, 1e-3f);
	EXPECT_NEAR(particle.m_vecVelocity.z, -10.0f, 1e-4f);

	particle.m_vecVelocity = Vector(100, 0, 0);
	particle.m_ucFlags = BLOOD_PARTICLE_FLAG_NO_DRAG;
	gore.UpdateVelocity(&particle, 0.4f);
	EXPECT_EQ(particle.m_vecVelocity, Vector(100, 0, 0));

	// No least spin: a slow spin runs down to nothing.
	particle.m_flRollRate = 0.2f;
	EXPECT_NEAR(gore.UpdateRoll(&particle, 0.1f), 0.02f, 1e-6f);
	EXPECT_NEAR(particle.m_flRollRate, 0.12f, 1e-6f);
}

TEST(BloodColorLookupTest, EachBloodCodeHasItsColourAndOthersAreMagenta)
{
	EXPECT_EQ(LookupBloodColor(247), Vector(64, 0, 0));
	EXPECT_EQ(LookupBloodColor(195), Vector(195, 195, 0));
	EXPECT_EQ(LookupBloodColor(20), Vector(20, 20, 20));
	for (int nKey : {-1, 0, 100, 246, 255})
		EXPECT_EQ(LookupBloodColor(nKey), Vector(255, 0, 255)) << nKey;
}
} // namespace bloodspraytest
