// The client's helpers: angle differences, safe names, distance fades, flagged
// entity queries and screen projection.
#include "../baseentity/engineclientfixture.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/util/angleutil.h"
#include "cl_dll/clientframework/util/entityqueries.h"
#include "cl_dll/clientframework/util/fades.h"
#include "cl_dll/clientframework/util/safename.h"
#include "cl_dll/clientframework/util/screenspace.h"

#include <cstring>
#include <string>

namespace
{
using namespace baseentitytest;

TEST(ClientUtilTest, AngleDiffTakesTheShortWayRound)
{
	struct Case
	{
		float m_flDest;
		float m_flSrc;
		float m_flDiff;
	};
	// 10 - 350 is -340, and a full turn added gives 20. At exactly half a turn the sign flips: a
	// raw 180 comes back as -180 and a raw -180 as 180.
	const Case cases[] = {
		{10, 350, 20}, {350, 10, -20}, {180, 0, -180}, {0, 180, 180}, {540, 0, -180}, {90, 0, 90},
	};
	for (const Case &c : cases)
		EXPECT_FLOAT_EQ(UTIL_AngleDiff(c.m_flDest, c.m_flSrc), c.m_flDiff) << c.m_flDest << " " << c.m_flSrc;
	// A huge angle ends at once instead of turning for ever.
	const float diff = UTIL_AngleDiff(1e30f, 0.0f);
	// Near 1e30 taking away 360 leaves a float unchanged, so repeated subtraction would never
	// reach the range. Only the range is checked, not an exact angle.
	EXPECT_TRUE(diff >= -180.0f && diff <= 180.0f) << diff;
}

TEST(ClientUtilTest, AnglesAndVectorsInterpolate)
{
	QAngle angles(190, -190, 10);
	UTIL_NormalizeAngles(angles);
	EXPECT_EQ(angles, QAngle(-170, 170, 10));

	Vector out;
	InterpolateVector(0.25f, Vector(0, 0, 0), Vector(4, 8, -4), out);
	EXPECT_EQ(out, Vector(1, 2, -1));
	QAngle half;
	// From 350 to 10 the short way is 20 degrees through zero, so halfway is 0, where a plain
	// average would give 180. The result may also come out as 360, hence the comparison through
	// UTIL_AngleDiff.
	InterpolateAngles(QAngle(0, 350, 0), QAngle(0, 10, 0), half, 0.5f);
	EXPECT_NEAR(UTIL_AngleDiff(half.y, 0.0f), 0.0f, 0.01f) << half.y;
}

TEST(ClientUtilTest, SafeNamesHideFormatsAndTokens)
{
	struct Case
	{
		const char *m_pszIn;
		int m_nSize;
		const char *m_pszOut;
	};
	// '#' and '%' become '*', and '&' is doubled. The pair is written whole or not at all: "abc&&"
	// needs 6 bytes with its terminator, so size 5 ends at "abc" and size 6 holds it all.
	const Case cases[] = {
		{"#token", 32, "*token"},	{"a#b%c", 32, "a#b*c"}, {"R&D", 32, "R&&D"},
		{"abc&", 5, "abc"},			{"abc&", 6, "abc&&"},	{"abcdef", 4, "abc"},
		{"&", 2, ""},
	};
	for (const Case &c : cases)
	{
		char out[40];
		// The filler makes an overrun visible. The array is longer than the largest size used, 32,
		// so the byte just past the stated size can be read in every case.
		std::memset(out, 'x', sizeof(out));
		UTIL_MakeSafeName(c.m_pszIn, out, c.m_nSize);
		EXPECT_STREQ(out, c.m_pszOut) << c.m_pszIn << " into " << c.m_nSize;
		EXPECT_EQ(out[c.m_nSize], 'x') << "nothing written past the buffer";
	}
}

using ClientUtilEntityTest = EngineClientEntityTest;

TEST_F(ClientUtilEntityTest, DistanceFades)
{
	Networked(1)->SetAbsOrigin(Vector(0, 0, 0));
	C_BaseEntity *pEntity = Networked(3);
	struct Case
	{
		float m_flStart;
		float m_flEnd;
		float m_flDistance;
		int m_nAlpha;
	};
	// The fade runs on squared distances. With end 1000 and a negative start the values fit a
	// start of 600, so at 800 it is (1000² - 800²) / (1000² - 600²) x 255 = 143.4, cut to 143.
	// With end 300 the start is 0, which gives 226 at 100. Swapped limits give the same result,
	// and 0 and 0 turn the fade off.
	const Case cases[] = {
		{0, 0, 0, 255},		 {0, 0, 5000, 255},		  {-1, 1000, 500, 255}, {-1, 1000, 600, 255},
		{-1, 1000, 1000, 0}, {-1, 1000, 800, 143},	  {1000, -1, 800, 143}, {-1, 300, 100, 226},
		{100, 200, 300, 0},
	};
	for (const Case &c : cases)
	{
		pEntity->SetAbsOrigin(Vector(c.m_flDistance, 0, 0));
		EXPECT_EQ(ComputeDistanceFade(pEntity, c.m_flStart, c.m_flEnd), c.m_nAlpha)
			<< c.m_flStart << " " << c.m_flEnd << " at " << c.m_flDistance;
	}
}

TEST_F(ClientUtilEntityTest, AZoomedViewFadesAsIfNearer)
{
	auto *pLocal = Networked<C_BasePlayer>(1);
	pLocal->PostDataUpdate(DATA_UPDATE_CREATED);
	ASSERT_EQ(C_BasePlayer::GetLocalPlayer(), pLocal);
	pLocal->SetAbsOrigin(Vector(0, 0, 0));
	pLocal->m_Local.m_iDefaultFOV = 90;
	pLocal->m_Local.m_iFOV = 45;
	pLocal->m_Local.m_iFOVFrom = 45;
	C_BaseEntity *pEntity = Networked(3);
	// Placed from the eye and not from the origin, so that the eye height does not add to the
	// distance of 1000.
	pEntity->SetAbsOrigin(pLocal->EyePosition() + Vector(1000, 0, 0));
	EXPECT_EQ(ComputeDistanceFade(pEntity, -1, 1000), 255) << "at half the field of view, 1000 counts as 500";
	pLocal->m_Local.m_iFOV = 90;
	pLocal->m_Local.m_iFOVFrom = 90;
	EXPECT_EQ(ComputeDistanceFade(pEntity, -1, 1000), 0);
}

TEST_F(ClientUtilEntityTest, FlaggedQueriesKeepEntitiesWithTheFlags)
{
	// The last stands in the sphere's cube, out of the sphere.
	for (int index = 3; index < 8; ++index)
	{
		C_BaseEntity *pEntity = Networked(index);
		pEntity->SetModelIndex(kStudioModel);
		pEntity->CollisionProp()->SetSolid(SOLIDTYPE_BOX);
		pEntity->CollisionProp()->SetCollisionBounds(Vector(-4, -4, -4), Vector(4, 4, 4));
		// The box of entity 7 comes no nearer than its corner at (41, 41), about 58 units from the
		// centre: inside the 50-unit cube but outside the sphere.
		pEntity->SetAbsOrigin(index == 7 ? Vector(45, 45, 0) : Vector(static_cast<float>(index), 0, 0));
		// The queries look entities up in the spatial partition, so the entry is refreshed after
		// the bounds and the origin are set.
		pEntity->UpdatePartitionListEntry();
		if (index == 5)
			pEntity->AddFlag(0x1);
	}
	C_BaseEntity *list[8];
	EXPECT_EQ(UTIL_EntitiesInBox(list, 8, Vector(-50, -50, -50), Vector(50, 50, 50), 0, 0x80), 5);
	// Five entities match, but the result stops at the list's capacity of 2.
	EXPECT_EQ(UTIL_EntitiesInBox(list, 2, Vector(-50, -50, -50), Vector(50, 50, 50), 0, 0x80), 2);
	ASSERT_EQ(UTIL_EntitiesInSphere(list, 8, Vector(0, 0, 0), 50, 0x1, 0x80), 1);
	EXPECT_EQ(list[0]->entindex(), 5);
	// The query already stands on its first entity when built, so the loop tests before it
	// advances. It finds indices 3 to 6 and leaves out 7.
	CEntitySphereQuery query(Vector(0, 0, 0), 50, 0, 0x80);
	int found = 0;
	for (; query.GetCurrentEntity(); query.NextEntity())
		++found;
	EXPECT_EQ(found, 4);
}

TEST_F(ClientUtilEntityTest, PointsBehindTheViewerAreOffTheScreen)
{
	UpdateScreenSize();
	EXPECT_EQ(ScreenWidth(), 640);
	int x = 0, y = 0;
	EXPECT_TRUE(GetVectorInScreenSpace(Vector(1, 2, 3), x, y));
	EXPECT_EQ(x, 320);
	EXPECT_EQ(y, 240);
	C_BaseEntity *pTarget = Networked(3);
	pTarget->SetAbsOrigin(Vector(1, 2, 3));
	// Cleared so that the centre left by the call above cannot satisfy the next checks.
	x = y = 0;
	EXPECT_TRUE(GetTargetInScreenSpace(pTarget, x, y));
	EXPECT_EQ(x, 320);
	EXPECT_EQ(y, 240);
	EXPECT_FALSE(GetTargetInScreenSpace(nullptr, x, y)) << "no target is behind the viewer";
	// On failure both outputs are still written, and y too gets minus the screen's width, not its
	// height.
	EXPECT_EQ(x, -640);
	EXPECT_EQ(y, -640);
	// Without an engine client the projection fails in the same way as for a point behind the
	// viewer.
	g_pEngineClient = nullptr;
	x = y = 0;
	EXPECT_FALSE(GetVectorInScreenSpace(Vector(1, 2, 3), x, y));
	EXPECT_EQ(x, -640);
	EXPECT_EQ(y, -640);
}
} // namespace
