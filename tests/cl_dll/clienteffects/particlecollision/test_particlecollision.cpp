// Particle collision over a world of planes: the probes store at most six
// distinct planes, an open area stores none and its particles never trace, a
// particle falling onto a floor bounces when fast and lands when slow, and a
// falling leaf stops where it first touches and a dandelion seed bounces back
// weakly on the wind.
#include "cl_dll/clienteffects/particlecollision/dandelioncollision.h"
#include "cl_dll/clienteffects/particlecollision/leafcollision.h"
#include "cl_dll/clienteffects/particlecollision/particlecollision.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/ienginetraceclient.h"
#include "qstdlib/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The world: planes whose front side is open space; a segment stops at the
// nearest plane it passes from front to back. Counts the traces made.
class CPlaneWorldTrace final : public IEngineTraceClient
{
public:
	// The normal must be of unit length and point into the open space; dist is the dot product of
	// the normal with a point on the plane.
	void AddPlane(const Vector &normal, float dist) { m_Planes.push_back({normal, dist}); }

	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	// Finds the hit by comparing the signed distances of both ends of the segment to each plane.
	// From z = 10 to z = -30 over a floor at 0 they are 10 and -30, so the fraction is 10 / 40 =
	// 0.25. The mask, the filter and the ray's box extents play no part.
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		// Counted before any plane is looked at, so traces that hit nothing count too; the tests
		// rely on this to prove that no trace was made.
		++m_nTraces;
		*pTrace = traceresult_t();
		const Vector start = ray.m_vecStart + ray.m_vecStartOffset;
		pTrace->m_vecStartPos = start;
		pTrace->m_flFraction = 1.0f;
		for (const Plane &plane : m_Planes)
		{
			const float d1 = DotProduct(plane.m_vecNormal, start) - plane.m_flDist;
			const float d2 = DotProduct(plane.m_vecNormal, start + ray.m_vecDelta) - plane.m_flDist;
			// A start on the plane counts as in front, an end exactly on it does not count as
			// passed. What is left has d1 >= 0 and d2 < 0, so the division below never has a zero
			// divisor.
			if (d1 < 0.0f || d2 >= 0.0f)
				continue;
			const float fraction = d1 / (d1 - d2);
			// Strictly less, so the nearest plane wins whatever the order they were added in, and
			// of two equally near the one added first.
			if (fraction < pTrace->m_flFraction)
			{
				pTrace->m_flFraction = fraction;
				pTrace->m_Plane.m_vecNormal = plane.m_vecNormal;
				pTrace->m_Plane.m_flDist = plane.m_flDist;
			}
		}
		// Worked out after the loop, when the fraction is final; with no hit it is still 1 and the
		// end is that of the whole segment.
		pTrace->m_vecEndPos = start + ray.m_vecDelta * pTrace->m_flFraction;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	int m_nTraces = 0;

private:
	struct Plane
	{
		Vector m_vecNormal;
		float m_flDist;
	};
	std::vector<Plane> m_Planes;
};

// Every draw is the middle of its range.
class CMiddleRandom final : public IUniformRandomStream
{
public:
	void SetSeed(int) override {}
	float RandomFloat(float flMinVal, float flMaxVal) override { return (flMinVal + flMaxVal) * 0.5f; }
	// Integer division drops the half: a range of 0 to 5 draws 2.
	int RandomInt(int iMinVal, int iMaxVal) override { return (iMinVal + iMaxVal) / 2; }
	float RandomFloatExp(float flMinVal, float flMaxVal, float) override { return (flMinVal + flMaxVal) * 0.5f; }
	void RandomFloats(float *pValues, const float *pMins, const float *pMaxs, int count) override
	{
		for (int i = 0; i < count; ++i)
			pValues[i] = (pMins[i] + pMaxs[i]) * 0.5f;
	}
};

