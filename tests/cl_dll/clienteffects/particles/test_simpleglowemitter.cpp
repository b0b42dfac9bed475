// The glow emitter: seen from the view at its first draw it draws and lives as
// a simple emitter; behind a wall it draws nothing, keeps its particles still
// while it asks again over its first 0.1 s, and then drops them all.
#include "cl_dll/clienteffects/particles/particlefixture.h"

#include "cl_dll/clienteffects/particles/simpleglowemitter.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/globalvars.h"
#include "interfaces/ienginetraceclient.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
using namespace particletest;

// The world: empty, or with a wall across every line of sight.
class CGlowSightTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		pTrace->m_vecStartPos = ray.m_vecStart;
		pTrace->m_flFraction = m_bWall ? 0.5f : 1.0f;
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta * pTrace->m_flFraction;
		++m_nTraces;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	bool m_bWall = false;
	int m_nTraces = 0;
};

class SimpleGlowEmitterTest : public ParticleTest
{
protected:
	void SetUp() override
	{
		ParticleTest::SetUp();
		g_ParticleMgr.GetEffectMatrix().SetIdentity();
		m_pSavedTrace = g_pEngineTrace;
		m_pSavedFrameState = g_pFrameState;
		g_pEngineTrace = &m_World;
		m_Frame.m_flCurTime = 20.0f;
		g_pFrameState = &m_Frame;
		SetCurrentView(Vector(0, 0, 0), QAngle(0, 0, 0), 0);
	}
	void TearDown() override
	{
		m_pHolder = nullptr;
		SetCurrentView(m_vecSavedOrigin, m_angSavedAngles, m_nSavedViewId);
		g_pFrameState = m_pSavedFrameState;
		g_pEngineTrace = m_pSavedTrace;
		ParticleTest::TearDown();
	}
	// A glow 100 units ahead of the view with one particle living a second.
	void MakeGlow()
	{
		m_pHolder = CSimpleGlowEmitter::Create("glow", Vector(100, 0, 0));
		ASSERT_NE(Glow().AddSimpleParticle(nullptr, Vector(100, 0, 0), 1.0f, 8), nullptr);
	}
	CSimpleGlowEmitter &Glow() { return *static_cast<CSimpleGlowEmitter *>(m_pHolder.Get()); }
	// Draws a particle of the glow's kind through it: the vertices written.
	size_t Draw()
	{
		SimpleParticle particle{};
		particle.m_vecPos = Vector(0, 0, -100);
		particle.m_flDieTime = 1.0f;
		particle.m_ucColor[0] = particle.m_ucColor[1] = particle.m_ucColor[2] = 255;
		particle.m_ucStartAlpha = particle.m_ucEndAlpha = 255;
		particle.m_ucStartSize = particle.m_ucEndSize = 8;
		CRecordingMesh mesh;
		DrawOneParticle(Glow(), particle, mesh);
		return mesh.m_Drawn.size();
	}
	// The emitter's own particle's age after a step of dt at the clock moved by dt.
	void Step(float dt)
	{
		m_Frame.m_flCurTime += dt;
		Glow().GetBinding().SimulateParticles(dt);
	}
	float AgeOfItsParticle()
	{
		Particle *pParticle = nullptr;
		if (Glow().GetBinding().GetParticleList(1, &pParticle) != 1)
			return -1.0f;
		return static_cast<SimpleParticle *>(pParticle)->m_flAge;
	}

	CGlowSightTrace m_World;
	CSharedFrameState m_Frame;
	ParticleEffectPtr m_pHolder;
	IEngineTraceClient *m_pSavedTrace = nullptr;
	CSharedFrameState *m_pSavedFrameState = nullptr;
	Vector m_vecSavedOrigin = CurrentViewOrigin();
	QAngle m_angSavedAngles = CurrentViewAngles();
	int m_nSavedViewId = CurrentViewId();
};

TEST_F(SimpleGlowEmitterTest, ASeenGlowDrawsAndLivesAsASimpleEmitter)
{
	MakeGlow();
	Step(0.05f);
	EXPECT_FLOAT_EQ(AgeOfItsParticle(), 0.0f) << "nothing moves before the first look";
	EXPECT_EQ(Draw(), 4u);
	EXPECT_TRUE(Glow().IsChecked());
	EXPECT_TRUE(Glow().IsVisible());
	Step(0.5f);
	EXPECT_FLOAT_EQ(AgeOfItsParticle(), 0.5f);
	// Seen once, it is not asked again.
	const int nTraces = m_World.m_nTraces;
	m_World.m_bWall = true;
	EXPECT_EQ(Draw(), 4u);
	EXPECT_EQ(m_World.m_nTraces, nTraces);
}

TEST_F(SimpleGlowEmitterTest, AGlowBehindAWallDrawsNothingAndLosesItsParticlesAfterATenthOfASecond)
{
	m_World.m_bWall = true;
	MakeGlow();
	EXPECT_EQ(Draw(), 0u);
	EXPECT_FALSE(Glow().IsChecked()) << "asked again while it is young";
	Step(0.05f);
	EXPECT_EQ(Glow().GetBinding().GetParticleCount(), 1);
	EXPECT_FLOAT_EQ(AgeOfItsParticle(), 0.0f);
	EXPECT_EQ(Draw(), 0u);
	EXPECT_FALSE(Glow().IsChecked());
	m_Frame.m_flCurTime += 0.06f;
	EXPECT_EQ(Draw(), 0u);
	EXPECT_TRUE(Glow().IsChecked());
	EXPECT_FALSE(Glow().IsVisible());
	Step(0.01f);
	EXPECT_EQ(Glow().GetBinding().GetParticleCount(), 0);
	// Hidden for good: a clear view later changes nothing.
	m_World.m_bWall = false;
	EXPECT_EQ(Draw(), 0u);
}

TEST_F(SimpleGlowEmitterTest, AGlowFirstHiddenThenSeenWithinATenthOfASecondDraws)
{
	m_World.m_bWall = true;
	MakeGlow();
	EXPECT_EQ(Draw(), 0u);
	m_Frame.m_flCurTime += 0.05f;
	m_World.m_bWall = false;
	EXPECT_EQ(Draw(), 4u);
	EXPECT_TRUE(Glow().IsVisible());
}
TEST_F(SimpleGlowEmitterTest, AGlowNoViewDrawsGivesUpItsParticlesOnceATenthOfASecondHasPassed)
{
	MakeGlow();
	Step(0.05f);
	EXPECT_EQ(Glow().GetBinding().GetParticleCount(), 1) << "still young: it may yet be drawn";
	Step(0.06f);
	EXPECT_TRUE(Glow().IsChecked());
	EXPECT_FALSE(Glow().IsVisible());
	EXPECT_EQ(Glow().GetBinding().GetParticleCount(), 0);
}
} // namespace
