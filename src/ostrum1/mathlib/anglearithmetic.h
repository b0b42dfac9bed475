// Arithmetic on angles in degrees: quantising, normalising, differences and
// stepping toward a target, in single precision.
#pragma once

// The angle quantised to 1/65536 of a turn, in [0, 360). The quantisation
// truncates: AngleMod(10) is 9.99755859375.
float AngleMod(float a);

// In [-180, 180].
float NormalizeAngle(float a);
// In [0, 360).
float NormalizeAnglePositive(float a);

// dest - src taken the short way round, from fmod.
float AngleDifference(float dest, float src);
// next - current with one correction by 360 (no fmod).
float AngleDistance(float next, float current);
bool AnglesEqualWithin(float a, float b, float tolerance);

// Moves value toward target by at most step.
float ApproachValue(float target, float value, float step);
// The same on the circle, both angles quantised first; the result is not wrapped
// again and can leave [0, 360) by at most step.
float ApproachAngle(float target, float value, float step);
