#include "qstdlib/random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <emmintrin.h>

CUniformRandomStream g_UniformRandomStream;
IUniformRandomStream *g_pUniformRandomStream = &g_UniformRandomStream;

namespace
{
CGaussianRandomStream g_GaussianStream;

// The draws RandomFloats makes before mapping them onto their ranges (a
// multiple of the four states made at a time).
constexpr int CHUNK = 16;
static_assert(CHUNK % 4 == 0, "the states are made four at a time");

// multiplier^(i+1) mod modulus: the factor taking a generator state to its
// (i+1)-th next one.
constexpr std::array<unsigned int, CHUNK> MakeChunkFactors(unsigned long long multiplier, unsigned long long modulus)
{
	std::array<unsigned int, CHUNK> factors{};
	unsigned long long power = 1;
	for (unsigned int &factor : factors)
	{
		power = power * multiplier % modulus;
		factor = static_cast<unsigned int>(power);
	}
	return factors;
}

// pFactors[i] * idum mod Modulus into pStates[i] for the count first i, four
// at a time (up to the next multiple of four are written). The products of
// the even lanes and of the odd lanes, 64 bits each, fold their bits above the
// 31st onto their low 31 bits; the sums, below 2^32, are packed back into
// 32-bit lanes, where those of the modulus or more drop it.
template <int Modulus>
void JumpAhead(const unsigned int *pFactors, int idum, int *pStates, int count)
{
	static_assert(Modulus == 0x7fffffff, "the fold takes the modulus for the low 31 bits");
	const __m128i from = _mm_set1_epi32(idum);
	const __m128i low31 = _mm_set1_epi64x(Modulus);
	const __m128i modulus = _mm_set1_epi32(Modulus);
	for (int i = 0; i < count; i += 4)
	{
		const __m128i factors = _mm_load_si128(reinterpret_cast<const __m128i *>(pFactors + i));
		const __m128i even = _mm_mul_epu32(factors, from);
		const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(factors, 32), from);
		const __m128i evenFolded = _mm_add_epi64(_mm_and_si128(even, low31), _mm_srli_epi64(even, 31));
		const __m128i oddFolded = _mm_add_epi64(_mm_and_si128(odd, low31), _mm_srli_epi64(odd, 31));
		const __m128i folded = _mm_or_si128(evenFolded, _mm_slli_epi64(oddFolded, 32));
		// Below the modulus the difference is negative: its sign puts the modulus back.
		const __m128i reduced = _mm_sub_epi32(folded, modulus);
		const __m128i states = _mm_add_epi32(reduced, _mm_and_si128(_mm_srai_epi32(reduced, 31), modulus));
		_mm_store_si128(reinterpret_cast<__m128i *>(pStates + i), states);
	}
}

// The stream's mapping of draws onto ranges (draw times scale, at most top,
// times the range, plus its low end), on the two low lanes in doubles: each
// step is the one IEEE operation the scalar form makes, so the values are the
// same to the bit.
__m128 MapLanes(__m128i draws, __m128 mins, __m128 maxs, __m128d scale, __m128d top)
{
	const __m128d fl = _mm_min_pd(_mm_mul_pd(_mm_cvtepi32_pd(draws), scale), top);
	const __m128d lows = _mm_cvtps_pd(mins);
	return _mm_cvtpd_ps(_mm_add_pd(_mm_mul_pd(fl, _mm_sub_pd(_mm_cvtps_pd(maxs), lows)), lows));
}

// MapLanes on each draw into pValues, two at a time.
void MapDraws(const int *pDraws, const float *pMins, const float *pMaxs, float *pValues, int count, double flScale,
			  double flTop)
{
	const __m128d scale = _mm_set1_pd(flScale);
	const __m128d top = _mm_set1_pd(flTop);
	int i = 0;
	for (; i + 2 <= count; i += 2)
	{
		// Two floats at a time through 64-bit integer moves, which take any alignment.
		const __m128 values = MapLanes(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(pDraws + i)),
									   _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(pMins + i))),
									   _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(pMaxs + i))),
									   scale, top);
		_mm_storel_epi64(reinterpret_cast<__m128i *>(pValues + i), _mm_castps_si128(values));
	}
	if (i < count)
		_mm_store_ss(pValues + i, MapLanes(_mm_cvtsi32_si128(pDraws[i]), _mm_load_ss(pMins + i),
										   _mm_load_ss(pMaxs + i), scale, top));
}
} // namespace

CUniformRandomStream::CUniformRandomStream()
{
	SetSeed(0);
}

void CUniformRandomStream::SetSeed(int iSeed)
{
	m_idum = iSeed < 0 ? iSeed : -iSeed;
	m_iy = 0;
	for (int &entry : m_iv)
		entry = 0;
}

void CUniformRandomStream::Restart()
{
	int idum = (m_idum == INT32_MIN || -m_idum < 1) ? 1 : -m_idum;
	// A multiple of the modulus would leave the generator at 0 for good.
	if (idum == IM)
		idum = 1;
	for (int j = NTAB + 7; j >= 0; j--)
	{
		idum = NextParkMiller(idum);
		if (j < NTAB)
			m_iv[j] = idum;
	}
	m_idum = idum;
	m_iy = m_iv[0];
}

