// The AI's geometry helpers over real brushes: the water rule and the sight
// line of the random box point, the apex, ceiling, rise and box sweep of a lob,
// and the throw at a given speed, with no gravity or speed answering nothing.
#include "moveprobefixture.h"

#include "dlls/ai/ai_geometry.h"
#include "support/convarnamed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// Three lanes over one floor at z 0:
//   y -200..200   open sky, with a thin post at x 40..60, y 15..25;
//   y 1000..1200  a ceiling whose underside is at z 20 (x -100..300);
//   y 1900..2100  a wall at x 100..110 up to z 500.
constexpr const char *GEOMETRY_LEVEL = "{ \"classname\" \"worldspawn\"\n"
									   "  { box ( -1024 -1024 -16 ) ( 1024 2400 0 ) }\n"
									   "  { box ( 40 15 0 ) ( 60 25 1000 ) }\n"
									   "  { box ( -100 1000 20 ) ( 300 1200 36 ) }\n"
									   "  { box ( 100 1900 0 ) ( 110 2100 500 ) }\n"
									   "}\n"
									   "{ \"classname\" \"func_post\" { box ( -8 -8 0 ) ( 8 8 80 ) } }\n";

class AIGeometryTest : public moveprobetest::MoveProbeTest
{
protected:
	const char *LevelName() const override { return "aigeometry"; }
	const char *LevelText() const override { return GEOMETRY_LEVEL; }
	void SetUp() override
	{
		moveprobetest::MoveProbeTest::SetUp();
		m_pGravity = std::make_unique<CScopedConVar>("sv_gravity", "600");
	}
	void TearDown() override
	{
		m_pGravity.reset();
		moveprobetest::MoveProbeTest::TearDown();
	}

	std::unique_ptr<CScopedConVar> m_pGravity;
};

void ExpectVector(const Vector &actual, const Vector &expected)
{
	EXPECT_NEAR(actual.x, expected.x, 0.01f);
	EXPECT_NEAR(actual.y, expected.y, 0.01f);
	EXPECT_NEAR(actual.z, expected.z, 0.01f);
}

