/*
 * Turns an object about an axis fixed when the entity spawns. Spawn reduces the "axis" point to a
 * direction, which BuildForces scales by the force and gives in the space the local flag asks for.
 */
#include "dlls/physics/constraints/phystorque.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/constraints/forceoffset.h"
#include "ostrum1/mathlib/mathroutines.h"

namespace
{
constexpr float TORQUE_AXIS_SNAP_TOLERANCE = 0.01f;
}

ENTITY_FACTORY(phys_torque, CPhysTorque);

DATADESC_BEGIN(CPhysTorque)
	DATADESC_KEY(m_axis, FIELD_VECTOR, "axis"),
DATADESC_END(CPhysTorque)

void CPhysTorque::Spawn()
{
	AddSpawnFlags(SF_FORCE_ANGULAR | SF_FORCE_MASS);
	RemoveSpawnFlags(SF_FORCE_LINEAR);
	// With the origin at (0, 0, 64), an axis point of (0, 0, 128) becomes (0, 0, 64), then (0, 0,
	// 1).
	m_axis -= GetAbsOrigin();
	VectorNormalize(m_axis);
	SnapVectorToAxis(m_axis, TORQUE_AXIS_SNAP_TOLERANCE);
	BaseClass::Spawn();
}

void CPhysTorque::BuildForces(IPhysicsObject *pObject, Vector &linear, AngularImpulse &angular)
{
	linear = Vector(0.0f, 0.0f, 0.0f);
	// The axis about the body's own axes when the result is in its space.
	if (HasSpawnFlags(SF_FORCE_LOCAL))
		pObject->WorldToLocalVector(&angular, m_axis);
	else
		angular = m_axis;
	angular *= m_force;
}
