#include "ostrum1/mathlib/batchtrig.h"

#include <xmmintrin.h>

// The C library's four-wide arctangent (libmvec), named as the x86-64 vector
// function ABI names it: "b" the SSE form, 4 lanes, two vector parameters.
extern "C" __m128 _ZGVbN4vv_atan2f(__m128 y, __m128 x);

void Atan2Four(const float y[4], const float x[4], float angles[4])
{
	_mm_storeu_ps(angles, _ZGVbN4vv_atan2f(_mm_loadu_ps(y), _mm_loadu_ps(x)));
}
