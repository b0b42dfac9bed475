// Placement over a level of the host's: dropping entities to the floor, firm
// ground under their bottom, the water surface, turning to face a target,
// predicted positions, clamped offsets and entity matrices.
#include "leveltracefixture.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/util/entitymatrix.h"
#include "dlls/entities/util/placement.h"
#include "interfaces/contents.h"

namespace
{
// Its sequence moves it along its facing at its ground speed.
class CPlacementAnimated : public CBaseAnimating
{
public:
	// PredictedPosition measures a walker by this velocity. With yaw 90 and a ground speed of 40
	// it is (0, 40, 0), whatever absolute velocity the entity has been given.
	void GetGroundMotionVelocity(Vector &velocity) override
	{
		Vector forward;
		GetVectors(&forward, nullptr, nullptr);
		velocity = forward * GetGroundSpeed();
	}
};
ENTITY_FACTORY(test_placement_animated, CPlacementAnimated);

// A solid ground at z 0 for x below 0 that drops 100 units beyond, a pool of
// water on the low side, and nothing at all past x 512.
class PlacementTest : public LevelTraceTest
{
protected:
	void SetUp() override
	{
		// The fixture's own set-up runs first, then the level is loaded on top of it.
		LevelTraceTest::SetUp();
		// The upper floor has its top at z 0 for x from -512 to 0, the lower one at z -100 for x
		// from 0 to 512. The water fills z -100 to -60, but only from x 256 on, so the low side
		// also has a dry part.
		LoadLevel("placement", "{ \"classname\" \"worldspawn\" { box ( -512 -512 -512 ) ( 0 512 0 ) }\n"
							   "  { box ( 0 -512 -512 ) ( 512 512 -100 ) }\n"
							   "  { box ( 256 -512 -100 ) ( 512 512 -60 ) contents water } }\n");
	}

	// A 32-unit cube standing on its origin.
	CBaseEntity *Crate(const Vector &origin)
	{
		CBaseEntity *pEntity = Box();
		// The lowest corner is at z 0, so the origin's height is the height of the underside and
		// can be compared directly with a floor.
		pEntity->SetCollisionBounds(Vector(-16, -16, 0), Vector(16, 16, 32));
		pEntity->SetAbsOrigin(origin);
		return pEntity;
	}
};
} // namespace

// A result of 1 means the entity rests on something, 0 that nothing was found within reach, and -1
// that it began inside a solid. In the last two cases its height must not change.
TEST_F(PlacementTest, DropToFloorRestsTheEntityOnWhatLiesBelow)
{
	struct Case
	{
		const char *m_pszWhat;
		Vector m_vecStart;
		int m_nResult;
		float m_flEndZ;
	};
	// Traces stop this far short of a surface.
	constexpr float RESTING = 0.03125f;
	// At x -100 the floor is at z 0 and at x 100 it is at -100. A fall of 200 units still succeeds
	// while one of 400 does not, so the reach of the drop lies between the two.
	const Case cases[] = {
		{"falls to the floor", Vector(-100, 0, 50), 1, RESTING},
		{"already resting on the floor: stays", Vector(-100, 0, RESTING), 1, RESTING},
		{"falls into the lower room", Vector(100, 0, 100), 1, -100.0f + RESTING},
		{"nothing within reach below", Vector(-100, 0, 400), 0, 400.0f},
		{"nothing at all below", Vector(2000, 0, 0), 0, 0.0f},
		{"embedded in the floor", Vector(-100, 0, -8), -1, -8.0f},
	};
	for (const Case &c : cases)
	{
		CBaseEntity *pEntity = Crate(c.m_vecStart);
		// Making the crate its own ground gives a stale value that is easy to recognise, so the
		// check below shows it gone even where the drop fails.
		pEntity->m_hGroundEntity = pEntity;
		EXPECT_EQ(UTIL_DropToFloor(pEntity, MASK_MOVE_SOLID), c.m_nResult) << c.m_pszWhat;
		// Exact comparison works because 1/32 and -100 + 1/32 are both represented exactly as
		// floats.
		EXPECT_EQ(pEntity->GetAbsOrigin().z, c.m_flEndZ) << c.m_pszWhat;
		EXPECT_NE(pEntity->m_hGroundEntity.Get(), pEntity) << c.m_pszWhat << ": the old ground is cleared";
		// Several cases share the column at x -100, so a crate left behind could be landed on by
		// the next one.
		UTIL_RemoveImmediate(pEntity);
	}

	// The lower crate's top is at z 32, so the upper one should come to rest about 1/32 above
	// that, within the tolerance of 0.1.
	CBaseEntity *pBelow = Crate(Vector(-200, 0, 0));
	CBaseEntity *pAbove = Crate(Vector(-200, 0, 100));
	EXPECT_EQ(UTIL_DropToFloor(pAbove, MASK_MOVE_SOLID), 1);
	EXPECT_NEAR(pAbove->GetAbsOrigin().z, 32.0f, 0.1f);
	EXPECT_EQ(pAbove->m_hGroundEntity.Get(), pBelow) << "what it landed on is its ground";
	EXPECT_TRUE(pAbove->GetFlags() & FL_GROUNDED) << "set through the ground setter";
}

