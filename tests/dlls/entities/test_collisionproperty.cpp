// The collision property's surrounding box by kind, always in world space, and
// the cases where a change must not mark the box or the partition entry stale.
#include "partitiontestfixture.h"
#include "support/surroundingboxcases.h"

namespace
{
void ExpectBox(const Vector &mins, const Vector &maxs, const Vector &wantMins, const Vector &wantMaxs,
			   const char *pszWhat)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		// The tolerance is needed because the sine and cosine of a turn are not exact in floats.
		EXPECT_NEAR(mins[axis], wantMins[axis], 1e-3f) << pszWhat << " mins axis " << axis;
		EXPECT_NEAR(maxs[axis], wantMaxs[axis], 1e-3f) << pszWhat << " maxs axis " << axis;
	}
}

class CollisionPropertyTest : public PartitionTest
{
protected:
	// An oriented box at (100, 50, 10), turned 90 degrees about z.
	CBaseEntity *OrientedBox()
	{
		CBaseEntity *pEntity = Create("entity_blocker");
		pEntity->SetSolid(SOLIDTYPE_ORIENTED_BOX);
		// Off centre on purpose. The turn of 90 degrees takes (x, y) to (-y, x), so the local x
		// range of -10..20 becomes y 40..70 in the world, and the local y range of -4..4 becomes x
		// 96..104.
		pEntity->CollisionProp()->SetCollisionBounds(Vector(-10, -4, 0), Vector(20, 4, 8));
		pEntity->SetAbsOrigin(Vector(100, 50, 10));
		pEntity->SetAbsAngles(QAngle(0, 90, 0));
		return pEntity;
	}

	void Surrounding(CBaseEntity *pEntity, Vector *pMins, Vector *pMaxs)
	{
		pEntity->CollisionProp()->GetWorldSurroundingBounds(pMins, pMaxs);
	}
};
} // namespace

TEST_F(CollisionPropertyTest, SurroundingBoxByKindIsInWorldSpace)
{
	// The turned box covers x 96..104, y 40..70; the rotation-expanded box is the
	// larger reach on each axis, both sides, around the origin.
	const testsupport::SurroundingBoxCase cases[] = {
		{"box or resting physics", SURROUND_BOX_OR_RESTING_PHYSICS, Vector(96, 40, 10), Vector(104, 70, 18)},
		{"physics when physics solid", SURROUND_PHYSICS_WHEN_PHYSICS_SOLID, Vector(96, 40, 10), Vector(104, 70, 18)},
		{"specified", SURROUND_SPECIFIED, Vector(99, 48, 7), Vector(102, 53, 14)},
		{"rotation expanded", SURROUND_ROTATION_EXPANDED, Vector(80, 46, 2), Vector(120, 54, 18)},
		{"box only", SURROUND_BOX_ONLY, Vector(96, 40, 10), Vector(104, 70, 18)},
	};
	for (const testsupport::SurroundingBoxCase &c : cases)
	{
		CBaseEntity *pEntity = OrientedBox();
		// Passed for every kind, but just the specified one may use them: the origin (100, 50, 10)
		// plus these corners gives 99..102, 48..53 and 7..14, with no turn applied. The expanded
		// kind takes the larger reach, 20, 4 and 8, to both sides of the origin.
		const Vector specifiedMins(-1, -2, -3), specifiedMaxs(2, 3, 4);
		pEntity->CollisionProp()->SetSurroundingBoundsType(c.m_nKind, &specifiedMins, &specifiedMaxs);
		Vector mins, maxs;
		Surrounding(pEntity, &mins, &maxs);
		ExpectBox(mins, maxs, c.m_vecMins, c.m_vecMaxs, c.m_pszWhat);
		// The cached box answers the same the second time.
		Surrounding(pEntity, &mins, &maxs);
		ExpectBox(mins, maxs, c.m_vecMins, c.m_vecMaxs, c.m_pszWhat);
		UTIL_RemoveImmediate(pEntity);
	}
}

