// Random numbers: seedable uniform streams, a Gaussian stream on top of one, and
// the process-wide stream behind RandomFloat, RandomInt and RandomSeed.
#pragma once

#include "qstdlib/qstdlib_api.h"

class IUniformRandomStream
{
public:
	virtual void SetSeed(int iSeed) = 0;
	// Uniform in [flMinVal, flMaxVal).
	virtual float RandomFloat(float flMinVal = 0.0f, float flMaxVal = 1.0f) = 0;
	// Uniform in [iMinVal, iMaxVal], both ends included.
	virtual int RandomInt(int iMinVal, int iMaxVal) = 0;
	// A uniform draw raised to flExponent, then mapped onto [flMinVal, flMaxVal).
	virtual float RandomFloatExp(float flMinVal = 0.0f, float flMaxVal = 1.0f, float flExponent = 1.0f) = 0;
	// RandomFloat(pMins[i], pMaxs[i]) into pValues[i] for each i in turn, in one call.
	virtual void RandomFloats(float *pValues, const float *pMins, const float *pMaxs, int count) = 0;

protected:
	~IUniformRandomStream() = default;
};

// Minimal-standard multiplicative generator (multiplier 16807, modulus 2^31-1)
// with a 32-entry shuffle table; the same seed gives the same sequence. The
// float draw is inline, so a draw from the built-in stream (the process-wide
// functions' unless another is installed) costs no call into this library.
class QSTDLIB_API CUniformRandomStream : public IUniformRandomStream
{
public:
	CUniformRandomStream();
	void SetSeed(int iSeed) override;
	float RandomFloat(float flMinVal = 0.0f, float flMaxVal = 1.0f) final;
	int RandomInt(int iMinVal, int iMaxVal) override;
	float RandomFloatExp(float flMinVal = 0.0f, float flMaxVal = 1.0f, float flExponent = 1.0f) override;
	void RandomFloats(float *pValues, const float *pMins, const float *pMaxs, int count) override;

private:
	static constexpr int NTAB = 32;
	static constexpr int IA = 16807;
	static constexpr int IM = 2147483647;
	static constexpr int NDIV = 1 + (IM - 1) / NTAB;
	static constexpr double AM = 1.0 / IM;
	static constexpr double RNMX = 1.0 - 1.2e-7;

	// IA * idum mod IM for idum in [0, IM], without a division: as IM is 2^31 - 1,
	// the product's bits above the 31st fold back onto its low 31 bits.
	static int NextParkMiller(int idum)
	{
		const unsigned long long product = static_cast<unsigned long long>(IA) * static_cast<unsigned int>(idum);
		unsigned int folded = static_cast<unsigned int>(product & IM) + static_cast<unsigned int>(product >> 31);
		if (folded >= static_cast<unsigned int>(IM))
			folded -= IM;
		return static_cast<int>(folded);
	}
	// A draw in [0, 1) mapped onto [flMinVal, flMaxVal).
	static float ToRange(int value, float flMinVal, float flMaxVal)
	{
		double fl = AM * value;
		if (fl > RNMX)
			fl = RNMX;
		return static_cast<float>(fl * (static_cast<double>(flMaxVal) - flMinVal) + flMinVal);
	}
	// After a new seed (or a zero state): warms the generator up and fills the table.
	void Restart();
	int GenerateRandomNumber();
	// One step of the generator through the table, from the state idum, iy
	// (m_idum and m_iy, or a caller's copies of them); returns the new iy.
	int NextShuffled(int &idum, int &iy);
	// A draw's step through the table: the new state goes into the slot iy
	// names, whose old value becomes iy; returns it.
	int ShuffleIn(int state, int &iy);

	int m_idum;
	int m_iy;
	int m_iv[NTAB];
};

inline int CUniformRandomStream::NextShuffled(int &idum, int &iy)
{
	idum = NextParkMiller(idum);
	return ShuffleIn(idum, iy);
}

inline int CUniformRandomStream::ShuffleIn(int state, int &iy)
{
	// The table's entries are the generator's values, never negative: the slot is a plain shift.
	const int j = static_cast<int>(static_cast<unsigned int>(iy) / NDIV);
	iy = m_iv[j];
	m_iv[j] = state;
	return iy;
}

inline int CUniformRandomStream::GenerateRandomNumber()
{
	if (m_idum <= 0 || !m_iy) [[unlikely]]
		Restart();
	return NextShuffled(m_idum, m_iy);
}

inline float CUniformRandomStream::RandomFloat(float flMinVal, float flMaxVal)
{
	return ToRange(GenerateRandomNumber(), flMinVal, flMaxVal);
}

// Normally distributed draws from a uniform stream (the process-wide one unless
// another is attached).
class QSTDLIB_API CGaussianRandomStream
{
public:
	explicit CGaussianRandomStream(IUniformRandomStream *pUniformStream = nullptr);
	void AttachToStream(IUniformRandomStream *pUniformStream = nullptr);
	float RandomFloat(float flMean = 0.0f, float flStdDev = 1.0f);

private:
	IUniformRandomStream *m_pUniformStream;
	bool m_bHaveValue;
	float m_flRandomValue;
};

// The built-in stream, and the stream the process-wide functions draw from
// (the built-in one unless another is installed). Set the latter only through
// InstallUniformRandomStream, which never leaves it null.
QSTDLIB_API extern CUniformRandomStream g_UniformRandomStream;
QSTDLIB_API extern IUniformRandomStream *g_pUniformRandomStream;

QSTDLIB_API void RandomSeed(int iSeed);
inline float RandomFloat(float flMinVal = 0.0f, float flMaxVal = 1.0f)
{
	IUniformRandomStream *pStream = g_pUniformRandomStream;
	return pStream == &g_UniformRandomStream ? g_UniformRandomStream.RandomFloat(flMinVal, flMaxVal)
											 : pStream->RandomFloat(flMinVal, flMaxVal);
}
QSTDLIB_API float RandomFloatExp(float flMinVal = 0.0f, float flMaxVal = 1.0f, float flExponent = 1.0f);
QSTDLIB_API int RandomInt(int iMinVal, int iMaxVal);
QSTDLIB_API float RandomGaussianFloat(float flMean = 0.0f, float flStdDev = 1.0f);

// Routes the process-wide functions above to another stream; null restores the
// built-in one.
QSTDLIB_API void InstallUniformRandomStream(IUniformRandomStream *pStream);
