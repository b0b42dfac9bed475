// How fast a bone moves between two of its matrices, for handing an animated
// model's motion over to physics.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

// Linear velocity (units per second) and angular velocity (axis times degrees
// per second) from the previous to the current bone matrix over the time
// step; a step not above 0 counts as one second.
void Studio_BoneVelocities(const Matrix3x4 &previous, const Matrix3x4 &current, float flTimeStep, Vector &linear,
						   Vector &angular);

// The bone matrix's origin and its rotation as axis times degrees, both turned
// by the angles.
void Studio_RotateBoneDerivatives(const Matrix3x4 &bone, const QAngle &angles, Vector &linear, Vector &angular);
