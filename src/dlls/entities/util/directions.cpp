/*
 * Stateless conversions in degrees, with the cases that have no answer, such as the yaw of a
 * vertical vector, given fixed results before the general formula runs.
 */
#include "dlls/entities/util/directions.h"

#include "dlls/entities/movement/movementconvars.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/mathconstants.h"
#include "ostrum1/mathlib/vector.h"

#include <cmath>

float UTIL_VecToYaw(const Vector &vec)
{
	if (vec.x == 0.0f && vec.y == 0.0f)
		return 0.0f;
	// atan2f answers in -180..180, and negative results move up a full turn: (0, -1, 0) gives -90
	// and so 270.
	float yaw = atan2f(vec.y, vec.x) * RAD2DEG_F;
	return yaw < 0.0f ? yaw + 360.0f : yaw;
}

float UTIL_VecToPitch(const Vector &vec)
{
	if (vec.x == 0.0f && vec.y == 0.0f)
		return vec.z > 0.0f ? -90.0f : 90.0f;
	return atan2f(-vec.z, sqrtf(vec.x * vec.x + vec.y * vec.y)) * RAD2DEG_F;
}

Vector UTIL_YawToDirection(float yaw)
{
	float radians = yaw * DEG2RAD_F;
	return Vector(cosf(radians), sinf(radians), 0.0f);
}

void UTIL_SnapDirectionToAxis(Vector &direction, float tolerance)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		// With a tolerance of 0.1, (-0.95, 0.2, 0.1) becomes (-1, 0, 0). The sign is read before
		// the vector is cleared.
		if (fabsf(direction[axis]) > 1.0f - tolerance)
		{
			float sign = direction[axis] < 0.0f ? -1.0f : 1.0f;
			direction = Vector(0.0f, 0.0f, 0.0f);
			direction[axis] = sign;
			return;
		}
	}
}

Vector UTIL_RandomBloodVector()
{
	return Vector(EngineRandomFloat(-1.0f, 1.0f), EngineRandomFloat(-1.0f, 1.0f), EngineRandomFloat(0.0f, 1.0f));
}

float UTIL_ScaleForGravity(float value)
{
	float gravity = sv_gravity.GetFloat();
	return gravity > 0.0f ? value / gravity : 0.0f;
}
