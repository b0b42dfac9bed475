// The shared emitters: eight made at level start (a normal and a sky one of
// four kinds), hidden from the leaf system, taking copies of prepared
// particles, and gone at level end.
#include "cl_dll/clienteffects/particles/particlefixture.h"

#include "cl_dll/clienteffects/particles/fireemitters.h"
#include "cl_dll/clienteffects/particles/particlesingletons.h"

#include <cstring>
#include <string>

namespace
{
using namespace particletest;

// Starts and ends a level through CEZParticleInit and feeds prepared particles to the shared
// emitters by the global add functions. Count reads an emitter's particle count, giving -1 when
// the emitter does not exist, which keeps absent apart from empty. The add functions work only
// between level start and level shutdown and otherwise do nothing. TearDown shuts the level down
// before the base fixture is taken apart, also after a test that has already done so, so a second
// shutdown must do no harm.
class ParticleSingletonTest : public ParticleTest
{
protected:
	void TearDown() override
	{
		m_System.LevelShutdownPreEntity();
		ParticleTest::TearDown();
	}

	static SimpleParticle Prepared()
	{
		// Starts from all zeros, so the material handle stays null; the other values are
		// distinctive enough to be recognised in the copy.
		SimpleParticle particle{};
		particle.m_vecPos = Vector(1, 2, 3);
		particle.m_vecVelocity = Vector(0, 0, 40);
		particle.m_flDieTime = 1.5f;
		particle.m_ucColor[0] = 200;
		particle.m_ucStartAlpha = 128;
		particle.m_ucStartSize = 6;
		return particle;
	}
	static int Count(int nIndex)
	{
		CSimpleEmitter *pEmitter = GetSingletonEmitter(nIndex);
		return pEmitter ? pEmitter->GetBinding().GetParticleCount() : -1;
	}

	CEZParticleInit m_System;
};

TEST_F(ParticleSingletonTest, EachKindAndSkyFlagReachesItsOwnEmitter)
{
	m_System.LevelInitPreEntity();
	struct Case_t
	{
		void (*m_pfnAdd)(const SimpleParticle &, PMaterialHandle, bool);
		bool m_bSky;
		int m_nIndex;
		const char *m_pszName;
	};
	// The index is twice the kind plus one for the sky: ember is kind 1, so its sky emitter is 1 *
	// 2 + 1 = 3, and fire smoke is kind 2, so its normal one is 2 * 2 + 0 = 4.
	const Case_t cases[] = {
		{&AddSimpleSingletonParticle, false, 0, "Simple Particle Singleton"},
		{&AddEmberSingletonParticle, true, 3, "Ember Particle Singleton [sky]"},
		{&AddFireSmokeSingletonParticle, false, 4, "Fire Smoke Particle Singleton"},
		{&AddFireSingletonParticle, true, 7, "Fire Particle Singleton [sky]"},
	};
	for (const Case_t &c : cases)
	{
		CSimpleEmitter *pEmitter = GetSingletonEmitter(c.m_nIndex);
		ASSERT_NE(pEmitter, nullptr) << c.m_nIndex;
		EXPECT_STREQ(pEmitter->GetDebugName(), c.m_pszName);
		EXPECT_FALSE(pEmitter->GetBinding().ShouldDraw()) << "hidden from the leaf system";
		// Particles from earlier rounds stay in their emitters, so the check compares with the
		// counts just before the call: one emitter gains exactly one and the rest gain none.
		const int nBefore[SINGLETON_EMITTER_COUNT] = {Count(0), Count(1), Count(2), Count(3),
													  Count(4), Count(5), Count(6), Count(7)};
		c.m_pfnAdd(Prepared(), nullptr, c.m_bSky);
		for (int i = 0; i < SINGLETON_EMITTER_COUNT; ++i)
			EXPECT_EQ(Count(i), nBefore[i] + (i == c.m_nIndex ? 1 : 0)) << c.m_pszName << " emitter " << i;
	}
	EXPECT_NE(dynamic_cast<CEmberEffect *>(GetSingletonEmitter(3)), nullptr);
	EXPECT_NE(dynamic_cast<CFireSmokeEffect *>(GetSingletonEmitter(5)), nullptr);
	EXPECT_NE(dynamic_cast<CFireParticle *>(GetSingletonEmitter(6)), nullptr);

	Particle *pParticle = nullptr;
	// Emitter 3 received its single particle in the ember round above, so a list of one is enough
	// to fetch it.
	ASSERT_EQ(GetSingletonEmitter(3)->GetBinding().GetParticleList(1, &pParticle), 1);
	const auto *pCopy = static_cast<const SimpleParticle *>(pParticle);
	EXPECT_EQ(pCopy->m_vecPos, Vector(1, 2, 3));
	EXPECT_EQ(pCopy->m_vecVelocity, Vector(0, 0, 40));
	EXPECT_FLOAT_EQ(pCopy->m_flDieTime, 1.5f) << "the prepared life, not the one first taken";
	EXPECT_EQ(pCopy->m_ucColor[0], 200);
	EXPECT_EQ(pCopy->m_ucStartAlpha, 128);
	EXPECT_EQ(pCopy->m_ucStartSize, 6);
	// The prepared particle carries a null handle. Copying it whole would wipe the material chosen
	// when the particle was made, so that one field has to survive the copy.
	EXPECT_EQ(pCopy->m_pMaterial, g_ParticleMgr.GetDefaultMaterial()) << "its own handle kept";
	Vector mins;
	Vector maxs;
	GetSingletonEmitter(3)->GetBinding().GetBounds(mins, maxs);
	// The box stays empty although the particle sits at (1, 2, 3).
	EXPECT_EQ(mins, Vector(0, 0, 0));
	EXPECT_EQ(maxs, Vector(0, 0, 0));
}

TEST_F(ParticleSingletonTest, OutsideALevelNothingIsAdded)
{
	AddEmberSingletonParticle(Prepared(), nullptr, true);
	EXPECT_EQ(GetSingletonEmitter(3), nullptr);
	EXPECT_EQ(g_ParticleMgr.GetPoolCount(), 0);

	m_System.LevelInitPreEntity();
	AddEmberSingletonParticle(Prepared(), nullptr, true);
	EXPECT_EQ(Count(3), 1);
	m_System.LevelShutdownPreEntity();
	for (int i = 0; i < SINGLETON_EMITTER_COUNT; ++i)
		EXPECT_EQ(GetSingletonEmitter(i), nullptr) << i;
	AddEmberSingletonParticle(Prepared(), nullptr, true);
	// The particle added during the level was never simulated and may outlast the release of its
	// emitter, so remaining effects are cleared before the pool is checked.
	g_ParticleMgr.RemoveAllEffects();
	EXPECT_EQ(g_ParticleMgr.GetPoolCount(), 0);
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), 0);
}

// Uses no fixture, since the call ends the process: EXPECT_DEATH runs it in a child process and
// matches the message against what that prints to stderr.
TEST(ParticleSingletonDeathTest, ANullEmitterIsFatal)
{
	EXPECT_DEATH(InitSingleton(ParticleEffectPtr()), "InitSingleton: pEmitter is NULL");
}
} // namespace
