/*
 * Stateless helpers for integers and floats: powers of two come from shift loops, integer powers
 * from repeated squaring, the common divisor from remainders. Floored division works in doubles
 * and turns its results into ints only at the end.
 */
#include "ostrum1/mathlib/intmath.h"

#include "ostrum1/text/numberconvert.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

int IntegerLog2(int n)
{
	int shifts = 0;
	// 10 goes to 5, 2, 1 and then 0, which ends the loop with three shifts counted.
	while (n >>= 1)
		++shifts;
	return shifts;
}

int SmallestPowerOfTwoAtLeast(int n)
{
	const int LARGEST = 1 << 30;
	int power = 1;
	// The second test stops at 2^30, since one more doubling would overflow an int.
	while (power < n && power < LARGEST)
		power <<= 1;
	return power;
}

int LargestPowerOfTwoBelow(int n)
{
	return SmallestPowerOfTwoAtLeast(n) / 2;
}

float IntPower(float x, int n)
{
	// The magnitude as unsigned, so that INT_MIN has one too.
	unsigned int remaining = n < 0 ? 0u - static_cast<unsigned int>(n) : static_cast<unsigned int>(n);
	float result = 1.0f;
	float square = x;
	while (remaining)
	{
		// For n = 5, binary 101, the factors taken are x and x^4.
		if (remaining & 1u)
			result *= square;
		square *= square;
		remaining >>= 1;
	}
	return n < 0 ? 1.0f / result : result;
}

float PowFloat(float x, float y)
{
	return std::pow(x, y);
}

int GreatestCommonDivisor(int a, int b)
{
	if (b > a)
		std::swap(a, b);
	while (b != 0)
	{
		const int rest = a % b;
		a = b;
		b = rest;
	}
	return a;
}

void FloorDivMod(double numerator, double denominator, int &quotient, int &remainder)
{
	// Nothing divides by zero (or with NaN): both results are 0.
	if (!(denominator != 0.0) || std::isnan(numerator))
	{
		quotient = remainder = 0;
		return;
	}

	double flQuotient, flRemainder;
	if (numerator >= 0.0)
	{
		flQuotient = std::floor(numerator / denominator);
		flRemainder = std::floor(numerator - denominator * flQuotient);
	}
	else
	{
		// -7 by 3 gives 2 rest 1 for the magnitudes, so the floored result is -3 with remainder 3
		// - 1 = 2.
		const double positiveQuotient = std::floor(-numerator / denominator);
		const double positiveRemainder = std::floor(-numerator - denominator * positiveQuotient);
		if (positiveRemainder != 0.0)
		{
			flQuotient = -positiveQuotient - 1.0;
			flRemainder = std::trunc(denominator) - positiveRemainder;
		}
		else
		{
			flQuotient = -positiveQuotient;
			flRemainder = 0.0;
		}
	}
	quotient = DoubleToIntTruncated(flQuotient);
	remainder = DoubleToIntTruncated(flRemainder);
}

bool IsDenormal(float value)
{
	uint32_t bits;
	memcpy(&bits, &value, sizeof(bits));
	return (bits & 0x7F800000u) == 0 && (bits & 0x007FFFFFu) != 0;
}