// Puts the plane world and the middle draws in place of the engine's services for one test. Both
// are members of the fixture, so the saved pointers must be back before it is destroyed.
class ParticleCollisionTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pSavedTrace = g_pEngineTrace;
		m_pSavedRandom = g_pEngineRandom;
		g_pEngineTrace = &m_World;
		g_pEngineRandom = &m_Random;
	}
	void TearDown() override
	{
		g_pEngineTrace = m_pSavedTrace;
		g_pEngineRandom = m_pSavedRandom;
	}
	// The walls of a room 200 units wide and high around the origin, floor at 0.
	void BuildRoom()
	{
		// The normals point into the room, which makes the distances negative: the wall at x = 100
		// has normal (-1, 0, 0) and distance -100. From (0, 0, 100), where the test probes, each
		// of the six planes is 100 units away.
		m_World.AddPlane(Vector(-1, 0, 0), -100.0f);
		m_World.AddPlane(Vector(1, 0, 0), -100.0f);
		m_World.AddPlane(Vector(0, -1, 0), -100.0f);
		m_World.AddPlane(Vector(0, 1, 0), -100.0f);
		m_World.AddPlane(Vector(0, 0, -1), -200.0f);
		m_World.AddPlane(Vector(0, 0, 1), 0.0f);
	}

	CPlaneWorldTrace m_World;
	CMiddleRandom m_Random;
	IEngineTraceClient *m_pSavedTrace = nullptr;
	IUniformRandomStream *m_pSavedRandom = nullptr;
};

TEST_F(ParticleCollisionTest, TheProbesStoreEachDistinctPlaneOnceAndNoSeventh)
{
	BuildRoom();
	CBaseSimpleCollision collision;
	EXPECT_EQ(collision.PlaneCount(), 0);
	// Asking for a slot beyond the count is allowed here and gives a distance of -1.
	EXPECT_EQ(collision.Plane(0).m_flDist, -1.0f) << "an unused slot";
	collision.Setup(Vector(0, 0, 100), 400.0f, 0.0f);
	ASSERT_EQ(collision.PlaneCount(), 6);
	collision.Setup(Vector(0, 0, 100), 400.0f, 0.0f);
	EXPECT_EQ(collision.PlaneCount(), 6) << "the same planes again are not stored twice";

	// A seventh plane nearer along +x: found by the next probe, not stored.
	m_World.AddPlane(Vector(-1, 0, 0), -50.0f);
	// The wall at x = 50 now hides the one at x = 100 from the probe. It has the same normal as a
	// stored plane but another distance, so only the full store keeps it out.
	collision.Setup(Vector(0, 0, 100), 400.0f, 0.0f);
	ASSERT_EQ(collision.PlaneCount(), 6);
	for (int i = 0; i < collision.PlaneCount(); ++i)
		EXPECT_NE(collision.Plane(i).m_flDist, -50.0f) << i;

	// Offered directly, a seventh plane leaves the six as they are.
	ClipPlane lastStored = collision.Plane(5);
	traceresult_t seventh = traceresult_t();
	seventh.m_Plane.m_vecNormal = Vector(0, 0, -1);
	seventh.m_Plane.m_flDist = -150.0f;
	// A ceiling at z = 150 differs from the six stored planes, so it is turned away for want of
	// room and not as a duplicate.
	collision.ConsiderPlane(seventh);
	EXPECT_EQ(collision.PlaneCount(), 6);
	EXPECT_EQ(collision.Plane(5).m_vecNormal, lastStored.m_vecNormal);
	EXPECT_EQ(collision.Plane(5).m_flDist, lastStored.m_flDist);
}

// The count must stay at one both within a Setup, whose separate probes can strike the same floor,
// and across the two calls.
TEST_F(ParticleCollisionTest, ARepeatedProbeOfOneFloorStoresItOnce)
{
	m_World.AddPlane(Vector(0, 0, 1), 0.0f);
	CBaseSimpleCollision collision;
	collision.Setup(Vector(0, 0, 10), 100.0f, 800.0f);
	collision.Setup(Vector(0, 0, 10), 100.0f, 800.0f);
	ASSERT_EQ(collision.PlaneCount(), 1);
	EXPECT_EQ(collision.Plane(0).m_vecNormal, Vector(0, 0, 1));
}

