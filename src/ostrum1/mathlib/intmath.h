// Small integer and floating-point helpers: logarithms and powers of two, integer
// powers, the greatest common divisor, floored division and the denormal test.
#pragma once

// The number of right shifts by one that leave n non-zero (0 for 0 and 1); n >= 0.
int IntegerLog2(int n);
// 1, 2, 4, ... the first not below n (1 for n <= 1). The largest power of two an
// int holds, 2^30, is the answer for every n above it.
int SmallestPowerOfTwoAtLeast(int n);
// Half of SmallestPowerOfTwoAtLeast(n): below n for n >= 2, 0 for n <= 1.
int LargestPowerOfTwoBelow(int n);
// x^|n| by repeated squaring, its reciprocal for negative n, 1 for n = 0.
float IntPower(float x, int n);
float PowFloat(float x, float y);
// Euclid's algorithm; gcd(a, 0) = a.
int GreatestCommonDivisor(int a, int b);
// Floored division: the quotient rounds toward minus infinity and the remainder
// is never negative. A zero or NaN denominator gives 0 and 0; results an int
// cannot hold saturate.
void FloorDivMod(double numerator, double denominator, int &quotient, int &remainder);
// The exponent bits all zero and the fraction bits not.
bool IsDenormal(float value);
