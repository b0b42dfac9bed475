// The fireball's particles: they fade and darken as the square of the life
// left, their roll slows to a floor of 0.5 either way, and their speed decays
// to a ten-thousandth in half a second but not below 32. The water blast's
// bubbles fade linearly, then as the square, and slow to lower floors.
#include "../../tempents/tempentsfixture.h"

#include "cl_dll/clienteffects/fx/explosions/explosionparticle.h"
#include "cl_dll/clienteffects/fx/explosions/waterexplosionparticle.h"

namespace explosionparticletest
{
// Green is 102 / 255 = 0.4, the factor the colour test expects. Both alphas are 10, so an emitter
// that did read them would give about 0.04 at birth and not 1.
SimpleParticle ParticleAt(float age, float dieTime)
{
	SimpleParticle particle{};
	particle.m_flAge = age;
	particle.m_flDieTime = dieTime;
	particle.m_ucColor[0] = 255;
	particle.m_ucColor[1] = 102;
	particle.m_ucColor[2] = 0;
	particle.m_ucStartAlpha = 10;
	particle.m_ucEndAlpha = 10;
	return particle;
}

// An emitter in the stage's particle manager.
class ExplosionParticleTest : public tempentstest::TempEntsTest
{
protected:
	// The base stage comes first, since the emitter is created in its particle manager.
	void SetUp() override
	{
		TempEntsTest::SetUp();
		m_pEffect = CExplosionParticle::Create("exp_smoke");
	}
	void TearDown() override
	{
		// Lets go of the emitter while the particle manager of the base stage still stands.
		m_pEffect = nullptr;
		TempEntsTest::TearDown();
	}
	// Create hands back the base type; the downcast holds because SetUp puts nothing but a
	// CExplosionParticle in the pointer.
	CExplosionParticle &Emitter() { return *static_cast<CExplosionParticle *>(m_pEffect.Get()); }

	ParticleEffectPtr m_pEffect;
};

TEST_F(ExplosionParticleTest, AlphaAndColourAreTheSquareOfTheLifeLeft)
{
	CExplosionParticle &emitter = Emitter();
	struct Case
	{
		float m_flAge;
		float m_flFactor;
	};
	// With a lifetime of 2, age 1 leaves half the life and 0.5 x 0.5 = 0.25; age 1.5 leaves a
	// quarter and gives 0.0625.
	const Case cases[] = {{0.0f, 1.0f}, {1.0f, 0.25f}, {1.5f, 0.0625f}, {2.0f, 0.0f}};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flAge);
		const SimpleParticle particle = ParticleAt(c.m_flAge, 2.0f);
		EXPECT_NEAR(emitter.UpdateAlpha(&particle), c.m_flFactor, 1e-5f) << "the record's alphas are not read";
		const Vector colour = emitter.UpdateColor(&particle);
		EXPECT_NEAR(colour.x, c.m_flFactor, 1e-5f);
		EXPECT_NEAR(colour.y, 0.4f * c.m_flFactor, 1e-5f);
		EXPECT_EQ(colour.z, 0.0f);
	}
}