TEST_F(ParticleCollisionTest, AnOpenAreaStoresNoPlaneAndItsParticlesNeverTrace)
{
	CParticleCollision collision;
	collision.Setup(Vector(0, 0, 10), nullptr, 0.0f, 50.0f, 150.0f, 800.0f, 0.5f);
	EXPECT_EQ(collision.PlaneCount(), 0);
	// Setup does all its tracing up front; with nothing to hit, each direction runs through its
	// whole eight segments. The count is kept so that any trace made by the moves shows as a
	// difference.
	const int tracesAtSetup = m_World.m_nTraces;
	EXPECT_EQ(tracesAtSetup, 6 * 8) << "eight segments in each of six directions";
	Vector position(0, 0, 10);
	Vector velocity(10, 0, 0);
	traceresult_t trace;
	for (int step = 0; step < 10; ++step)
		EXPECT_FALSE(collision.MoveParticle(position, velocity, nullptr, 0.1f, trace));
	// With no plane stored there is nothing a move could cross, so the world is not asked. Ten
	// steps of 0.1 s make one second: 10 units along x and 800 of downward speed.
	EXPECT_EQ(m_World.m_nTraces, tracesAtSetup);
	EXPECT_NEAR(position.x, 10.0f, 1e-4f);
	EXPECT_NEAR(velocity.z, -800.0f, 1e-2f) << "it falls freely";
}

// The cases close in on the speed that parts bouncing from landing: 49 still bounces, 48 lands.
// The last one does not move at all and so touches nothing.
TEST_F(ParticleCollisionTest, AFastParticleBouncesOffTheFloorAndASlowOneLands)
{
	m_World.AddPlane(Vector(0, 0, 1), 0.0f);
	struct Case
	{
		float m_flSpeed;
		bool m_bBounces;
		Vector m_vecVelocity;
		float m_flAngularSpeed;
		float m_flZ;
	};
	// From 1 unit up for a tenth of a second; the damping is 0.5 exactly.
	const Case cases[] = {
		{100.0f, true, Vector(0, 0, 50), -2.5f, 0.1f},
		{49.0f, true, Vector(0, 0, 24.5f), -2.5f, 1.0f - 4.9f * (1.0f / 4.9f - 0.01f)},
		{48.0f, false, Vector(0, 0, 0), 0.0f, 1.0f - 4.8f * (1.0f / 4.8f - 0.01f)},
		{40.0f, false, Vector(0, 0, 0), 0.0f, 0.04f},
		{0.0f, false, Vector(0, 0, 0), 10.0f, 1.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flSpeed);
		CParticleCollision collision;
		const Vector down(0, 0, -1);
		collision.Setup(Vector(0, 0, 1), &down, 0.0f, 100.0f, 100.0f, 0.0f, 0.5f);
		// The moves below depend on this plane: without a stored one the particle would pass the
		// floor without a trace.
		ASSERT_EQ(collision.PlaneCount(), 1);
		Vector position(0, 0, 1);
		Vector velocity(0, 0, -c.m_flSpeed);
		float angularSpeed = 10.0f;
		traceresult_t trace;
		// True means a bounce only. A landing gives false, just as a free flight does, so a caller
		// cannot tell those two apart by the result.
		EXPECT_EQ(collision.MoveParticle(position, velocity, &angularSpeed, 0.1f, trace), c.m_bBounces);
		EXPECT_NEAR(velocity.z, c.m_vecVelocity.z, 1e-3f);
		EXPECT_EQ(velocity.x, 0.0f);
		// A bounce turns the spin round at a quarter of its rate, 10 to -2.5; a landing stops it,
		// and a particle that touched nothing keeps it.
		EXPECT_NEAR(angularSpeed, c.m_flAngularSpeed, 1e-5f);
		// The particle stops 0.01 of the step short of the floor. At speed 40 the step is 4 units
		// and the floor lies at 0.25 of it, so it ends at 1 - 4 * 0.24 = 0.04.
		EXPECT_NEAR(position.z, c.m_flZ, 1e-4f);
	}
}

