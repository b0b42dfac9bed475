// The attractor: its particles turn toward its point at 1.2 times their
// speed whatever the step, one at rest stays at rest, and they swell and fade
// in and out over their lives.
#include "cl_dll/clienteffects/particles/particlefixture.h"

#include "cl_dll/clienteffects/particles/particleattractor.h"

#include <cmath>

namespace
{
using namespace particletest;

class ParticleAttractorTest : public ParticleTest
{
protected:
	void SetUp() override
	{
		ParticleTest::SetUp();
		// The point lies on the x axis, so for a particle at the origin the pull goes into x
		// alone.
		m_pHolder = CParticleAttractor::Create(Vector(100, 0, 0), "attractor");
	}
	void TearDown() override
	{
		// Lets go of the emitter before the base fixture takes down what it set up.
		m_pHolder = nullptr;
		ParticleTest::TearDown();
	}
	CParticleAttractor &Attractor() { return *static_cast<CParticleAttractor *>(m_pHolder.Get()); }

	ParticleEffectPtr m_pHolder;
};

TEST_F(ParticleAttractorTest, AParticleTurnsTowardThePointAtOneAndAFifthItsSpeedWhateverTheStep)
{
	struct Case_t
	{
		Vector m_vecVelocity;
		float m_flTimeDelta;
		Vector m_vecExpected;
	};
	// Each result is the old direction at length 1 plus a pull of 1.2 times the old speed along
	// +x. For (-3, 0, 4) the speed is 5, so the pull is 6 and is added to (-0.6, 0, 0.8). For a
	// speed of 2000 the pull would be 2400 and is cut to 1024.
	const Case_t cases[] = {
		// Moving away at 10: unit velocity back plus 12 toward the point.
		{Vector(0, 10, 0), 0.1f, Vector(12, 1, 0)},
		{Vector(0, 10, 0), 5.0f, Vector(12, 1, 0)},
		{Vector(-3, 0, 4), 0.01f, Vector(-0.6f + 6.0f, 0, 0.8f)},
		// At rest it stays at rest.
		{Vector(0, 0, 0), 0.1f, Vector(0, 0, 0)},
		// The pull stops at 1024.
		{Vector(0, 0, 2000), 0.1f, Vector(1024, 0, 1)},
	};
	for (const Case_t &c : cases)
	{
		// Zeroed, so the particle sits at the origin, 100 units from the point.
		SimpleParticle particle{};
		particle.m_vecVelocity = c.m_vecVelocity;
		Attractor().UpdateVelocity(&particle, c.m_flTimeDelta);
		for (int i = 0; i < 3; ++i)
			EXPECT_NEAR(particle.m_vecVelocity[i], c.m_vecExpected[i], 1e-4f)
				<< c.m_vecVelocity.x << " " << c.m_vecVelocity.y << " " << c.m_vecVelocity.z << " axis " << i;
	}
}

TEST_F(ParticleAttractorTest, AParticleAtRestOnThePointStaysThere)
{
	ParticleEffectPtr pHeld = &Attractor();
	pHeld->GetBinding().SetSkipNextSimulation(false);
	// On the point itself the direction to it has no length. The second particle, away from the
	// point, has a direction but no speed.
	SimpleParticle *pParticle = Attractor().AddSimpleParticle(nullptr, Vector(100, 0, 0), 2.0f, 4);
	ASSERT_NE(pParticle, nullptr);
	pParticle = Attractor().AddSimpleParticle(nullptr, Vector(0, 0, 0), 2.0f, 4);
	ASSERT_NE(pParticle, nullptr);
	for (int frame = 0; frame < 5; ++frame)
		g_ParticleMgr.Update(0.1f);
	Particle *particles[2] = {};
	// Both slots must be filled before the loop dereferences them.
	ASSERT_EQ(pHeld->GetBinding().GetParticleList(2, particles), 2);
	for (Particle *pEach : particles)
	{
		auto *pSimple = static_cast<SimpleParticle *>(pEach);
		// An exact comparison also catches a NaN from normalising a zero vector, as NaN equals
		// nothing.
		EXPECT_EQ(pSimple->m_vecVelocity, Vector(0, 0, 0));
		// Either place is accepted, because the order in which the list returns the particles is
		// not relied on.
		EXPECT_TRUE(pSimple->m_vecPos == Vector(100, 0, 0) || pSimple->m_vecPos == Vector(0, 0, 0));
	}
}

TEST_F(ParticleAttractorTest, AlphaAndSizeRiseAndFallOverTheLife)
{
	SimpleParticle particle{};
	particle.m_flDieTime = 2.0f;
	// The start values are the peak reached at mid-life; with end values of zero, alpha and size
	// are plain multiples of the arc.
	particle.m_ucStartAlpha = 255;
	particle.m_ucEndAlpha = 0;
	particle.m_ucStartSize = 8;
	particle.m_ucEndSize = 0;
	for (const float flAge : {0.0f, 0.5f, 1.0f, 2.0f})
	{
		particle.m_flAge = flAge;
		// For a life of 2 s this is 0, 0.707, 1 and 0 at the four ages, so the size at 0.5 s is
		// about 5.66.
		const float flArc = std::sin(3.14159265f * flAge / 2.0f);
		// Alpha comes back as a fraction from 0 to 1, not as a byte, while the scale below is in
		// the units of the start size.
		EXPECT_NEAR(Attractor().UpdateAlpha(&particle), flArc, 1e-5f) << flAge;
		EXPECT_NEAR(Attractor().UpdateScale(&particle), 8.0f * flArc, 1e-4f) << flAge;
	}
}
} // namespace
