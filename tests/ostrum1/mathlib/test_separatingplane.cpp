// The plane between two oriented boxes: found across a gap (half way, facing
// the second box), also for boxes overlapping by less than the tolerance, and
// never for boxes that meet, however their edges run.
#include "ostrum1/mathlib/separatingplane.h"

#include <gtest/gtest.h>

namespace separatingplanetest
{
namespace
{
struct PlaneCase_t
{
	const char *m_pszWhat;
	Vector m_vecSecondOrigin;
	QAngle m_angSecond;
	float m_flTolerance;
	bool m_bFound;
	// The plane's normal and distance when found.
	Vector m_vecNormal;
	float m_flDist;
};

TEST(SeparatingPlaneTest, ABoxBesideAnotherIsCutOffHalfWayAcrossTheGapAndMeetingBoxesNever)
{
	// The first box: 20 units a side around the origin, unturned.
	const Vector mins(-10, -10, -10), maxs(10, 10, 10);
	const PlaneCase_t cases[] = {
		{"beside along +x", Vector(30, 0, 0), QAngle(0, 0, 0), 0.0f, true, Vector(1, 0, 0), 15.0f},
		{"below along -z", Vector(0, 0, -26), QAngle(0, 0, 0), 0.0f, true, Vector(0, 0, -1), 13.0f},
		{"overlapping by 2, tolerance 3", Vector(18, 0, 0), QAngle(0, 0, 0), 3.0f, true, Vector(1, 0, 0), 9.0f},
		{"overlapping by 2, no tolerance", Vector(18, 0, 0), QAngle(0, 0, 0), 0.0f, false, Vector(), 0.0f},
		{"meeting, edges parallel", Vector(4, 3, 1), QAngle(0, 0, 0), 3.0f, false, Vector(), 0.0f},
		{"meeting, turned 45 degrees", Vector(15, 0, 0), QAngle(0, 45, 0), 0.0f, false, Vector(), 0.0f},
		// Turned 45 degrees about z its corner reaches 14.14 units toward the first box.
		{"turned, the corner short of the face", Vector(25, 0, 0), QAngle(0, 45, 0), 0.0f, true, Vector(1, 0, 0),
		 10.43f},
	};
	for (const PlaneCase_t &c : cases)
	{
		PlaneEquation plane{Vector(0, 0, 0), -1.0f};
		const bool bFound = FindSeparatingPlane(Vector(0, 0, 0), QAngle(0, 0, 0), mins, maxs, c.m_vecSecondOrigin,
												c.m_angSecond, mins, maxs, c.m_flTolerance, plane);
		ASSERT_EQ(bFound, c.m_bFound) << c.m_pszWhat;
		if (!bFound)
			continue;
		EXPECT_NEAR(plane.m_vecNormal.x, c.m_vecNormal.x, 1e-4f) << c.m_pszWhat;
		EXPECT_NEAR(plane.m_vecNormal.y, c.m_vecNormal.y, 1e-4f) << c.m_pszWhat;
		EXPECT_NEAR(plane.m_vecNormal.z, c.m_vecNormal.z, 1e-4f) << c.m_pszWhat;
		EXPECT_NEAR(plane.m_flDist, c.m_flDist, 1e-2f) << c.m_pszWhat;
	}
}

TEST(SeparatingPlaneTest, CrossedBarsArePartedAlongTheirStackingAxisUntilTheyTouch)
{
	// Two long thin bars crossing one above the other, turned 90 degrees apart.
	const Vector mins(-50, -1, -1), maxs(50, 1, 1);
	PlaneEquation plane;
	EXPECT_TRUE(FindSeparatingPlane(Vector(0, 0, 0), QAngle(0, 0, 0), mins, maxs, Vector(0, 0, 3), QAngle(0, 90, 0),
									mins, maxs, 0.0f, plane));
	EXPECT_NEAR(plane.m_vecNormal.z, 1.0f, 1e-4f);
	EXPECT_NEAR(plane.m_flDist, 1.5f, 1e-4f);
	EXPECT_FALSE(FindSeparatingPlane(Vector(0, 0, 0), QAngle(0, 0, 0), mins, maxs, Vector(0, 0, 1.5f),
									 QAngle(0, 90, 0), mins, maxs, 0.0f, plane));
}
} // namespace
} // namespace separatingplanetest
