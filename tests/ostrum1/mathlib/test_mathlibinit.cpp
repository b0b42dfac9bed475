// The math start-up: routine selection from the processor, and the lookup tables
// with the functions that read them.
#include "mathtesthelpers.h"

#include "ostrum1/mathlib/gammatables.h"
#include "ostrum1/mathlib/mathlibinit.h"
#include "ostrum1/mathlib/mathroutineforms.h"
#include "ostrum1/mathlib/rgbexpcolor.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Starts the library with the server's arguments.
class MathLibInitTest : public mathtest::CPortableRoutinesTest
{
protected:
	void SetUp() override
	{
		mathtest::CPortableRoutinesTest::SetUp();
		// Every test in this fixture starts from these arguments: both gammas 2.2, brightness 0,
		// overbright 2 and all four routine permissions granted. A test that needs other settings
		// calls MathLibInit again, which refills the same global tables and reselects the
		// routines.
		MathLibInit(2.2f, 2.2f, 0.0f, 2, true, true, true, true);
	}
};

TEST_F(MathLibInitTest, FollowsTheProcessorsFeatures)
{
	// With every permission granted, each flag must equal its processor bit, so the expectations
	// are computed from the running machine and hold on any processor.
	const uint8_t features = GetCPUInformation().m_nFeatureBits;
	EXPECT_TRUE(MathLibInitialized());
	EXPECT_EQ(MathLibSSEEnabled(), (features & CPU_FEATURE_SSE) != 0);
	EXPECT_EQ(MathLibSSE2Enabled(), (features & CPU_FEATURE_SSE2) != 0);
	EXPECT_EQ(MathLib3DNowEnabled(), (features & CPU_FEATURE_3DNOW) != 0);
	EXPECT_EQ(MathLibMMXEnabled(), (features & CPU_FEATURE_MMX) != 0);
	if (features & CPU_FEATURE_SSE)
	{
		// Checked only when SSE is present, because without it the installed square root depends
		// on the other features.
		EXPECT_EQ(g_MathRoutines.m_pfnFastSqrt, FastSqrtSSE);
	}

	// A second start with every permission withdrawn must clear flags and routine pointers set by
	// the first, not merely leave them as they were.
	MathLibInit(2.2f, 2.2f, 0.0f, 2, false, false, false, false);
	EXPECT_FALSE(MathLibSSEEnabled() || MathLibSSE2Enabled() || MathLib3DNowEnabled() || MathLibMMXEnabled());
	EXPECT_EQ(g_MathRoutines.m_pfnFastSqrt, FastSqrtPortable);
}

TEST_F(MathLibInitTest, TablesWithTheServersArguments)
{
	// The brightness knee is 0.125: v = 0.125 maps to 0.125 itself.
	const int kneeIndex = 128;
	// 128 / 1023 is 0.12512, just past the knee, so the input passes through unchanged and only
	// the gamma power remains: 255 * 0.3888 = 99.1, cut to 99.
	const double v = kneeIndex / 1023.0;
	EXPECT_EQ(LinearToScreenTable[kneeIndex], static_cast<int>(255.0 * std::pow(v, 1 / 2.2)));
	EXPECT_EQ(LinearToScreenTable[0], 0);
	EXPECT_EQ(LinearToScreenTable[1023], 255);

	// Entry i stands for i / 1024, so the table runs to almost 4. The value is that input to the
	// power 1 / gamma, divided by the overbright factor: 3.999 gives 1.8777, and half of it is
	// 0.9388.
	EXPECT_NEAR(LinearToScreenOverbrightTable[4095], 0.9388f, 1e-4f);
	EXPECT_EQ(LinearToScreenOverbrightTable[1024], 0.5f);
	// 127.5 rounds to even.
	EXPECT_EQ(LinearToScreenOverbrightByteTable[1024], 128);
	// 0.9388 * 255 is 239.4, which rounds to 239.
	EXPECT_EQ(LinearToScreenOverbrightByteTable[4095], 239);

	EXPECT_EQ(TextureGammaTable[0], 0);
	// The exponent is texGamma / gamma, here 2.2 / 2.2 = 1, so the table is the identity.
	EXPECT_EQ(TextureGammaTable[100], 100);
	EXPECT_EQ(TextureGammaTable[255], 255);
	EXPECT_EQ(LinearToTextureTable[1023], 255);
	EXPECT_EQ(LinearToTextureTable[0], 0);
	EXPECT_FLOAT_EQ(TextureToLinearTable[255], 1.0f);
	// Index 51 is 51 / 255 = 0.2. The long constant is 1 / 2.2 worked out in float, needed to
	// match the table's own precision.
	EXPECT_FLOAT_EQ(LinearToGammaTable[51], std::pow(0.2f, 0.45454543828964233f));
	EXPECT_FLOAT_EQ(GammaToLinearTable[51], std::pow(0.2f, 2.2f));
	// The table is offset by 128: entry 128 is the scale for exponent 0 and entry 130 the scale
	// for exponent 2, four times as large.
	EXPECT_EQ(PowerOfTwoTable[128], 0.003921569f);
	EXPECT_EQ(PowerOfTwoTable[130], 4.0f * 0.003921569f);
}