TEST_F(PlacementTest, CheckBottomWantsGroundWithinAStepUnderTheCentreAndEveryCorner)
{
	struct Case
	{
		const char *m_pszWhat;
		Vector m_vecOrigin;
		float m_flStep;
		bool m_bFirm;
	};
	// At x -4 the crate spans x -20 to 12: its centre is over the high floor, but two corners hang
	// over the drop of 100. A step of 18 fails there and one of 120 passes. A crate sunk by 5
	// passes even with a step of 1, since corners that are inside a solid count as supported.
	const Case cases[] = {
		{"flat floor", Vector(-100, 0, 0), 18, true},
		{"hovering within a step", Vector(-100, 0, 10), 18, true},
		{"hovering beyond a step", Vector(-100, 0, 30), 18, false},
		{"over the edge of the drop", Vector(-4, 0, 0), 18, false},
		{"corners in solid, sunk into the floor", Vector(-100, 0, -5), 1, true},
		{"the drop is within a tall step", Vector(-4, 0, 0), 120, true},
	};
	for (const Case &c : cases)
	{
		CBaseEntity *pEntity = Crate(c.m_vecOrigin);
		EXPECT_EQ(UTIL_CheckBottom(pEntity, nullptr, c.m_flStep), c.m_bFirm) << c.m_pszWhat;
		// Removed at once, so that no crate supports a later one placed in the same spot.
		UTIL_RemoveImmediate(pEntity);
	}
}

TEST_F(PlacementTest, FindWaterSurfaceMeetsTheTopOfTheWater)
{
	// The point at x 300 is inside the pool, whose top is at -60. The one at x 100 is short of the
	// pool's edge at 256, so the search falls back to the lower limit it was given.
	EXPECT_NEAR(UTIL_FindWaterSurface(Vector(300, 0, 0), -100, 100), -60.0f, 0.1f);
	EXPECT_NEAR(UTIL_FindWaterSurface(Vector(100, 0, 0), -100, 100), -100.0f, 0.1f) << "no water: the low end";
}

TEST_F(PlacementTest, PointAtEntityTurnsToFaceTheTarget)
{
	CBaseEntity *pTurret = Crate(Vector(0, 0, 0));
	CBaseEntity *pTarget = Create("entity_blocker", "target");
	// The target lies along +y from the turret, which is a yaw of 90. The turret has no parent, so
	// its local and absolute angles must agree.
	pTarget->SetAbsOrigin(Vector(0, 100, 0));
	EXPECT_TRUE(UTIL_PointAtEntity(pTurret, pTarget));
	EXPECT_NEAR(pTurret->GetAbsAngles().y, 90.0f, 0.01f);
	EXPECT_NEAR(pTurret->GetLocalAngles().y, 90.0f, 0.01f);
	EXPECT_FALSE(UTIL_PointAtEntity(pTurret, nullptr));

	// The target moves to -x, so a yaw of 180 can only come from the lookup by name and not from
	// the earlier call.
	pTarget->SetAbsOrigin(Vector(-100, 0, 0));
	UTIL_PointAtNamedEntity(pTurret, "target");
	EXPECT_NEAR(pTurret->GetAbsAngles().y, 180.0f, 0.01f);
	UTIL_PointAtNamedEntity(pTurret, "nobody");
	EXPECT_NEAR(pTurret->GetAbsAngles().y, 180.0f, 0.01f) << "an unknown name leaves it as it was";
}