bool IsZero(const Vector &v)
{
	return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

TEST_F(AIGeometryTest, ARandomPointOfAnOpenTargetLiesInsideItsShrunkBox)
{
	CBaseEntity *pLooker = SpawnNPC(Vector(-300.0f, -100.0f, 0.0f));
	CBaseEntity *pTarget = SpawnNPC(Vector(-100.0f, -100.0f, 0.0f));
	const Vector &origin = pTarget->GetAbsOrigin();
	const Vector &mins = pTarget->CollisionProp()->OBBMins();
	const Vector &maxs = pTarget->CollisionProp()->OBBMaxs();
	for (int i = 0; i < 10; ++i)
	{
		Vector point;
		ASSERT_TRUE(BoxVisibleRandomPoint(pLooker, pTarget, &point, 4.0f));
		for (int axis = 0; axis < 3; ++axis)
		{
			EXPECT_GE(point[axis], origin[axis] + mins[axis] + 4.0f - 0.01f);
			EXPECT_LE(point[axis], origin[axis] + maxs[axis] - 4.0f + 0.01f);
		}
	}
}

TEST_F(AIGeometryTest, ATargetBehindAWallHasNoVisiblePoint)
{
	CBaseEntity *pLooker = SpawnNPC(Vector(0.0f, 2000.0f, 0.0f));
	CBaseEntity *pTarget = SpawnNPC(Vector(200.0f, 2000.0f, 0.0f));
	Vector point(1.0f, 2.0f, 3.0f);
	EXPECT_FALSE(BoxVisibleRandomPoint(pLooker, pTarget, &point, 0.0f));
	ExpectVector(point, Vector(1.0f, 2.0f, 3.0f));
}

TEST_F(AIGeometryTest, WaterLevelsDecideSightBeforeAnyTrace)
{
	struct Case
	{
		int looker;
		int target;
		bool visible;
	};
	const Case cases[] = {{0, 0, true}, {1, 3, false}, {2, 3, false}, {0, 2, true},
						  {3, 0, false}, {3, 1, true},  {3, 3, true}};
	CBaseEntity *pLooker = SpawnNPC(Vector(-300.0f, -100.0f, 0.0f));
	CBaseEntity *pTarget = SpawnNPC(Vector(-100.0f, -100.0f, 0.0f));
	for (const Case &c : cases)
	{
		pLooker->m_nWaterLevel = c.looker;
		pTarget->m_nWaterLevel = c.target;
		Vector point;
		EXPECT_EQ(BoxVisibleRandomPoint(pLooker, pTarget, &point, 0.0f), c.visible)
			<< "looker " << c.looker << " target " << c.target;
	}
}

TEST_F(AIGeometryTest, ATossUnderOpenSkyPeaksThreeHundredAboveTheMidpoint)
{
	// Apex 300 up under gravity 600: one second up and one down.
	const Vector velocity = ComputeTossVelocity(nullptr, Vector(-300.0f, -100.0f, 10.0f),
												Vector(-100.0f, -100.0f, 10.0f), -1.0f, 1.0f, false);
	ExpectVector(velocity, Vector(100.0f, 0.0f, 600.0f));
}

TEST_F(AIGeometryTest, AHeightRatioLowersTheApex)
{
	// A fifth of 200 is 40 above the points: sqrt(40 / 300) seconds each way.
	const float t = std::sqrt(40.0f / 300.0f);
	const Vector velocity = ComputeTossVelocity(nullptr, Vector(-300.0f, -100.0f, 10.0f),
												Vector(-100.0f, -100.0f, 10.0f), 0.2f, 1.0f, false);
	ExpectVector(velocity, Vector(200.0f / (2.0f * t), 0.0f, 600.0f * t));
}

TEST_F(AIGeometryTest, ATossHasNoLobWhenItCannot)
{
	// 600 above the start.
	EXPECT_TRUE(IsZero(ComputeTossVelocity(nullptr, Vector(-300.0f, -100.0f, 10.0f),
										   Vector(-300.0f, -50.0f, 610.0f), -1.0f, 1.0f, false)));
	// The ceiling 10 above the midpoint leaves the apex 5 below the points.
	EXPECT_TRUE(IsZero(ComputeTossVelocity(nullptr, Vector(0.0f, 1100.0f, 10.0f), Vector(200.0f, 1100.0f, 10.0f),
										   -1.0f, 1.0f, false)));
	// Without gravity nothing comes down.
	EXPECT_TRUE(IsZero(ComputeTossVelocity(nullptr, Vector(-300.0f, -100.0f, 10.0f),
										   Vector(-100.0f, -100.0f, 10.0f), -1.0f, 0.0f, false)));
	// A wall on the way up.
	EXPECT_TRUE(IsZero(ComputeTossVelocity(nullptr, Vector(0.0f, 2000.0f, 10.0f), Vector(200.0f, 2000.0f, 10.0f),
										   -1.0f, 1.0f, false)));
}

TEST_F(AIGeometryTest, TheBoxSweepCatchesAPostTheLineMisses)
{
	const Vector start(0.0f, 0.0f, 10.0f);
	const Vector end(200.0f, 0.0f, 10.0f);
	const Vector mins(-4.0f, -4.0f, -4.0f);
	const Vector maxs(4.0f, 4.0f, 4.0f);
	const Vector wideMins(-20.0f, -20.0f, -4.0f);
	const Vector wideMaxs(20.0f, 20.0f, 4.0f);
	EXPECT_FALSE(IsZero(ComputeTossVelocity(nullptr, start, end, -1.0f, 1.0f, false, &mins, &maxs)));
	EXPECT_TRUE(IsZero(ComputeTossVelocity(nullptr, start, end, -1.0f, 1.0f, false, &wideMins, &wideMaxs)));
	// One corner alone sweeps nothing.
	EXPECT_FALSE(IsZero(ComputeTossVelocity(nullptr, start, end, -1.0f, 1.0f, false, &wideMins, nullptr)));
	EXPECT_TRUE(IsZero(ComputeThrowVelocity(nullptr, start, end, 400.0f, 1.0f, &wideMins, &wideMaxs)));
}

TEST_F(AIGeometryTest, ARandomisedTossStaysNearItsTarget)
{
	CBaseEntity *pThrower = SpawnNPC(Vector(-400.0f, -100.0f, 0.0f));
	const Vector start(-300.0f, -100.0f, 10.0f);
	const Vector end(-100.0f, -100.0f, 10.0f);
	const Vector exact = ComputeTossVelocity(pThrower, start, end, -1.0f, 1.0f, false);
	bool bMoved = false;
	for (int i = 0; i < 10; ++i)
	{
		const Vector velocity = ComputeTossVelocity(pThrower, start, end, -1.0f, 1.0f, true);
		ASSERT_FALSE(IsZero(velocity));
		// Two seconds of flight, each axis off by at most 24 units of the target.
		EXPECT_NEAR(velocity.x, exact.x, 24.0f / 2.0f + 0.01f);
		EXPECT_NEAR(velocity.y, exact.y, 24.0f / 2.0f + 0.01f);
		bMoved = bMoved || velocity.x != exact.x || velocity.y != exact.y;
	}
	EXPECT_TRUE(bMoved);
}

TEST_F(AIGeometryTest, AThrowFliesAtItsSpeedAndRisesForTheFall)
{
	// 200 at 400 takes half a second: 600 x 0.5 x 0.5 added upward.
	const Vector velocity =
		ComputeThrowVelocity(nullptr, Vector(-300.0f, -100.0f, 10.0f), Vector(-100.0f, -100.0f, 10.0f), 400.0f, 1.0f);
	ExpectVector(velocity, Vector(400.0f, 0.0f, 150.0f));
	EXPECT_TRUE(IsZero(
		ComputeThrowVelocity(nullptr, Vector(0.0f, 2000.0f, 10.0f), Vector(200.0f, 2000.0f, 10.0f), 400.0f, 1.0f)));
	EXPECT_TRUE(IsZero(
		ComputeThrowVelocity(nullptr, Vector(-300.0f, -100.0f, 10.0f), Vector(-100.0f, -100.0f, 10.0f), 0.0f, 1.0f)));
	EXPECT_TRUE(IsZero(
		ComputeThrowVelocity(nullptr, Vector(-300.0f, -100.0f, 10.0f), Vector(-100.0f, -100.0f, 10.0f), 400.0f, 0.0f)));
	EXPECT_TRUE(IsZero(
		ComputeThrowVelocity(nullptr, Vector(-300.0f, -100.0f, 10.0f), Vector(-300.0f, -100.0f, 10.0f), 400.0f, 1.0f)));
}
} // namespace
