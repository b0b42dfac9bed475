// Euler angles in radians ordered roll, pitch, yaw (rotations about the forward,
// left and up axes), the form the quaternion and matrix conversions take.
#pragma once

#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/vector.h"

class RadianAngles
{
public:
	float x, y, z; // roll, pitch, yaw

	RadianAngles() = default;
	constexpr RadianAngles(float roll, float pitch, float yaw) : x(roll), y(pitch), z(yaw) {}
	explicit RadianAngles(const QAngle &angles)
		: x(angles.z * DEG2RAD_F), y(angles.x * DEG2RAD_F), z(angles.y * DEG2RAD_F)
	{
	}

	QAngle ToQAngle() const { return QAngle(y * RAD2DEG_F, z * RAD2DEG_F, x * RAD2DEG_F); }

	float &operator[](int i) { return (&x)[i]; }
	float operator[](int i) const { return (&x)[i]; }
};
