// The spore explosion: its client class and table, its start with the
// particle manager and its own emitter, bursts of four spores and a puff at
// the spawn rate however the frames fall, what a burst's particles take, a
// pool that runs dry, rates no timer can keep, and the rules its emitter's
// particles live by.
#include "cl_dll/clienteffects/fx/sparksfixture.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/recvproplookup.h"

#include "cl_dll/clienteffects/entities/c_sporeexplosion.h"
#include "cl_dll/clienteffects/entities/sporeeffect.h"
#include "cl_dll/clienteffects/particles/simpleemitter.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace sporeexplosiontest
{
// The spores die at 2 s, the puffs at 1 s.
struct BurstCount
{
	int m_nSpores = 0;
	int m_nPuffs = 0;
};

// Tells the two kinds apart by lifetime, which can be compared exactly because 2 and 1 have exact
// float values. It gathers particles by effect name, so it would also count those of an earlier
// explosion still in the manager; tests that run several cases clear the manager between them.
BurstCount CountBurstParticles()
{
	BurstCount count;
	for (const SimpleParticle *pParticle : sparkstest::ParticlesNamed<SimpleParticle>("C_SporeExplosion"))
	{
		if (pParticle->m_flDieTime == 2.0f)
			++count.m_nSpores;
		else if (pParticle->m_flDieTime == 1.0f)
			++count.m_nPuffs;
	}
	return count;
}

class SporeExplosionTest : public sparkstest::SparksTest
{
protected:
	// Rate and origin go in before the creation update, since the start turns the rate into the
	// timer's interval and copies the origin to the emitter. Values set on the returned explosion
	// are read when it emits.
	C_SporeExplosion *Started(int index, const Vector &origin, float flRate = 32.0f)
	{
		auto *pExplosion = Networked<C_SporeExplosion>(index);
		pExplosion->m_flSpawnRate = flRate;
		pExplosion->SetAbsOrigin(origin);
		pExplosion->OnDataChanged(DATA_UPDATE_CREATED);
		return pExplosion;
	}
};

TEST(SporeExplosionTableTest, TheClassPairsWithTheServersAndReceivesItsProperties)
{
	const ClientClassRegistration *pClass = FindClientClass("SporeExplosion");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_SporeExplosion");
	EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable),
			  (std::vector<std::string>{"baseclass", "m_flSpawnRate", "m_flParticleLifetime", "m_flStartSize",
										"m_flEndSize", "m_flSpawnRadius"}));
}

