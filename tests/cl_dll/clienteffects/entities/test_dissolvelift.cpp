// The lift on a dissolving ragdoll's bodies.
#include "cl_dll/clienteffects/entities/dissolvelift.h"

#include <gtest/gtest.h>

namespace
{
constexpr float DISSOLVE_TEST_GRAVITY = 600.0f;
constexpr float DISSOLVE_TEST_STEP = 0.01f;

// The step ends at 10 sideways and 6.12 upward, a speed of about 11.7. That is under the top speed
// of 50, so no brake is mixed in.
TEST(DissolveLift, SlowBodyGetsTheBareLift)
{
	const Vector linear = DissolveLiftAcceleration(Vector(0.0f, 10.0f, 0.0f), DISSOLVE_TEST_STEP,
												   DISSOLVE_TEST_GRAVITY);
	EXPECT_FLOAT_EQ(linear.x, 0.0f);
	EXPECT_FLOAT_EQ(linear.y, 0.0f);
	EXPECT_FLOAT_EQ(linear.z, 612.0f);
}

TEST(DissolveLift, BodyJustOverTheTopSpeedIsBroughtBackToIt)
{
	// 612 * 0.01 = 6.12 on top of 47 upward: 53.12, braked by 3.12 over the step.
	const Vector velocity(0.0f, 0.0f, 47.0f);
	const Vector linear = DissolveLiftAcceleration(velocity, DISSOLVE_TEST_STEP, DISSOLVE_TEST_GRAVITY);
	// The brake takes 312 of the 612, and the 300 left over 0.01 s lifts 47 to 50.
	EXPECT_NEAR((velocity + linear * DISSOLVE_TEST_STEP).z, DISSOLVE_LIFT_TOP_SPEED, 1e-3f);
}

TEST(DissolveLift, FastBodyIsBrakedAtMostFortyInchesAStep)
{
	const Vector velocity(300.0f, 0.0f, 0.0f);
	const Vector linear = DissolveLiftAcceleration(velocity, DISSOLVE_TEST_STEP, DISSOLVE_TEST_GRAVITY);
	const Vector next = velocity + linear * DISSOLVE_TEST_STEP;
	const Vector unbraked = velocity + Vector(0.0f, 0.0f, 612.0f) * DISSOLVE_TEST_STEP;
	// About 300.06 before the brake is 250 over the top speed, so the cap of 40 decides and the
	// body ends near 260.06.
	EXPECT_NEAR(unbraked.Length() - next.Length(), DISSOLVE_LIFT_MOST_BRAKE, 1e-2f);
	EXPECT_LT(linear.x, 0.0f);
}

TEST(DissolveLift, NoStepGivesTheBareLift)
{
	// A brake is spread over the step's length, so a step of zero or less has to leave it out,
	// even at ten times the top speed.
	for (const float flStep : {0.0f, -0.01f})
	{
		const Vector linear = DissolveLiftAcceleration(Vector(500.0f, 0.0f, 0.0f), flStep, DISSOLVE_TEST_GRAVITY);
		EXPECT_FLOAT_EQ(linear.x, 0.0f);
		EXPECT_FLOAT_EQ(linear.z, 612.0f);
	}
}
} // namespace
