// The recipes' 15-bit draws: each takes one integer 0..32767 of the platform's
// stream and keeps its own arithmetic order, so the recipes folded onto them
// draw what they drew before to the last bit: the fraction by division and by
// the reciprocal part at 513, the range spread before and after the division
// part at 517, and -1..1 spread equals the fraction x 2 - 1 for every integer.
#include "cl_dll/clienteffects/particles/particledraws.h"

#include <gtest/gtest.h>

namespace
{
// Hands out the integer it is set to for every draw; records the range asked.
class CFixedIntegerStream final : public IUniformRandomStream
{
public:
	void SetSeed(int) override {}
	float RandomFloat(float flMinVal, float) override { return flMinVal; }
	int RandomInt(int iMinVal, int iMaxVal) override
	{
		m_nLastMin = iMinVal;
		m_nLastMax = iMaxVal;
		return m_nValue;
	}
	float RandomFloatExp(float flMinVal, float, float) override { return flMinVal; }
	void RandomFloats(float *pValues, const float *pMins, const float *, int count) override
	{
		for (int i = 0; i < count; ++i)
			pValues[i] = pMins[i];
	}

	int m_nValue = 0;
	int m_nLastMin = -1;
	int m_nLastMax = -1;
};

class ParticleDrawsTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pSaved = g_pUniformRandomStream;
		InstallUniformRandomStream(&m_Stream);
	}
	void TearDown() override { InstallUniformRandomStream(m_pSaved); }

	CFixedIntegerStream m_Stream;
	IUniformRandomStream *m_pSaved = nullptr;
};

TEST_F(ParticleDrawsTest, EachDrawKeepsItsOwnArithmeticOrder)
{
	const float kMax = 32767.0f;
	for (int value : {0, 1, 513, 517, 16384, 32767})
	{
		SCOPED_TRACE(value);
		m_Stream.m_nValue = value;
		const float drawn = static_cast<float>(value);
		EXPECT_EQ(Rand15Fraction(), drawn / kMax);
		EXPECT_EQ(Rand15ReciprocalFraction(), drawn * (1.0f / kMax));
		EXPECT_EQ(Rand15Uniform(-0.3f, 0.3f), -0.3f + (0.3f - -0.3f) * drawn / kMax);
		EXPECT_EQ(Rand15Lerp(-0.3f, 0.3f), -0.3f + (0.3f - -0.3f) * (drawn / kMax));
		EXPECT_EQ(m_Stream.m_nLastMin, 0);
		EXPECT_EQ(m_Stream.m_nLastMax, RAND_15BIT_MAX);
	}
	m_Stream.m_nValue = 513;
	EXPECT_NE(Rand15Fraction(), Rand15ReciprocalFraction()) << "the reciprocal rounds apart here";
	m_Stream.m_nValue = 517;
	EXPECT_NE(Rand15Uniform(-0.3f, 0.3f), Rand15Lerp(-0.3f, 0.3f)) << "the early division rounds apart here";
}

TEST_F(ParticleDrawsTest, ThreeDrawsGoToTheAxesInTurn)
{
	m_Stream.m_nValue = 32767;
	EXPECT_EQ(Rand15UniformVector(-2.0f, 4.0f), Vector(4, 4, 4));
	EXPECT_EQ(Rand15LerpVector(-2.0f, 4.0f), Vector(4, 4, 4));
	m_Stream.m_nValue = 0;
	EXPECT_EQ(Rand15UniformVector(-2.0f, 4.0f), Vector(-2, -2, -2));
	EXPECT_EQ(Rand15LerpVector(-2.0f, 4.0f), Vector(-2, -2, -2));
}

TEST_F(ParticleDrawsTest, ASignedSpreadIsTheFractionTwiceLessOneForEveryInteger)
{
	for (int value = 0; value <= RAND_15BIT_MAX; ++value)
	{
		m_Stream.m_nValue = value;
		const float twiceLessOne = static_cast<float>(value) / RAND_15BIT_MAX * 2.0f - 1.0f;
		ASSERT_EQ(Rand15Uniform(-1.0f, 1.0f), twiceLessOne) << value;
	}
}
} // namespace