TEST_F(MathLibInitTest, OtherBrightnessAndOverbrightSettings)
{
	MathLibInit(2.2f, 2.2f, 2.0f, 4, true, true, true, true);
	// Brightness above 1 stretches the input and uses the knee 0.05.
	const double v = 10 / 1023.0 * 2.0;
	// The input 0.01955 lies under the knee, so it is scaled by 0.125 / 0.05 to 0.0489 before the
	// power; the result is 64.7, cut to 64.
	EXPECT_EQ(LinearToScreenTable[10], static_cast<int>(255.0 * std::pow(v / 0.05 * 0.125, 1 / 2.2)));
	// 600 / 1023 doubled is 1.17, beyond full scale, so the entry saturates.
	EXPECT_EQ(LinearToScreenTable[600], 255);
	EXPECT_EQ(LinearToScreenOverbrightTable[1024], 0.25f);

	// Gamma above 3 is clamped for the first two tables only.
	MathLibInit(4.0f, 2.2f, 0.5f, 1, true, true, true, true);
	EXPECT_EQ(TextureGammaTable[100], static_cast<int>(255.0 * std::pow(100 / 255.0, 2.2 / 3.0)));
	// The overbright table still uses the full gamma 4, hence the power 0.25; a clamped gamma
	// would give a power of 1 / 3.
	EXPECT_FLOAT_EQ(LinearToScreenOverbrightTable[512], std::pow(0.5f, 0.25f));
	// The 0.25 is the brightness 0.5 squared. The same formula gives the knee 0.125 at brightness
	// 0 and 0.05 at brightness 1, so it joins up with the other cases.
	const double knee = 0.125 - 0.075 * 0.25;
	EXPECT_EQ(LinearToScreenTable[20], static_cast<int>(255.0 * std::pow(20 / 1023.0 / knee * 0.125, 1 / 3.0)));
}

// One pair of gammas with the entries expected from it. Indices 254 and 1022 sit next to 255 and
// 1023 because the last entry's input is exactly 1, which hides a bad exponent, while the one
// before it shows it.
struct DegenerateGammaCase
{
	float m_flGamma;
	float m_flTexGamma;
	int m_nTextureGamma254, m_nTextureGamma255;
	int m_nScreen1022, m_nScreen1023;
	int m_nTexture0, m_nTexture1023;
	int m_nOverbrightByte1024, m_nOverbrightByte4095;
	float m_flOverbright4095;
};

TEST_F(MathLibInitTest, DegenerateGammasGiveTablesInRange)
{
	// NaN entries become 0 (1 to any power is still 1); infinite powers (a gamma of
	// 0, a texGamma below 0) clamp to the byte range.
	const float nan = NAN;
	// In the first row 1 / 0 is infinite: inputs below 1 fall to 0 and the overbright input 3.999
	// grows to infinity, clamped to 1. In the last row 0 to the power -1 is infinite, so even
	// LinearToTextureTable[0] becomes 255.
	const DegenerateGammaCase cases[] = {
		{0.0f, 2.2f, 0, 255, 0, 255, 0, 255, 128, 255, 1.0f},
		{nan, 2.2f, 0, 255, 0, 255, 0, 255, 128, 0, 0.0f},
		{2.2f, nan, 0, 255, 254, 255, 0, 255, 128, 239, 0.9388f},
		{2.2f, 0.0f, 255, 255, 254, 255, 0, 255, 128, 239, 0.9388f},
		{2.2f, -1.0f, 255, 255, 254, 255, 255, 255, 128, 239, 0.9388f},
	};
	for (const DegenerateGammaCase &c : cases)
	{
		SCOPED_TRACE(testing::Message() << "gamma " << c.m_flGamma << " texGamma " << c.m_flTexGamma);
		MathLibInit(c.m_flGamma, c.m_flTexGamma, 0.0f, 2, true, true, true, true);
		EXPECT_EQ(TextureGammaTable[254], c.m_nTextureGamma254);
		EXPECT_EQ(TextureGammaTable[255], c.m_nTextureGamma255);
		EXPECT_EQ(LinearToScreenTable[1022], c.m_nScreen1022);
		EXPECT_EQ(LinearToScreenTable[1023], c.m_nScreen1023);
		EXPECT_EQ(LinearToTextureTable[0], c.m_nTexture0);
		EXPECT_EQ(LinearToTextureTable[1023], c.m_nTexture1023);
		EXPECT_EQ(LinearToScreenOverbrightByteTable[1024], c.m_nOverbrightByte1024);
		EXPECT_EQ(LinearToScreenOverbrightByteTable[4095], c.m_nOverbrightByte4095);
		EXPECT_NEAR(LinearToScreenOverbrightTable[4095], c.m_flOverbright4095, 1e-4f);
		// The whole table is swept because an infinite or NaN power can spoil entries other than
		// the sampled ends.
		for (int i = 0; i < 1024; ++i)
		{
			ASSERT_GE(LinearToTextureTable[i], 0) << i;
			ASSERT_LE(LinearToTextureTable[i], 255) << i;
		}
	}
}

