/*
 * Finds the real roots of a quadratic and fits one through three points in closed form. The
 * reciprocal fit inverts each y and hands the points to FitQuadratic3, so it also refuses repeated
 * x values. A false return leaves the outputs unwritten.
 */
#include "ostrum1/mathlib/polynomial.h"

#include <cmath>

bool SolveQuadratic(float a, float b, float c, float &r1, float &r2)
{
	if (a == 0.0f)
	{
		if (b != 0.0f)
		{
			r1 = r2 = -c / b;
			return true;
		}
		if (c == 0.0f)
		{
			r1 = r2 = 0.0f;
			return true;
		}
		return false;
	}
	const float disc = b * b - 4.0f * a * c;
	if (disc < 0.0f)
		return false;
	const float root = std::sqrt(disc);
	// For x^2 - 3x + 2, disc is 1, giving r1 = 2 and r2 = 1; a negative a reverses which root is
	// larger.
	r1 = (root - b) / (2.0f * a);
	r2 = (-b - root) / (2.0f * a);
	return true;
}

bool FitQuadratic3(float x1, float y1, float x2, float y2, float x3, float y3, float &A, float &B, float &C)
{
	if (x1 == x2 || x1 == x3 || x2 == x3)
		return false;
	const float denom = (x1 - x2) * (x1 - x3) * (x2 - x3);
	A = (x3 * (y2 - y1) + x2 * (y1 - y3) + x1 * (y3 - y2)) / denom;
	B = (x3 * x3 * (y1 - y2) + x2 * x2 * (y3 - y1) + x1 * x1 * (y2 - y3)) / denom;
	C = (x2 * x3 * (x2 - x3) * y1 + x3 * x1 * (x3 - x1) * y2 + x1 * x2 * (x1 - x2) * y3) / denom;
	return true;
}

bool FitReciprocalQuadratic3(float x1, float y1, float x2, float y2, float x3, float y3, float &A, float &B, float &C)
{
	if (y1 == 0.0f || y2 == 0.0f || y3 == 0.0f)
		return false;
	return FitQuadratic3(x1, 1.0f / y1, x2, 1.0f / y2, x3, 1.0f / y3, A, B, C);
}