// Rest is told by the zero velocity alone: the particle hangs 1 unit above the floor, yet gets no
// gravity, no trace and no change of spin.
TEST_F(ParticleCollisionTest, AParticleAtRestStaysDespiteTheGravity)
{
	m_World.AddPlane(Vector(0, 0, 1), 0.0f);
	CParticleCollision collision;
	collision.Setup(Vector(0, 0, 1), nullptr, 0.0f, 100.0f, 100.0f, 800.0f, 0.5f);
	ASSERT_EQ(collision.PlaneCount(), 1);
	const int traces = m_World.m_nTraces;
	Vector position(0, 0, 1);
	Vector velocity(0, 0, 0);
	float angularSpeed = 10.0f;
	traceresult_t trace;
	EXPECT_FALSE(collision.MoveParticle(position, velocity, &angularSpeed, 0.1f, trace));
	EXPECT_EQ(position, Vector(0, 0, 1));
	EXPECT_EQ(velocity, Vector(0, 0, 0));
	EXPECT_EQ(angularSpeed, 10.0f);
	EXPECT_EQ(m_World.m_nTraces, traces);
}

// A speed of 20 would land on a floor, as the cases above show. Here the step from x = 9 to 11
// crosses the wall at 10, and the particle comes back at half its speed.
TEST_F(ParticleCollisionTest, ASteepWallIsBouncedOffEvenWhenSlow)
{
	m_World.AddPlane(Vector(-1, 0, 0), -10.0f);
	CParticleCollision collision;
	const Vector along(1, 0, 0);
	collision.Setup(Vector(0, 0, 0), &along, 0.0f, 100.0f, 100.0f, 0.0f, 0.5f);
	ASSERT_EQ(collision.PlaneCount(), 1);
	Vector position(9, 0, 0);
	Vector velocity(20, 0, 0);
	traceresult_t trace;
	EXPECT_TRUE(collision.MoveParticle(position, velocity, nullptr, 0.1f, trace));
	EXPECT_NEAR(velocity.x, -10.0f, 1e-4f);
}

// The last argument decides whether a crossed stored plane is the answer itself or only the reason
// to ask the world for one.
TEST_F(ParticleCollisionTest, TheCachedPlanesAloneEndASegmentWhenTheWorldIsSkipped)
{
	m_World.AddPlane(Vector(0, 0, 1), 0.0f);
	CParticleCollision collision;
	collision.Setup(Vector(0, 0, 10), nullptr, 0.0f, 100.0f, 100.0f, 800.0f, 0.5f);
	ASSERT_EQ(collision.PlaneCount(), 1);
	const int traces = m_World.m_nTraces;
	traceresult_t trace;
	collision.TraceLine(Vector(0, 0, 10), Vector(0, 0, -30), trace, true);
	// The stored planes give a fraction drawn back by 0.01, to 0.24, while the end position stays
	// on the plane itself. Reckoning the end from the fraction would give z = 0.4 instead of 0.
	EXPECT_NEAR(trace.m_flFraction, 0.25f - 0.01f, 1e-5f);
	EXPECT_NEAR(trace.m_vecEndPos.z, 0.0f, 1e-4f);
	EXPECT_EQ(trace.m_Plane.m_vecNormal, Vector(0, 0, 1));
	EXPECT_EQ(m_World.m_nTraces, traces);

	// The same segment crosses the stored floor, which costs one world trace, and the world's
	// undiminished fraction replaces the stored planes' one.
	collision.TraceLine(Vector(0, 0, 10), Vector(0, 0, -30), trace, false);
	EXPECT_NEAR(trace.m_flFraction, 0.25f, 1e-5f) << "the world's own answer";
	EXPECT_EQ(m_World.m_nTraces, traces + 1);

	// The trace still holds the floor from the call before, so this also shows that a miss clears
	// the plane and resets the fraction to 1.
	collision.TraceLine(Vector(0, 0, 10), Vector(0, 0, 5), trace, false);
	EXPECT_EQ(trace.m_flFraction, 1.0f);
	EXPECT_EQ(trace.m_Plane.m_vecNormal, Vector(0, 0, 0));
	EXPECT_EQ(m_World.m_nTraces, traces + 1) << "no plane crossed: no world trace";
}

