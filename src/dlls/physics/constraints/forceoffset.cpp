/*
 * Turns a force at a point into a world-space push and a body-space torque, and snaps nearly
 * axis-aligned vectors to the exact axis.
 */
#include "dlls/physics/constraints/forceoffset.h"

#include "ostrum1/mathlib/vectormath.h"

#include <cmath>

namespace
{
constexpr float FORCE_OFFSET_DEGREES_PER_RADIAN = 57.29578f;
}

void PhysForceAtPosition(const IPhysicsObject *pObject, const Vector &worldForce, const Vector &worldPosition,
						 Vector &linear, AngularImpulse &localAngular)
{
	linear = worldForce;
	Vector massCentre;
	pObject->LocalToWorld(&massCentre, pObject->GetMassCenterLocalSpace());
	// A force (0, 0, 10) applied 2 units along x from the mass centre gives (0, -20, 0), about
	// -1146 in y once in degrees.
	const Vector worldTorque = CrossProduct(worldPosition - massCentre, worldForce) * FORCE_OFFSET_DEGREES_PER_RADIAN;
	pObject->WorldToLocalVector(&localAngular, worldTorque);
}

void SnapVectorToAxis(Vector &vector, float tolerance)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		if (std::fabs(vector[axis]) > 1.0f - tolerance)
		{
			// The sign is read before the vector is cleared: with tolerance 0.01, (0.02, -0.995,
			// 0.1) becomes (0, -1, 0).
			const float sign = vector[axis] < 0.0f ? -1.0f : 1.0f;
			vector = Vector(0.0f, 0.0f, 0.0f);
			vector[axis] = sign;
			return;
		}
	}
}