float CUniformRandomStream::RandomFloatExp(float flMinVal, float flMaxVal, float flExponent)
{
	double fl = AM * GenerateRandomNumber();
	if (fl > RNMX)
		fl = RNMX;
	if (flExponent != 1.0f)
		fl = std::pow(fl, static_cast<double>(flExponent));
	return static_cast<float>(fl * (static_cast<double>(flMaxVal) - flMinVal) + flMinVal);
}

void CUniformRandomStream::RandomFloats(float *pValues, const float *pMins, const float *pMaxs, int count)
{
	if (count <= 0)
		return;
	if (m_idum <= 0 || !m_iy) [[unlikely]]
		Restart();
	// A running generator never leaves 1 .. IM-1 and its table never holds a
	// 0, so the check above serves the whole run. A chunk goes in three
	// passes: the generator's states, each taken straight from the chunk's
	// first (the i-th next state is IA^i times it), four at a time; the walk
	// through the table, which then waits only on its own reads; and the
	// mapping of the draws onto their ranges, two at a time. The state stays in
	// locals: with the members, each write to the table would make the next
	// draw read them back.
	alignas(16) static constexpr std::array<unsigned int, CHUNK> CHUNK_FACTORS = MakeChunkFactors(IA, IM);
	int idum = m_idum;
	int iy = m_iy;
	for (int first = 0; first < count; first += CHUNK)
	{
		const int size = std::min(CHUNK, count - first);
		alignas(16) int states[CHUNK];
		JumpAhead<IM>(CHUNK_FACTORS.data(), idum, states, size);
		alignas(16) int draws[CHUNK];
		for (int i = 0; i < size; ++i)
			draws[i] = ShuffleIn(states[i], iy);
		idum = states[size - 1];
		MapDraws(draws, pMins + first, pMaxs + first, pValues + first, size, AM, RNMX);
	}
	m_idum = idum;
	m_iy = iy;
}

int CUniformRandomStream::RandomInt(int iMinVal, int iMaxVal)
{
	if (iMaxVal <= iMinVal)
		return iMinVal;
	// The generator yields 1 .. IM-1; reject the uneven tail so every value is equally likely.
	const int64_t range = static_cast<int64_t>(iMaxVal) - iMinVal + 1;
	const int64_t count = IM - 1;
	if (range > count)
	{
		int64_t high = GenerateRandomNumber() - 1;
		int64_t low = GenerateRandomNumber() - 1;
		return static_cast<int>(iMinVal + (high * count + low) % range);
	}
	const int64_t limit = count - count % range;
	int64_t n;
	do
	{
		n = GenerateRandomNumber() - 1;
	} while (n >= limit);
	return static_cast<int>(iMinVal + n % range);
}

CGaussianRandomStream::CGaussianRandomStream(IUniformRandomStream *pUniformStream)
{
	AttachToStream(pUniformStream);
}

void CGaussianRandomStream::AttachToStream(IUniformRandomStream *pUniformStream)
{
	m_pUniformStream = pUniformStream;
	m_bHaveValue = false;
	m_flRandomValue = 0.0f;
}

float CGaussianRandomStream::RandomFloat(float flMean, float flStdDev)
{
	IUniformRandomStream *pStream = m_pUniformStream ? m_pUniformStream : g_pUniformRandomStream;
	float fac, rsq, v1, v2;

	if (!m_bHaveValue)
	{
		// Polar form of the Box-Muller transform: two normal values per accepted pair.
		do
		{
			v1 = 2.0f * pStream->RandomFloat() - 1.0f;
			v2 = 2.0f * pStream->RandomFloat() - 1.0f;
			rsq = v1 * v1 + v2 * v2;
		} while (rsq > 1.0f || rsq == 0.0f);

		fac = std::sqrt(-2.0f * std::log(rsq) / rsq);
		m_flRandomValue = v1 * fac;
		m_bHaveValue = true;
		return flStdDev * (v2 * fac) + flMean;
	}
	m_bHaveValue = false;
	return flStdDev * m_flRandomValue + flMean;
}

void RandomSeed(int iSeed)
{
	g_pUniformRandomStream->SetSeed(iSeed);
}

float RandomFloatExp(float flMinVal, float flMaxVal, float flExponent)
{
	return g_pUniformRandomStream->RandomFloatExp(flMinVal, flMaxVal, flExponent);
}

int RandomInt(int iMinVal, int iMaxVal)
{
	return g_pUniformRandomStream->RandomInt(iMinVal, iMaxVal);
}

float RandomGaussianFloat(float flMean, float flStdDev)
{
	return g_GaussianStream.RandomFloat(flMean, flStdDev);
}

void InstallUniformRandomStream(IUniformRandomStream *pStream)
{
	g_pUniformRandomStream = pStream ? pStream : &g_UniformRandomStream;
}
