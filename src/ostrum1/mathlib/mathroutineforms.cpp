#include "ostrum1/mathlib/mathroutineforms.h"

#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/scalarmath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
// The processor's reciprocal-square-root estimate (about 12 bits).
float RSqrtEstimate(float x)
{
#if defined(__SSE__)
	return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x)));
#else
	return 1.0f / std::sqrt(x);
#endif
}

// The processor's reciprocal estimate (about 12 bits).
float ReciprocalEstimate(float x)
{
#if defined(__SSE__)
	return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x)));
#else
	return 1.0f / x;
#endif
}

// The 3DNow! estimate never yields infinity: it saturates at the largest float.
float RSqrtEstimate3DNow(float x)
{
	return std::min(RSqrtEstimate(x), FLOAT_MAX);
}

// sin(t * pi / 2) on [0, 1].
float QuarterSinePolynomial(float t)
{
	const float t2 = t * t;
	return t * (1.5707964f + t2 * (-0.6459641f + t2 * (0.079692625f + t2 * -0.004681754f)));
}

float WithSign(float magnitude, bool bNegative)
{
	return bNegative ? -magnitude : magnitude;
}
} // namespace

float FastSqrtPortable(float x)
{
	return std::sqrt(x);
}

float FastRSqrtPortable(float x)
{
	return 1.0f / std::sqrt(x);
}

float VectorNormalizePortable(Vector &v)
{
	const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
	const float scale = 1.0f / (length + FLOAT_EPSILON);
	v.x *= scale;
	v.y *= scale;
	v.z *= scale;
	return length;
}

void VectorNormalizePortable4(const float *pComponents, Vector *pVectors)
{
	// The same square root, sum and division on each lane give the same bits.
	// The components are read one by one, as their writer leaves them.
	using Float4 = float __attribute__((vector_size(16)));
	const float *c = pComponents;
	const Float4 x{c[0], c[3], c[6], c[9]};
	const Float4 y{c[1], c[4], c[7], c[10]};
	const Float4 z{c[2], c[5], c[8], c[11]};
	const Float4 squares = x * x + y * y + z * z;
#if defined(__SSE__)
	const Float4 length = _mm_sqrt_ps(squares);
#else
	const Float4 length{std::sqrt(squares[0]), std::sqrt(squares[1]), std::sqrt(squares[2]), std::sqrt(squares[3])};
#endif
	const Float4 scale = 1.0f / (length + FLOAT_EPSILON);
	const Float4 unitX = x * scale;
	const Float4 unitY = y * scale;
	const Float4 unitZ = z * scale;
	// Each vector is written whole by one store of four lanes, the fourth the
	// next vector's x (for the last, the four end the run and start with the
	// third's z), so that a reader taking a vector whole finds it in one store.
	const Float4 xy01 = __builtin_shufflevector(unitX, unitY, 0, 4, 1, 5);
	const Float4 xy23 = __builtin_shufflevector(unitX, unitY, 2, 6, 3, 7);
	const Float4 zx12 = __builtin_shufflevector(unitZ, unitX, 1, 6, 2, 7);
	const Float4 stores[4] = {
		__builtin_shufflevector(xy01, unitZ, 0, 1, 4, 2),
		__builtin_shufflevector(xy01, zx12, 2, 3, 4, 5),
		__builtin_shufflevector(xy23, zx12, 0, 1, 6, 7),
		__builtin_shufflevector(unitZ, xy23, 2, 6, 7, 3),
	};
	constexpr int STORE_FIRSTS[4] = {0, 3, 6, 8};
	char *pOut = reinterpret_cast<char *>(pVectors);
	for (int i = 0; i < 4; ++i)
		std::memcpy(pOut + STORE_FIRSTS[i] * sizeof(float), &stores[i], sizeof(Float4));
}

void VectorNormalizeQuickPortable(Vector &v)
{
	VectorNormalizePortable(v);
}

float InvSquaredLengthClampedPortable(const Vector &v)
{
	return 1.0f / std::max(v.LengthSqr(), 1.0f);
}

void SinCosApproxPortable(float x, float &sine, float &cosine)
{
	sine = std::sin(x);
	cosine = std::cos(x);
}

float CosApproxPortable(float x)
{
	return std::cos(x);
}

float FastSqrt3DNow(float x)
{
	return x * RSqrtEstimate3DNow(x);
}

float FastRSqrt3DNow(float x)
{
	return 1.0f / FastSqrt3DNow(x);
}

float VectorNormalize3DNow(Vector &v)
{
	if (v.x == 0.0f && v.y == 0.0f && v.z == 0.0f)
		return 0.0f;
	const float lengthSqr = v.x * v.x + v.y * v.y + v.z * v.z;
	const float scale = RSqrtEstimate3DNow(lengthSqr);
	v.x *= scale;
	v.y *= scale;
	v.z *= scale;
	return lengthSqr * scale;
}

void VectorNormalizeQuick3DNow(Vector &v)
{
	VectorNormalize3DNow(v);
}

float InvSquaredLengthClampedEstimate(const Vector &v)
{
	return ReciprocalEstimate(std::max(v.LengthSqr(), 1.0f));
}

float FastSqrtSSE(float x)
{
#if defined(__SSE__)
	return _mm_cvtss_f32(_mm_sqrt_ss(_mm_set_ss(x)));
#else
	return std::sqrt(x);
#endif
}

float FastRSqrtSSE(float x)
{
	const float r = RSqrtEstimate(x);
	return r * 0.5f * (3.0f - x * r * r);
}

float FastRSqrtEstimateSSE(float x)
{
	return RSqrtEstimate(x);
}

void VectorNormalizeQuickSSE(Vector &v)
{
	const float lengthSqr = v.x * v.x + v.y * v.y + v.z * v.z + FLOAT_EPSILON;
	float r = RSqrtEstimate(lengthSqr);
	r = r * 0.5f * (3.0f - lengthSqr * r * r);
	v.x *= r;
	v.y *= r;
	v.z *= r;
}

void SinCosApproxSSE(float x, float &sine, float &cosine)
{
	const float quarters = std::fabs(x) * 0.63661975f;
	const int q = TruncateToInt(quarters);
	const float f = std::min(quarters - static_cast<float>(q), 1.0f);
	const bool bOdd = (q & 1) != 0;
	sine = WithSign(QuarterSinePolynomial(bOdd ? 1.0f - f : f), std::signbit(x) != ((q & 2) != 0));
	cosine = WithSign(QuarterSinePolynomial(bOdd ? f : 1.0f - f), ((q + 1) & 2) != 0);
}

float CosApproxSSE(float x)
{
	const float quarters = (std::fabs(x) + 1.5707964f) * 0.63661975f;
	const int q = TruncateToInt(quarters);
	const float f = std::min(quarters - static_cast<float>(q), 1.0f);
	return WithSign(QuarterSinePolynomial((q & 1) != 0 ? 1.0f - f : f), (q & 2) != 0);
}
