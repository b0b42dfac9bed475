// The sheet simulator: particles placed by the first collision pass, the
// plane offsets of later passes (6 for a single pass), planes for traces that
// start in solid, the teleport of a far move, springs, gravity against a
// plane, the speed limit and the bounds.
#include "game_shared/physics/sheetsimulator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// The world is a floor at z = 0 (hit by traces that cross it) and solid
// below z = -1000 (where a trace that starts there starts in solid).
void FloorTrace(const Vector &start, const Vector &end, const Vector &, const Vector &, unsigned int, int,
				traceresult_t *pTrace)
{
	pTrace->m_vecStartPos = start;
	pTrace->m_vecEndPos = end;
	pTrace->m_flFraction = 1.0f;
	if (start.z < -1000.0f)
	{
		pTrace->m_bStartSolid = true;
		pTrace->m_bAllSolid = true;
		pTrace->m_flFraction = 0.0f;
		return;
	}
	if (start.z > 0.0f && end.z < 0.0f)
	{
		pTrace->m_flFraction = start.z / (start.z - end.z);
		pTrace->m_vecEndPos = start + (end - start) * pTrace->m_flFraction;
		pTrace->m_Plane.m_vecNormal.Init(0.0f, 0.0f, 1.0f);
		pTrace->m_Plane.m_flDist = 0.0f;
		pTrace->m_Plane.m_nType = 2;
	}
}

class SheetSimulatorTest : public ::testing::Test
{
protected:
	// A row of two particles with a rest point each, the sheet at (0 0 100).
	void TwoParticleSheet(const Vector &offset0, const Vector &offset1)
	{
		m_Sheet.Init(2, 1, 2);
		m_Sheet.SetRestOffset(0, offset0);
		m_Sheet.SetRestOffset(1, offset1);
		m_Sheet.SetPosition(Vector(0, 0, 100), QAngle(0, 0, 0));
	}
	// Runs the frame driver until it settles (at most the frames given); the frames taken.
	int ThinkUntilSettled(int maxFrames)
	{
		for (int frame = 1; frame <= maxFrames; ++frame)
		{
			if (m_Sheet.Think())
				return frame;
		}
		return -1;
	}
	float PlaneDistance(int restPoint)
	{
		Vector normal;
		float distance = 0.0f;
		unsigned char kind = 0;
		EXPECT_TRUE(m_Sheet.GetCollisionPlane(restPoint, normal, distance, kind));
		return distance;
	}

	SheetSimulator m_Sheet{nullptr, FloorTrace};
};
} // namespace

TEST_F(SheetSimulatorTest, RestPositionsFollowTheTransformAndTheShift)
{
	m_Sheet.Init(1, 1, 1);
	m_Sheet.SetRestOffset(0, Vector(1, 2, 3));
	m_Sheet.SetPositionShift(Vector(0, 0, 10));
	m_Sheet.SetPosition(Vector(5, 0, 0), QAngle(0, 0, 0));
	// At zero angles forward is +x, right is -y and up is +z.
	const Vector &rest = m_Sheet.GetRestPosition(0);
	EXPECT_FLOAT_EQ(rest.x, 7.0f);
	EXPECT_FLOAT_EQ(rest.y, -1.0f);
	EXPECT_FLOAT_EQ(rest.z, 13.0f);
}

TEST_F(SheetSimulatorTest, AMoveOfMoreThanTheTeleportDistanceTakesEveryParticleAlongAtRest)
{
	m_Sheet.Init(2, 2, 0);
	m_Sheet.SetGravityConstant(600.0f);
	for (int i = 0; i < 4; ++i)
		m_Sheet.AddGravityParticle(i);
	m_Sheet.Simulate(0.1f);
	ASSERT_LT(m_Sheet.GetParticle(3).m_vecVelocity.z, 0.0f);

	m_Sheet.SetPosition(Vector(31, 0, 0), QAngle(0, 0, 0));
	EXPECT_FLOAT_EQ(m_Sheet.GetPoint(0).x, 0.0f) << "961 is within 1000";
	EXPECT_LT(m_Sheet.GetParticle(3).m_vecVelocity.z, 0.0f);

	m_Sheet.SetPosition(Vector(31, 32, 0), QAngle(0, 0, 0));
	for (int i = 0; i < 4; ++i)
	{
		EXPECT_EQ(m_Sheet.GetPoint(i), Vector(31, 32, 0));
		EXPECT_EQ(m_Sheet.GetParticle(i).m_vecVelocity, Vector(0, 0, 0));
	}
}

TEST_F(SheetSimulatorTest, TheFirstPassPlacesParticlesOnTheRaisedPlaneOrAtTheirRestPoints)
{
	// Point 0 lies below the floor, point 1 above it.
	TwoParticleSheet(Vector(0, 0, -150), Vector(0, 0, -50));
	m_Sheet.InitCollisionSchedule(0.1f, 1, 1, 1);
	EXPECT_FALSE(m_Sheet.Think()) << "point 0 tested";
	EXPECT_NEAR(m_Sheet.GetPoint(0).z, 6.0f, 1e-4f);
	EXPECT_FALSE(m_Sheet.Think()) << "point 1 tested";
	EXPECT_EQ(m_Sheet.GetPoint(1), Vector(0, 0, 50));
	Vector normal;
	float distance = 0.0f;
	unsigned char kind = 0;
	EXPECT_FALSE(m_Sheet.GetCollisionPlane(1, normal, distance, kind));
	EXPECT_TRUE(m_Sheet.Think()) << "the single pass's step settles the sheet";
	EXPECT_TRUE(m_Sheet.Think()) << "and it stays settled";
}

