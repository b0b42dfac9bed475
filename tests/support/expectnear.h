// Checks that a vector lies within a tolerance of the expected one, axis by
// axis, reporting each axis that does not.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <gtest/gtest.h>

inline void ExpectNear(const Vector &actual, const Vector &expected, float tolerance = 1e-3f)
{
	EXPECT_NEAR(actual.x, expected.x, tolerance);
	EXPECT_NEAR(actual.y, expected.y, tolerance);
	EXPECT_NEAR(actual.z, expected.z, tolerance);
}
