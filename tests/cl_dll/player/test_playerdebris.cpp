// The local player's underwater debris: grit 32 times a second ahead of its
// eyes while they are under water, never above the surface found at the dive,
// from one emitter the player holds, which goes once its last speck has died.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "engine/services/materialsystem.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace clientsimtest;

// Drives the local player's frame effects by hand and inspects the particles its emitter holds.
// The fixture starts the particle manager, makes a world whose water ends at z = 40 and puts the
// player at z = 10 with water level 3. FrameParticles runs one frame of a chosen length and
// returns the running total, and Specks then lists the particles themselves. Neither helper
// updates the particle manager, so totals add up over calls until a test updates it itself.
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
		return m_pPlayer->GetDebrisEmitter() ? m_pPlayer->GetDebrisEmitter()->GetBinding().GetParticleCount() : 0;
	}

	// Needs an emitter, so a frame under water must have run first. The downcast holds because a
	// CSimpleEmitter's particles are SimpleParticles.
	std::vector<const SimpleParticle *> Specks() const
	{
		Particle *particles[64];
		const int count = m_pPlayer->GetDebrisEmitter()->GetBinding().GetParticleList(64, particles);
		std::vector<const SimpleParticle *> specks;
		for (int i = 0; i < count; ++i)
			specks.push_back(static_cast<const SimpleParticle *>(particles[i]));
		return specks;
	}

	C_BasePlayer *m_pPlayer = nullptr;
};

TEST_F(PlayerDebrisTest, UnderWaterGritComesAtOnceThen32TimesASecondAheadAndBelowTheSurface)
{
	EXPECT_EQ(FrameParticles(0.015f), 1) << "the first speck comes at once";
	EXPECT_EQ(FrameParticles(0.015f), 1);
	// At 32 a second a speck is due every 0.03125 s. The first two frames reach 0.03 s, just too
	// early for a second one; this frame reaches 0.13 s, which adds four to the first.
	EXPECT_EQ(FrameParticles(0.1f), 5);
	CSimpleEmitter *pEmitter = m_pPlayer->GetDebrisEmitter();
	EXPECT_STREQ(pEmitter->GetDebugName(), "splish");
	const PMaterialHandle cement1 = pEmitter->FindOrAddMaterial("effects/fleck_cement1");
	const PMaterialHandle cement2 = pEmitter->FindOrAddMaterial("effects/fleck_cement2");
	Vector mins;
	Vector maxs;
	pEmitter->GetBinding().GetBounds(mins, maxs);
	EXPECT_TRUE(mins.x <= 0 && mins.y <= 0 && mins.z <= 10 && maxs.x >= 0 && maxs.y >= 0 && maxs.z >= 10)
		<< "the player's origin sorts the emitter, within its box";
	for (const SimpleParticle *pSpeck : Specks())
	{
		const SimpleParticle &speck = *pSpeck;
		// Ahead is +x for the default view; the water reaches z = 40.
		EXPECT_GE(speck.m_vecPos.x, 0.0f);
		EXPECT_LE(speck.m_vecPos.x, 256.0f);
		EXPECT_LE(std::abs(speck.m_vecPos.y), 128.0f);
		EXPECT_LE(speck.m_vecPos.z, CFakeEngineTrace::WATER_TOP + 1.0f);
		EXPECT_TRUE(speck.m_pMaterial == cement1 || speck.m_pMaterial == cement2);
		EXPECT_GE(speck.m_flDieTime, 2.0f);
		EXPECT_LE(speck.m_flDieTime, 4.0f);
		// Equal red, green and blue make the speck a grey, here between 32 and 128.
		EXPECT_EQ(speck.m_ucColor[0], speck.m_ucColor[1]);
		EXPECT_EQ(speck.m_ucColor[1], speck.m_ucColor[2]);
		EXPECT_GE(speck.m_ucColor[0], 32);
		EXPECT_LE(speck.m_ucColor[0], 128);
		EXPECT_EQ(speck.m_ucStartAlpha, 255);
		EXPECT_EQ(speck.m_ucEndAlpha, 0);
		EXPECT_LE(std::abs(speck.m_flRollRate), 0.5f);
	}
}

TEST_F(PlayerDebrisTest, ASpeckAboveTheSurfaceFoundAtTheDiveGoesEightUnitsBelowIt)
{
	// Looking straight up 5 units under the surface, nearly every speck would be above it.
	m_pPlayer->SetLocalOrigin(Vector(0, 0, 35));
	m_pPlayer->StoreViewAngles(QAngle(-90, 0, 0));
	ASSERT_EQ(FrameParticles(0.15f), 5);
	int lowered = 0;
	for (const SimpleParticle *pSpeck : Specks())
	{
		const SimpleParticle &speck = *pSpeck;
		EXPECT_LT(speck.m_vecPos.z, CFakeEngineTrace::WATER_TOP);
		// A lowered speck belongs at 40 - 8 = 32, and anything from 31 to 33 counts.
		if (std::abs(speck.m_vecPos.z - (CFakeEngineTrace::WATER_TOP - 8.0f)) <= 1.0f)
			++lowered;
	}
	// One of the five may miss that height, since a speck that starts within the few units below
	// the surface has no need to be lowered.
	EXPECT_GE(lowered, 4);
}

TEST_F(PlayerDebrisTest, OutOfTheWaterNothingComesAndTheNextDiveStartsAfresh)
{
	EXPECT_EQ(FrameParticles(0.015f), 1);
	m_pPlayer->SetWaterLevel(2);
	// A second under water would have brought about 32 more; the one counted here is left from
	// before.
	EXPECT_EQ(FrameParticles(1.0f), 1) << "eyes out of the water";
	m_pPlayer->SetWaterLevel(3);
	// Going on with the old timing, 0.015 + 0.001 s would fall short of the 0.03125 s interval, so
	// a second speck shows that the timer began anew.
	EXPECT_EQ(FrameParticles(0.001f), 2) << "a new dive's first speck comes at once";
}

TEST_F(PlayerDebrisTest, OnlyTheLocalPlayerSeesDebrisAndItsEmitterGoesWithIt)
{
	C_BasePlayer *pOther = Networked<C_BasePlayer>(m_EngineClient.m_nLocalPlayer + 1);
	pOther->SetWaterLevel(3);
	pOther->UpdateFrameEffects();
	EXPECT_EQ(pOther->GetDebrisEmitter(), nullptr);

	EXPECT_EQ(FrameParticles(0.015f), 1);
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), 1);
	m_pPlayer->Release();
	// Let go, the emitter lives on until its speck has died.
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), 1);
	// Fifty updates of 0.1 s make 5 s, longer than the 4 s a speck lives at most.
	for (int frame = 0; frame < 50; ++frame)
		g_ParticleMgr.Update(0.1f);
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), 0);
	EXPECT_EQ(g_ParticleMgr.GetPoolCount(), 0);
}
} // namespace
