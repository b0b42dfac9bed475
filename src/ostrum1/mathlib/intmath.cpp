#include "ostrum1/mathlib/intmath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

int IntegerLog2(int n)
{
	int shifts = 0;
	while (n >>= 1)
		++shifts;
	return shifts;
}

int SmallestPowerOfTwoAtLeast(int n)
{
	const int LARGEST = 1 << 30;
	int power = 1;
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
	if (numerator >= 0.0)
	{
		quotient = static_cast<int>(std::floor(numerator / denominator));
		remainder = static_cast<int>(std::floor(numerator - denominator * quotient));
		return;
	}
	const int positiveQuotient = static_cast<int>(std::floor(-numerator / denominator));
	const int positiveRemainder = static_cast<int>(std::floor(-numerator - denominator * positiveQuotient));
	if (positiveRemainder != 0)
	{
		quotient = -positiveQuotient - 1;
		remainder = static_cast<int>(denominator) - positiveRemainder;
	}
	else
	{
		quotient = -positiveQuotient;
		remainder = 0;
	}
}

bool IsDenormal(float value)
{
	uint32_t bits;
	memcpy(&bits, &value, sizeof(bits));
	return (bits & 0x7F800000u) == 0 && (bits & 0x007FFFFFu) != 0;
}