TEST_F(SheetSimulatorTest, ASinglePassUsesTheFullOffsetAndLaterPassesLowerIt)
{
	TwoParticleSheet(Vector(0, 0, -150), Vector(0, 0, -150));
	m_Sheet.InitCollisionSchedule(0.1f, 1, 1, 2);
	m_Sheet.Think();
	EXPECT_FLOAT_EQ(PlaneDistance(0), 6.0f);

	TwoParticleSheet(Vector(0, 0, -150), Vector(0, 0, -150));
	m_Sheet.InitCollisionSchedule(0.1f, 3, 1, 2);
	const float expected[] = {6.0f, 3.0f, 0.0f};
	for (float offset : expected)
	{
		EXPECT_FALSE(m_Sheet.Think()) << "tests";
		EXPECT_FLOAT_EQ(PlaneDistance(0), offset);
		const bool settled = m_Sheet.Think();
		EXPECT_EQ(settled, offset == 0.0f) << "steps";
	}
}

TEST_F(SheetSimulatorTest, ATraceStartingInSolidGivesAPlaneFacingTheOrigin)
{
	m_Sheet.Init(1, 1, 1);
	m_Sheet.SetRestOffset(0, Vector(0, 0, 100));
	m_Sheet.SetPosition(Vector(0, 0, -2000), QAngle(0, 0, 0));
	m_Sheet.InitCollisionSchedule(0.1f, 1, 1, 1);
	m_Sheet.Think();
	Vector normal;
	float distance = 0.0f;
	unsigned char kind = 0;
	ASSERT_TRUE(m_Sheet.GetCollisionPlane(0, normal, distance, kind));
	EXPECT_EQ(normal, Vector(0, 0, -1));
	EXPECT_FLOAT_EQ(distance, 2000.0f - 6.0f);
	EXPECT_EQ(kind, SheetSimulator::PLANE_KIND_FROM_SOLID);
}

TEST_F(SheetSimulatorTest, AParticleHeldOnAPlaneDoesNotFallThroughIt)
{
	TwoParticleSheet(Vector(0, 0, -150), Vector(10, 0, -150));
	m_Sheet.SetGravityConstant(600.0f);
	m_Sheet.AddGravityParticle(0);
	m_Sheet.AddGravityParticle(1);
	m_Sheet.InitCollisionSchedule(0.05f, 4, 2, 2);
	ASSERT_EQ(ThinkUntilSettled(20), 8);
	for (int i = 0; i < 2; ++i)
	{
		EXPECT_GE(m_Sheet.GetPoint(i).z, -1e-3f) << i;
		EXPECT_LE(m_Sheet.GetPoint(i).z, 6.0f + 1e-3f) << i;
	}
}

TEST_F(SheetSimulatorTest, ASpringPullsStretchedParticlesTogetherAndARestSpringTowardsItsPoint)
{
	TwoParticleSheet(Vector(0, 0, 0), Vector(0, 10, 0));
	m_Sheet.InitCollisionSchedule(0.1f, 1, 1, 2);
	m_Sheet.Think();
	ASSERT_FLOAT_EQ(m_Sheet.GetPoint(1).x, 10.0f);
	m_Sheet.SetPointSpringConstant(2.0f);
	m_Sheet.AddSpring(0, 1, 4.0f);
	m_Sheet.Simulate(0.1f);
	// The force is 2 x (10 - 4) = 12 on each, toward the other.
	EXPECT_FLOAT_EQ(m_Sheet.GetParticle(0).m_vecVelocity.x, 1.2f);
	EXPECT_FLOAT_EQ(m_Sheet.GetParticle(1).m_vecVelocity.x, -1.2f);

	m_Sheet.SetPosition(Vector(0, 0, 100), QAngle(0, 0, 0));
	m_Sheet.SetFixedSpringConstant(1.0f);
	m_Sheet.SetPointSpringConstant(0.0f);
	m_Sheet.AddFixedPointSpring(0, 1, 0.0f);
	const float before = m_Sheet.GetParticle(1).m_vecVelocity.x;
	m_Sheet.Simulate(0.1f);
	EXPECT_LT(m_Sheet.GetParticle(1).m_vecVelocity.x, before) << "pulled toward rest point 0";
}

TEST_F(SheetSimulatorTest, ParticlesAreNeverFasterThanTheLimit)
{
	m_Sheet.Init(1, 1, 0);
	m_Sheet.SetGravityConstant(1e6f);
	m_Sheet.AddGravityParticle(0);
	m_Sheet.Simulate(0.1f);
	EXPECT_FLOAT_EQ(m_Sheet.GetParticle(0).m_vecVelocity.Length(), SheetSimulator::MAX_PARTICLE_SPEED);
}

TEST_F(SheetSimulatorTest, TheBoundsHoldEveryParticle)
{
	TwoParticleSheet(Vector(-5, 0, 0), Vector(0, 7, 3));
	m_Sheet.InitCollisionSchedule(0.1f, 1, 1, 2);
	m_Sheet.Think();
	Vector mins;
	Vector maxs;
	m_Sheet.ComputeBounds(mins, maxs);
	EXPECT_EQ(mins, Vector(0, 0, 100));
	EXPECT_EQ(maxs, Vector(7, 5, 103));
}