TEST_F(MathLibInitTest, TableReaders)
{
	// TableCos reads the sine table a quarter turn ahead. There are 256 steps to a turn, so angle
	// 0 reads entry 64, pi reads 192, and a full turn wraps back to 64.
	EXPECT_EQ(TableCos(0.0f), SineTable[64]);
	EXPECT_EQ(TableCos(0.0f), 1.0f);
	EXPECT_EQ(TableCos(3.14159265f), SineTable[192]);
	EXPECT_EQ(TableCos(3.14159265f), -1.0f);
	EXPECT_EQ(TableCos(-3.14159265f / 2), SineTable[0]);
	EXPECT_EQ(TableCos(2 * 3.14159265f), SineTable[64]);

	// 0.94 * 255 = 239.7 picks entry 240, so the index is rounded. From 0.95 the reader answers 1
	// outright, although the table still holds about 0.89 there.
	EXPECT_EQ(GammaToLinear(0.94f), GammaToLinearTable[240]);
	EXPECT_EQ(GammaToLinear(0.95f), 1.0f);
	EXPECT_NEAR(GammaToLinearTable[242], 0.89f, 0.01f);
	EXPECT_EQ(GammaToLinear(-0.1f), 0.0f);
	EXPECT_EQ(GammaToLinear(NAN), 0.0f);
	EXPECT_EQ(LinearToGamma(0.2f), LinearToGammaTable[51]);
	EXPECT_EQ(LinearToGamma(1.5f), 1.0f);
	EXPECT_EQ(LinearToGamma(NAN), 0.0f);

	EXPECT_EQ(TextureToLinear(-1), 0.0f);
	EXPECT_EQ(TextureToLinear(256), 1.0f);
	EXPECT_EQ(TextureToLinear(51), TextureToLinearTable[51]);

	EXPECT_EQ(LinearToTexture(-0.5f), LinearToTextureTable[0]);
	EXPECT_EQ(LinearToTexture(2.0f), LinearToTextureTable[1023]);
	// 0.5 * 1023 = 511.5 reads entry 511, so this index is cut, not rounded.
	EXPECT_EQ(LinearToTexture(0.5f), LinearToTextureTable[511]);
	EXPECT_EQ(LinearToTexture(NAN), LinearToTextureTable[0]);
	EXPECT_EQ(LinearToScreenGamma(0.5f), LinearToScreenTable[511]);
	// 1e30 does not fit an int, so the clamp has to come before the conversion to an index.
	EXPECT_EQ(LinearToScreenGamma(1e30f), LinearToScreenTable[1023]);

	EXPECT_EQ(TextureLightToLinear(255, 0), 255 * 0.003921569f);
	// The exponent range -128 to 127 reaches exactly the first and last table entries.
	EXPECT_EQ(TextureLightToLinear(10, -128), 10 * PowerOfTwoTable[0]);
	EXPECT_EQ(TextureLightToLinear(10, 127), 10 * PowerOfTwoTable[255]);
}

struct ExpColorCase
{
	Vector m_vecColor;
	RGBExpColor m_Expected;
};

TEST_F(MathLibInitTest, ExponentColours)
{
	// The largest component is halved or doubled into byte range and the exponent counts the
	// steps: 1000 becomes 250 * 2^2, and 1 becomes 128 * 2^-7. Fractions are cut (1e30 / 2^92 is
	// 201.9, stored as 201), negative components become 0, and the exponent stops at 127 and -128.
	const ExpColorCase cases[] = {
		{Vector(1000, 0, 0), {250, 0, 0, 2}},
		{Vector(1, 0, 0), {128, 0, 0, -7}},
		{Vector(0, 0, 0), {0, 0, 0, 0}},
		{Vector(200, 100, 50), {200, 100, 50, 0}},
		{Vector(1e30f, 1, 0), {201, 0, 0, 92}},
		{Vector(INFINITY, 1, 0), {255, 0, 0, 127}},
		{Vector(-5, 1, 0), {0, 128, 0, -7}},
		{Vector(-5, -1, -2), {0, 0, 0, -128}},
	};
	for (const ExpColorCase &c : cases)
	{
		RGBExpColor color;
		VectorToRGBExpColor(c.m_vecColor, color);
		EXPECT_EQ(color.r, c.m_Expected.r) << c.m_vecColor.x;
		EXPECT_EQ(color.g, c.m_Expected.g) << c.m_vecColor.x;
		EXPECT_EQ(color.b, c.m_Expected.b) << c.m_vecColor.x;
		EXPECT_EQ(color.exponent, c.m_Expected.exponent) << c.m_vecColor.x;
	}

	Vector back;
	// Decoding multiplies each byte by 2 to the exponent: 250 * 4 = 1000 and 10 * 4 = 40.
	RGBExpColorToVector({250, 10, 0, 2}, back);
	EXPECT_EQ(back, Vector(1000, 40, 0));
	RGBExpColorToVector({128, 0, 0, -7}, back);
	EXPECT_FLOAT_EQ(back.x, 1.0f);
}
} // namespace
