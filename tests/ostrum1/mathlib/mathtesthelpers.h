// Shared helpers of the math tests: vector comparison with a tolerance and a
// fixture that gives a test the routine table it asks for and restores the
// previous one afterwards.
#pragma once

#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vector.h"
#include "ostrum0/cpu.h"

#include <gtest/gtest.h>

namespace mathtest
{
inline ::testing::AssertionResult VectorNear(const Vector &actual, const Vector &expected, float tolerance)
{
	for (int i = 0; i < 3; ++i)
	{
		if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
		{
			return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
												 << ") is not within " << tolerance << " of (" << expected.x << ", "
												 << expected.y << ", " << expected.z << ")";
		}
	}
	return ::testing::AssertionSuccess();
}

// Installs the portable routines for the test and puts back whatever selection
// was in force before.
class CPortableRoutinesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_nFeatures = static_cast<uint8_t>((MathLib3DNowEnabled() ? CPU_FEATURE_3DNOW : 0) |
										   (MathLibSSEEnabled() ? CPU_FEATURE_SSE : 0) |
										   (MathLibSSE2Enabled() ? CPU_FEATURE_SSE2 : 0) |
										   (MathLibMMXEnabled() ? CPU_FEATURE_MMX : 0));
		SelectMathRoutines(0, false, false, false, false);
	}
	void TearDown() override { SelectMathRoutines(m_nFeatures, true, true, true, true); }

private:
	uint8_t m_nFeatures = 0;
};
} // namespace mathtest
