// Angles carried between frames: local angles into the world of a frame and back,
// and the rotation that carries one orientation onto another.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"

void LocalToWorldAngles(QAngle &out, const QAngle &local, const Matrix3x4 &frame);
void WorldToLocalAngles(QAngle &out, const QAngle &world, const Matrix3x4 &frame);
// The rotation carrying src onto dest; a null output skips the copy.
void RotationDeltaAngles(const QAngle &src, const QAngle &dest, QAngle *pOut);
// The same rotation as an axis and an angle in degrees.
void RotationDeltaAxisAngle(const QAngle &src, const QAngle &dest, Vector &axis, float &degrees);
