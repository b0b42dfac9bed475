// The simple emitter: particles that die at their die time, fade and change
// size over their lives, fade out near the camera, drift with the wind, and
// an emitter that goes once it is let go and its last particle has died.
#include "cl_dll/clienteffects/particles/particlefixture.h"

#include "cl_dll/clienteffects/particles/particledraw.h"
#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "game_shared/effects/envwindshared.h"

namespace
{
using namespace particletest;

// Checks the simple emitter on two levels. Some tests add particles and let the manager's Update
// age and remove them; others hand a particle built on the stack straight to UpdateAlpha,
// UpdateScale, UpdateVelocity or the drawing code, without taking a pool block. Draw links such a
// particle into a temporary list, runs RenderParticles over it and leaves the resulting vertices
// in a recording mesh. Wind is global state, so TearDown resets it before the base fixture
// finishes.
class SimpleEmitterTest : public ParticleTest
{
protected:
	void TearDown() override
	{
		ResetWindVelocity();
		ParticleTest::TearDown();
	}

	// A white particle at rest at the position, alpha 255, half-width 4.
	static SimpleParticle RestingParticle(const Vector &position)
	{
		// Zeroing leaves age, velocity, roll and flags at 0, so a test sets only what it is about.
		SimpleParticle particle{};
		particle.m_vecPos = position;
		particle.m_flDieTime = 1.0f;
		particle.m_ucColor[0] = particle.m_ucColor[1] = particle.m_ucColor[2] = 255;
		particle.m_ucStartAlpha = particle.m_ucEndAlpha = 255;
		particle.m_ucStartSize = particle.m_ucEndSize = 4;
		return particle;
	}