TEST_F(SporeExplosionTest, ItStartsOnItsFirstUpdateWithTheTimerAtOneOverTheRateAndItsOwnEmitter)
{
	auto *pExplosion = Networked<C_SporeExplosion>(40);
	EXPECT_STREQ(pExplosion->GetClientClassName(), "C_SporeExplosion");
	EXPECT_FALSE(pExplosion->ShouldDraw());
	EXPECT_FLOAT_EQ(pExplosion->m_flSpawnRate, 32.0f);
	EXPECT_FLOAT_EQ(pExplosion->m_flParticleLifetime, 5.0f);
	EXPECT_FLOAT_EQ(pExplosion->m_flStartSize, 32.0f);
	EXPECT_FLOAT_EQ(pExplosion->m_flEndSize, 64.0f);
	EXPECT_FLOAT_EQ(pExplosion->m_flSpawnRadius, 32.0f);
	EXPECT_FLOAT_EQ(pExplosion->m_SpawnTimer.m_flInterval, 1.0f / 32.0f);
	EXPECT_EQ(pExplosion->GetSporeEmitter(), nullptr);
	pExplosion->m_flSpawnRate = 8.0f;
	// A leftover time planted on purpose: if the start changed just the interval, the first burst
	// would be late. The check for 0 further down shows that the whole timer is reset.
	pExplosion->m_SpawnTimer.m_flNextEventTime = 3.0f;
	pExplosion->SetAbsOrigin(Vector(100.0f, 200.0f, 300.0f));
	pExplosion->OnDataChanged(DATA_UPDATE_CREATED);
	EXPECT_TRUE(g_ParticleMgr.HasEffect(&pExplosion->GetBinding()));
	EXPECT_EQ(pExplosion->m_pParticleMgr, &g_ParticleMgr);
	EXPECT_FLOAT_EQ(pExplosion->m_SpawnTimer.m_flInterval, 0.125f);
	EXPECT_FLOAT_EQ(pExplosion->m_SpawnTimer.m_flNextEventTime, 0.0f);
	CSimpleEmitter *pEmitter = pExplosion->GetSporeEmitter();
	ASSERT_NE(pEmitter, nullptr);
	EXPECT_NE(dynamic_cast<SporeEffect *>(pEmitter), nullptr);
	EXPECT_STREQ(pEmitter->GetDebugName(), "C_SporeExplosion");
	EXPECT_EQ(pEmitter->GetSortOrigin(), Vector(100.0f, 200.0f, 300.0f));
	EXPECT_FLOAT_EQ(pEmitter->NearFade(64.0f), 0.0f);
	EXPECT_FLOAT_EQ(pEmitter->NearFade(96.0f), 0.5f);
	EXPECT_FLOAT_EQ(pEmitter->NearFade(128.0f), 1.0f);
	// Asking again for a name already added gives back the same handle, so these compare the
	// explosion's materials with the ones registered under those names.
	EXPECT_EQ(pExplosion->m_hMaterial, g_ParticleMgr.FindOrAddParticleMaterial("particle/fire"));
	EXPECT_EQ(pExplosion->m_hPuffMaterial, g_ParticleMgr.FindOrAddParticleMaterial("particle/particle_noisesphere"));
	EXPECT_NE(pExplosion->m_hMaterial, pExplosion->m_hPuffMaterial);
	pExplosion->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(pExplosion->GetSporeEmitter(), pEmitter) << "only the first update starts it";
	const int before = g_ParticleMgr.GetEffectCount();
	// The count taken above covers the explosion and its emitter. Release removes the first, and
	// the manager update that follows removes the second because it holds no particles.
	pExplosion->Release();
	g_ParticleMgr.Update(0.0f);
	EXPECT_EQ(g_ParticleMgr.GetEffectCount(), before - 2) << "the entity leaves; its empty emitter goes with it";
}

TEST_F(SporeExplosionTest, AnExplosionThatHasNotStartedEmitsNothing)
{
	auto *pExplosion = Networked<C_SporeExplosion>(40);
	// One second would be worth over thirty bursts at the default rate. Without an emitter none
	// may be made, and the timer must not move, or the time would be lost to the later start.
	pExplosion->Update(1.0f);
	EXPECT_FLOAT_EQ(pExplosion->m_SpawnTimer.m_flNextEventTime, 0.0f);
	EXPECT_TRUE(sparkstest::EffectsNamed("C_SporeExplosion").empty());
	pExplosion->Release();
}

TEST_F(SporeExplosionTest, RateThirtyTwoMakesAHundredAndTwentyEightSporesAndThirtyTwoPuffsASecond)
{
	// The burst count is one plus the whole intervals that fit: 0.99 x 32 = 31.68 gives 32 bursts,
	// and 0.99 x 4 = 3.96 gives 4. The frame lists at rate 32 that add up to 0.99 s must agree, so
	// a remainder has to carry over between frames.
	struct Case
	{
		float m_flRate;
		std::vector<float> m_Frames;
		int m_nBursts;
	};
	// The first burst comes at once; 0.99 s holds 31 more intervals of 1/32 s.
	const Case cases[] = {
		{32.0f, {0.99f}, 32},
		{32.0f, std::vector<float>(66, 0.015f), 32},
		{32.0f, {0.5f, 0.49f}, 32},
		{32.0f, {0.0f}, 1},
		{4.0f, {0.99f}, 4},
	};
	for (const Case &c : cases)
	{
		C_SporeExplosion *pExplosion = Started(41, Vector(0.0f, 0.0f, 0.0f), c.m_flRate);
		for (float flFrame : c.m_Frames)
			pExplosion->Update(flFrame);
		const BurstCount count = CountBurstParticles();
		EXPECT_EQ(count.m_nSpores, 4 * c.m_nBursts) << "rate " << c.m_flRate << ", " << c.m_Frames.size() << " frames";
		EXPECT_EQ(count.m_nPuffs, c.m_nBursts) << "rate " << c.m_flRate << ", " << c.m_Frames.size() << " frames";
		pExplosion->Release();
		// Release takes away the entity, but an emitter that still has particles may stay in the
		// manager. Tearing the manager down and giving it a new pool keeps this case's particles
		// out of the next count.
		g_ParticleMgr.Term();
		UsePool(2048);
	}
}

