#include "qstdlib/random.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr int IA = 16807;
constexpr int IM = 2147483647;
constexpr int NDIV = 1 + (IM - 1) / 32;
constexpr double AM = 1.0 / IM;
constexpr double RNMX = 1.0 - 1.2e-7;

CUniformRandomStream g_DefaultStream;
IUniformRandomStream *g_pStream = &g_DefaultStream;
CGaussianRandomStream g_GaussianStream;

// IA * idum mod IM for idum in [0, IM], without a division: as IM is 2^31 - 1,
// the product's bits above the 31st fold back onto its low 31 bits.
int NextParkMiller(int idum)
{
	const uint64_t product = static_cast<uint64_t>(IA) * static_cast<uint32_t>(idum);
	uint32_t folded = static_cast<uint32_t>(product & IM) + static_cast<uint32_t>(product >> 31);
	if (folded >= static_cast<uint32_t>(IM))
		folded -= IM;
	return static_cast<int>(folded);
}

// After a new seed (or a zero state): warms the generator up from the seed,
// fills the shuffle table and gives the generator's state.
template <int N> [[gnu::noinline]] int FillShuffleTable(int idum, int (&table)[N])
{
	idum = (idum == INT32_MIN || -idum < 1) ? 1 : -idum;
	// A multiple of the modulus would leave the generator at 0 for good.
	if (idum == IM)
		idum = 1;
	for (int j = N + 7; j >= 0; j--)
	{
		idum = NextParkMiller(idum);
		if (j < N)
			table[j] = idum;
	}
	return idum;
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

int CUniformRandomStream::GenerateRandomNumber()
{
	if (m_idum <= 0 || !m_iy) [[unlikely]]
	{
		m_idum = FillShuffleTable(m_idum, m_iv);
		m_iy = m_iv[0];
	}
	m_idum = NextParkMiller(m_idum);
	// The table's entries are the generator's values, never negative: the slot is a plain shift.
	const int j = static_cast<int>(static_cast<uint32_t>(m_iy) / NDIV);
	m_iy = m_iv[j];
	m_iv[j] = m_idum;
	return m_iy;
}

float CUniformRandomStream::RandomFloat(float flMinVal, float flMaxVal)
{
	double fl = AM * GenerateRandomNumber();
	if (fl > RNMX)
		fl = RNMX;
	return static_cast<float>(fl * (static_cast<double>(flMaxVal) - flMinVal) + flMinVal);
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
	IUniformRandomStream *pStream = m_pUniformStream ? m_pUniformStream : g_pStream;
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
	g_pStream->SetSeed(iSeed);
}

float RandomFloat(float flMinVal, float flMaxVal)
{
	return g_pStream->RandomFloat(flMinVal, flMaxVal);
}

float RandomFloatExp(float flMinVal, float flMaxVal, float flExponent)
{
	return g_pStream->RandomFloatExp(flMinVal, flMaxVal, flExponent);
}

int RandomInt(int iMinVal, int iMaxVal)
{
	return g_pStream->RandomInt(iMinVal, iMaxVal);
}

float RandomGaussianFloat(float flMean, float flStdDev)
{
	return g_GaussianStream.RandomFloat(flMean, flStdDev);
}

void InstallUniformRandomStream(IUniformRandomStream *pStream)
{
	g_pStream = pStream ? pStream : &g_DefaultStream;
}
