#include "qstdlib/random.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

CUniformRandomStream g_UniformRandomStream;
IUniformRandomStream *g_pUniformRandomStream = &g_UniformRandomStream;

namespace
{
CGaussianRandomStream g_GaussianStream;

// The draws RandomFloats makes before mapping them onto their ranges.
constexpr int CHUNK = 16;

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
	// 0, so the check above serves the whole run. The generator's states are
	// taken each straight from the run's first (the i-th next state is IA^i
	// times it) rather than one from the other, so the walk through the table
	// waits only on its own reads, and each draw is mapped onto its range as
	// it is read, beside the walk. The state stays in locals: with the
	// members, each write to the table would make the next draw read them back.
	static constexpr std::array<unsigned int, CHUNK> CHUNK_FACTORS = MakeChunkFactors(IA, IM);
	int idum = m_idum;
	int iy = m_iy;
	int *const pTable = m_iv;
	for (int first = 0; first < count; first += CHUNK)
	{
		const int from = idum;
		const int size = std::min(CHUNK, count - first);
		for (int i = 0; i < size; ++i)
		{
			idum = MultiplyModulo(CHUNK_FACTORS[i], from);
			const unsigned int j = static_cast<unsigned int>(iy) / NDIV;
			iy = pTable[j];
			pTable[j] = idum;
			pValues[first + i] = ToRange(iy, pMins[first + i], pMaxs[first + i]);
		}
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