TEST_F(SporeExplosionTest, ABurstsSporesAndPuffGoForwardFromAroundTheOrigin)
{
	// The two fractions put the random draws at the bottom and the top of their ranges, so each
	// pair of rows reads as a range: spore speed 128 to 256, puff alpha 32 to 64, puff roll rate
	// -2 to 2.
	struct Case
	{
		float m_flFraction;
		unsigned char m_ucSporeAlpha;
		unsigned char m_ucSporeSize;
		float m_flSporeSpeed;
		unsigned char m_ucPuffAlpha;
		float m_flPuffSpeed;
		float m_flPuffRoll;
		float m_flPuffRollRate;
	};
	const Case cases[] = {
		{0.0f, 128, 1, 128.0f, 32, 64.0f, 0.0f, -2.0f},
		{1.0f, 255, 2, 256.0f, 64, 128.0f, 360.0f, 2.0f},
	};
	for (const Case &c : cases)
	{
		C_SporeExplosion *pExplosion = Started(42, Vector(100.0f, 200.0f, 300.0f));
		pExplosion->m_flSpawnRadius = 10.0f;
		pExplosion->m_flStartSize = 20.7f;
		pExplosion->m_flEndSize = 300.0f;
		// Facing straight along +y.
		pExplosion->SetAbsAngles(QAngle(0.0f, 90.0f, 0.0f));
		UseFraction(c.m_flFraction);
		// The frame is shorter than the 1/32 s interval, so it holds just the burst that is due at
		// once.
		pExplosion->Update(0.01f);
		// The offset's draws sit at the same end on every axis, which puts the particles at a
		// corner of their box. At fraction 0 with radius 10 the spores lie at (90, 190, 290) and
		// the puff at (95, 195, 295).
		const float flCorner = c.m_flFraction == 0.0f ? -1.0f : 1.0f;
		int nSpores = 0;
		int nPuffs = 0;
		for (const SimpleParticle *pParticle : sparkstest::ParticlesNamed<SimpleParticle>("C_SporeExplosion"))
		{
			EXPECT_FLOAT_EQ(pParticle->m_flAge, 0.0f);
			EXPECT_EQ(pParticle->m_ucColor[0], 225);
			EXPECT_EQ(pParticle->m_ucColor[1], 140);
			EXPECT_EQ(pParticle->m_ucColor[2], 64);
			EXPECT_EQ(pParticle->m_ucEndAlpha, 0);
			// The kinds are told apart by material here, so that the lifetime can itself be
			// checked below. This needs the two handles to differ, which the starting test pins.
			const bool bSpore = pParticle->m_pMaterial == pExplosion->m_hMaterial;
			const float flSpeed = bSpore ? c.m_flSporeSpeed : c.m_flPuffSpeed;
			EXPECT_NEAR(pParticle->m_vecVelocity.x, 0.0f, 1e-3f);
			EXPECT_NEAR(pParticle->m_vecVelocity.y, flSpeed, 1e-3f);
			EXPECT_NEAR(pParticle->m_vecVelocity.z, 0.0f, 1e-3f);
			// Spores lie within the radius on each axis, the puff within half of it.
			const float flOffset = flCorner * (bSpore ? 10.0f : 5.0f);
			EXPECT_NEAR(pParticle->m_vecPos.x, 100.0f + flOffset, 1e-3f);
			EXPECT_NEAR(pParticle->m_vecPos.y, 200.0f + flOffset, 1e-3f);
			EXPECT_NEAR(pParticle->m_vecPos.z, 300.0f + flOffset, 1e-3f);
			if (bSpore)
			{
				++nSpores;
				EXPECT_FLOAT_EQ(pParticle->m_flDieTime, 2.0f);
				EXPECT_EQ(pParticle->m_ucStartAlpha, c.m_ucSporeAlpha);
				EXPECT_EQ(pParticle->m_ucStartSize, c.m_ucSporeSize);
				EXPECT_EQ(pParticle->m_ucEndSize, 1);
				EXPECT_FLOAT_EQ(pParticle->m_flRoll, 0.0f);
				EXPECT_FLOAT_EQ(pParticle->m_flRollRate, 0.0f);
				// The remaining checks hold for the puff alone.
				continue;
			}
			++nPuffs;
			EXPECT_EQ(pParticle->m_pMaterial, pExplosion->m_hPuffMaterial);
			EXPECT_FLOAT_EQ(pParticle->m_flDieTime, 1.0f);
			EXPECT_EQ(pParticle->m_ucStartAlpha, c.m_ucPuffAlpha);
			EXPECT_EQ(pParticle->m_ucStartSize, 20) << "the start size truncated to a byte";
			EXPECT_EQ(pParticle->m_ucEndSize, 255) << "the end size held to a byte";
			EXPECT_FLOAT_EQ(pParticle->m_flRoll, c.m_flPuffRoll);
			EXPECT_FLOAT_EQ(pParticle->m_flRollRate, c.m_flPuffRollRate);
		}
		EXPECT_EQ(nSpores, 4) << "fraction " << c.m_flFraction;
		EXPECT_EQ(nPuffs, 1) << "fraction " << c.m_flFraction;
		pExplosion->Release();
		g_ParticleMgr.Term();
		UsePool(2048);
	}
}

