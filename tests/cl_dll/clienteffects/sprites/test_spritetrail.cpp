// The sprite trail: a ring of 64 points recorded at most 64 times a lifetime
// when the sprite moved more than 2 units, its render bounds, points kept in
// place across sky-box changes, and expired points drawn one last time.
#include "spritefixture.h"

#include "cl_dll/clienteffects/sprites/c_spritetrail.h"

#include <gtest/gtest.h>

namespace
{
// Gives each test a networked trail with known numbers and a way to move it through time. The pool
// of points starts empty, and ThinkAt is what fills it.
class SpriteTrailTest : public spritetest::SpriteTest
{
protected:
	void SetUp() override
	{
		SpriteTest::SetUp();
		m_pTrail = Networked<C_SpriteTrail>(50);
		// A lifetime of 1.28 s over 64 points makes 0.02 s the shortest time between two points.
		m_pTrail->m_flLifeTime = 1.28f;
		m_pTrail->m_flStartWidth = 8.0f;
		// Texture per unit travelled: a step of 10 units advances the coordinate by 5.
		m_pTrail->m_flTextureRes = 0.5f;
	}
	void TearDown() override
	{
		// The trail is released while the simulated client still exists, as the base teardown
		// takes that client down.
		m_pTrail->Release();
		SpriteTest::TearDown();
	}
	// Moves the sprite there at that time and lets it think.
	void ThinkAt(float flTime, const Vector &position)
	{
		// Clock and position are both set before the think, which reads them to decide whether to
		// record a point.
		m_Globals.m_flCurTime = flTime;
		m_pTrail->SetLocalOrigin(position);
		m_pTrail->ClientThink();
	}

