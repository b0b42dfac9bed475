// CBaseEntity's physics object: storing, swapping and destroying it, and making
// it as a free body, a static body or a shadow that follows the entity.
#include "dlls/entities/base/baseentity.h"
#include "dlls/physics/environment/shadowentities.h"
#include "game_shared/physics/physmodelcreate.h"
#include "ostrum0/dbg.h"

namespace
{
// A shadow's box stays this far inside the entity's own on every side.
constexpr float SHADOW_BOX_INSET = 0.21875f;
constexpr float SHADOW_MAX_SPEED = 10000.0f;
constexpr float SHADOW_MAX_ANGULAR_SPEED = 10000.0f;
} // namespace

// Stores the pointer and nothing more: an object already held is not destroyed here, so a caller
// replacing one must deal with the old object itself. Passing null clears the field without the
// warning.
void CBaseEntity::SetPhysicsObject(IPhysicsObject *pObject)
{
	if (m_pPhysicsObject && pObject)
		Warning("Overwriting physics object for %s\n", GetClassname());
	m_pPhysicsObject = pObject;
}

void CBaseEntity::SwapPhysicsObject(IPhysicsObject *pObject)
{
	if (!pObject)
		PhysRemoveShadowEntity(this);
	if (!m_pPhysicsObject)
		Warning("Bad qphysics swap for %s\n", GetClassname());
	m_pPhysicsObject = pObject;
}

void CBaseEntity::DestroyPhysicsObject()
{
	if (!m_pPhysicsObject)
		return;
	// The shadow entry is removed while the object still exists, then the object goes, and the
	// pointer is nulled last so a second call returns at the check above.
	PhysRemoveShadowEntity(this);
	PhysDestroyObject(m_pPhysicsObject, this);
	m_pPhysicsObject = nullptr;
}

int CBaseEntity::GetPhysicsObjectList(IPhysicsObject **pList, int capacity)
{
	if (!m_pPhysicsObject || capacity <= 0)
		return 0;
	pList[0] = m_pPhysicsObject;
	return 1;
}

// Common start of the three PhysicsInit calls. Once it returns true the old body is gone, so an
// init that fails later leaves the entity with no body at all.
bool CBaseEntity::PhysicsInitBegin()
{
	if (!edict() || IsMarkedForDeletion())
		return false;
	DestroyPhysicsObject();
	return true;
}

IPhysicsObject *CBaseEntity::PhysicsInitNormal(SolidType_t solidType, int solidFlags, bool createAsleep,
											   physsoliddesc_t *pSolid)
{
	if (!PhysicsInitBegin())
		return nullptr;
	m_Collision.SetSolid(solidType);
	m_Collision.SetSolidFlags(solidFlags);
	// The collision settings stay applied, but no body is made and the move type is left alone.
	if (solidType == SOLIDTYPE_NONE)
		return nullptr;
	CalcAbsolutePosition();
	IPhysicsObject *pObject = PhysModelCreate(this, m_nModelIndex, m_vecAbsOrigin, m_angAbsRotation, pSolid);
	if (!pObject)
		return nullptr;
	SetPhysicsObject(pObject);
	SetMoveType(MOVETYPE_QPHYSICS, MOVECOLLIDE_STANDARD);
	if (!createAsleep)
		pObject->Wake();
	return pObject;
}

IPhysicsObject *CBaseEntity::PhysicsInitStatic()
{
	if (!PhysicsInitBegin())
		return nullptr;
	// A parented entity moves with its parent, so it gets a shadow that physics may neither move
	// nor turn, instead of an unmoveable body fixed at one spot.
	if (CBaseEntity *pParent = GetMoveParent())
	{
		if (m_Collision.GetSolid() == SOLIDTYPE_BRUSH &&
			pParent->GetRootMoveParent()->CollisionProp()->GetSolid() != SOLIDTYPE_BRUSH)
			m_Collision.SetSolid(SOLIDTYPE_PHYSICS);
		return PhysicsInitShadow(false, false);
	}

	IPhysicsObject *pObject = nullptr;
	CalcAbsolutePosition();
	switch (m_Collision.GetSolid())
	{
	case SOLIDTYPE_NONE:
		break;
	case SOLIDTYPE_BOX:
		pObject = PhysModelCreateBox(this, m_Collision.OBBMins(), m_Collision.OBBMaxs(), m_vecAbsOrigin, true);
		break;
	default:
		pObject = PhysModelCreateUnmoveable(this, m_nModelIndex, m_vecAbsOrigin, m_angAbsRotation);
		break;
	}
	SetPhysicsObject(pObject);
	return pObject;
}

IPhysicsObject *CBaseEntity::PhysicsInitShadow(bool allowMovement, bool allowRotation, physsoliddesc_t *pSolid)
{
	if (!PhysicsInitBegin() || m_Collision.GetSolid() == SOLIDTYPE_NONE)
		return nullptr;
	CalcAbsolutePosition();
	QAngle angles = m_angAbsRotation;
	IPhysicsObject *pObject = nullptr;
	switch (m_Collision.GetSolid())
	{
	case SOLIDTYPE_BOX:
	{
		// A box from -16 to 16 gives a body from -15.78125 to 15.78125 on that axis.
		Vector inset(SHADOW_BOX_INSET, SHADOW_BOX_INSET, SHADOW_BOX_INSET);
		pObject = PhysModelCreateBox(this, m_Collision.OBBMins() + inset, m_Collision.OBBMaxs() - inset, m_vecAbsOrigin,
									 false);
		// An axis-aligned box does not turn with its entity, so the shadow's target angles are
		// zeroed too.
		angles = QAngle(0, 0, 0);
		break;
	}
	case SOLIDTYPE_ORIENTED_BOX:
		pObject = PhysModelCreateOBB(this, m_Collision.OBBMins(), m_Collision.OBBMaxs(), m_vecAbsOrigin, angles, false);
		break;
	default:
		pObject = PhysModelCreate(this, m_nModelIndex, m_vecAbsOrigin, angles, pSolid);
		break;
	}
	if (!pObject)
		return nullptr;
	SetPhysicsObject(pObject);
	pObject->SetShadow(SHADOW_MAX_SPEED, SHADOW_MAX_ANGULAR_SPEED, allowMovement, allowRotation);
	pObject->UpdateShadow(m_vecAbsOrigin, angles, false, 0.0f);
	return pObject;
}

void CBaseEntity::SyncPhysicsObjectPosition(float dt)
{
	// With MOVETYPE_QPHYSICS the body moves the entity, through PhysicsObjectUpdate; putting the
	// entity's position back onto it here would work against that.
	if (!m_pPhysicsObject || m_MoveType == MOVETYPE_QPHYSICS)
		return;
	CalcAbsolutePosition();
	Vector shadowOrigin;
	// The position itself is discarded: the call just tells whether the body has a shadow to
	// steer. One without is set straight to the entity's placement.
	if (m_pPhysicsObject->GetShadowPosition(&shadowOrigin, nullptr))
		m_pPhysicsObject->UpdateShadow(m_vecAbsOrigin, m_angAbsRotation, false, dt);
	else
		m_pPhysicsObject->SetPosition(m_vecAbsOrigin, m_angAbsRotation, true);
}

void CBaseEntity::MovePhysicsShadow(bool tempDisableGravity, float dt)
{
	if (m_pPhysicsObject)
		m_pPhysicsObject->UpdateShadow(GetAbsOrigin(), QAngle(0, 0, 0), tempDisableGravity, dt);
}