// No Setup is called: a leaf finds the floor without planes having been stored for it beforehand.
TEST_F(ParticleCollisionTest, ALeafStopsForGoodWhereItFirstTouches)
{
	m_World.AddPlane(Vector(0, 0, 1), 0.0f);
	CLeafCollision leaf;
	leaf.m_flGravity = 0.0f;
	Vector position(0, 0, 1);
	Vector velocity(0, 0, -100);
	float angularSpeed = 30.0f;
	traceresult_t trace;
	EXPECT_FALSE(leaf.MoveParticle(position, velocity, &angularSpeed, 0.1f, trace));
	EXPECT_EQ(velocity, Vector(0, 0, 0)) << "fast as it was, it does not bounce";
	EXPECT_EQ(angularSpeed, 0.0f);
	// The step is 10 units and the floor lies at 0.1 of it; less the 0.01 margin the leaf ends at
	// 1 - 10 * 0.09 = 0.1.
	EXPECT_NEAR(position.z, 0.1f, 1e-4f);

	// The first move left the velocity at zero, and that alone keeps the leaf from being moved or
	// traced again.
	const int traces = m_World.m_nTraces;
	EXPECT_FALSE(leaf.MoveParticle(position, velocity, &angularSpeed, 0.1f, trace));
	EXPECT_EQ(m_World.m_nTraces, traces) << "a resting leaf stays";

	// Far above the floor the same leaf object moves another particle freely, by velocity times
	// 0.1 s: the stop belongs to the particle's velocity, not to the leaf.
	Vector airborne(0, 0, 50);
	Vector drift(5, 0, -5);
	EXPECT_FALSE(leaf.MoveParticle(airborne, drift, nullptr, 0.1f, trace));
	EXPECT_NEAR(airborne.x, 0.5f, 1e-5f);
	EXPECT_NEAR(airborne.z, 49.5f, 1e-5f);
}
// The dandelion's draws come from the process-wide stream.
class DandelionCollisionTest : public ParticleCollisionTest
{
protected:
	// The base fixture replaces only the engine's stream pointer, so the process-wide one is
	// installed here as well, before any seed is constructed and draws from it.
	void SetUp() override
	{
		ParticleCollisionTest::SetUp();
		InstallUniformRandomStream(&m_Random);
	}
	void TearDown() override
	{
		// The standard stream goes back in before the fixture and its m_Random are destroyed, or
		// the process-wide stream would point to a dead object.
		InstallUniformRandomStream(&g_UniformRandomStream);
		ParticleCollisionTest::TearDown();
	}
};

TEST_F(DandelionCollisionTest, ASeedStartsWithALightGravityAndAWindThatDoesNotBlowDownHigh)
{
	CDandelionCollision seed;
	EXPECT_EQ(seed.m_flGravity, 0.5f);
	EXPECT_EQ(seed.m_nMaxWindSpeed, 50);
	EXPECT_EQ(seed.m_vecWindHigh.z, 0.0f) << "the middle draw, 0, stays";
	// The middle draw of 0 cannot show what happens to a downward one, so fifty seeds are made
	// from the real stream and none may start with a high wind blowing down.
	InstallUniformRandomStream(&g_UniformRandomStream);
	for (int i = 0; i < 50; ++i)
		EXPECT_GE(CDandelionCollision().m_vecWindHigh.z, 0.0f);
}

