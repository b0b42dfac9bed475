/*
 * Works on angles in degrees; rotations are interpolated through quaternions, vectors component by
 * component.
 */
#include "cl_dll/clientframework/util/angleutil.h"

#include "ostrum1/mathlib/quaternion.h"
#include "ostrum1/mathlib/quaternionconversion.h"
#include "ostrum1/mathlib/vector.h"

#include <cmath>
#include <initializer_list>

float UTIL_AngleDiff(float destAngle, float srcAngle)
{
	// Whole turns come off in one step, so a huge angle costs no more than a small one.
	float delta = destAngle - srcAngle;
	if (!std::isfinite(delta))
		return delta;
	// From 10 to 350 the delta is 340, one turn comes off and -20 remains. Exactly 180 becomes
	// -180, and -180 becomes 180.
	if (destAngle > srcAngle && delta >= 180.0f)
		delta -= 360.0f * std::floor((delta + 180.0f) / 360.0f);
	else if (destAngle <= srcAngle && delta <= -180.0f)
		delta += 360.0f * std::floor((180.0f - delta) / 360.0f);
	return delta;
}

void UTIL_NormalizeAngles(QAngle &angles)
{
	for (float *pComponent : {&angles.x, &angles.y, &angles.z})
	{
		// One turn at most: 540 becomes 180, but 900 only 540.
		if (*pComponent > 180.0f)
			*pComponent -= 360.0f;
		else if (*pComponent < -180.0f)
			*pComponent += 360.0f;
	}
}

void InterpolateAngles(const QAngle &start, const QAngle &end, QAngle &out, float fraction)
{
	Quaternion from, to, result;
	AnglesToQuaternion(start, from);
	AnglesToQuaternion(end, to);
	QuaternionSlerp(from, to, fraction, result);
	QuaternionToAngles(result, out);
}

void InterpolateVector(float fraction, const Vector &start, const Vector &end, Vector &out)
{
	// The fraction is not clamped: 1.5 goes past the end.
	out = start + (end - start) * fraction;
}
