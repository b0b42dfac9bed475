// The physics module's units: inches, kilograms and degrees at the interfaces,
// metres, kilograms and radians inside Bullet. Every conversion goes through here.
#pragma once

#include "ostrum1/mathlib/vector.h"

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

constexpr float METRES_PER_INCH = 0.0254f;
constexpr float INCHES_PER_METRE = 1.0f / METRES_PER_INCH;

btVector3 InchesToMetres(const Vector &inches);
Vector MetresToInches(const btVector3 &metres);
// Rotation rates (degrees per second about x, y, z) and back.
btVector3 DegreesToRadians(const Vector &degrees);
Vector RadiansToDegrees(const btVector3 &radians);
// A direction, unscaled.
btVector3 ToBulletDirection(const Vector &direction);
Vector FromBulletDirection(const btVector3 &direction);
// A placement (origin in inches, angles in degrees) as a transform in metres, and back.
btTransform PlacementToTransform(const Vector &origin, const QAngle &angles);
void TransformToPlacement(const btTransform &transform, Vector *pOrigin, QAngle *pAngles);
// The roll (degrees) TransformToPlacement gives, without the pitch and yaw.
float TransformToRoll(const btTransform &transform);
bool IsFiniteVector(const Vector &vector);
