/*
 * Holds the global routine table and the flags that say which instruction sets are in use.
 * Selection rebuilds the table in layers, from portable through 3DNow! and SSE to SSE2, so a later
 * layer overwrites an earlier one. The batch normaliser looks at the table to decide whether it
 * may work on four vectors at a time.
 */
#include "ostrum1/mathlib/mathroutines.h"

#include "ostrum1/mathlib/mathroutineforms.h"
#include "ostrum0/cpu.h"

#include <algorithm>

namespace
{
constexpr MathRoutineTable_t PORTABLE_ROUTINES = {
	FastSqrtPortable,
	FastRSqrtPortable,
	FastRSqrtPortable,
	VectorNormalizePortable,
	VectorNormalizeQuickPortable,
	InvSquaredLengthClampedPortable,
	SinCosApproxPortable,
	CosApproxPortable,
};

bool s_b3DNowEnabled = false;
bool s_bMMXEnabled = false;
bool s_bSSEEnabled = false;
bool s_bSSE2Enabled = false;
} // namespace

// Initialised from a constant, so calls made before any selection already reach the portable
// functions.
MathRoutineTable_t g_MathRoutines = PORTABLE_ROUTINES;

void SelectMathRoutines(uint8_t nFeatureBits, bool bAllow3DNow, bool bAllowSSE, bool bAllowSSE2, bool bAllowMMX)
{
	// Starting afresh drops the choices of an earlier call and leaves portable sine and cosine
	// where only 3DNow! is enabled.
	g_MathRoutines = PORTABLE_ROUTINES;

	// Only recorded: no table entry depends on MMX.
	s_bMMXEnabled = bAllowMMX && (nFeatureBits & CPU_FEATURE_MMX);

	s_b3DNowEnabled = bAllow3DNow && (nFeatureBits & CPU_FEATURE_3DNOW);
	if (s_b3DNowEnabled)
	{
		g_MathRoutines.m_pfnFastSqrt = FastSqrt3DNow;
		g_MathRoutines.m_pfnFastRSqrt = FastRSqrt3DNow;
		g_MathRoutines.m_pfnFastRSqrtEstimate = FastRSqrt3DNow;
		g_MathRoutines.m_pfnVectorNormalize = VectorNormalize3DNow;
		g_MathRoutines.m_pfnVectorNormalizeQuick = VectorNormalizeQuick3DNow;
		g_MathRoutines.m_pfnInvSquaredLengthClamped = InvSquaredLengthClampedEstimate;
	}

	s_bSSEEnabled = bAllowSSE && (nFeatureBits & CPU_FEATURE_SSE);
	if (s_bSSEEnabled)
	{
		g_MathRoutines.m_pfnFastSqrt = FastSqrtSSE;
		g_MathRoutines.m_pfnFastRSqrt = FastRSqrtSSE;
		g_MathRoutines.m_pfnFastRSqrtEstimate = FastRSqrtEstimateSSE;
		// Puts back the portable form that the 3DNow! layer may have replaced, which also keeps
		// the four-lane path of VectorNormalizeEach open.
		g_MathRoutines.m_pfnVectorNormalize = VectorNormalizePortable;
		g_MathRoutines.m_pfnVectorNormalizeQuick = VectorNormalizeQuickSSE;
		g_MathRoutines.m_pfnInvSquaredLengthClamped = InvSquaredLengthClampedEstimate;
		g_MathRoutines.m_pfnSinCosApprox = SinCosApproxSSE;
		g_MathRoutines.m_pfnCosApprox = CosApproxSSE;
	}

	// SSE2 changes only the instructions of the sine/cosine polynomial, not its values.
	s_bSSE2Enabled = bAllowSSE2 && (nFeatureBits & CPU_FEATURE_SSE2);
	if (s_bSSE2Enabled)
	{
		g_MathRoutines.m_pfnSinCosApprox = SinCosApproxSSE;
		g_MathRoutines.m_pfnCosApprox = CosApproxSSE;
	}
}

namespace
{
// VectorNormalize on each of count vectors, one at a time; kept out of line so
// that the four-lane loop needs no frame for it.
[[gnu::noinline]] void VectorNormalizeOneByOne(const float *pComponents, Vector *pVectors, int count)
{
	for (int i = 0; i < count; ++i)
	{
		const float *c = pComponents + 3 * i;
		pVectors[i] = Vector(c[0], c[1], c[2]);
		VectorNormalize(pVectors[i]);
	}
}
} // namespace

void VectorNormalizeEach(const float *pComponents, Vector *pVectors, int count)
{
	if (count <= 0)
		return;
	// The vectors the four-lane form takes, then the rest one at a time.
	const int lanes = g_MathRoutines.m_pfnVectorNormalize == VectorNormalizePortable ? count & ~3 : 0;
	// With the portable form and a count of 10, vectors 0 to 7 go in two groups and the last two
	// singly. Any other form takes them all singly, so the results match VectorNormalize.
	for (int first = 0; first < lanes; first += 4)
		VectorNormalizePortable4(pComponents + 3 * first, pVectors + first);
	if (lanes < count)
		VectorNormalizeOneByOne(pComponents + 3 * lanes, pVectors + lanes, count - lanes);
}

bool MathLib3DNowEnabled()
{
	return s_b3DNowEnabled;
}

bool MathLibMMXEnabled()
{
	return s_bMMXEnabled;
}

bool MathLibSSEEnabled()
{
	return s_bSSEEnabled;
}

bool MathLibSSE2Enabled()
{
	return s_bSSE2Enabled;
}
