// The leaf emitter: leaves tumble down under the leaf collision's gravity,
// stop for good where they first touch a surface and lie flat along its
// normal, go once their life is spent, and are drawn as 3-D cards in the world.
#include "cl_dll/clienteffects/particles/particlefixture.h"

#include "cl_dll/clienteffects/particles/leafemitter.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/ienginetraceclient.h"

#include <cmath>

namespace
{
using namespace particletest;

// The world: one plane through the origin whose front side is open space.
class COnePlaneTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		// The ray keeps its start apart from an offset; the sum is the point that the distances
		// and the end position are measured from.
		const Vector start = ray.m_vecStart + ray.m_vecStartOffset;
		pTrace->m_vecStartPos = start;
		pTrace->m_flFraction = 1.0f;
		// The normal has length 1 (0.25 + 0.75), so d1 and d2 are the signed distances of the
		// ray's two ends from the plane, positive on the open side.
		const float d1 = DotProduct(m_vecNormal, start);
		const float d2 = DotProduct(m_vecNormal, start + ray.m_vecDelta);
		// Only a crossing from front to back counts. A start exactly on the plane that moves
		// inward hits at fraction 0, while a ray starting behind the plane passes freely. The test
		// also keeps the divisor d1 - d2 above zero.
		if (d1 >= 0.0f && d2 < 0.0f)
		{
			// From (0, 0, 1) straight down by 2, d1 is 0.866 and d2 is -0.866, so the fraction is
			// 0.5 and the end position is the origin.
			pTrace->m_flFraction = d1 / (d1 - d2);
			pTrace->m_Plane.m_vecNormal = m_vecNormal;
		}
		pTrace->m_vecEndPos = start + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	// A slope of 30 degrees rising toward -x.
	Vector m_vecNormal{0.5f, 0.0f, std::sqrt(3.0f) / 2.0f};
};

class LeafEmitterTest : public ParticleTest
{
protected:
	void SetUp() override
	{
		ParticleTest::SetUp();
		m_pSavedTrace = g_pEngineTrace;
		g_pEngineTrace = &m_World;
		m_pEmitter = CLeafEmitter::Create("leaves");
		// Without this the first Update would not move the leaves, and the tests count on exact
		// results after one step.
		m_pEmitter->GetBinding().SetSkipNextSimulation(false);
		// Makes the expected numbers simple: a step of 0.1 s adds 0.5 to the downward speed.
		Leaves().m_LeafCollision.m_flGravity = 5.0f;
	}
	void TearDown() override
	{
		// The emitter is let go while the trace and the base fixture's set-up are still in place;
		// only then are those undone in reverse order.
		m_pEmitter = nullptr;
		g_pEngineTrace = m_pSavedTrace;
		ParticleTest::TearDown();
	}
	CLeafEmitter &Leaves() { return *static_cast<CLeafEmitter *>(m_pEmitter.Get()); }
	Particle3D *AddLeaf(const Vector &position, const Vector &velocity, float flLifeLeft)
	{
		// Can return null, which is passed on so that each test asserts on it before using the
		// leaf.
		auto *pLeaf = static_cast<Particle3D *>(Leaves().AddParticle(sizeof(Particle3D), nullptr, position));
		if (!pLeaf)
			return nullptr;
		pLeaf->m_vecVelocity = velocity;
		pLeaf->m_angAngles = QAngle(10, 20, 30);
		// In degrees a second: a step of 0.1 s turns the leaf by 4.
		pLeaf->m_flAngularSpeed = 40.0f;
		pLeaf->m_flLifeLeft = flLifeLeft;
		pLeaf->m_ucSize = 8;
		return pLeaf;
	}

	COnePlaneTrace m_World;
	IEngineTraceClient *m_pSavedTrace = nullptr;
	ParticleEffectPtr m_pEmitter;
};

TEST_F(LeafEmitterTest, AFallingLeafSpinsAndSpeedsUpUnderTheLeafGravity)
{
	Particle3D *pLeaf = AddLeaf(Vector(0, 0, 100), Vector(0, 0, -10), 60.0f);
	ASSERT_NE(pLeaf, nullptr);
	g_ParticleMgr.Update(0.1f);
	EXPECT_NEAR(pLeaf->m_vecVelocity.z, -10.5f, 1e-4f);
	// The step moves with the velocity already sped up: 10.5 * 0.1 = 1.05, not the 1.0 that the
	// old velocity would give.
	EXPECT_NEAR(pLeaf->m_vecPos.z, 100.0f - 1.05f, 1e-3f);
	EXPECT_NEAR(pLeaf->m_angAngles.x, 14.0f, 1e-4f);
	EXPECT_NEAR(pLeaf->m_angAngles.z, 34.0f, 1e-4f);
	EXPECT_NEAR(pLeaf->m_flLifeLeft, 59.9f, 1e-4f);
}

TEST_F(LeafEmitterTest, ALeafLandingOnASlopeLiesAlongItsNormalStopsSpinningAndStays)
{
	Particle3D *pLeaf = AddLeaf(Vector(0, 0, 1), Vector(0, 0, -10), 60.0f);
	ASSERT_NE(pLeaf, nullptr);
	g_ParticleMgr.Update(0.1f);
	EXPECT_EQ(pLeaf->m_vecVelocity, Vector(0, 0, 0));
	EXPECT_EQ(pLeaf->m_flAngularSpeed, 0.0f);
	// The slope's normal points 60 degrees up: pitch -60, kept in [0, 360).
	EXPECT_NEAR(pLeaf->m_angAngles.x, 300.0f, 1e-2f);
	// The normal has no y part and its x part is positive, so it heads along +x, which is yaw 0.
	EXPECT_NEAR(pLeaf->m_angAngles.y, 0.0f, 1e-2f);
	EXPECT_EQ(pLeaf->m_angAngles.z, 0.0f);
	// The leaf has to rest strictly in front of the plane, not on it or behind it.
	EXPECT_GT(DotProduct(m_World.m_vecNormal, pLeaf->m_vecPos), 0.0f);
	const Vector rested = pLeaf->m_vecPos;
	const QAngle restedAngles = pLeaf->m_angAngles;
	// The second step shows that landing is final: neither gravity nor spin may change the leaf
	// again, hence the exact comparisons.
	g_ParticleMgr.Update(0.1f);
	EXPECT_EQ(pLeaf->m_vecPos, rested);
	EXPECT_EQ(pLeaf->m_angAngles, restedAngles);
}

TEST_F(LeafEmitterTest, ALeafGoesInTheStepThatTakesItsLifeBelowZero)
{
	// The first step leaves 0.05 s, so the leaf is still there; the second takes it to -0.05 and
	// the leaf goes.
	ASSERT_NE(AddLeaf(Vector(0, 0, 100), Vector(0, 0, -10), 0.15f), nullptr);
	g_ParticleMgr.Update(0.1f);
	EXPECT_EQ(m_pEmitter->GetBinding().GetParticleCount(), 1);
	g_ParticleMgr.Update(0.1f);
	EXPECT_EQ(m_pEmitter->GetBinding().GetParticleCount(), 0);
}

TEST_F(LeafEmitterTest, LeavesAreDrawnInTheWorldNotInCameraSpace)
{
	// With the flag clear, leaf positions are world positions, the same space in which the trace
	// finds surfaces.
	EXPECT_FALSE(m_pEmitter->GetBinding().HasFlag(CParticleEffectBinding::FLAGS_CAMERA_SPACE));
	EXPECT_TRUE(m_pEmitter->IsDeleteWhenDone());
}
} // namespace
