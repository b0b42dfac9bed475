#include "ostrum1/mathlib/batchtrig.h"

#include <cstdint>
#include <emmintrin.h>

// The C library's vector forms (libmvec), named as the x86-64 vector function
// ABI names them: "b" the SSE2 form, then the lane count and the parameters,
// each passed as a vector ("v": the sine and cosine outputs as vectors of
// addresses).
extern "C" void _ZGVbN2vvv_sincos(__m128d radians, __m128i sines, __m128i cosines);
extern "C" __m128 _ZGVbN4vv_atan2f(__m128 y, __m128 x);

namespace
{
__m128i AddressPair(double (&values)[2])
{
	return _mm_set_epi64x(static_cast<long long>(reinterpret_cast<std::uintptr_t>(&values[1])),
						  static_cast<long long>(reinterpret_cast<std::uintptr_t>(&values[0])));
}
} // namespace

void SinCosEach(const float *pRadians, float *pSines, float *pCosines, int count)
{
	for (int first = 0; first < count; first += 2)
	{
		// An odd count's last angle fills both lanes.
		const int second = first + 1 < count ? first + 1 : first;
		alignas(16) double sines[2];
		alignas(16) double cosines[2];
		_ZGVbN2vvv_sincos(_mm_set_pd(pRadians[second], pRadians[first]), AddressPair(sines), AddressPair(cosines));
		pSines[first] = static_cast<float>(sines[0]);
		pCosines[first] = static_cast<float>(cosines[0]);
		pSines[second] = static_cast<float>(sines[1]);
		pCosines[second] = static_cast<float>(cosines[1]);
	}
}

void Atan2Four(const float y[4], const float x[4], float angles[4])
{
	_mm_storeu_ps(angles, _ZGVbN4vv_atan2f(_mm_loadu_ps(y), _mm_loadu_ps(x)));
}
