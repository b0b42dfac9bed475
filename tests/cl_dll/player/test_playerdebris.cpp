// The local player's underwater debris: grit 32 times a second ahead of its
// eyes while they are under water, never above the surface found at the dive,
// from one emitter the player holds until it goes.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "engine/services/materialsystem.h"

#include <cmath>
#include <string>

namespace
{
using namespace clientsimtest;

class PlayerDebrisTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		ASSERT_TRUE(g_ParticleMgr.Init(64, &MaterialSystem()));
		MakeWorld();
		m_pPlayer = MakeLocalPlayer();
		m_pPlayer->SetLocalOrigin(Vector(0, 0, 10));
		m_pPlayer->SetWaterLevel(3);
	}
	void TearDown() override
	{
		ClientSimTest::TearDown();
		g_ParticleMgr.Init(0, &MaterialSystem());
	}

	int FrameParticles(float flFrameTime)
	{
		m_Globals.m_flFrameTime = flFrameTime;
		m_pPlayer->UpdateFrameEffects();
		return m_pPlayer->GetDebrisEmitter() ? m_pPlayer->GetDebrisEmitter()->ParticleCount() : 0;
	}

	C_BasePlayer *m_pPlayer = nullptr;
};

TEST_F(PlayerDebrisTest, UnderWaterGritComesAtOnceThen32TimesASecondAheadAndBelowTheSurface)
{
	EXPECT_EQ(FrameParticles(0.015f), 1) << "the first speck comes at once";
	EXPECT_EQ(FrameParticles(0.015f), 1);
	EXPECT_EQ(FrameParticles(0.1f), 5);
	CSimpleEmitter *pEmitter = m_pPlayer->GetDebrisEmitter();
	EXPECT_STREQ(pEmitter->GetEffectName(), "splish");
	EXPECT_EQ(pEmitter->GetSortOrigin(), Vector(0, 0, 10));
	for (const SimpleParticle &speck : pEmitter->Particles())
	{
		// Ahead is +x for the default view; the water reaches z = 40.
		EXPECT_GE(speck.m_Pos.x, 0.0f);
		EXPECT_LE(speck.m_Pos.x, 256.0f);
		EXPECT_LE(std::abs(speck.m_Pos.y), 128.0f);
		EXPECT_LE(speck.m_Pos.z, CFakeEngineTrace::WATER_TOP + 1.0f);
		const std::string material = speck.m_pMaterial->m_Name;
		EXPECT_TRUE(material == "effects/fleck_cement1" || material == "effects/fleck_cement2") << material;
		EXPECT_GE(speck.m_flDieTime, 2.0f);
		EXPECT_LE(speck.m_flDieTime, 4.0f);
		EXPECT_EQ(speck.m_uchColor[0], speck.m_uchColor[1]);
		EXPECT_EQ(speck.m_uchColor[1], speck.m_uchColor[2]);
		EXPECT_GE(speck.m_uchColor[0], 32);
		EXPECT_LE(speck.m_uchColor[0], 128);
		EXPECT_EQ(speck.m_uchStartAlpha, 255);
		EXPECT_EQ(speck.m_uchEndAlpha, 0);
		EXPECT_LE(std::abs(speck.m_flRollDelta), 0.5f);
	}
}

TEST_F(PlayerDebrisTest, ASpeckAboveTheSurfaceFoundAtTheDiveGoesEightUnitsBelowIt)
{
	// Looking straight up 5 units under the surface, nearly every speck would be above it.
	m_pPlayer->SetLocalOrigin(Vector(0, 0, 35));
	m_pPlayer->StoreViewAngles(QAngle(-90, 0, 0));
	ASSERT_EQ(FrameParticles(0.15f), 5);
	int lowered = 0;
	for (const SimpleParticle &speck : m_pPlayer->GetDebrisEmitter()->Particles())
	{
		EXPECT_LT(speck.m_Pos.z, CFakeEngineTrace::WATER_TOP);
		if (std::abs(speck.m_Pos.z - (CFakeEngineTrace::WATER_TOP - 8.0f)) <= 1.0f)
			++lowered;
	}
	EXPECT_GE(lowered, 4);
}

TEST_F(PlayerDebrisTest, OutOfTheWaterNothingComesAndTheNextDiveStartsAfresh)
{
	EXPECT_EQ(FrameParticles(0.015f), 1);
	m_pPlayer->SetWaterLevel(2);
	EXPECT_EQ(FrameParticles(1.0f), 1) << "eyes out of the water";
	m_pPlayer->SetWaterLevel(3);
	EXPECT_EQ(FrameParticles(0.001f), 2) << "a new dive's first speck comes at once";
}

TEST_F(PlayerDebrisTest, OnlyTheLocalPlayerSeesDebrisAndItsEmitterGoesWithIt)
{
	C_BasePlayer *pOther = Networked<C_BasePlayer>(m_EngineClient.m_nLocalPlayer + 1);
	pOther->SetWaterLevel(3);
	pOther->UpdateFrameEffects();
	EXPECT_EQ(pOther->GetDebrisEmitter(), nullptr);

	EXPECT_EQ(FrameParticles(0.015f), 1);
	EXPECT_EQ(g_ParticleMgr.Effects().size(), 1u);
	m_pPlayer->Release();
	EXPECT_TRUE(g_ParticleMgr.Effects().empty());
	EXPECT_EQ(g_ParticleMgr.ParticleCount(), 0u);
}
} // namespace
