// The particle manager's first form: a budget of particles shared by the
// effects, simple particles that drift and go at the end of their lives, and
// effects that live as long as they are held.
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"
#include "engine/services/materialsystem.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Runs one simple emitter against a manager whose budget is only three particles, so that
// exhaustion is easy to reach. Add makes a particle with a given life and velocity and returns
// null when the manager refuses it. Updates then move, roll and expire the particles, and the
// counts of emitter and manager are compared. The fixture holds one reference to the emitter; a
// test that gives it up must clear m_pEmitter, or TearDown would release it twice.
class ParticleTest : public ::testing::Test
{
protected:
	void SetUp() override { ASSERT_TRUE(g_ParticleMgr.Init(3, &MaterialSystem())); }
	void TearDown() override
	{
		if (m_pEmitter)
			m_pEmitter->Release();
		g_ParticleMgr.Init(0, &MaterialSystem());
	}

	SimpleParticle *Add(float flDieTime, const Vector &velocity = Vector(0, 0, 0))
	{
		auto *pParticle = static_cast<SimpleParticle *>(
			m_pEmitter->AddParticle(sizeof(SimpleParticle), g_ParticleMgr.FindMaterial("effects/speck"), Vector(1, 2, 3)));
		if (pParticle)
		{
			pParticle->m_flDieTime = flDieTime;
			pParticle->m_vecVelocity = velocity;
			pParticle->m_flRollDelta = 10.0f;
		}
		return pParticle;
	}

	// A member initializer runs while the fixture is constructed, before SetUp; the emitter
	// therefore exists before Init sets the budget and has to survive that call.
	CSimpleEmitter *m_pEmitter = CreateSimpleEmitter("specks");
};

TEST_F(ParticleTest, ParticlesDriftAndGoAtTheEndOfTheirLivesGivingBackTheirPlaceInTheBudget)
{
	EXPECT_STREQ(m_pEmitter->GetEffectName(), "specks");
	SimpleParticle *pMoving = Add(1.0f, Vector(10, 0, -4));
	ASSERT_NE(pMoving, nullptr);
	EXPECT_EQ(pMoving->m_Pos, Vector(1, 2, 3));
	EXPECT_STREQ(pMoving->m_pMaterial->m_Name.c_str(), "effects/speck");
	ASSERT_NE(Add(0.25f), nullptr);
	ASSERT_NE(Add(2.0f), nullptr);
	EXPECT_EQ(Add(5.0f), nullptr) << "the budget of three is spent";
	EXPECT_EQ(m_pEmitter->AddParticle(sizeof(Particle), nullptr, Vector(0, 0, 0)), nullptr)
		<< "a simple emitter makes only simple particles";
	EXPECT_EQ(g_ParticleMgr.ParticleCount(), 3u);

	// Half a second moves the first particle from (1, 2, 3) by (5, 0, -2) to (6, 2, 1) and rolls
	// it by 10 * 0.5 = 5. The one with a life of 0.25 expires.
	g_ParticleMgr.Update(0.5f);
	ASSERT_EQ(m_pEmitter->ParticleCount(), 2) << "the quarter-second particle is gone";
	const SimpleParticle &moved = m_pEmitter->Particles().front();
	EXPECT_EQ(moved.m_Pos, Vector(6, 2, 1));
	EXPECT_FLOAT_EQ(moved.m_flLifetime, 0.5f);
	EXPECT_FLOAT_EQ(moved.m_flRoll, 5.0f);
	EXPECT_NE(Add(5.0f), nullptr) << "its place is free again";

	// The first particle's lifetime now equals its die time of 1.0, and equality is enough to
	// remove it. Those with 2 and 5 seconds remain.
	g_ParticleMgr.Update(0.5f);
	EXPECT_EQ(m_pEmitter->ParticleCount(), 2) << "a particle goes when its lifetime reaches its die time";
	// Empties the emitter but does not use up the fixture's reference, so the pointer can still be
	// read here and released in TearDown.
	g_ParticleMgr.RemoveAllEffects();
	EXPECT_EQ(m_pEmitter->ParticleCount(), 0);
	EXPECT_EQ(g_ParticleMgr.ParticleCount(), 0u);
}

TEST_F(ParticleTest, AnEffectLivesWhileHeldAndItsParticlesGoWithIt)
{
	// Compares addresses only and never follows the pointer, so it can also be asked about an
	// effect that has already ended.
	const auto held = [](const CParticleEffect *pEffect) {
		const auto &effects = g_ParticleMgr.Effects();
		return std::find(effects.begin(), effects.end(), pEffect) != effects.end();
	};
	ASSERT_NE(Add(1.0f), nullptr);
	m_pEmitter->AddRef();
	m_pEmitter->Release();
	EXPECT_TRUE(held(m_pEmitter));
	m_pEmitter->Release();
	EXPECT_FALSE(held(m_pEmitter)) << "the last reference ended it";
	m_pEmitter = nullptr;
	// No update has run, so the particle's life was not spent; its place came back because its
	// emitter ended.
	EXPECT_EQ(g_ParticleMgr.ParticleCount(), 0u);
}

TEST_F(ParticleTest, AMaterialIsFoundUnderOneHandlePerName)
{
	PMaterialHandle first = g_ParticleMgr.FindMaterial("effects/fleck_cement1");
	ASSERT_NE(first, nullptr);
	EXPECT_NE(g_ParticleMgr.FindMaterial("effects/fleck_cement2"), first);
	EXPECT_EQ(g_ParticleMgr.FindMaterial("effects/fleck_cement1"), first);
	// An empty or null name yields a null handle, so callers must be ready for one.
	EXPECT_EQ(g_ParticleMgr.FindMaterial(""), nullptr);
	EXPECT_EQ(g_ParticleMgr.FindMaterial(nullptr), nullptr);
}
} // namespace
