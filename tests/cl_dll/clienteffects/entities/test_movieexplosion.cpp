// The movie explosion: its emitters fly out, slow by a tenth each update and
// drop particles fifteen times a second for three seconds.
#include "cl_dll/clienteffects/tempents/tempentsfixture.h"

#include "cl_dll/clienteffects/entities/c_movieexplosion.h"
#include "qstdlib/random.h"

#include <cmath>

namespace movieexplosiontest
{
// Drives a movie explosion by hand through creation, timed updates and release, reading its
// emitters and particle count directly. Started places the entity before it sends the created
// notice, because the emitters take their start position from the origin at that moment. The
// fixture keeps no list, so each test releases the explosions it starts.
class MovieExplosionTest : public tempentstest::TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		// A fixed seed gives the emitters the same start velocities in each run.
		RandomSeed(11);
	}
	C_MovieExplosion *Started(int index)
	{
		auto *pExplosion = Networked<C_MovieExplosion>(index);
		pExplosion->SetAbsOrigin(Vector(100.0f, 0.0f, 50.0f));
		pExplosion->OnDataChanged(DATA_UPDATE_CREATED);
		return pExplosion;
	}
};

TEST_F(MovieExplosionTest, StartSendsEveryEmitterOutFromTheOriginAndEachDropsOneParticleAtOnce)
{
	C_MovieExplosion *pExplosion = Started(40);
	EXPECT_TRUE(g_ParticleMgr.HasEffect(&pExplosion->GetBinding()));
	for (const C_MovieExplosion::Emitter_t &emitter : pExplosion->m_Emitters)
	{
		EXPECT_EQ(emitter.m_vecPosition, Vector(100.0f, 0.0f, 50.0f));
		EXPECT_LE(std::fabs(emitter.m_vecVelocity.x), 200.0f);
		EXPECT_LE(std::fabs(emitter.m_vecVelocity.z), 200.0f);
		EXPECT_FLOAT_EQ(emitter.m_flSpawnInterval, 1.0f / 15.0f);
	}
	// An update of no length still drops one particle per emitter: the first does not wait a
	// fifteenth of a second.
	pExplosion->Update(0.0f);
	EXPECT_EQ(pExplosion->GetBinding().GetParticleCount(), C_MovieExplosion::NUM_EMITTERS);
	pExplosion->Release();
}

TEST_F(MovieExplosionTest, AnEmitterSlowsByATenthPerUpdateSoSmallerFramesTakeItLessFar)
{
	// The move comes before the slowing. One update of 0.02 s travels 0.02 at full speed; two of
	// 0.01 s travel 0.01 + 0.9 * 0.01 = 0.019 and leave 0.9 * 0.9 = 0.81 of the speed.
	struct Case
	{
		int m_nUpdates;
		float m_flFrame;
		float m_flSpeedShare;
		float m_flTravelShare;
	};
	// Travel as a share of the start velocity, over 0.02 s in all.
	const Case cases[] = {
		{1, 0.02f, 0.9f, 0.02f},
		{2, 0.01f, 0.81f, 0.019f},
	};
	for (const Case &c : cases)
	{
		C_MovieExplosion *pExplosion = Started(41);
		const Vector start = pExplosion->m_Emitters[0].m_vecPosition;
		const Vector velocity = pExplosion->m_Emitters[0].m_vecVelocity;
		for (int i = 0; i < c.m_nUpdates; ++i)
			pExplosion->Update(c.m_flFrame);
		const C_MovieExplosion::Emitter_t &emitter = pExplosion->m_Emitters[0];
		for (int axis = 0; axis < 3; ++axis)
		{
			EXPECT_NEAR(emitter.m_vecVelocity[axis], velocity[axis] * c.m_flSpeedShare, 1e-3f) << c.m_nUpdates;
			EXPECT_NEAR(emitter.m_vecPosition[axis] - start[axis], velocity[axis] * c.m_flTravelShare, 1e-3f)
				<< c.m_nUpdates;
		}
		pExplosion->Release();
	}
}

TEST_F(MovieExplosionTest, AfterThreeSecondsTheEmittersStopButTheirParticlesLiveOn)
{
	C_MovieExplosion *pExplosion = Started(42);
	pExplosion->Update(2.95f);
	const int particles = pExplosion->GetBinding().GetParticleCount();
	const Vector position = pExplosion->m_Emitters[0].m_vecPosition;
	// 2.95 + 0.1 passes three seconds, and the emitters skip this whole update, not just the part
	// past the limit.
	pExplosion->Update(0.1f);
	EXPECT_EQ(pExplosion->m_Emitters[0].m_vecPosition, position);
	EXPECT_EQ(pExplosion->GetBinding().GetParticleCount(), particles);
	pExplosion->Release();
}
} // namespace movieexplosiontest
