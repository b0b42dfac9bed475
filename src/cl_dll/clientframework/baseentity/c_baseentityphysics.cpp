// The client entity's physics hook-up: its one physics object, made static or
// movable in the level's client physics environment, the placement the object
// hands back after a step, collision rules that the object's filter follows,
// and velocity impulses, which go to the object while physics moves the entity.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "cl_dll/clientworld/clientphysicssupport.h"
#include "game_shared/physics/physicsbodies.h"
#include "ostrum0/dbg.h"

namespace
{
// A collision group that turns into the plain debris group once its body sleeps.
constexpr int kCollisionGroupDebris = 1;
constexpr int kCollisionGroupInteractiveDebris = 3;
// The contents bit a mask carries when it asks for debris.
constexpr int kContentsDebris = 0x4000000;
// The most physics objects an entity's collision rules are rechecked for.
constexpr int kMaxPhysicsObjects = 32;
} // namespace

void C_BaseEntity::SetPhysicsObject(IPhysicsObject *pObject)
{
	if (m_pPhysicsObject && pObject)
		Warning("Overwriting physics object for %s\n", GetClientClassName());
	m_pPhysicsObject = pObject;
}

void C_BaseEntity::DestroyPhysicsObject()
{
	if (!m_pPhysicsObject)
		return;
	PhysDestroyObject(m_pPhysicsObject, this);
	m_pPhysicsObject = nullptr;
}

bool C_BaseEntity::DestroyPhysicsObjectAndReport()
{
	DestroyPhysicsObject();
	return true;
}

int C_BaseEntity::GetPhysicsObjectList(IPhysicsObject **pList, int capacity)
{
	if (!m_pPhysicsObject || capacity <= 0)
		return 0;
	pList[0] = m_pPhysicsObject;
	return 1;
}

IPhysicsObject *C_BaseEntity::InitStaticPhysics()
{
	DestroyPhysicsObject();
	const SolidType_t solid = GetSolid();
	if (solid == SOLIDTYPE_NONE)
		return nullptr;
	IPhysicsObject *pObject =
		solid == SOLIDTYPE_BOX
			? PhysModelCreateBox(this, m_Collision.OBBMins(), m_Collision.OBBMaxs(), GetAbsOrigin(), true)
			: PhysModelCreateUnmoveable(this, m_nModelIndex, GetAbsOrigin(), GetAbsAngles());
	SetPhysicsObject(pObject);
	return pObject;
}

IPhysicsObject *C_BaseEntity::InitNormalPhysics(SolidType_t solidType, int solidFlags, bool bCreateAsleep,
												physsoliddesc_t *pSolid)
{
	DestroyPhysicsObject();
	m_Collision.SetSolid(solidType);
	m_Collision.SetSolidFlags(solidFlags);
	if (solidType == SOLIDTYPE_NONE)
		return nullptr;
	IPhysicsObject *pObject = PhysModelCreate(this, m_nModelIndex, GetAbsOrigin(), GetAbsAngles(), pSolid);
	if (!pObject)
		return nullptr;
	SetPhysicsObject(pObject);
	SetMoveType(MOVETYPE_QPHYSICS, MOVECOLLIDE_STANDARD);
	if (!bCreateAsleep)
		pObject->Wake();
	return pObject;
}

void C_BaseEntity::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	if (GetMoveType() != MOVETYPE_QPHYSICS || !pPhysics)
		return;
	Vector origin;
	QAngle angles;
	if (PhysGetEntityPlacement(pPhysics, origin, angles))
		SetAbsOrigin(origin);
	SetAbsAngles(angles);

	if (pPhysics->IsAsleep() && m_CollisionGroup == kCollisionGroupInteractiveDebris)
		SetCollisionGroup(kCollisionGroupDebris);
}

void C_BaseEntity::SetCollisionGroup(int collisionGroup)
{
	if (m_CollisionGroup == collisionGroup)
		return;
	m_CollisionGroup = collisionGroup;
	CollisionRulesChanged();
}

void C_BaseEntity::CollisionRulesChanged()
{
	if (!m_pPhysicsObject)
		return;
	IPhysicsObject *objects[kMaxPhysicsObjects];
	const int count = GetPhysicsObjectList(objects, kMaxPhysicsObjects);
	for (int i = 0; i < count && i < kMaxPhysicsObjects; ++i)
		objects[i]->RecheckCollisionFilter();
}

bool C_BaseEntity::ShouldCollide(int collisionGroup, int contentsMask) const
{
	if (collisionGroup == kCollisionGroupDebris)
		return (contentsMask & kContentsDebris) != 0;
	return true;
}

void C_BaseEntity::ApplyAbsVelocityImpulse(const Vector &impulse)
{
	if (impulse == Vector(0, 0, 0))
		return;
	if (GetMoveType() == MOVETYPE_QPHYSICS)
	{
		if (m_pPhysicsObject)
			m_pPhysicsObject->AddVelocity(&impulse, nullptr);
		return;
	}
	CalcAbsoluteVelocity();
	SetAbsVelocity(GetAbsVelocity() + impulse);
}

void C_BaseEntity::ApplyLocalVelocityImpulse(const Vector &impulse)
{
	if (impulse == Vector(0, 0, 0))
		return;
	if (GetMoveType() == MOVETYPE_QPHYSICS)
	{
		if (m_pPhysicsObject)
		{
			Vector worldImpulse;
			m_pPhysicsObject->LocalToWorldVector(&worldImpulse, impulse);
			m_pPhysicsObject->AddVelocity(&worldImpulse, nullptr);
		}
		return;
	}
	InvalidatePhysicsRecursive(VELOCITY_CHANGED);
	m_vecVelocity += impulse;
}

void C_BaseEntity::ApplyLocalAngularVelocityImpulse(const Vector &impulse)
{
	if (impulse == Vector(0, 0, 0))
		return;
	if (GetMoveType() == MOVETYPE_QPHYSICS)
	{
		if (m_pPhysicsObject)
		{
			const AngularImpulse angular = impulse;
			m_pPhysicsObject->AddVelocity(nullptr, &angular);
		}
		return;
	}
	// Rates about the x, y and z axes become roll, pitch and yaw.
	const Vector angularVelocity = m_vecAngVelocity + Vector(impulse.y, impulse.z, impulse.x);
	if (angularVelocity != m_vecAngVelocity)
		m_vecAngVelocity = angularVelocity;
}