TEST_F(SporeExplosionTest, ABurstTakesOnlyWhatThePoolHasLeftSporesFirst)
{
	// A burst asks for its four spores before its puff, so a short pool costs the puff first. With
	// three slots a spore is missing as well, and the burst must still end cleanly with what it
	// got.
	struct Case
	{
		int m_nPool;
		int m_nSpores;
		int m_nPuffs;
	};
	const Case cases[] = {
		{3, 3, 0},
		{4, 4, 0},
		{5, 4, 1},
	};
	for (const Case &c : cases)
	{
		// The fixture already has a pool, so it is torn down before one of the case's size is set
		// up. The explosion has to start after that, because its emitter belongs to the manager.
		g_ParticleMgr.Term();
		UsePool(c.m_nPool);
		C_SporeExplosion *pExplosion = Started(43, Vector(0.0f, 0.0f, 0.0f));
		pExplosion->Update(0.01f);
		const BurstCount count = CountBurstParticles();
		EXPECT_EQ(count.m_nSpores, c.m_nSpores) << "pool " << c.m_nPool;
		EXPECT_EQ(count.m_nPuffs, c.m_nPuffs) << "pool " << c.m_nPool;
		pExplosion->Release();
	}
}

TEST_F(SporeExplosionTest, ARateNoTimerCanKeepNeitherHangsNorFloodsForever)
{
	// Puffs stand for bursts, which works because 60 divides evenly by the five particles of a
	// burst, so no burst is cut short before its puff. Nothing runs the manager's own update here,
	// so particles don't expire and free room: at a rate of 1e30 the count stops at 60 / 5 = 12,
	// however many frames follow.
	struct Case
	{
		const char *m_pszName;
		float m_flRate;
		int m_nMinBursts;
		int m_nMaxBursts;
	};
	// A pool of 60 particles holds twelve bursts.
	const Case cases[] = {
		{"zero: one burst, then never again", 0.0f, 1, 1},
		{"below zero", -32.0f, 0, 0},
		{"not a number", std::numeric_limits<float>::quiet_NaN(), 0, 0},
		{"beyond any frame", 1e30f, 12, 12},
	};
	for (const Case &c : cases)
	{
		g_ParticleMgr.Term();
		UsePool(60);
		C_SporeExplosion *pExplosion = Started(44, Vector(0.0f, 0.0f, 0.0f), c.m_flRate);
		// Three frames, so that a rate of 0 has later chances to emit again and the huge rate has
		// to cope with a pool that is already empty.
		for (int i = 0; i < 3; ++i)
			pExplosion->Update(0.1f);
		const BurstCount count = CountBurstParticles();
		EXPECT_GE(count.m_nPuffs, c.m_nMinBursts) << c.m_pszName;
		EXPECT_LE(count.m_nPuffs, c.m_nMaxBursts) << c.m_pszName;
		pExplosion->Release();
	}
}