TEST_F(DandelionCollisionTest, ASeedFallingOntoAFloorBouncesBackWithATenthOfItsSpeed)
{
	m_World.AddPlane(Vector(0, 0, 1), 0.0f);
	CDandelionCollision seed;
	seed.m_flGravity = 0.0f;
	Vector position(0, 0, 1);
	Vector velocity(0, 0, -100);
	float spin = 4.0f;
	traceresult_t trace;
	// Unlike a leaf, a seed reports a bounce: its speed of 100 comes back as 10 upwards, and its
	// spin is stopped instead of turned round.
	EXPECT_TRUE(seed.MoveParticle(position, velocity, &spin, 0.1f, trace));
	EXPECT_NEAR(velocity.z, 10.0f, 1e-4f);
	EXPECT_EQ(spin, 0.0f);
	EXPECT_NEAR(position.z, 0.1f, 1e-4f);
}

// The greatest height is a static shared by all seeds and left over from earlier tests. The test
// therefore reads it and goes 100 above it, and the order of the two moves matters: the first sets
// the height against which the second is measured.
TEST_F(DandelionCollisionTest, TheWindPushesBetweenTheLowAndTheHighWindByTheSeedsHeight)
{
	// Every push is the top of its range: a factor of 10.
	class CTopRandom final : public IUniformRandomStream
	{
	public:
		void SetSeed(int) override {}
		float RandomFloat(float, float flMaxVal) override { return flMaxVal; }
		int RandomInt(int, int iMaxVal) override { return iMaxVal; }
		float RandomFloatExp(float, float flMaxVal, float) override { return flMaxVal; }
		void RandomFloats(float *pValues, const float *, const float *pMaxs, int count) override
		{
			for (int i = 0; i < count; ++i)
				pValues[i] = pMaxs[i];
		}
	} top;
	// Made while the middle draws are still installed; the top draws are meant for the moves only,
	// and both winds are set by hand.
	CDandelionCollision seed;
	seed.m_flGravity = 0.0f;
	seed.m_vecWindLow = Vector(2, 0, 0);
	seed.m_vecWindHigh = Vector(4, 0, 0);
	InstallUniformRandomStream(&top);
	// Higher than any seed so far: the greatest height becomes its own, the high wind blows.
	const float z = CDandelionCollision::s_flGreatestSeedHeight + 100.0f;
	Vector position(0, 0, z);
	Vector velocity(0, 0, -1);
	traceresult_t trace;
	EXPECT_FALSE(seed.MoveParticle(position, velocity, nullptr, 0.5f, trace));
	EXPECT_EQ(seed.m_vecCurrentWind, Vector(4, 0, 0));
	// Wind 4 times the push factor 10 times the half second gives 20.
	EXPECT_NEAR(velocity.x, 4.0f * 10.0f * 0.5f, 1e-4f);

	// Half as high: half way between the winds.
	Vector lower(0, 0, z * 0.5f);
	Vector still(0, 0, -1);
	seed.MoveParticle(lower, still, nullptr, 0.5f, trace);
	// Half of the greatest height gives 2 + 0.5 * (4 - 2) = 3.
	EXPECT_NEAR(seed.m_vecCurrentWind.x, 3.0f, 1e-4f);
	// The stream top is local to this test, so it is replaced before it goes out of scope.
	InstallUniformRandomStream(&m_Random);
}

// Both winds start beyond the limit of 50, at 500 and 90, so the first update must already bring
// them down. The real stream then varies them over 200 steps of one second, and the margin of
// 0.001 allows for rounding in the length.
TEST_F(DandelionCollisionTest, TheWindNeverPassesItsGreatestSpeed)
{
	InstallUniformRandomStream(&g_UniformRandomStream);
	CDandelionCollision seed;
	seed.m_vecWindLow = Vector(500, 0, 0);
	seed.m_vecWindHigh = Vector(0, -90, 0);
	for (int i = 0; i < 200; ++i)
	{
		seed.UpdateWind(1.0f);
		ASSERT_LE(seed.m_vecWindLow.Length(), 50.0f + 1e-3f) << i;
		ASSERT_LE(seed.m_vecWindHigh.Length(), 50.0f + 1e-3f) << i;
	}
}
} // namespace
