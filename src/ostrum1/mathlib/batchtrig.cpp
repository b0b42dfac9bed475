#include "ostrum1/mathlib/batchtrig.h"

#include "ostrum1/mathlib/scalarmath.h"

#include <emmintrin.h>
#include <xmmintrin.h>

// The C library's four-wide arctangent (libmvec), named as the x86-64 vector
// function ABI names it: "b" the SSE form, 4 lanes, two vector parameters.
extern "C" __m128 _ZGVbN4vv_atan2f(__m128 y, __m128 x);

void Atan2Four(const float y[4], const float x[4], float angles[4])
{
	_mm_storeu_ps(angles, _ZGVbN4vv_atan2f(_mm_loadu_ps(y), _mm_loadu_ps(x)));
}

namespace
{
// Two doubles: an SSE2 register, the widest the baseline x86-64 has.
using Double2 = double __attribute__((vector_size(16)));

// The angle is split into a whole number of 64ths of a turn (pi/32) and the
// rest, at most pi/64: the sine and cosine of the first come from the table,
// those of the rest from short series, and the sum formulas join them.
constexpr int TURN_STEPS = 64;
constexpr double STEPS_PER_RADIAN = 0x1.45f306dc9c883p+3;
// pi/32 as 33 + 33 + 53 bits (what the three leave out is below 2^-126). Up
// to the angle limit the steps count at most 14 bits, so the first part times
// their number is exact, and so is its difference from the angle.
constexpr double STEP_HIGH = 0x1.921fb544p-4;
constexpr double STEP_MIDDLE = 0x1.0b4611a6p-38;
constexpr double STEP_LOW = 0x1.3198a2e037073p-73;
// Angles up to this many radians are worked out in the lanes.
constexpr double LANE_ANGLE_LIMIT = 1024.0;
// Adding 1.5 * 2^52 rounds a value well below 2^51 to an integer, which the
// low bits of the sum then hold.
constexpr double ROUNDING_SHIFT = 0x1.8p52;
// The lanes' relative error is below 2^-48 and the C library's below 2^-52: a
// value rounds to the same float as they do when it does so anywhere within
// this share of itself.
constexpr double ROUNDING_DOUBT = 0x1p-40;

// sin(k pi/32), k = 0..79, each the double nearest: the cosine of k pi/32 is
// the sine a quarter turn (16 steps) on.
constexpr int QUARTER_TURN_STEPS = TURN_STEPS / 4;
constexpr double STEP_SINES[TURN_STEPS + QUARTER_TURN_STEPS] = {
	0.0, 0x1.917a6bc29b42cp-4, 0x1.8f8b83c69a60bp-3, 0x1.294062ed59f06p-2,
	0x1.87de2a6aea963p-2, 0x1.e2b5d3806f63bp-2, 0x1.1c73b39ae68c8p-1, 0x1.44cf325091dd6p-1,
	0x1.6a09e667f3bcdp-1, 0x1.8bc806b151741p-1, 0x1.a9b66290ea1a3p-1, 0x1.c38b2f180bdb1p-1,
	0x1.d906bcf328d46p-1, 0x1.e9f4156c62ddap-1, 0x1.f6297cff75cb0p-1, 0x1.fd88da3d12526p-1,
	0x1.0000000000000p+0, 0x1.fd88da3d12526p-1, 0x1.f6297cff75cb0p-1, 0x1.e9f4156c62ddap-1,
	0x1.d906bcf328d46p-1, 0x1.c38b2f180bdb1p-1, 0x1.a9b66290ea1a3p-1, 0x1.8bc806b151741p-1,
	0x1.6a09e667f3bcdp-1, 0x1.44cf325091dd6p-1, 0x1.1c73b39ae68c8p-1, 0x1.e2b5d3806f63bp-2,
	0x1.87de2a6aea963p-2, 0x1.294062ed59f06p-2, 0x1.8f8b83c69a60bp-3, 0x1.917a6bc29b42cp-4,
	0.0, -0x1.917a6bc29b42cp-4, -0x1.8f8b83c69a60bp-3, -0x1.294062ed59f06p-2,
	-0x1.87de2a6aea963p-2, -0x1.e2b5d3806f63bp-2, -0x1.1c73b39ae68c8p-1, -0x1.44cf325091dd6p-1,
	-0x1.6a09e667f3bcdp-1, -0x1.8bc806b151741p-1, -0x1.a9b66290ea1a3p-1, -0x1.c38b2f180bdb1p-1,
	-0x1.d906bcf328d46p-1, -0x1.e9f4156c62ddap-1, -0x1.f6297cff75cb0p-1, -0x1.fd88da3d12526p-1,
	-0x1.0000000000000p+0, -0x1.fd88da3d12526p-1, -0x1.f6297cff75cb0p-1, -0x1.e9f4156c62ddap-1,
	-0x1.d906bcf328d46p-1, -0x1.c38b2f180bdb1p-1, -0x1.a9b66290ea1a3p-1, -0x1.8bc806b151741p-1,
	-0x1.6a09e667f3bcdp-1, -0x1.44cf325091dd6p-1, -0x1.1c73b39ae68c8p-1, -0x1.e2b5d3806f63bp-2,
	-0x1.87de2a6aea963p-2, -0x1.294062ed59f06p-2, -0x1.8f8b83c69a60bp-3, -0x1.917a6bc29b42cp-4,
	0.0, 0x1.917a6bc29b42cp-4, 0x1.8f8b83c69a60bp-3, 0x1.294062ed59f06p-2,
	0x1.87de2a6aea963p-2, 0x1.e2b5d3806f63bp-2, 0x1.1c73b39ae68c8p-1, 0x1.44cf325091dd6p-1,
	0x1.6a09e667f3bcdp-1, 0x1.8bc806b151741p-1, 0x1.a9b66290ea1a3p-1, 0x1.c38b2f180bdb1p-1,
	0x1.d906bcf328d46p-1, 0x1.e9f4156c62ddap-1, 0x1.f6297cff75cb0p-1, 0x1.fd88da3d12526p-1
};

// sin(b) and cos(b) for |b| <= pi/64 from their series up to the powers 7 and
// 6 (the terms left out are below 2^-53 and 2^-50 of the values there).
Double2 SineOfRest(Double2 b, Double2 z)
{
	return b * (1.0 + z * (-0x1.5555555555555p-3 + z * (0x1.1111111111111p-7 + z * -0x1.a01a01a01a01ap-13)));
}

Double2 CosineOfRest(Double2 z)
{
	return 1.0 + z * (-0.5 + z * (0x1.5555555555555p-5 + z * -0x1.6c16c16c16c17p-10));
}

// Two lanes' sines and cosines as floats (the sines in the low half); the bits
// of sure mark the floats that stand (bit i for the i-th).
struct SinCosPair
{
	__m128 m_Values;
	int m_nSure;
};

[[gnu::always_inline]] inline SinCosPair SinCosLanes(Double2 x)
{
	// Worked out for |x|; the sine takes x's sign back (sin(-0) is -0).
	const __m128d signBit = _mm_set1_pd(-0.0);
	const Double2 magnitude = _mm_andnot_pd(signBit, x);
	const Double2 shifted = magnitude * STEPS_PER_RADIAN + ROUNDING_SHIFT;
	const Double2 steps = shifted - ROUNDING_SHIFT;
	const Double2 rest = ((magnitude - steps * STEP_HIGH) - steps * STEP_MIDDLE) - steps * STEP_LOW;
	const Double2 z = rest * rest;
	const Double2 restSine = SineOfRest(rest, z);
	const Double2 restCosine = CosineOfRest(z);
	const __m128i stepBits = _mm_castpd_si128(shifted);
	const int first = _mm_cvtsi128_si32(stepBits) & (TURN_STEPS - 1);
	const int second = _mm_cvtsi128_si32(_mm_unpackhi_epi64(stepBits, stepBits)) & (TURN_STEPS - 1);
	const Double2 stepSine = {STEP_SINES[first], STEP_SINES[second]};
	const Double2 stepCosine = {STEP_SINES[first + QUARTER_TURN_STEPS], STEP_SINES[second + QUARTER_TURN_STEPS]};
	const Double2 sine = _mm_xor_pd(stepSine * restCosine + stepCosine * restSine, _mm_and_pd(x, signBit));
	const Double2 cosine = stepCosine * restCosine - stepSine * restSine;
	// A value stands when it rounds to one float anywhere within the doubt.
	auto floats = [](Double2 sines, Double2 cosines) {
		return _mm_movelh_ps(_mm_cvtpd_ps(sines), _mm_cvtpd_ps(cosines));
	};
	const __m128 low = floats(sine * (1.0 - ROUNDING_DOUBT), cosine * (1.0 - ROUNDING_DOUBT));
	const __m128 high = floats(sine * (1.0 + ROUNDING_DOUBT), cosine * (1.0 + ROUNDING_DOUBT));
	const int inLanes = _mm_movemask_pd(_mm_cmple_pd(magnitude, _mm_set1_pd(LANE_ANGLE_LIMIT)));
	return {floats(sine, cosine), _mm_movemask_ps(_mm_cmpeq_ps(low, high)) & (inLanes | inLanes << 2)};
}
} // namespace

void SinCosThree(const float radians[3], float sines[3], float cosines[3])
{
	const SinCosPair pairs[2] = {SinCosLanes(Double2{radians[0], radians[1]}),
								 SinCosLanes(Double2{radians[2], 0.0})};
	float values[2][4];
	_mm_storeu_ps(values[0], pairs[0].m_Values);
	_mm_storeu_ps(values[1], pairs[1].m_Values);
	for (int i = 0; i < 3; ++i)
	{
		const int lane = i % 2;
		if ((pairs[i / 2].m_nSure >> lane & 5) == 5)
		{
			sines[i] = values[i / 2][lane];
			cosines[i] = values[i / 2][lane + 2];
		}
		else
		{
			SinCos(radians[i], sines[i], cosines[i]);
		}
	}
}