TEST_F(PlacementTest, PredictedPositionFollowsTheVelocityOthersSee)
{
	// The prediction is a straight line: x is 10 + 100 * 0.5 = 60 and z is 20 * 0.5 = 10, with no
	// gravity applied.
	CBaseEntity *pMover = Crate(Vector(10, 0, 0));
	pMover->SetAbsVelocity(Vector(100, 0, 20));
	Vector position;
	UTIL_PredictedPosition(pMover, 0.5f, &position);
	EXPECT_EQ(position, Vector(60, 0, 10));

	CBaseEntity *pWalker = Create("test_placement_animated");
	pWalker->SetAbsOrigin(Vector(0, 0, 0));
	pWalker->SetAbsAngles(QAngle(0, 90, 0));
	// This velocity is a decoy: it would carry the walker to x 1000 in two seconds. Its sequence
	// instead moves it along +y, 40 * 2 = 80.
	pWalker->SetAbsVelocity(Vector(500, 0, 0));
	static_cast<CBaseAnimating *>(pWalker)->SetGroundSpeed(40);
	UTIL_PredictedPosition(pWalker, 2.0f, &position);
	EXPECT_NEAR(position.x, 0.0f, 0.01f) << "an animated entity goes by its sequence, not its velocity";
	EXPECT_NEAR(position.y, 80.0f, 0.01f);

	// A null entity or a null output has to be tolerated. Nothing is compared here; returning
	// normally is the whole check.
	UTIL_PredictedPosition(nullptr, 1.0f, &position);
	UTIL_PredictedPosition(pMover, 1.0f, nullptr);
}

// The limit applies to origin plus offset, not to the offset alone, and the origin is subtracted
// again afterwards.
TEST(ClampOffsetIntoBoxTest, EachAxisOfTheOffsetPointIsKeptWithinTheExtents)
{
	struct Case
	{
		Vector m_vecOffset;
		Vector m_vecOrigin;
		Vector m_vecExtents;
		Vector m_vecExpected;
	};
	// In the third case 5 + 8 = 13 is cut to 10, which leaves an offset of 5. In the fourth 5 - 30
	// = -25 is cut to -10, which leaves -15. Zero extents pull the point to the centre of the box.
	const Case cases[] = {
		{Vector(1, 2, 3), Vector(0, 0, 0), Vector(10, 10, 10), Vector(1, 2, 3)},
		{Vector(50, -50, 5), Vector(0, 0, 0), Vector(10, 10, 10), Vector(10, -10, 5)},
		{Vector(8, 0, 0), Vector(5, 0, 0), Vector(10, 10, 10), Vector(5, 0, 0)},
		{Vector(-30, 0, 0), Vector(5, 0, 0), Vector(10, 10, 10), Vector(-15, 0, 0)},
		{Vector(3, 3, 3), Vector(0, 0, 0), Vector(0, 0, 0), Vector(0, 0, 0)},
	};
	for (const Case &c : cases)
	{
		Vector offset = c.m_vecOffset;
		UTIL_ClampOffsetIntoBox(offset, c.m_vecOrigin, c.m_vecExtents);
		EXPECT_EQ(offset, c.m_vecExpected) << "offset " << c.m_vecOffset.x << " " << c.m_vecOffset.y << " "
										   << c.m_vecOffset.z;
	}
}

TEST_F(PlacementTest, EntityMatrixTakesTheAbsoluteOrLocalPlacement)
{
	EntityMatrix matrix;
	// A null entity gives the identity matrix, of which one diagonal cell and one translation cell
	// are sampled.
	matrix.InitFromEntity(nullptr);
	EXPECT_EQ(matrix[0][0], 1.0f);
	EXPECT_EQ(matrix[0][3], 0.0f);

	CBaseEntity *pParent = Crate(Vector(100, 0, 0));
	CBaseEntity *pChild = Create("test_placement_animated");
	// The parent is set before the local origin and angles, so these are measured from it. An
	// unrotated parent at x 100 and a local y of 10 put the child at (100, 10, 0).
	pChild->SetParent(pParent);
	pChild->SetLocalOrigin(Vector(0, 10, 0));
	pChild->SetLocalAngles(QAngle(0, 90, 0));

	matrix.InitFromEntity(pChild, 1);
	EXPECT_NEAR(matrix[0][3], 100.0f, 0.01f) << "without a skeleton the attachment is the entity's own placement";
	EXPECT_NEAR(matrix[1][3], 10.0f, 0.01f);
	// Column 0 holds the forward direction and column 3 the position, so a yaw of 90 puts the 1 in
	// row 1.
	EXPECT_NEAR(matrix[1][0], 1.0f, 0.01f) << "forward is +y";

	// The local form leaves the parent out, so x drops from 100 to 0 while y stays 10.
	matrix.InitFromEntityLocal(pChild);
	EXPECT_NEAR(matrix[0][3], 0.0f, 0.01f);
	EXPECT_NEAR(matrix[1][3], 10.0f, 0.01f);
}