	// Draws the particle alone with the identity as effect matrix.
	static void Draw(CSimpleEmitter &emitter, SimpleParticle &particle, CRecordingMesh &mesh)
	{
		// With the identity the particle's position is taken as already in camera space, where the
		// view runs along -z.
		g_ParticleMgr.GetEffectMatrix().SetIdentity();
		EffectMaterialList list;
		list.LinkFront(&particle);
		CParticleQuadWriter quads;
		quads.Begin(&mesh, 800, 1200);
		ParticleDrawContext context;
		context.m_pQuads = &quads;
		ParticleRenderIterator iterator(list, context, &mesh, false);
		emitter.RenderParticles(iterator);
		// The quads are handed over here, so the mesh must not be inspected before this call.
		quads.EndAndDraw();
		// The list lives only in this function while the particle belongs to the caller, so the
		// link must not outlast it.
		EffectMaterialList::Unlink(&particle);
	}
};

TEST_F(SimpleEmitterTest, AParticleGoesInTheSimulationThatBringsItsAgeToItsDieTime)
{
	struct Case_t
	{
		float m_flDieTime;
		bool m_bGoes;
	};
	// This is 1/32, which a float holds exactly, so age and die time can be equal without rounding
	// and the boundary itself is tested.
	constexpr float FRAME = 0.03125f;
	// A die time of one frame is reached by the first update and ends the particle; two frames
	// leave it alive. That case comes last because the pool count covers all emitters and its
	// particle is still in the pool.
	for (const Case_t &c : {Case_t{0.0f, true}, Case_t{FRAME, true}, Case_t{2.0f * FRAME, false}})
	{
		ParticleEffectPtr pEmitter = MakeEmitter();
		ASSERT_NE(Simple(pEmitter).AddSimpleParticle(nullptr, Vector(0, 0, 0), c.m_flDieTime, 1), nullptr);
		g_ParticleMgr.Update(FRAME);
		EXPECT_EQ(pEmitter->GetBinding().GetParticleCount(), c.m_bGoes ? 0 : 1) << c.m_flDieTime;
		EXPECT_EQ(g_ParticleMgr.GetPoolCount(), c.m_bGoes ? 0 : 1) << c.m_flDieTime;
	}
}

TEST_F(SimpleEmitterTest, AlphaAndSizeMoveEvenlyFromStartToEndOverTheLife)
{
	struct Case_t
	{
		unsigned char m_ucStart;
		unsigned char m_ucEnd;
		float m_flDieTime;
		float m_flAge;
		float m_flAlpha;
		float m_flScale;
	};
	ParticleEffectPtr pEmitter = MakeEmitter();
	CSimpleEmitter &emitter = Simple(pEmitter);
	// Alpha is the blended byte divided by 255 and size the blended byte itself. At age 3 of 4,
	// going from 0 to 255 gives 191.25 as size and 0.75 as alpha.
	const Case_t cases[] = {
		{255, 0, 2.0f, 1.0f, 0.5f, 127.5f},
		{255, 0, 2.0f, 0.0f, 1.0f, 255.0f},
		{0, 255, 4.0f, 3.0f, 0.75f, 191.25f},
		{51, 51, 1.0f, 0.5f, 0.2f, 51.0f},
	};
	for (const Case_t &c : cases)
	{
		SimpleParticle particle = RestingParticle(Vector(0, 0, 0));
		particle.m_ucStartAlpha = particle.m_ucStartSize = c.m_ucStart;
		particle.m_ucEndAlpha = particle.m_ucEndSize = c.m_ucEnd;
		particle.m_flDieTime = c.m_flDieTime;
		particle.m_flAge = c.m_flAge;
		EXPECT_FLOAT_EQ(emitter.UpdateAlpha(&particle), c.m_flAlpha) << int(c.m_ucStart) << " at " << c.m_flAge;
		EXPECT_FLOAT_EQ(emitter.UpdateScale(&particle), c.m_flScale) << int(c.m_ucStart) << " at " << c.m_flAge;
	}
}

TEST_F(SimpleEmitterTest, NearTheCameraAParticleFadesAndCloserStillIsNotDrawn)
{
	struct Case_t
	{
		float m_flDepth;
		// The alpha byte of its vertices; -1 for none drawn.
		int m_nAlpha;
	};
	ParticleEffectPtr pEmitter = MakeEmitter();
	// At depth 40 half of 255 remains, 127.5 cut to 127. Depth 16 already counts as too close, so
	// that limit belongs to the undrawn side.
	for (const Case_t &c : {Case_t{40.0f, 127}, Case_t{10.0f, -1}, Case_t{16.0f, -1}, Case_t{100.0f, 255}})
	{
		CRecordingMesh mesh;
		SimpleParticle particle = RestingParticle(Vector(3, 4, -c.m_flDepth));
		Draw(Simple(pEmitter), particle, mesh);
		if (c.m_nAlpha < 0)
		{
			EXPECT_TRUE(mesh.m_Drawn.empty()) << c.m_flDepth;
			continue;
		}
		ASSERT_EQ(mesh.m_Drawn.size(), 4u) << c.m_flDepth;
		EXPECT_EQ(static_cast<int>(mesh.m_Drawn[0].m_nColour >> 24), c.m_nAlpha) << c.m_flDepth;
		EXPECT_FLOAT_EQ(mesh.m_Drawn[0].m_flPosition[2], -c.m_flDepth);
		// Unrolled, the first corner lies half a width down and left of the centre.
		EXPECT_FLOAT_EQ(mesh.m_Drawn[0].m_flPosition[0], 3.0f - 4.0f);
		EXPECT_FLOAT_EQ(mesh.m_Drawn[0].m_flPosition[1], 4.0f - 4.0f);
	}
}

TEST_F(SimpleEmitterTest, AWindblownParticleTurnsTowardTheWindAt50UnitsASecondWithoutPassingIt)
{
	CEnvWindShared wind;
	// Equal limits leave the wind no range of strength to vary in.
	wind.m_iMinWind = wind.m_iMaxWind = 100;
	wind.Init(1, 0, 0.0f, 0, 100.0f);
	wind.WindThink(0.0f);
	Vector windVelocity;
	GetCurrentWindVelocity(0.0f, windVelocity);
	// The wind must be stronger than 50, or the particle would catch up with it within the first
	// second and the rate could not be measured.
	ASSERT_GT(windVelocity.x, 50.0f) << "a wind along +x";

	ParticleEffectPtr pEmitter = MakeEmitter();
	CSimpleEmitter &emitter = Simple(pEmitter);
	SimpleParticle blown = RestingParticle(Vector(0, 0, 0));
	blown.m_ucFlags = SIMPLE_PARTICLE_FLAG_WINDBLOWN;
	blown.m_vecVelocity.z = 7.0f;
	SimpleParticle still = RestingParticle(Vector(0, 0, 0));
	// Ten steps of 0.1 seconds at 50 units a second add up to 50; the small tolerance below allows
	// for rounding over the steps.
	for (int step = 0; step < 10; ++step)
	{
		emitter.UpdateVelocity(&blown, 0.1f);
		emitter.UpdateVelocity(&still, 0.1f);
	}
	EXPECT_NEAR(blown.m_vecVelocity.x, 50.0f, 1e-3f);
	EXPECT_FLOAT_EQ(blown.m_vecVelocity.z, 7.0f) << "the wind leaves the height alone";
	EXPECT_EQ(still.m_vecVelocity, Vector(0, 0, 0)) << "without the bit no drift";
	// Three more seconds would allow up to 200 in all, so the particle reaches the wind's speed on
	// the way. Checking after every step also catches an overshoot that is later corrected.
	for (int step = 0; step < 30; ++step)
	{
		emitter.UpdateVelocity(&blown, 0.1f);
		EXPECT_LE(blown.m_vecVelocity.x, windVelocity.x);
	}
	EXPECT_FLOAT_EQ(blown.m_vecVelocity.x, windVelocity.x);
	EXPECT_FLOAT_EQ(blown.m_vecVelocity.y, windVelocity.y);
}

TEST_F(SimpleEmitterTest, AnEmitterLetGoRunsUntilItsLastParticleDiesThenGoes)
{
	ParticleEffectPtr pEmitter = MakeEmitter();
	ASSERT_NE(Simple(pEmitter).AddSimpleParticle(nullptr, Vector(0, 0, 0), 0.25f, 1), nullptr);
	const CParticleEffectBinding *pBinding = &pEmitter->GetBinding();
	// Drops the only reference held here; from now on the effect depends on its remaining
	// particle, and pBinding may be used only to look it up.
	pEmitter = nullptr;
	g_ParticleMgr.Update(0.1f);
	g_ParticleMgr.Update(0.1f);
	EXPECT_TRUE(g_ParticleMgr.HasEffect(pBinding)) << "its particle still lives";
	// The age goes from 0.2 to 0.3, past the die time of 0.25, and the emitter leaves in the same
	// update as its last particle.
	g_ParticleMgr.Update(0.1f);
	EXPECT_FALSE(g_ParticleMgr.HasEffect(pBinding));
	EXPECT_EQ(g_ParticleMgr.GetPoolCount(), 0);
}

TEST_F(SimpleEmitterTest, ASortOriginInsideTheAutomaticBoundsIsNotTaken)
{
	ParticleEffectPtr pEmitter = MakeEmitter();
	pEmitter->SetSortOrigin(Vector(10, 10, 10));
	EXPECT_EQ(pEmitter->GetSortOrigin(), Vector(0, 0, 0)) << "inside the first box of -50..50";
	// One coordinate beyond the box is enough: x is 60 while y and z still lie within -50..50.
	pEmitter->SetSortOrigin(Vector(60, 0, 0));
	EXPECT_EQ(pEmitter->GetSortOrigin(), Vector(60, 0, 0));
	// With automatic bounds off the box no longer matters, so even a point close to the centre is
	// taken.
	pEmitter->GetBinding().SetAutomaticBounds(false);
	pEmitter->SetSortOrigin(Vector(1, 1, 1));
	EXPECT_EQ(pEmitter->GetSortOrigin(), Vector(1, 1, 1));
}
} // namespace
