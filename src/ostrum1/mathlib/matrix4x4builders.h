// Builders of whole 4x4 matrices: translation, scale, rotations, reflection, the
// projection onto a plane from a point and the perspective into texture space;
// and the angles of a 4x4 rotation.
#pragma once

#include "ostrum1/mathlib/matrix4x4.h"

void SetTranslationMatrix4x4(float x, float y, float z, Matrix4x4 &out);
void SetTranslationMatrix4x4(const Vector &translation, Matrix4x4 &out);
void BuildScaleMatrix4x4(float x, float y, float z, Matrix4x4 &out);
void BuildScaleMatrix4x4(const Vector &scale, Matrix4x4 &out);

// The rotation of the angles, zero translation, bottom row (0, 0, 0, 1).
void AnglesToMatrix4x4(const QAngle &angles, Matrix4x4 &out);
Matrix4x4 AnglesToMatrix4x4(const QAngle &angles);
// The rotation of the angles with origin as translation, by value.
Matrix4x4 Matrix4x4FromOriginAngles(const Vector &origin, const QAngle &angles);
// The angles of the upper 3x3, by the rule of Matrix3x4ToAngles.
void Matrix4x4ToAngles(const Matrix4x4 &m, QAngle &angles);

void BuildRotationAboutZ4x4(float degrees, Matrix4x4 &out);
// The axis must be unit length.
void BuildRotationAboutAxis4x4(const Vector &axis, float degrees, Matrix4x4 &out);
// The second entry point of the same builder: the identical matrix.
void BuildRotationAboutAxis4x4SecondEntry(const Vector &axis, float degrees, Matrix4x4 &out);
// The rotation carrying one unit vector onto another.
void BuildRotationBetweenVectors(const Vector &from, const Vector &to, Matrix4x4 &out);

// Reflection across the plane normal . x = dist.
void BuildReflectionMatrix4x4(const PlaneEquation &plane, Matrix4x4 &out);
// Projects points onto the plane along rays from point.
void BuildPointProjectionOntoPlane(const Vector &point, const PlaneEquation &plane, Matrix4x4 &out);
// Perspective with full field-of-view angles in degrees, the view axis the third
// coordinate, into texture space: u and v in [0, 1], depth 0 at near and 1 at far.
void BuildPerspectiveToTexture(float fovX, float fovY, float zNear, float zFar, Matrix4x4 &out);
