// The routine table: which forms the start-up installs for which processor and
// permissions, and the special cases every form keeps.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/mathroutineforms.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <bit>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using mathtest::VectorNear;

namespace
{
// These tests hand SelectMathRoutines a feature byte of their own, so they can play any processor.
// Each call changes the shared g_MathRoutines table and the enabled flags.
class MathRoutineSelection : public mathtest::CPortableRoutinesTest
{
};

constexpr uint8_t ALL_FEATURES = CPU_FEATURE_SSE | CPU_FEATURE_SSE2 | CPU_FEATURE_3DNOW | CPU_FEATURE_MMX;

TEST_F(MathRoutineSelection, NothingAllowedKeepsThePortableForms)
{
	// A feature bit alone is not enough: a form is installed only when the processor has the
	// feature and the caller permits it. The first permission belongs to 3DNow! and the third to
	// SSE2.
	SelectMathRoutines(ALL_FEATURES, false, false, false, false);
	EXPECT_EQ(g_MathRoutines.m_pfnFastSqrt, FastSqrtPortable);
	EXPECT_EQ(g_MathRoutines.m_pfnVectorNormalize, VectorNormalizePortable);
	EXPECT_EQ(g_MathRoutines.m_pfnSinCosApprox, SinCosApproxPortable);
	EXPECT_FALSE(MathLib3DNowEnabled() || MathLibSSEEnabled() || MathLibSSE2Enabled() || MathLibMMXEnabled());
}

TEST_F(MathRoutineSelection, ThreeDNowAloneInstallsItsSixForms)
{
	SelectMathRoutines(CPU_FEATURE_3DNOW | CPU_FEATURE_MMX, true, true, true, true);
	EXPECT_TRUE(MathLib3DNowEnabled());
	EXPECT_TRUE(MathLibMMXEnabled());
	EXPECT_FALSE(MathLibSSEEnabled());
	EXPECT_EQ(g_MathRoutines.m_pfnFastSqrt, FastSqrt3DNow);
	EXPECT_EQ(g_MathRoutines.m_pfnFastRSqrt, FastRSqrt3DNow);
	// 3DNow! fills both reciprocal root slots with the same function, so asking for the estimate
	// gains nothing over the normal call here.
	EXPECT_EQ(g_MathRoutines.m_pfnFastRSqrtEstimate, FastRSqrt3DNow);
	EXPECT_EQ(g_MathRoutines.m_pfnVectorNormalize, VectorNormalize3DNow);
	EXPECT_EQ(g_MathRoutines.m_pfnVectorNormalizeQuick, VectorNormalizeQuick3DNow);
	EXPECT_EQ(g_MathRoutines.m_pfnInvSquaredLengthClamped, InvSquaredLengthClampedEstimate);
	// No 3DNow! form takes the sine and cosine slot, so it keeps the portable one.
	EXPECT_EQ(g_MathRoutines.m_pfnSinCosApprox, SinCosApproxPortable);
}

TEST_F(MathRoutineSelection, SSEWinsOverThreeDNowAndKeepsThePortableNormalize)
{
	// The processor offers SSE2 but the caller refuses it, so its flag must stay off while the
	// others follow their bits.
	SelectMathRoutines(ALL_FEATURES, true, true, false, true);
	// The flags report what is available and permitted, not which form won: 3DNow! stays enabled
	// although the slots checked below hold none of its forms.
	EXPECT_TRUE(MathLib3DNowEnabled());
	EXPECT_TRUE(MathLibSSEEnabled());
	EXPECT_FALSE(MathLibSSE2Enabled());
	EXPECT_EQ(g_MathRoutines.m_pfnFastSqrt, FastSqrtSSE);
	EXPECT_EQ(g_MathRoutines.m_pfnFastRSqrtEstimate, FastRSqrtEstimateSSE);
	// SSE puts the portable form in this slot, so VectorNormalize3DNow must not be left there even
	// though 3DNow! is enabled too.
	EXPECT_EQ(g_MathRoutines.m_pfnVectorNormalize, VectorNormalizePortable);
	EXPECT_EQ(g_MathRoutines.m_pfnVectorNormalizeQuick, VectorNormalizeQuickSSE);
	EXPECT_EQ(g_MathRoutines.m_pfnCosApprox, CosApproxSSE);
}

TEST_F(MathRoutineSelection, FeatureMissingMeansNotEnabled)
{
	// A feature set with SSE2 but no SSE shows that the two are tested separately: the square root
	// follows SSE and stays portable, while SinCosApprox follows SSE2.
	SelectMathRoutines(CPU_FEATURE_SSE2, true, true, true, true);
	EXPECT_FALSE(MathLibSSEEnabled());
	EXPECT_TRUE(MathLibSSE2Enabled());
	EXPECT_EQ(g_MathRoutines.m_pfnFastSqrt, FastSqrtPortable);
	EXPECT_EQ(g_MathRoutines.m_pfnSinCosApprox, SinCosApproxSSE);
}

// Each vector of a run comes out with the very bits VectorNormalize gives it,
// whatever form the table holds and however many the run has (groups of four
// and the rest).
TEST_F(MathRoutineSelection, NormalizeEachGivesVectorNormalizesBits)
{
	// Nine vectors make runs from empty up to two groups of four and one left over. The values
	// include a zero vector, components whose squares fall below the normal float range (1e-20
	// squared) and ones whose squares come near its top (2e18 squared).
	const Vector inputs[] = {{3, -4, 12},		 {0, 0, 0},		  {1e-20f, 0, -1e-20f}, {0.3f, 0.7f, -0.1f},
							 {-1e18f, 2e18f, 5}, {0.5f, 0.5f, 1}, {-0.9f, 0.01f, 0.33f}, {7, 7, 7},
							 {0, -2.5f, 0}};
	for (bool b3DNow : {false, true})
	{
		// Passing only the 3DNow! bit, or none, switches the normalize slot between its two forms
		// without regard to the machine running the test.
		SelectMathRoutines(b3DNow ? CPU_FEATURE_3DNOW : 0, b3DNow, false, false, false);
		for (int count = 0; count <= static_cast<int>(std::size(inputs)); ++count)
		{
			// The input is a packed run of floats, three to a vector. For a count of 0 both data
			// pointers may be null, so the routine must not read or write through them.
			std::vector<float> components;
			for (int i = 0; i < count; ++i)
				components.insert(components.end(), {inputs[i].x, inputs[i].y, inputs[i].z});
			std::vector<Vector> each(count);
			VectorNormalizeEach(components.data(), each.data(), count);
			for (int i = 0; i < count; ++i)
			{
				// VectorNormalize works in place, so it gets a copy and the inputs stay intact for
				// the longer runs.
				Vector one = inputs[i];
				VectorNormalize(one);
				// Comparing bit patterns also tells -0 from 0, which a float comparison would let
				// pass.
				for (int axis = 0; axis < 3; ++axis)
					EXPECT_EQ(std::bit_cast<uint32_t>(each[i][axis]), std::bit_cast<uint32_t>(one[axis]))
						<< "3DNow " << b3DNow << ", run of " << count << ", vector " << i << ", axis " << axis;
			}
		}
	}
}

using NormalizeForm = float (*)(Vector &);
using QuickNormalizeForm = void (*)(Vector &);
using InvLengthForm = float (*)(const Vector &);

// From here the forms are called directly instead of through the table, so no selection is needed.
// Dividing a zero vector by its length would give NaN, so each form has to treat that length
// specially.
TEST(MathRoutineForms, ZeroVectorStaysZeroInEveryForm)
{
	for (NormalizeForm normalize : {VectorNormalizePortable, VectorNormalize3DNow})
	{
		Vector v(0, 0, 0);
		EXPECT_EQ(normalize(v), 0.0f);
		EXPECT_EQ(v, Vector(0, 0, 0));
	}
	for (QuickNormalizeForm normalize : {VectorNormalizeQuickPortable, VectorNormalizeQuick3DNow, VectorNormalizeQuickSSE})
	{
		Vector v(0, 0, 0);
		normalize(v);
		EXPECT_EQ(v, Vector(0, 0, 0));
	}
}

TEST(MathRoutineForms, NormalizeGivesUnitLengthAndReturnsTheLength)
{
	// 9 + 16 + 144 = 169, whose root is exactly 13, so the portable length can be compared without
	// a tolerance.
	const Vector input(3, -4, 12);
	Vector v = input;
	EXPECT_EQ(VectorNormalizePortable(v), 13.0f);
	EXPECT_TRUE(VectorNear(v, Vector(3.0f / 13, -4.0f / 13, 12.0f / 13), 1e-6f));

	// The estimate forms are good to about 12 bits.
	v = input;
	EXPECT_NEAR(VectorNormalize3DNow(v), 13.0f, 13.0f / 2048);
	EXPECT_NEAR(v.Length(), 1.0f, 1.0f / 2048);
	for (QuickNormalizeForm normalize : {VectorNormalizeQuick3DNow, VectorNormalizeQuickSSE})
	{
		v = input;
		normalize(v);
		EXPECT_NEAR(v.Length(), 1.0f, 1.0f / 2048);
	}
}

TEST(MathRoutineForms, InvSquaredLengthIsClampedAtOne)
{
	// The result is 1 / max(1, squared length): length 0.5 squares to 0.25 and is raised to 1,
	// while length 2 gives 1 / 4. The clamp also keeps a zero vector from dividing by 0.
	EXPECT_EQ(InvSquaredLengthClampedPortable(Vector(0.5f, 0, 0)), 1.0f);
	EXPECT_EQ(InvSquaredLengthClampedPortable(Vector(0, 0, 0)), 1.0f);
	EXPECT_EQ(InvSquaredLengthClampedPortable(Vector(0, 2, 0)), 0.25f);
	// The estimate form is approximate even where the clamp applies, so 1 is not expected exactly.
	EXPECT_NEAR(InvSquaredLengthClampedEstimate(Vector(0.5f, 0, 0)), 1.0f, 1.0f / 2048);
	EXPECT_NEAR(InvSquaredLengthClampedEstimate(Vector(0, 2, 0)), 0.25f, 0.25f / 2048);
}

TEST(MathRoutineForms, SquareRootForms)
{
	EXPECT_EQ(FastSqrtPortable(16.0f), 4.0f);
	// This form has to give the library's root to the last bit, unlike the 3DNow! estimate below.
	EXPECT_EQ(FastSqrtSSE(2.0f), std::sqrt(2.0f));
	EXPECT_NEAR(FastSqrt3DNow(16.0f), 4.0f, 4.0f / 2048);
	// The 3DNow! estimate saturates instead of turning 0 * infinity into NaN.
	EXPECT_EQ(FastSqrt3DNow(0.0f), 0.0f);
	EXPECT_EQ(FastRSqrtPortable(4.0f), 0.5f);
	// The tolerance is about 250 times tighter than for the raw estimate on the next line, so this
	// form must refine its first guess.
	EXPECT_NEAR(FastRSqrtSSE(4.0f), 0.5f, 1e-6f);
	EXPECT_NEAR(FastRSqrtEstimateSSE(4.0f), 0.5f, 0.5f / 2048);
	EXPECT_NEAR(FastRSqrt3DNow(4.0f), 0.5f, 0.5f / 2048);
}

TEST(MathRoutineForms, SinCosPolynomialFollowsTheQuadrants)
{
	// The polynomial is good to about 1.6e-4 (its worst point is a quarter turn).
	for (float x = -20.0f; x <= 20.0f; x += 0.01f)
	{
		// The range covers a little over three turns each way, so every quadrant is entered with
		// both signs. Rounding that builds up in x does no harm, as both sides use the same x.
		float sine, cosine;
		SinCosApproxSSE(x, sine, cosine);
		EXPECT_NEAR(sine, std::sin(x), 2e-4f) << x;
		EXPECT_NEAR(cosine, std::cos(x), 2e-4f) << x;
		EXPECT_NEAR(CosApproxSSE(x), std::cos(x), 2e-4f) << x;
	}
	float sine, cosine;
	// The portable form must equal the library functions exactly; only the polynomial has a
	// tolerance.
	SinCosApproxPortable(1.0f, sine, cosine);
	EXPECT_EQ(sine, std::sin(1.0f));
	EXPECT_EQ(cosine, std::cos(1.0f));
}
} // namespace
