// Trail particles: a streak is drawn along the velocity for its length of
// seconds, shrinking with age but never below a hundredth of a second, and
// never wider than it is long; the trail flags damp the velocity, keep or drop
// the collision planes, fade with age and fade in over the first 0.3 s.
#include "cl_dll/clienteffects/particles/particlefixture.h"

#include "cl_dll/clienteffects/particles/trailparticles.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/ienginetraceclient.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <cmath>

namespace
{
using namespace particletest;

// The world: one wall whose face is the plane x = 60, open toward -x.
class CTrailWallTrace final : public IEngineTraceClient
{
public:
	static constexpr float WALL_X = 60.0f;

	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	// A ray counts as a hit only when it starts short of the wall and ends on or past it, so one
	// moving along y or z, or starting beyond the face, keeps fraction 1 and its full length. From
	// x = 0 with a delta of 100 the fraction is 60 / 100 = 0.6 and the end lies at x = 60. The
	// delta is above zero in that branch, so the division is defined.
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t();
		const Vector start = ray.m_vecStart + ray.m_vecStartOffset;
		pTrace->m_vecStartPos = start;
		pTrace->m_flFraction = 1.0f;
		const float flEndX = start.x + ray.m_vecDelta.x;
		if (start.x < WALL_X && flEndX >= WALL_X)
		{
			pTrace->m_flFraction = (WALL_X - start.x) / ray.m_vecDelta.x;
			pTrace->m_Plane.m_vecNormal = Vector(-1, 0, 0);
			// A point p on the plane satisfies normal · p = dist; with the normal along -x, the
			// point (60, 0, 0) gives -60.
			pTrace->m_Plane.m_flDist = -WALL_X;
		}
		pTrace->m_vecEndPos = start + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }
};

class TrailParticlesTest : public ParticleTest
{
protected:
	void SetUp() override
	{
		ParticleTest::SetUp();
		// With an identity effect matrix the positions the tests write are already view-space
		// positions, so drawn corners can be compared with them directly.
		g_ParticleMgr.GetEffectMatrix().SetIdentity();
		m_pSavedTrace = g_pEngineTrace;
		g_pEngineTrace = &m_World;
		m_pHolder = CTrailParticles::Create("trails");
	}
	void TearDown() override
	{
		// The emitter goes first, while the trace it was made under is still installed; then the
		// global pointer is put back, since m_World dies with the fixture.
		m_pHolder = nullptr;
		g_pEngineTrace = m_pSavedTrace;
		ParticleTest::TearDown();
	}
	// Looks the emitter up through the holder on each call, so a test that replaces m_pHolder
	// reaches the new one. The cast holds because CTrailParticles::Create is the only source of
	// the holder's value.
	CTrailParticles &Trails() { return *static_cast<CTrailParticles *>(m_pHolder.Get()); }

	// A white streak in view space, ahead of the eye, flying across the view.
	static TrailParticle Streak(float flAge, float flDieTime)
	{
		TrailParticle particle{};
		particle.m_vecPos = Vector(0, 0, -100);
		particle.m_vecVelocity = Vector(200, 0, 0);
		std::fill(std::begin(particle.m_ucColour), std::end(particle.m_ucColour), 255);
		particle.m_flAge = flAge;
		particle.m_flDieTime = flDieTime;
		particle.m_flLength = 0.05f;
		particle.m_flWidth = 5.0f;
		return particle;
	}
	static Vector Corner(const CRecordingMesh::Vertex_t &vertex)
	{
		return Vector(vertex.m_flPosition[0], vertex.m_flPosition[1], vertex.m_flPosition[2]);
	}

	CTrailWallTrace m_World;
	IEngineTraceClient *m_pSavedTrace = nullptr;
	ParticleEffectPtr m_pHolder;
};

