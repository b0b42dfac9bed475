/*
 * Precomputes sine, gamma and light conversion tables and answers lookups from them.
 * BuildSineTable must run before TableCos, and BuildGammaTables before the other lookups, because
 * the tables hold zeros until then. Calling BuildGammaTables again rewrites its tables in place,
 * so later lookups follow the new settings.
 */
#include "ostrum1/mathlib/gammatables.h"

#include "ostrum1/mathlib/scalarmath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// One full turn in 256 steps, so 64 entries are a quarter turn.
float SineTable[256];
uint8_t TextureGammaTable[256];
int LinearToScreenTable[1024];
float TextureToLinearTable[256];
float LinearToGammaTable[256];
float GammaToLinearTable[256];
int LinearToTextureTable[1024];
float PowerOfTwoTable[256];
float LinearToScreenOverbrightTable[4096];
uint8_t LinearToScreenOverbrightByteTable[4096];

namespace
{
// Truncated toward zero and clamped to a byte's range. NaN, which a gamma of 0
// or NaN produces, gives 0.
int TruncateToByteRange(double value)
{
	// Written as a negated comparison so that NaN takes this branch as well.
	if (!(value > 0.0))
		return 0;
	return value >= 255.0 ? 255 : static_cast<int>(value);
}

// Rounded to nearest and clamped to a byte's range; NaN gives 0.
uint8_t RoundToByteRange(double value)
{
	if (!(value > 0.0))
		return 0;
	return static_cast<uint8_t>(std::min(std::nearbyint(value), 255.0));
}

// Where the brightness curve's steep lower part ends.
double BrightnessKnee(float brightness)
{
	if (brightness <= 0.0f)
		return 0.125;
	if (brightness > 1.0f)
		return 0.05;
	// Falls smoothly from 0.125 at brightness 0 to 0.05 at 1; brightness 0.5 gives 0.10625.
	return 0.125 - 0.075 * brightness * brightness;
}

double OverbrightFactor(int overbright)
{
	if (overbright == 2)
		return 0.5;
	if (overbright == 4)
		return 0.25;
	return 1.0;
}

// Reads a 1024-entry table at truncate(x * 1023), clamped to the table.
int ReadKiloTable(const int table[1024], float x)
{
	const float index = x * 1023.0f;
	// NaN and negative input read the first entry. Otherwise the index truncates: 0.5 gives 511.5
	// and reads entry 511.
	if (!(index > 0.0f))
		return table[0];
	if (index >= 1023.0f)
		return table[1023];
	return table[static_cast<int>(index)];
}
} // namespace

void BuildSineTable()
{
	const long double PI_LD = 3.141592653589793238462643383279502884L;
	for (int i = 0; i < 256; ++i)
		SineTable[i] = static_cast<float>(std::sin(static_cast<long double>(i) * 2.0L * PI_LD / 256.0L));
}

void BuildGammaTables(float gamma, float texGamma, float brightness, int overbright)
{
	// The cap applies to the texture and screen tables; the overbright tables below use gamma as
	// given.
	const double g = std::min(static_cast<double>(gamma), 3.0);

	for (int i = 0; i < 256; ++i)
		TextureGammaTable[i] = static_cast<uint8_t>(TruncateToByteRange(255.0 * std::pow(i / 255.0, texGamma / g)));

	const double knee = BrightnessKnee(brightness);
	for (int i = 0; i < 1024; ++i)
	{
		double v = i / 1023.0;
		if (brightness > 1.0f)
			v *= brightness;
		// Stretches 0..knee onto 0..0.125 and the rest onto 0.125..1. A knee of 0.125 changes
		// nothing; a knee of 0.05 makes dark values 2.5 times brighter.
		if (v <= knee)
			v = v / knee * 0.125;
		else
			v = (v - knee) / (1.0 - knee) * 0.875 + 0.125;
		// Above brightness 1, v can exceed 1, and the clamp holds the entry at 255.
		LinearToScreenTable[i] = TruncateToByteRange(255.0 * std::pow(v, 1.0 / g));
	}

	for (int i = 0; i < 256; ++i)
	{
		const float x = static_cast<float>(i) / 255.0f;
		TextureToLinearTable[i] = static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(texGamma)));
		// These two tables use fixed exponents, about 1 / 2.2 and 2.2, whatever gamma is passed.
		LinearToGammaTable[i] = static_cast<float>(std::pow(static_cast<double>(x), 0.45454543828964233));
		GammaToLinearTable[i] = static_cast<float>(std::pow(static_cast<double>(x), 2.200000047683716));
	}

	for (int i = 0; i < 1024; ++i)
		LinearToTextureTable[i] = TruncateToByteRange(255.0 * std::pow(i / 1023.0, 1.0 / texGamma));

	// Entry i holds 2^(i - 128) / 255, so entry 128 is 1 / 255.
	for (int i = 0; i < 256; ++i)
		PowerOfTwoTable[i] = static_cast<float>(std::ldexp(1.0, i - 128)) * 0.003921569f;

	const double factor = OverbrightFactor(overbright);
	for (int i = 0; i < 4096; ++i)
	{
		// Dividing by 1024 lets 4096 entries cover light from 0 to just under 4; entry 1024 is
		// full light, which the factor then scales.
		const double screen = std::pow(i / 1024.0, 1.0 / gamma) * factor;
		LinearToScreenOverbrightTable[i] = std::isnan(screen) ? 0.0f : static_cast<float>(std::min(screen, 1.0));
		LinearToScreenOverbrightByteTable[i] = RoundToByteRange(255.0 * screen);
	}
}

float TableCos(float radians)
{
	// Adding 1.5 * 2^23 + 64 leaves round(radians * 256 / 2pi) + 64 in the low
	// mantissa bits: the rounding and the wrap in one step.
	const float shifted = radians * 40.743664f + 12582976.0f;
	uint32_t bits;
	memcpy(&bits, &shifted, sizeof(bits));
	// The 64 turns sine into cosine: pi gives 128 + 64 = 192, where the sine is -1. The mask also
	// wraps negative angles. The trick needs the sum to stay between 2^23 and 2^24, so angles
	// within about 100,000 radians.
	return SineTable[bits & 0xFF];
}

float GammaToLinear(float x)
{
	if (!(x >= 0.0f))
		return 0.0f;
	// Input from 0.95 up counts as full, so the table serves only what is below.
	if (x >= 0.95f)
		return 1.0f;
	return GammaToLinearTable[RoundToInt(x * 255.0f)];
}

float LinearToGamma(float x)
{
	if (!(x >= 0.0f))
		return 0.0f;
	// Keeps the rounded index within 255.
	if (x > 1.0f)
		return 1.0f;
	return LinearToGammaTable[RoundToInt(x * 255.0f)];
}

float TextureToLinear(int c)
{
	if (c < 0)
		return 0.0f;
	if (c > 255)
		return 1.0f;
	return TextureToLinearTable[c];
}

int LinearToTexture(float x)
{
	return ReadKiloTable(LinearToTextureTable, x);
}

int LinearToScreenGamma(float x)
{
	return ReadKiloTable(LinearToScreenTable, x);
}

float TextureLightToLinear(int c, int8_t exponent)
{
	// The offset maps exponents -128..127 onto entries 0..255; c = 255 with exponent 0 gives about
	// 1.
	return static_cast<float>(c) * PowerOfTwoTable[exponent + 128];
}
