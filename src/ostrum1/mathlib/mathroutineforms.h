// The variants of the routine table's entries: the portable forms, the 3DNow!
// forms and the SSE forms (SSE2 shares the SSE sine/cosine polynomial). The 3DNow!
// estimates are taken with the SSE estimate instructions, saturated as 3DNow!
// saturates instead of producing infinities.
#pragma once

#include "ostrum1/mathlib/vector.h"

float FastSqrtPortable(float x);
float FastRSqrtPortable(float x);
float VectorNormalizePortable(Vector &v);
// VectorNormalizePortable on four vectors at once, their lengths not kept: their
// x, y and z lie in turn in pComponents, the unit vectors go to pVectors.
void VectorNormalizePortable4(const float *pComponents, Vector *pVectors);
void VectorNormalizeQuickPortable(Vector &v);
float InvSquaredLengthClampedPortable(const Vector &v);
void SinCosApproxPortable(float x, float &sine, float &cosine);
float CosApproxPortable(float x);

float FastSqrt3DNow(float x);
float FastRSqrt3DNow(float x);
float VectorNormalize3DNow(Vector &v);
void VectorNormalizeQuick3DNow(Vector &v);
float InvSquaredLengthClampedEstimate(const Vector &v);

float FastSqrtSSE(float x);
float FastRSqrtSSE(float x);
float FastRSqrtEstimateSSE(float x);
void VectorNormalizeQuickSSE(Vector &v);
void SinCosApproxSSE(float x, float &sine, float &cosine);
float CosApproxSSE(float x);
