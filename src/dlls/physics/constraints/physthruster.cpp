/*
 * Works out the push and turn a thruster gives its attached object. SetupForces stores the
 * thruster's place in the attached entity's space, and BuildForces turns that place and the
 * thruster's forward direction into a linear and an angular part. The local flag must mean the
 * same in both, since it decides which space the stored angles and the results are in.
 */
#include "dlls/physics/constraints/physthruster.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/constraints/forceoffset.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

ENTITY_FACTORY(phys_thruster, CPhysThruster);

DATADESC_BEGIN(CPhysThruster)
	DATADESC_MEMBER(m_localOrigin, FIELD_VECTOR),
DATADESC_END(CPhysThruster)

void CPhysThruster::SetupForces()
{
	CBaseEntity *pAttached = m_attachedObject.Get();
	if (!pAttached)
		return;
	Matrix3x4 worldToAttached;
	// The inverse of the attached entity's transform times the thruster's own gives the thruster
	// as the entity sees it. With no rotation, an entity at (100, 0, 0) and a thruster at (110, 0,
	// 0) give the offset (10, 0, 0).
	InvertMatrix3x4(pAttached->EntityToWorldTransform(), worldToAttached);
	Matrix3x4 relative;
	ConcatMatrices3x4(worldToAttached, EntityToWorldTransform(), relative);
	GetMatrixColumn(relative, 3, m_localOrigin);
	if (HasSpawnFlags(SF_FORCE_LOCAL))
	{
		QAngle angles;
		Matrix3x4ToAngles(relative, angles);
		// BuildForces reads its direction from the local angles, so in local mode they must be
		// relative to the attached entity.
		SetLocalAngles(angles);
	}
	if (HasSpawnFlags(kThrusterFlagIgnorePosition))
		m_localOrigin = Vector(0.0f, 0.0f, 0.0f);
}

void CPhysThruster::BuildForces(IPhysicsObject *pObject, Vector &linear, AngularImpulse &angular)
{
	Vector direction;
	AnglesToForward(GetLocalAngles(), direction);
	Vector thrust = direction * m_force;
	// Scaling by mass makes heavy and light objects gain the same speed: a force of 10 on a mass
	// of 5 becomes 50.
	if (HasSpawnFlags(SF_FORCE_MASS))
		thrust *= pObject->GetMass();

	if (HasSpawnFlags(SF_FORCE_LOCAL))
	{
		Vector worldPosition, worldThrust;
		pObject->LocalToWorld(&worldPosition, m_localOrigin);
		pObject->LocalToWorldVector(&worldThrust, thrust);
		Vector worldLinear;
		// The helper takes world vectors but gives the turn in the object's space, so only the
		// linear part has to be taken back.
		PhysForceAtPosition(pObject, worldThrust, worldPosition, worldLinear, angular);
		pObject->WorldToLocalVector(&linear, worldLinear);
	}
	else
	{
		Vector worldPosition;
		CBaseEntity *pAttached = m_attachedObject.Get();
		// Without the attached entity the offset is read in the thruster's own space.
		TransformPoint(m_localOrigin, pAttached ? pAttached->EntityToWorldTransform() : EntityToWorldTransform(),
					   worldPosition);
		AngularImpulse localAngular;
		PhysForceAtPosition(pObject, thrust, worldPosition, linear, localAngular);
		// World-space results carry the turn about the world's axes.
		pObject->LocalToWorldVector(&angular, localAngular);
	}
	if (!HasSpawnFlags(SF_FORCE_LINEAR))
		linear = Vector(0.0f, 0.0f, 0.0f);
	if (!HasSpawnFlags(SF_FORCE_ANGULAR))
		angular = AngularImpulse(0.0f, 0.0f, 0.0f);
}