TEST_F(TrailParticlesTest, AStreakShrinksWithAgeToAHundredthOfASecondAndIsNoWiderThanLong)
{
	struct Case
	{
		const char *m_pszName;
		float m_flAge;
		float m_flDieTime;
		// Speed times the seconds of length left: half way, 200 * 0.05 * (1 - 0.5) = 5. At age 0.9
		// only 0.005 s would be left, so the floor of 0.01 s applies and gives 2. A die time of
		// zero must also end at that floor.
		float m_flStreakLength;
		// The smaller of the width 5 and the streak's length, which is why the streaks 2 long are
		// also 2 wide.
		float m_flWidth;
	};
	// Velocity 200, length 0.05 s, width 5.
	const Case cases[] = {
		{"new", 0.0f, 1.0f, 10.0f, 5.0f},
		{"half way", 0.5f, 1.0f, 5.0f, 5.0f},
		{"near its end", 0.9f, 1.0f, 2.0f, 2.0f},
		{"at its end", 1.0f, 1.0f, 2.0f, 2.0f},
		{"without a life", 0.0f, 0.0f, 2.0f, 2.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		TrailParticle particle = Streak(c.m_flAge, c.m_flDieTime);
		CRecordingMesh mesh;
		DrawOneParticle(Trails(), particle, mesh);
		ASSERT_EQ(mesh.m_Drawn.size(), 4u);
		// Start left, start right, end right, end left.
		const Vector startLeft = Corner(mesh.m_Drawn[0]);
		const Vector startRight = Corner(mesh.m_Drawn[1]);
		// The corners run round the quad, so the end left corner is the last one, not the third.
		const Vector endLeft = Corner(mesh.m_Drawn[3]);
		EXPECT_NEAR((endLeft - startLeft).Length(), c.m_flStreakLength, 1e-3f);
		EXPECT_NEAR((startRight - startLeft).Length(), c.m_flWidth, 1e-3f);
		EXPECT_LE((startRight - startLeft).Length(), (endLeft - startLeft).Length() + 1e-3f);
		EXPECT_NEAR((startLeft + startRight).x * 0.5f, 0.0f, 1e-3f) << "the streak starts at the particle";
		EXPECT_EQ(mesh.m_Drawn[0].m_flTexCoord[1], 0.0f);
		EXPECT_EQ(mesh.m_Drawn[3].m_flTexCoord[1], 1.0f);
	}
}

TEST_F(TrailParticlesTest, TheFadeFlagsSetTheAlphaFactor)
{
	struct Case
	{
		const char *m_pszName;
		int m_nFlags;
		float m_flAge;
		// Fading with age gives 1 - age / die time, so 0.25 gives 0.75. Fading in gives the age
		// itself up to and including 0.3, then hands over to the other rule at once: 1 without the
		// age fade, 1 - 0.6 = 0.4 with it. There is no ramp between 0.3 and 1.
		float m_flFactor;
	};
	// Die time 1.
	const Case cases[] = {
		{"no fade", 0, 0.5f, 1.0f},
		{"fading with age", TRAIL_FADE_WITH_AGE, 0.25f, 0.75f},
		{"fading in, early", TRAIL_FADE_IN_BY_AGE, 0.2f, 0.2f},
		{"fading in, at 0.3 s", TRAIL_FADE_IN_BY_AGE, 0.3f, 0.3f},
		{"fading in, later", TRAIL_FADE_IN_BY_AGE, 0.5f, 1.0f},
		{"both, early", TRAIL_FADE_IN_BY_AGE | TRAIL_FADE_WITH_AGE, 0.2f, 0.2f},
		{"both, later", TRAIL_FADE_IN_BY_AGE | TRAIL_FADE_WITH_AGE, 0.6f, 0.4f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// A new emitter for each case, so that no flag added for the case before can carry over.
		m_pHolder = CTrailParticles::Create("trails");
		Trails().AddTrailFlags(c.m_nFlags);
		TrailParticle particle = Streak(c.m_flAge, 1.0f);
		EXPECT_FLOAT_EQ(Trails().TrailAlphaFactor(particle), c.m_flFactor);
		CRecordingMesh mesh;
		DrawOneParticle(Trails(), particle, mesh);
		ASSERT_EQ(mesh.m_Drawn.size(), 4u);
		// The streak is white and opaque, so the factor alone is expected in all four channels:
		// the colour is scaled along with the alpha.
		const uint32_t expected = CParticleQuadWriter::PackColour(c.m_flFactor, c.m_flFactor, c.m_flFactor,
																  c.m_flFactor);
		const uint32_t drawn = mesh.m_Drawn[0].m_nColour;
		// Compared byte by byte with a tolerance of 1, because rounding may move a channel by one
		// step and a compare of the whole word would fail on that.
		for (int shift = 0; shift < 32; shift += 8)
			EXPECT_NEAR(static_cast<int>(drawn >> shift & 0xFF), static_cast<int>(expected >> shift & 0xFF), 1);
	}
}

TEST_F(TrailParticlesTest, TheDampingFlagSlowsTheParticleEachStepButNeverTurnsItBack)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bFlag;
		float m_flDamping;
		// One step scales the speed by 1 - damping * dt: 100 * (1 - 2 * 0.1) = 80. With 20 the
		// scale would be -1, and the result must stop at 0 instead of reversing to -100.
		float m_flSpeed;
	};
	// One step of 0.1 s from 100 units a second, no gravity.
	const Case cases[] = {
		{"without the flag", false, 2.0f, 100.0f},
		{"damped by 2", true, 2.0f, 80.0f},
		{"damped past a stop", true, 20.0f, 0.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		m_pHolder = CTrailParticles::Create("trails");
		if (c.m_bFlag)
			Trails().AddTrailFlags(TRAIL_DAMP_VELOCITY);
		Trails().SetVelocityDamping(c.m_flDamping);
		// Without gravity, damping is the only thing that can change the velocity.
		Trails().SetCollisionGravity(0.0f);
		TrailParticle *pParticle = Trails().AddTrailParticle(nullptr, Vector(0, 0, 0));
		ASSERT_NE(pParticle, nullptr);
		pParticle->m_vecVelocity = Vector(0, 100, 0);
		// Longer than the step, so the particle is still in the list when its fields are read
		// through the pointer below.
		pParticle->m_flDieTime = 1.0f;
		Trails().GetBinding().SimulateParticles(0.1f);
		EXPECT_NEAR(pParticle->m_vecVelocity.y, c.m_flSpeed, 1e-3f);
		// 100 * 0.1 = 10 in each row, even the one that ends at rest, so the move uses the
		// velocity from before the damping.
		EXPECT_NEAR(pParticle->m_vecPos.y, 10.0f, 1e-3f) << "moved before it was damped";
		EXPECT_FLOAT_EQ(pParticle->m_flAge, 0.1f);
	}
}

TEST_F(TrailParticlesTest, KeptPlanesBounceAParticleAndDroppedOnesLetItThrough)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bKeepSwitch;
		bool m_bKeepsPlanes;
	};
	// The switch asks for planes dropped when true: only then is 0x2 left out.
	const Case cases[] = {
		{"switch off", false, true},
		{"switch on", true, false},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		m_pHolder = CTrailParticles::Create("trails");
		Trails().SetupCollision(Vector(0, 0, 0), nullptr, 0.0f, 100.0f, 100.0f, 0.0f, 0.5f, TRAIL_FADE_WITH_AGE,
								c.m_bKeepSwitch);
		EXPECT_EQ(Trails().GetTrailFlags(), TRAIL_FADE_WITH_AGE | (c.m_bKeepsPlanes ? TRAIL_KEEP_PLANES : 0));
		ASSERT_EQ(Trails().GetCollision().PlaneCount(), 1) << "the wall ahead along +x";
		TrailParticle *pParticle = Trails().AddTrailParticle(nullptr, Vector(0, 0, 0));
		ASSERT_NE(pParticle, nullptr);
		// 400 * 0.25 = 100 units in a single step, 40 past the wall, so the step has to deal with
		// the plane at x = 60.
		pParticle->m_vecVelocity = Vector(400, 0, 0);
		pParticle->m_flDieTime = 5.0f;
		Trails().GetBinding().SimulateParticles(0.25f);
		if (c.m_bKeepsPlanes)
		{
			EXPECT_LT(pParticle->m_vecPos.x, CTrailWallTrace::WALL_X);
			EXPECT_LT(pParticle->m_vecVelocity.x, 0.0f) << "bounced off the wall";
			EXPECT_EQ(Trails().GetCollision().PlaneCount(), 1);
		}
		else
		{
			EXPECT_FLOAT_EQ(pParticle->m_vecPos.x, 100.0f) << "through the wall";
			// The plane was there right after the setup and is gone after one step, the same step
			// in which the particle passed unhindered.
			EXPECT_EQ(Trails().GetCollision().PlaneCount(), 0);
		}
	}
}

TEST_F(TrailParticlesTest, AParticleIsRemovedOnceItsAgeReachesItsDieTime)
{
	TrailParticle *pParticle = Trails().AddTrailParticle(nullptr, Vector(0, 0, 0));
	ASSERT_NE(pParticle, nullptr);
	pParticle->m_flDieTime = 0.2f;
	Trails().GetBinding().SimulateParticles(0.1f);
	EXPECT_EQ(Trails().GetBinding().GetParticleCount(), 1);
	// 0.1f + 0.1f equals 0.2f exactly in floating point, so this step tests that an age equal to
	// the die time already removes the particle. The pointer must not be used after it.
	Trails().GetBinding().SimulateParticles(0.1f);
	EXPECT_EQ(Trails().GetBinding().GetParticleCount(), 0);
}
} // namespace
