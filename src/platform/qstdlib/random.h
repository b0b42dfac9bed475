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

protected:
	~IUniformRandomStream() = default;
};

// Minimal-standard multiplicative generator (multiplier 16807, modulus 2^31-1)
// with a 32-entry shuffle table; the same seed gives the same sequence.
class QSTDLIB_API CUniformRandomStream : public IUniformRandomStream
{
public:
	CUniformRandomStream();
	void SetSeed(int iSeed) override;
	float RandomFloat(float flMinVal = 0.0f, float flMaxVal = 1.0f) override;
	int RandomInt(int iMinVal, int iMaxVal) override;
	float RandomFloatExp(float flMinVal = 0.0f, float flMaxVal = 1.0f, float flExponent = 1.0f) override;

private:
	static constexpr int NTAB = 32;
	int GenerateRandomNumber();

	int m_idum;
	int m_iy;
	int m_iv[NTAB];
};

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

QSTDLIB_API void RandomSeed(int iSeed);
QSTDLIB_API float RandomFloat(float flMinVal = 0.0f, float flMaxVal = 1.0f);
QSTDLIB_API float RandomFloatExp(float flMinVal = 0.0f, float flMaxVal = 1.0f, float flExponent = 1.0f);
QSTDLIB_API int RandomInt(int iMinVal, int iMaxVal);
QSTDLIB_API float RandomGaussianFloat(float flMean = 0.0f, float flStdDev = 1.0f);

// Routes the process-wide functions above to another stream; null restores the
// built-in one.
QSTDLIB_API void InstallUniformRandomStream(IUniformRandomStream *pStream);
