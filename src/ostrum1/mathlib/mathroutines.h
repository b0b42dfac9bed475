// The table of processor-dependent square-root, normalisation and sine/cosine
// routines. Every caller goes through the table; it holds the portable forms until
// the math start-up chooses the forms the processor and the caller allow.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <cstdint>

struct MathRoutineTable_t
{
	float (*m_pfnFastSqrt)(float x);
	float (*m_pfnFastRSqrt)(float x);
	float (*m_pfnFastRSqrtEstimate)(float x);
	float (*m_pfnVectorNormalize)(Vector &v);
	void (*m_pfnVectorNormalizeQuick)(Vector &v);
	float (*m_pfnInvSquaredLengthClamped)(const Vector &v);
	void (*m_pfnSinCosApprox)(float x, float &sine, float &cosine);
	float (*m_pfnCosApprox)(float x);
};

extern MathRoutineTable_t g_MathRoutines;

inline float FastSqrt(float x)
{
	return g_MathRoutines.m_pfnFastSqrt(x);
}

inline float FastRSqrt(float x)
{
	return g_MathRoutines.m_pfnFastRSqrt(x);
}

inline float FastRSqrtEstimate(float x)
{
	return g_MathRoutines.m_pfnFastRSqrtEstimate(x);
}

// Scales v to unit length and returns its former length; a zero vector stays zero
// and returns 0.
inline float VectorNormalize(Vector &v)
{
	return g_MathRoutines.m_pfnVectorNormalize(v);
}

// VectorNormalize on each of count vectors whose x, y and z lie in turn in
// pComponents (as a run of random draws gives them), the unit vectors written
// to pVectors, their lengths not kept. With the portable form in the table
// (the same square root and division on each lane) four go at once.
void VectorNormalizeEach(const float *pComponents, Vector *pVectors, int count);

inline void VectorNormalizeQuick(Vector &v)
{
	g_MathRoutines.m_pfnVectorNormalizeQuick(v);
}

// 1 / max(|v|^2, 1).
inline float InvSquaredLengthClamped(const Vector &v)
{
	return g_MathRoutines.m_pfnInvSquaredLengthClamped(v);
}

inline void SinCosApprox(float x, float &sine, float &cosine)
{
	g_MathRoutines.m_pfnSinCosApprox(x, sine, cosine);
}

inline float CosApprox(float x)
{
	return g_MathRoutines.m_pfnCosApprox(x);
}

// Fills the table from the processor's feature byte (CPUFeatureBits_t) and the
// caller's permissions, and sets the processor flags below. SSE wins over 3DNow!
// when both are present and allowed.
void SelectMathRoutines(uint8_t nFeatureBits, bool bAllow3DNow, bool bAllowSSE, bool bAllowSSE2, bool bAllowMMX);

bool MathLib3DNowEnabled();
bool MathLibMMXEnabled();
bool MathLibSSEEnabled();
bool MathLibSSE2Enabled();