TEST_F(CollisionPropertyTest, SpecifiedAndExpandedBoxesFollowTheOriginWithoutRecomputing)
{
	for (const testsupport::SurroundingBoxCase &c : testsupport::kBoxesThatFollowTheOrigin)
	{
		CBaseEntity *pEntity = OrientedBox();
		pEntity->CollisionProp()->SetSurroundingBoundsType(c.m_nKind, &c.m_vecMins, &c.m_vecMaxs);
		Vector mins, maxs;
		// This first query computes the box and clears the stale flag, without which the check
		// after the move would prove nothing.
		Surrounding(pEntity, &mins, &maxs);
		pEntity->SetAbsOrigin(Vector(-300, 7, 0));
		pEntity->SetAbsAngles(QAngle(0, 30, 0));
		// The entity has moved and turned, yet the flag must stay clear: these kinds do not depend
		// on the angles, and the origin is added when the box is asked for.
		EXPECT_FALSE(pEntity->IsEFlagSet(ENTFLAG_STALE_SURROUNDING_BOX)) << c.m_pszWhat;
		Surrounding(pEntity, &mins, &maxs);
		ExpectBox(mins, maxs, Vector(-300, 7, 0) + c.m_vecMins, Vector(-300, 7, 0) + c.m_vecMaxs, c.m_pszWhat);
		UTIL_RemoveImmediate(pEntity);
	}
}

TEST_F(CollisionPropertyTest, SettingTheSameValuesAgainMarksNothingDirty)
{
	CBaseEntity *pEntity = OrientedBox();
	CCollisionProperty *pCollision = pEntity->CollisionProp();
	Vector mins, maxs;
	// Brings the entity to a settled state: this query refreshes the box, and the next line works
	// off the partition list. No query here refreshes the visibility information, so its flag is
	// removed by hand.
	Surrounding(pEntity, &mins, &maxs);
	g_DirtyPartitionList.BeforePartitionQuery();
	pEntity->RemoveEFlags(ENTFLAG_STALE_VISIBILITY_INFO);
	// Counted after the list was worked off, so an entry added by the setters below shows as a
	// difference.
	const int queued = g_DirtyPartitionList.Count();

	// These must be the same values OrientedBox sets; if they change there, they have to change
	// here too.
	pCollision->SetCollisionBounds(Vector(-10, -4, 0), Vector(20, 4, 8));
	pCollision->SetSolid(SOLIDTYPE_ORIENTED_BOX);
	pCollision->SetSolidFlags(pCollision->GetSolidFlags());
	EXPECT_FALSE(pEntity->IsEFlagSet(ENTFLAG_STALE_SURROUNDING_BOX | ENTFLAG_STALE_PARTITION_ENTRY |
									 ENTFLAG_STALE_VISIBILITY_INFO));
	EXPECT_EQ(g_DirtyPartitionList.Count(), queued);
}

TEST_F(CollisionPropertyTest, IntersectionTestsTheOrientedBoxesNotTheirSurroundingBoxes)
{
	struct Case
	{
		const char *m_pszWhat;
		Vector m_vecOtherOrigin;
		float m_flOtherYaw;
		bool m_bIntersects;
	};
	// Two thin bars of 100 units along their own x axis.
	const Case cases[] = {
		{"parallel bars side by side: the surrounding boxes overlap", Vector(20, -20, 0), 45.0f, false},
		{"crossing bars", Vector(0, 0, 0), -45.0f, true},
		{"bars end to end, apart", Vector(80, 80, 0), 45.0f, false},
	};
	// At 45 degrees a bar reaches about 36 units on x and y. The offset (20, -20) lies across the
	// bars: they are about 28 apart and 2 thick together, so they miss although the surrounding
	// boxes overlap. The offset (80, 80) lies along them, about 113 apart against a length of 100.
	for (const Case &c : cases)
	{
		CBaseEntity *pBars[2] = {Create("entity_blocker"), Create("entity_blocker")};
		const Vector origins[2] = {Vector(0, 0, 0), c.m_vecOtherOrigin};
		const float yaws[2] = {45.0f, c.m_flOtherYaw};
		for (int i = 0; i < 2; ++i)
		{
			pBars[i]->SetSolid(SOLIDTYPE_ORIENTED_BOX);
			pBars[i]->CollisionProp()->SetCollisionBounds(Vector(-50, -1, 0), Vector(50, 1, 8));
			pBars[i]->SetAbsOrigin(origins[i]);
			pBars[i]->SetAbsAngles(QAngle(0, yaws[i], 0));
		}
		// Asked from both sides, as the answer must not depend on which bar does the asking.
		EXPECT_EQ(pBars[0]->IsIntersecting(pBars[1]), c.m_bIntersects) << c.m_pszWhat;
		EXPECT_EQ(pBars[1]->IsIntersecting(pBars[0]), c.m_bIntersects) << c.m_pszWhat;
		UTIL_RemoveImmediate(pBars[0]);
		UTIL_RemoveImmediate(pBars[1]);
	}
}
