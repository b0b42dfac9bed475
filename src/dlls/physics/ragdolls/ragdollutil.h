// Two small helpers of the ragdoll code that other code uses too: a random
// integer in the classic 15-bit range and a remap with an eased (smooth-step)
// curve.
#pragma once

// A random integer 0..32767 from the platform's random stream.
int UTIL_Rand();

// With t = (value - a) / (b - a): c + (d - c) * (3t^2 - 2t^3). The curve leaves
// and reaches its ends flat; t is not clamped.
float SimpleSplineRemap(float value, float a, float b, float c, float d);
