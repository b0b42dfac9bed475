// The pool's per-frame simulation: a paused frame moves nothing, a sprite
// animation that reaches its last frame ends the entity unless it loops, the
// fade after the die time and the never-die rule, and the collisions of a gib
// with the floor (coming to rest) and with a wall (a reflected, damped bounce).
#include "localtempentsfixture.h"

#include "cl_dll/clientframework/simulation/simulationservices.h"

namespace
{
using namespace localtempentstest;

// Needs nothing beyond the shared fixture. A test spawns an entity, sets the fields that the
// simulation reads, advances time with Step and checks the pool's count before it looks at the
// entity; after a frame that ends an entity, its pointer isn't read again.
class LocalTempEntsFrameTest : public LocalTempEntsTest
{
};

TEST_F(LocalTempEntsFrameTest, APausedFrameMovesAnimatesAndKillsNothing)
{
	C_LocalTempEntity *pTemp = Spawn(Vector(0.0f, 0.0f, 50.0f), 0.1f, LTE_GRAVITY | LTE_SPRITE_ANIMATE);
	ASSERT_NE(pTemp, nullptr);
	pTemp->SetVelocity(Vector(10.0f, 0.0f, 0.0f));
	pTemp->m_flFrameMax = 5.0f;
	pTemp->m_flFrameRate = 10.0f;
	// Past the die time, but paused.
	m_Globals.m_flCurTime += 1.0f;
	// A frame time of 0 is the pause. The entity is overdue, has gravity and is animated, so any
	// work done in these frames would show in the count, the velocity or the frame number.
	for (int i = 0; i < 3; ++i)
		Step(0.0f);
	ASSERT_EQ(m_Pool.ActiveCount(), 1);
	EXPECT_EQ(pTemp->GetLocalOrigin(), Vector(0.0f, 0.0f, 50.0f));
	EXPECT_EQ(pTemp->GetVelocity(), Vector(10.0f, 0.0f, 0.0f));
	EXPECT_EQ(pTemp->m_flFrame, 0.0f);
	Step(0.01f);
	EXPECT_EQ(m_Pool.ActiveCount(), 0) << "the first frame that runs ends it";
}

TEST_F(LocalTempEntsFrameTest, ASpriteAnimationEndsTheEntityAtItsLastFrameUnlessItLoops)
{
	for (const bool bLoop : {false, true})
	{
		SCOPED_TRACE(bLoop);
		m_Pool.Clear();
		C_LocalTempEntity *pTemp =
			Spawn(Vector(0.0f, 0.0f, 50.0f), 10.0f, LTE_SPRITE_ANIMATE | (bLoop ? LTE_SPRITE_ANIMATE_LOOP : 0));
		ASSERT_NE(pTemp, nullptr);
		// At 12.5 frames a second each step of 0.1 s adds 1.25. The first step stays below the
		// last frame, 2; the second reaches 2.5, which ends the entity or, when it loops, takes
		// off 2 and leaves 0.5.
		pTemp->m_flFrameMax = 2.0f;
		pTemp->m_flFrameRate = 12.5f;
		Step(0.1f);
		ASSERT_EQ(m_Pool.ActiveCount(), 1);
		EXPECT_FLOAT_EQ(pTemp->m_flFrame, 1.25f);
		Step(0.1f);
		ASSERT_EQ(m_Pool.ActiveCount(), bLoop ? 1 : 0);
		if (bLoop)
		{
			EXPECT_NEAR(pTemp->m_flFrame, 0.5f, 1e-5f) << "frame 2.5 keeps its fraction";
		}
	}
}

TEST_F(LocalTempEntsFrameTest, AFadingEntityLivesWhileItsAlphaIsPositiveAndNeverDieWaitsForDieTimeZero)
{
	// Without a fade, a die time equal to the current time still counts as alive and one 0.01 s in
	// the past doesn't. With a fade, 2 s past gives (-2 x 0.5 + 1) x 200 = 0, which ends the
	// entity, unless the never-die flag keeps it active at alpha 0.
	const struct
	{
		int m_nFlags;
		float m_flDieIn;
		bool m_bActive;
		int m_nAlpha;
		int m_nRenderMode;
	} cases[] = {
		{0, 0.0f, true, 255, 0},
		{0, -0.01f, false, 255, 0},
		// (remaining x fade speed + 1) x render amount = (-0.5 x 0.5 + 1) x 200
		{LTE_FADE_OUT, -0.5f, true, 150, 2},
		{LTE_FADE_OUT, -2.0f, false, 0, 2},
		{LTE_NEVER_DIE, -100.0f, true, 255, 0},
		{LTE_NEVER_DIE | LTE_FADE_OUT, -100.0f, true, 0, 2},
	};
	for (const auto &c : cases)
	{
		m_Pool.Clear();
		C_LocalTempEntity *pTemp = Spawn(Vector(0.0f, 0.0f, 50.0f), 0.0f, c.m_nFlags);
		ASSERT_NE(pTemp, nullptr);
		// The starting alpha differs from the render amount on purpose: 255 afterwards means that
		// no fade touched it, and 150 that the fade scaled the amount of 200 and not the old
		// alpha.
		pTemp->SetRenderColor(255, 255, 255, 255);
		pTemp->m_nRenderAmount = 200;
		pTemp->m_flDieTime = m_Globals.m_flCurTime + c.m_flDieIn;
		// The query has a side effect: it works out the faded alpha, so it must run before the
		// checks of the colour below.
		EXPECT_EQ(pTemp->IsActive(), c.m_bActive) << c.m_nFlags << " " << c.m_flDieIn;
		EXPECT_EQ(pTemp->m_clrRender.a(), c.m_nAlpha) << c.m_nFlags << " " << c.m_flDieIn;
		EXPECT_EQ(pTemp->m_nRenderMode, c.m_nRenderMode) << c.m_nFlags << " " << c.m_flDieIn;
	}
	C_LocalTempEntity *pNeverDie = Spawn(Vector(0.0f, 0.0f, 50.0f), 0.0f, LTE_NEVER_DIE);
	// Exactly 0 ends even a never-die entity, which a die time 100 s in the past did not.
	pNeverDie->m_flDieTime = 0.0f;
	EXPECT_FALSE(pNeverDie->IsActive());
}

TEST_F(LocalTempEntsFrameTest, AGibLandingSlowlyOnTheFloorComesToRestAndStopsTurning)
{
	C_LocalTempEntity *pTemp = Spawn(Vector(0.0f, 0.0f, 0.05f), 10.0f,
									 LTE_SLOW_GRAVITY | LTE_COLLIDE_WORLD | LTE_ROTATE | LTE_FADE_OUT);
	ASSERT_NE(pTemp, nullptr);
	// In 0.015 s this speed covers 0.075 units, enough to cross the 0.05 down to the floor, yet it
	// is slow enough to count as landing and not as a bounce.
	pTemp->SetVelocity(Vector(0.0f, 0.0f, -5.0f));
	pTemp->m_angSpinRate = QAngle(100.0f, 100.0f, 100.0f);
	Step(0.015f);
	ASSERT_EQ(m_Pool.ActiveCount(), 1);
	EXPECT_EQ(pTemp->m_nFlags, LTE_FADE_OUT) << "gravity, rotation and collision are off";
	EXPECT_EQ(pTemp->GetVelocity(), Vector(0.0f, 0.0f, 0.0f));
	// The spin of 100 degrees a second would add 1.5 degrees to each axis in this step, so zero
	// pitch and roll show that the gib was laid flat.
	EXPECT_EQ(pTemp->GetLocalAngles().x, 0.0f);
	EXPECT_EQ(pTemp->GetLocalAngles().z, 0.0f);
	EXPECT_NEAR(pTemp->GetLocalOrigin().z, 0.0f, 1e-4f);
	const Vector rest = pTemp->GetLocalOrigin();
	// With collision off, nothing would hold the gib at the floor if gravity still acted, so a
	// second frame checks that it doesn't sink.
	Step(0.015f);
	EXPECT_EQ(pTemp->GetLocalOrigin(), rest);
}

TEST_F(LocalTempEntsFrameTest, AGibFallingFastOffTheFloorBouncesInstead)
{
	C_LocalTempEntity *pTemp = Spawn(Vector(0.0f, 0.0f, 1.0f), 10.0f, LTE_SLOW_GRAVITY | LTE_COLLIDE_WORLD);
	ASSERT_NE(pTemp, nullptr);
	// Faster than three frames of gravity.
	const float flFall = -4.0f * 0.015f * SimulationGravity() - 100.0f;
	// The fall is at least 100 units a second, or 1.5 units in the step, so it meets the floor 1
	// unit below.
	pTemp->SetVelocity(Vector(0.0f, 0.0f, flFall));
	Step(0.015f);
	EXPECT_EQ(pTemp->m_nFlags, LTE_SLOW_GRAVITY | LTE_COLLIDE_WORLD);
	EXPECT_NEAR(pTemp->GetVelocity().z, -flFall * 0.5f, 1e-3f) << "reflected and halved";
}

TEST_F(LocalTempEntsFrameTest, AGibHittingAWallBouncesReflectedHalvedAndTimesItsBounceFactor)
{
	// The speed of 100 comes back as 0.6 x 0.5 x 100 = 30 or 0.5 x 100 = 50, and the yaw of 10 as
	// -9; at a damping of 1 they are simply reversed. The collide-kill entity is moved to the wall
	// but not bounced, so its velocity and yaw stay as they were.
	const struct
	{
		int m_nFlags;
		float m_flBounceFactor;
		float m_flVelocityX;
		float m_flYaw;
	} cases[] = {
		// Gravity halves the damping: 0.6 x 0.5; the angles turn by 0.9 as well.
		{LTE_SLOW_GRAVITY | LTE_COLLIDE_WORLD, 0.6f, -30.0f, -9.0f},
		{LTE_GRAVITY | LTE_COLLIDE_WORLD, 1.0f, -50.0f, -9.0f},
		// A damping of exactly 1 only reflects.
		{LTE_COLLIDE_WORLD, 1.0f, -100.0f, -10.0f},
		{LTE_COLLIDE_WORLD | LTE_COLLIDE_KILL, 1.0f, 100.0f, 10.0f},
	};
	m_World.m_flWallX = 95.0f;
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c.m_nFlags);
		m_Pool.Clear();
		C_LocalTempEntity *pTemp = Spawn(Vector(90.0f, 0.0f, 50.0f), 10.0f, c.m_nFlags);
		ASSERT_NE(pTemp, nullptr);
		pTemp->m_flBounceFactor = c.m_flBounceFactor;
		pTemp->SetLocalAngles(QAngle(0.0f, 10.0f, 0.0f));
		pTemp->SetVelocity(Vector(100.0f, 0.0f, 0.0f));
		Step(0.1f);
		// Moved to the wall, half the step.
		EXPECT_NEAR(pTemp->GetLocalOrigin().x, 95.0f, 1e-4f);
		EXPECT_NEAR(pTemp->GetVelocity().x, c.m_flVelocityX, 1e-4f);
		EXPECT_EQ(pTemp->GetVelocity().z, 0.0f) << "no gravity in a step that collided";
		EXPECT_NEAR(pTemp->GetLocalAngles().y, c.m_flYaw, 1e-4f);
	}
	// The collide-kill entity of the last case is still counted after the step in which it hit;
	// the next frame removes it.
	EXPECT_EQ(m_Pool.ActiveCount(), 1);
	Step(0.01f);
	EXPECT_EQ(m_Pool.ActiveCount(), 0) << "collide-kill died on its collision";
}
} // namespace
