// Arctangents of several pairs in one call, through the C library's vector
// math (its x86-64 four-wide arctangent), for the rotation-to-angles
// conversions that run for every moving object and wheel every tick: one
// vector call costs about what one scalar atan2f does.
#pragma once

// angles[i] = the arctangent of y[i] / x[i] in radians, in the quadrant of the
// signs (atan2f's convention), for four pairs; each is within a few units in
// the last place of atan2f's and depends on its own pair alone.
void Atan2Four(const float y[4], const float x[4], float angles[4]);