TEST_F(ExplosionParticleTest, TheRollSlowsToAFloor)
{
	CExplosionParticle &emitter = Emitter();
	struct Case
	{
		const char *m_pszName;
		float m_flRate;
		float m_flDelta;
		float m_flRoll;
		float m_flNewRate;
	};
	// The slowing is 8 per second of the rate: 10 x (1 - 8 x 0.05) = 6. A rate of 1 over 0.1
	// seconds would drop to 0.2 and is held at 0.5. Zero does not count as positive, so it takes
	// the backwards floor, -0.5.
	const Case cases[] = {
		{"slowed", 10.0f, 0.05f, 0.5f, 6.0f},
		{"backwards, slowed", -10.0f, 0.05f, -0.5f, -6.0f},
		{"held at the floor", 1.0f, 0.1f, 0.1f, 0.5f},
		{"held at the floor backwards", -1.0f, 0.1f, -0.1f, -0.5f},
		{"none becomes backwards", 0.0f, 0.1f, 0.0f, -0.5f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		SimpleParticle particle = ParticleAt(0.0f, 1.0f);
		particle.m_flRollRate = c.m_flRate;
		// The returned roll uses the rate from before the slowing, 10 x 0.05 = 0.5 and not 6 x
		// 0.05. The call also writes the new rate, which the next line reads.
		EXPECT_NEAR(emitter.UpdateRoll(&particle, c.m_flDelta), c.m_flRoll, 1e-5f);
		EXPECT_NEAR(particle.m_flRollRate, c.m_flNewRate, 1e-5f);
	}
}

TEST_F(ExplosionParticleTest, TheSpeedDecaysButNotBelow32)
{
	CExplosionParticle &emitter = Emitter();
	struct Case
	{
		const char *m_pszName;
		Vector m_vecVelocity;
		float m_flDelta;
		Vector m_vecAfter;
	};
	// The factor is 0.0001 to the power of twice the step: 0.01 for a quarter second, so 1000
	// falls to 10 and is raised to 32; about 0.83176 for 0.01 seconds. The floor also speeds up a
	// slower particle, 20 to 32, along its own direction.
	const Case cases[] = {
		{"a quarter second leaves a hundredth", Vector(0, 1000, 0), 0.25f, Vector(0, 32, 0)},
		{"a short step", Vector(0, 0, 1000), 0.01f, Vector(0, 0, 831.7638f)},
		{"the same step again", Vector(0, 0, -1000), 0.01f, Vector(0, 0, -831.7638f)},
		{"slow already: held at 32", Vector(20, 0, 0), 0.01f, Vector(32, 0, 0)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		SimpleParticle particle = ParticleAt(0.0f, 1.0f);
		particle.m_vecVelocity = c.m_vecVelocity;
		emitter.UpdateVelocity(&particle, c.m_flDelta);
		EXPECT_NEAR(particle.m_vecVelocity.x, c.m_vecAfter.x, 0.01f);
		EXPECT_NEAR(particle.m_vecVelocity.y, c.m_vecAfter.y, 0.01f);
		EXPECT_NEAR(particle.m_vecVelocity.z, c.m_vecAfter.z, 0.01f);
	}
}
TEST_F(ExplosionParticleTest, BubblesFadeLinearlyThenAsTheSquareAndSlowToLowerFloors)
{
	ParticleEffectPtr pEffect = CWaterExplosionParticle::Create("waterexp_bubbles");
	auto &bubbles = *static_cast<CWaterExplosionParticle *>(pEffect.Get());
	struct Case
	{
		float m_flAge;
		float m_flAlpha;
	};
	// Up to a quarter of the life alpha is 1 - age, still 0.75 at 0.25 where the square would give
	// 0.5625. By half the life it is the square: 0.5 gives 0.25 and 0.9 gives 0.01.
	const Case fades[] = {{0.0f, 1.0f}, {0.2f, 0.8f}, {0.25f, 0.75f}, {0.5f, 0.25f}, {0.9f, 0.01f}};
	for (const Case &c : fades)
	{
		SCOPED_TRACE(c.m_flAge);
		const SimpleParticle particle = ParticleAt(c.m_flAge, 1.0f);
		EXPECT_NEAR(bubbles.UpdateAlpha(&particle), c.m_flAlpha, 1e-5f);
	}
	// One particle serves all the steps below; each sets the rate or velocity it needs first,
	// because the updates change the particle in place.
	SimpleParticle particle = ParticleAt(0.0f, 1.0f);
	particle.m_flRollRate = 0.3f;
	bubbles.UpdateRoll(&particle, 0.1f);
	EXPECT_FLOAT_EQ(particle.m_flRollRate, 0.25f) << "0.3 x 0.2 held at 0.25";
	particle.m_vecVelocity = Vector(0, 0, -100);
	bubbles.UpdateVelocity(&particle, 0.25f);
	EXPECT_NEAR(particle.m_vecVelocity.z, -8.0f, 1e-4f) << "a hundredth of 100 held at 8";
	particle.m_vecVelocity = Vector(0, 0, -1000);
	// A hundredth of 1000 is 10, more than the floor of 8, so the plain decay must come through
	// with its sign kept.
	bubbles.UpdateVelocity(&particle, 0.25f);
	EXPECT_NEAR(particle.m_vecVelocity.z, -10.0f, 1e-3f) << "above the floor";
}
} // namespace explosionparticletest