class SporeEffectRulesTest : public sparkstest::SparksTest
{
protected:
	// Builds a spore by hand with a lifetime of 2 s, so it is at its fullest at age 1. The start
	// alpha is a parameter because it scales the colour as well as the alpha.
	static SimpleParticle Spore(float flAge, unsigned char ucStartAlpha)
	{
		SimpleParticle particle{};
		particle.m_flAge = flAge;
		particle.m_flDieTime = 2.0f;
		particle.m_ucStartAlpha = ucStartAlpha;
		particle.m_ucColor[0] = 255;
		particle.m_ucColor[1] = 102;
		particle.m_ucColor[2] = 51;
		return particle;
	}
};

TEST_F(SporeEffectRulesTest, SporesSwellInAndOutWithTheirColourDimmedAlongside)
{
	ParticleEffectPtr pEffect = SporeEffect::Create("spores");
	auto &effect = static_cast<CSimpleEmitter &>(*pEffect.Get());
	struct Case
	{
		float m_flAge;
		unsigned char m_ucStartAlpha;
		float m_flAlpha;
	};
	// The alpha follows a half sine over the life, scaled by the start alpha: at age 1, 51 / 255
	// gives 0.2.
	const Case cases[] = {
		{0.0f, 255, 0.0f},
		{0.5f, 255, static_cast<float>(std::sin(std::numbers::pi / 4.0))},
		{1.0f, 255, 1.0f},
		{1.0f, 51, 0.2f},
		{2.0f, 255, 0.0f},
	};
	const float full[3] = {1.0f, 0.4f, 0.2f};
	for (const Case &c : cases)
	{
		const SimpleParticle spore = Spore(c.m_flAge, c.m_ucStartAlpha);
		EXPECT_NEAR(effect.UpdateAlpha(&spore), c.m_flAlpha, 1e-5f) << "age " << c.m_flAge;
		const Vector colour = effect.UpdateColor(&spore);
		// The colour is multiplied by that same alpha, start alpha included: for the spore with 51
		// at age 1, green is 0.4 x 0.2 = 0.08.
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(colour[i], full[i] * c.m_flAlpha, 1e-5f) << "age " << c.m_flAge << " channel " << i;
	}
}

TEST_F(SporeEffectRulesTest, SporesWanderAndLoseSixtyFourUnitsASecondWhileTheirRollKeepsTheBaseRule)
{
	ParticleEffectPtr pEffect = SporeEffect::Create("spores");
	auto &effect = static_cast<CSimpleEmitter &>(*pEffect.Get());
	struct Case
	{
		float m_flFraction;
		Vector m_vecVelocity;
		float m_flTimeDelta;
		Vector m_vecExpected;
	};
	// The wander is the fraction's draw into -0.5..0.5 on each axis (0.5 gives
	// almost none, 1 gives +0.5); the speed after it is the one before less 64 x dt.
	const float flWandered = 67.0f / std::sqrt(99.5f * 99.5f + 0.5f * 0.5f + 0.5f * 0.5f);
	const Case cases[] = {
		{0.5f, Vector(100.0f, 0.0f, 0.0f), 0.5f, Vector(68.0f, 0.0f, 0.0f)},
		{0.5f, Vector(0.0f, 0.0f, -200.0f), 0.25f, Vector(0.0f, 0.0f, -184.0f)},
		{1.0f, Vector(0.0f, 99.0f, 0.0f), 0.5f, Vector(0.5f, 99.5f, 0.5f) * flWandered},
	};
	for (const Case &c : cases)
	{
		// Set before UpdateVelocity, which draws the wander. The loose tolerance below leaves room
		// for the small wander that a fraction of 0.5 still gives.
		UseFraction(c.m_flFraction);
		SimpleParticle spore = Spore(0.0f, 255);
		spore.m_vecVelocity = c.m_vecVelocity;
		effect.UpdateVelocity(&spore, c.m_flTimeDelta);
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(spore.m_vecVelocity[i], c.m_vecExpected[i], 2e-2f) << c.m_vecVelocity.Length() << " axis " << i;
	}
	SimpleParticle spore = Spore(0.0f, 255);
	spore.m_flRoll = 1.0f;
	spore.m_flRollRate = 2.0f;
	// The roll moves on by rate x time, 1 + 2 x 0.25 = 1.5, and the rate stays at 2, unlike that
	// of the trail puffs, which slows with each call.
	EXPECT_FLOAT_EQ(effect.UpdateRoll(&spore, 0.25f), 1.5f);
	EXPECT_FLOAT_EQ(spore.m_flRollRate, 2.0f);
}
} // namespace sporeexplosiontest
