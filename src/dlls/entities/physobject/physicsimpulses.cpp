// CBaseEntity's collision rules, impulses and velocity queries: through the
// physics object when it leads (MOVETYPE_QPHYSICS), through the entity's own
// velocities otherwise.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/zerovector.h"
#include "interfaces/contents.h"
#include "interfaces/iqmodelinfoserver.h"

void CBaseEntity::SetCollisionGroup(int collisionGroup)
{
	if (m_CollisionGroup == collisionGroup)
		return;
	NetworkStateChanged();
	m_CollisionGroup = collisionGroup;
	// Contacts were filtered by the old group, so the bodies have to judge their pairs again once
	// the new one is stored.
	RecheckCollisionRules();
}

void CBaseEntity::RecheckCollisionRules()
{
	if (!m_pPhysicsObject)
		return;
	IPhysicsObject *objects[MAX_PHYSICS_OBJECTS];
	int count = GetPhysicsObjectList(objects, MAX_PHYSICS_OBJECTS);
	for (int i = 0; i < count; ++i)
		objects[i]->RecheckCollisionFilter();
}

void CBaseEntity::ApplyAbsVelocityImpulse(const Vector &velocityChange)
{
	if (IsZeroVector(velocityChange))
		return;
	if (m_MoveType == MOVETYPE_QPHYSICS)
	{
		// The body owns the velocity here, so without one the impulse is dropped rather than kept
		// in the entity's own fields.
		if (m_pPhysicsObject)
			m_pPhysicsObject->AddVelocity(&velocityChange, nullptr);
		return;
	}
	SetAbsVelocity(GetAbsVelocity() + velocityChange);
}

void CBaseEntity::ApplyLocalImpulse(const Vector &velocityChange)
{
	if (IsZeroVector(velocityChange))
		return;
	if (m_MoveType == MOVETYPE_QPHYSICS)
	{
		if (!m_pPhysicsObject)
			return;
		Vector worldChange;
		// AddVelocity takes world axes, so the local change is turned by the body's orientation
		// first.
		m_pPhysicsObject->LocalToWorldVector(&worldChange, velocityChange);
		m_pPhysicsObject->AddVelocity(&worldChange, nullptr);
		return;
	}
	// This branch writes m_vecVelocity directly, without a setter, so it must itself mark
	// velocities derived from it as stale and report the network change.
	InvalidatePhysicsRecursive(VELOCITY_CHANGED);
	NetworkStateChanged();
	m_vecVelocity += velocityChange;
}

void CBaseEntity::ApplyAngularImpulse(const AngularImpulse &angularChange)
{
	if (IsZeroVector(angularChange))
		return;
	if (m_MoveType == MOVETYPE_QPHYSICS)
	{
		if (m_pPhysicsObject)
			m_pPhysicsObject->AddVelocity(nullptr, &angularChange);
		return;
	}
	QAngle angular = GetLocalAngularVelocity();
	// An AngularImpulse turns about the x, y and z axes, while a QAngle holds pitch, yaw and roll,
	// which turn about y, z and x. An impulse of (10, 20, 30) therefore adds (20, 30, 10).
	SetLocalAngularVelocity(
		QAngle(angular.x + angularChange.y, angular.y + angularChange.z, angular.z + angularChange.x));
}

void CBaseEntity::GetVelocity(Vector *pVelocity, AngularImpulse *pAngular)
{
	if (m_MoveType == MOVETYPE_QPHYSICS)
	{
		if (m_pPhysicsObject)
		{
			m_pPhysicsObject->GetVelocity(pVelocity, pAngular);
			return;
		}
		// A body that is gone moves nothing.
		if (pVelocity)
			*pVelocity = Vector(0, 0, 0);
		if (pAngular)
			*pAngular = AngularImpulse(0, 0, 0);
		return;
	}
	if (pVelocity)
		*pVelocity = GetAbsVelocity();
	// The reverse of the reordering in ApplyAngularImpulse: a QAngle velocity of (20, 30, 10)
	// comes out as (10, 20, 30).
	if (pAngular)
		*pAngular = AngularImpulse(m_vecAngVelocity.z, m_vecAngVelocity.x, m_vecAngVelocity.y);
}

// Judges linear velocity alone: an entity spinning in place counts as not moving.
bool CBaseEntity::IsMoving()
{
	Vector velocity;
	GetVelocity(&velocity, nullptr);
	return !IsZeroVector(velocity);
}

bool CBaseEntity::IsBSPModel() const
{
	switch (m_Collision.GetSolid())
	{
	case SOLIDTYPE_BRUSH:
		return true;
	case SOLIDTYPE_PHYSICS:
	{
		// SOLIDTYPE_PHYSICS does not tell the model's kind, so the model is looked up; a missing
		// model service or model answers false.
		const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(m_nModelIndex) : nullptr;
		return pModel && g_pModelInfo->GetModelType(pModel) == MODELKIND_BRUSH;
	}
	default:
		return false;
	}
}

bool CBaseEntity::IsStandable() const
{
	if (m_Collision.IsSolidFlagSet(SOLIDFLAG_NOT_STANDABLE))
		return false;
	switch (m_Collision.GetSolid())
	{
	case SOLIDTYPE_BRUSH:
	case SOLIDTYPE_PHYSICS:
	case SOLIDTYPE_BOX:
		return true;
	default:
		return IsBSPModel();
	}
}

unsigned int CBaseEntity::PhysicsSolidMaskForEntity() const
{
	return MASK_MOVE_SOLID;
}
