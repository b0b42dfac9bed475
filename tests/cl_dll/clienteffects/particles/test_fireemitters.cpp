// The shared fire emitters: embers slow by 12 units a second and darken to
// black, fire smoke fades in and out and keeps out of the wind.
#include "cl_dll/clienteffects/particles/particlefixture.h"

#include "cl_dll/clienteffects/particles/fireemitters.h"

namespace
{
using namespace particletest;

class FireEmitterTest : public ParticleTest
{
protected:
	static SimpleParticle Moving(const Vector &velocity)
	{
		SimpleParticle particle{};
		particle.m_vecVelocity = velocity;
		particle.m_flDieTime = 2.0f;
		particle.m_ucColor[0] = 255;
		particle.m_ucColor[1] = 102;
		particle.m_ucStartAlpha = 255;
		particle.m_ucFlags = SIMPLE_PARTICLE_FLAG_WINDBLOWN;
		return particle;
	}
};

TEST_F(FireEmitterTest, AnEmberSlowsBy12UnitsASecondAndDarkensOverItsLife)
{
	ParticleEffectPtr pEmitter = CEmberEffect::Create("ember");
	auto &ember = static_cast<CEmberEffect &>(*pEmitter.Get());
	for (const Vector &velocity : {Vector(10, 0, 0), Vector(0, -6, 8), Vector(3, 4, 0)})
	{
		SimpleParticle particle = Moving(velocity);
		ember.UpdateVelocity(&particle, 0.1f);
		EXPECT_NEAR(particle.m_vecVelocity.Length(), velocity.Length() - 1.2f, 1e-4f) << velocity.x;
		// The wander turns it a little: at most an eighth of a unit per axis before renormalising.
		EXPECT_GT(particle.m_vecVelocity.Dot(velocity), 0.0f);
	}
	SimpleParticle particle = Moving(Vector(0, 0, 0));
	particle.m_flAge = 1.5f;
	const Vector colour = ember.UpdateColor(&particle);
	EXPECT_FLOAT_EQ(colour.x, 0.25f);
	EXPECT_FLOAT_EQ(colour.y, 0.1f);
}

TEST_F(FireEmitterTest, FireSmokeFadesInAndOutAndTheWindLeavesItAlone)
{
	ParticleEffectPtr pEmitter = CFireSmokeEffect::Create("smoke");
	auto &smoke = static_cast<CFireSmokeEffect &>(*pEmitter.Get());
	SimpleParticle particle = Moving(Vector(1, 2, 3));
	for (const float flAge : {0.0f, 1.0f, 2.0f})
	{
		particle.m_flAge = flAge;
		EXPECT_NEAR(smoke.UpdateAlpha(&particle), flAge == 1.0f ? 1.0f : 0.0f, 1e-6f) << flAge;
	}
	smoke.UpdateVelocity(&particle, 1.0f);
	EXPECT_EQ(particle.m_vecVelocity, Vector(1, 2, 3));
}
} // namespace