	C_SpriteTrail *m_pTrail = nullptr;
};

TEST_F(SpriteTrailTest, PointsAreRecordedAtMostEverySixtyFourthOfTheLifetime)
{
	ThinkAt(10.0f, Vector(0, 0, 0));
	ASSERT_EQ(m_pTrail->m_nStepCount, 1);
	// The wait runs from the time of the last recorded point, not on a fixed grid. The point at
	// 10.0 blocks 10.019. The one at 10.0201 moves the next chance to 10.0401, so 10.03 is refused
	// and 10.0402 accepted, which leaves 10.0402 + 0.02 = 10.0602 as the next time.
	const struct
	{
		float m_flTime;
		int m_nCount;
	} steps[] = {{10.01f, 1}, {10.019f, 1}, {10.0201f, 2}, {10.03f, 2}, {10.0402f, 3}};
	float x = 0.0f;
	for (const auto &step : steps)
	{
		// Ten units is well past the 2-unit threshold, so only the time can refuse a point here.
		x += 10.0f;
		ThinkAt(step.m_flTime, Vector(x, 0, 0));
		EXPECT_EQ(m_pTrail->m_nStepCount, step.m_nCount) << step.m_flTime;
	}
	EXPECT_NEAR(m_pTrail->m_flUpdateTime, 10.0602f, 1e-4f);
}

TEST_F(SpriteTrailTest, TheSixtyFifthPointDropsTheOldest)
{
	// Steps of 0.021 s and 10 units pass both the time and the distance test, so every think
	// records a point.
	for (int i = 0; i < 65; ++i)
		ThinkAt(10.0f + 0.021f * static_cast<float>(i), Vector(10.0f * static_cast<float>(i), 0, 0));
	EXPECT_EQ(m_pTrail->m_nStepCount, SPRITE_TRAIL_POINTS);
	// The ring is full after 64 points, so the 65th takes slot 0 and the oldest is now in slot 1.
	// PointAt counts from the oldest: index 0 is slot 1, and index 63 wraps round to slot 0.
	EXPECT_EQ(m_pTrail->m_nFirstStep, 1);
	EXPECT_EQ(m_pTrail->PointAt(0)->m_vecScreenPos, Vector(10, 0, 0));
	EXPECT_EQ(m_pTrail->PointAt(63)->m_vecScreenPos, Vector(640, 0, 0));
	// The texture advances with the length travelled.
	EXPECT_FLOAT_EQ(m_pTrail->PointAt(63)->m_flTexCoord - m_pTrail->PointAt(62)->m_flTexCoord, 5.0f);
	EXPECT_FLOAT_EQ(m_pTrail->PointAt(63)->m_flDieTime, 10.0f + 0.021f * 64.0f + 1.28f);
}

TEST_F(SpriteTrailTest, OnlyAMoveOfMoreThanTwoUnitsRecordsAPoint)
{
	// The threshold is strict and applies to the length of the move, not to each axis. A move of
	// exactly 2 is refused, while (0, 1.5, 1.5) is about 2.12 long and is recorded.
	const struct
	{
		Vector m_vecMove;
		int m_nCount;
	} cases[] = {
		{Vector(0, 0, 0), 1},
		{Vector(2, 0, 0), 1},
		{Vector(0, 0, -2), 1},
		{Vector(2.01f, 0, 0), 2},
		{Vector(0, 1.5f, 1.5f), 2},
	};
	float flTime = 10.0f;
	for (const auto &entry : cases)
	{
		// Emptying the trail and its timer makes the next think record a first point, so the count
		// starts at 1 in every case.
		m_pTrail->m_nStepCount = 0;
		m_pTrail->m_flUpdateTime = 0.0f;
		ThinkAt(flTime, Vector(100, 100, 100));
		flTime += 1.0f;
		ThinkAt(flTime, Vector(100, 100, 100) + entry.m_vecMove);
		flTime += 1.0f;
		EXPECT_EQ(m_pTrail->m_nStepCount, entry.m_nCount) << entry.m_vecMove.x << " " << entry.m_vecMove.y << " "
														   << entry.m_vecMove.z;
	}
}

TEST_F(SpriteTrailTest, TheRenderBoundsHoldEveryPointAndItsHalfWidth)
{
	m_pTrail->m_flEndWidth = 12.0f;
	ThinkAt(10.0f, Vector(10, 0, 0));
	ThinkAt(10.1f, Vector(0, -5, 0));
	ThinkAt(10.2f, Vector(4, 0, 3));
	Vector mins, maxs;
	// The points span (0, -5, 0) to (10, 0, 3). Widened by 6 that is (-6, -11, -6) to (16, 6, 9),
	// and less the origin (4, 0, 3) it gives the bounds below.
	m_pTrail->GetRenderBounds(mins, maxs);
	// The end width 12 is the wider: 6 each side, about the render origin (4, 0, 3).
	EXPECT_EQ(mins, Vector(-10, -11, -9));
	EXPECT_EQ(maxs, Vector(12, 6, 6));
}

TEST_F(SpriteTrailTest, ASkyboxChangeKeepsEachPointsPlaceInTheWorld)
{
	ThinkAt(10.0f, Vector(100, 40, 0));
	m_pTrail->m_flStartWidthVariance = 0.0f;
	m_pTrail->PointAt(0)->m_flWidthVariance = 4.0f;
	const struct
	{
		Vector m_vecOrigin;
		float m_flScale;
	} settings[] = {{Vector(10, 0, 0), 2.0f}, {Vector(-30, 5, 0), 16.0f}, {Vector(0, 0, 0), 1.0f}};
	// The world place of the point: (p - origin) x scale.
	const Vector world(100, 40, 0);
	for (const auto &setting : settings)
	{
		// Must come before the new values are written, since it notes the old origin and scale
		// that the conversion starts from. Afterwards a point is stored as world / scale + origin:
		// the first setting puts it at (100 / 2 + 10, 40 / 2, 0) = (60, 20, 0), with a width
		// variance of 4 / 2 = 2.
		m_pTrail->OnPreDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		m_pTrail->m_vecSkyboxOrigin = setting.m_vecOrigin;
		m_pTrail->m_flSkyboxScale = setting.m_flScale;
		m_pTrail->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		const TrailPoint_t &point = *m_pTrail->PointAt(0);
		const Vector placed = (point.m_vecScreenPos - setting.m_vecOrigin) * setting.m_flScale;
		EXPECT_NEAR(placed.x, world.x, 1e-3f) << setting.m_flScale;
		EXPECT_NEAR(placed.y, world.y, 1e-3f) << setting.m_flScale;
		EXPECT_NEAR(point.m_flWidthVariance * setting.m_flScale, 4.0f, 1e-4f) << setting.m_flScale;
	}
}

TEST_F(SpriteTrailTest, TheSettersKeepWidthsInSkyboxUnits)
{
	// The setters take world sizes and store them for the current scale. At scale 4 a width of 16
	// is kept as 4, and a texture resolution of 0.25 as 1, because lengths shrink by the scale and
	// texture per unit grows by it. A later change of scale converts what is already stored.
	m_pTrail->SetSkybox(Vector(0, 0, 0), 4.0f);
	EXPECT_TRUE(m_pTrail->UsesSkyboxSpace());
	EXPECT_NE(m_pTrail->m_nClientFlags & kClientFlagSkyboxSpace, 0);
	m_pTrail->SetStartWidth(16.0f);
	m_pTrail->SetTextureResolution(0.25f);
	EXPECT_FLOAT_EQ(m_pTrail->m_flStartWidth, 4.0f);
	EXPECT_FLOAT_EQ(m_pTrail->m_flTextureRes, 1.0f);
	m_pTrail->SetSkybox(Vector(0, 0, 0), 1.0f);
	EXPECT_FALSE(m_pTrail->UsesSkyboxSpace());
	EXPECT_EQ(m_pTrail->m_nClientFlags & kClientFlagSkyboxSpace, 0);
	EXPECT_FLOAT_EQ(m_pTrail->m_flStartWidth, 16.0f);
	EXPECT_FLOAT_EQ(m_pTrail->m_flTextureRes, 0.25f);
	// A scale of zero or less is taken as 1, so the stored width is never divided by it.
	for (float flBad : {0.0f, -2.0f})
	{
		m_pTrail->SetSkybox(Vector(5, 5, 5), flBad);
		EXPECT_FLOAT_EQ(m_pTrail->m_flSkyboxScale, 1.0f);
		EXPECT_FLOAT_EQ(m_pTrail->m_flStartWidth, 16.0f);
	}
}

TEST_F(SpriteTrailTest, AReceivedSkyboxScaleOfZeroLeavesThePointsAlone)
{
	ThinkAt(10.0f, Vector(100, 40, 0));
	m_pTrail->OnPreDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	// Received values are written straight to the field and bypass the setter's correction, so the
	// conversion itself has to cope with a zero scale.
	m_pTrail->m_flSkyboxScale = 0.0f;
	m_pTrail->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(m_pTrail->PointAt(0)->m_vecScreenPos, Vector(100, 40, 0));
}

TEST_F(SpriteTrailTest, ExpiredPointsAreDrawnOnceAndThenGone)
{
	WriteSpriteMaterial(16, 16);
	m_pTrail->SetModelRef(SpriteModel());
	m_pTrail->AddToLeafSystem();
	ThinkAt(10.0f, Vector(0, 0, 0));
	ThinkAt(10.5f, Vector(10, 0, 0));
	ThinkAt(11.0f, Vector(20, 0, 0));
	// The points die at 11.28, 11.78 and 12.28. At 11.5 only the first has expired, at 12.0 the
	// second has too, and at 20 the last. No think runs between the draws, so it is DrawModel that
	// removes them.
	m_Globals.m_flCurTime = 11.5f;
	EXPECT_EQ(m_pTrail->DrawModel(0), 1);
	EXPECT_EQ(m_pTrail->m_nStepCount, 2);
	m_Globals.m_flCurTime = 12.0f;
	EXPECT_EQ(m_pTrail->DrawModel(0), 1);
	EXPECT_EQ(m_pTrail->m_nStepCount, 1);
	m_Globals.m_flCurTime = 20.0f;
	EXPECT_EQ(m_pTrail->DrawModel(0), 1);
	EXPECT_EQ(m_pTrail->m_nStepCount, 0);
	// Nothing left to draw is still a draw.
	EXPECT_EQ(m_pTrail->DrawModel(0), 1);
}
} // namespace
