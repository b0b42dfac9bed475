// Trigonometry of several values in one call, for the conversions between
// rotations and angles that run for every moving object and wheel every tick:
// arctangents through the C library's vector math (its x86-64 four-wide
// arctangent; one vector call costs about what one scalar atan2f does), and
// the sines and cosines of an entity's three angles side by side.
#pragma once

// angles[i] = the arctangent of y[i] / x[i] in radians, in the quadrant of the
// signs (atan2f's convention), for four pairs; each is within a few units in
// the last place of atan2f's and depends on its own pair alone.
void Atan2Four(const float y[4], const float x[4], float angles[4]);

// The sines and cosines of three angles in radians, each exactly the float
// SinCos gives (the double-precision sine and cosine rounded to float), in
// about half the time of three SinCos calls. The three are worked out side by
// side in double precision, far more exactly than a float needs; a value whose
// rounding to float that error could change, or an angle beyond a thousand
// radians or no number, is handed to SinCos instead.
void SinCosThree(const float radians[3], float sines[3], float cosines[3]);
