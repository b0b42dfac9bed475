// Conversions between Euler angles (degrees: pitch, yaw, roll) and direction
// vectors, in the system's frame: x forward, y left, z up; positive pitch looks
// down; with all angles zero right is (0, -1, 0).
#pragma once

#include "ostrum1/mathlib/vector.h"

// The forward vector alone: the cheapest and most used conversion.
void AnglesToForward(const QAngle &angles, Vector &forward);

// Any output may be null and is then skipped.
void AnglesToVectors(const QAngle &angles, Vector *pForward, Vector *pRight, Vector *pUp);

// The same axes arranged by rows: row0 = (forward.x, left.x, up.x) and so on, with
// left = -right. Any output may be null.
void AnglesToVectorsTransposed(const QAngle &angles, Vector *pRow0, Vector *pRow1, Vector *pRow2);

// Pitch and yaw of a direction, each in [0, 360); roll is 0. Straight up is pitch
// 270, straight down (and the zero vector) pitch 90.
void VectorToAngles(const Vector &direction, QAngle &angles);
// The same with an exact square root for the x-y length instead of FastSqrt.
void VectorToAnglesPrecise(const Vector &direction, QAngle &angles);

// Right and up vectors completing a forward direction.
void BasisFromForward(const Vector &forward, Vector &right, Vector &up);
