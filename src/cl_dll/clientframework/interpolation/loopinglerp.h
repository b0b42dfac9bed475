// Blends of cycles, which repeat after 1: the blend goes the short way round
// the loop and the result is brought back into [0, 1).
#pragma once

// from + (to - from) * t, after 1 is added to the smaller of the two when they
// lie half a loop or more apart.
float LoopingLerp(float t, float from, float to);

// The cubic through p1 (t = 0) and p2 (t = 1) with tangents p1 - p0 and
// p2 - p1, each neighbouring pair first brought within half a loop.
float LoopingLerp_Hermite(float t, float p0, float p1, float p2);

// The value brought into [0, 1) by dropping its whole loops.
float WrapIntoLoop(float value);
