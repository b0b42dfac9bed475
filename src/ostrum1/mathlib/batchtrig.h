// Trigonometry of several angles in one call, through the C library's vector
// math (the x86-64 vector forms of its sine, cosine and arctangent), for the
// conversions between angles and rotations that run for every moving object
// every tick: one vector call costs about what one of its scalar calls does.
#pragma once

// The sine and cosine of each of count angles (radians), computed in double
// precision and rounded to float, as SinCos does.
void SinCosEach(const float *pRadians, float *pSines, float *pCosines, int count);

// angles[i] = the arctangent of y[i] / x[i] in radians, in the quadrant of the
// signs (atan2f's convention), for four pairs; each is within a few units in
// the last place of atan2f's and depends on its own pair alone.
void Atan2Four(const float y[4], const float x[4], float angles[4]);
