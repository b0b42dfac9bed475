// CRagdollPropAttached ("prop_ragdoll_attached"): a ragdoll pinned by an extra
// joint to another entity's physics object, heavily damped while it hangs
// there, until it is told to let go and becomes ordinary debris. It does not
// collide with the object pinning it, also after a restore.
#pragma once

#include "dlls/physics/ragdolls/ragdollprop.h"

#include <utility>
#include <vector>

struct physsoliddesc_t;

class IPhysicsConstraint;

class CRagdollPropAttached : public CRagdollProp
{
public:
	CLASS_ALIASES(CRagdollPropAttached, CRagdollProp);
	DATADESC_DECLARE();
	SERVER_NETCLASS_DECLARE();

	// Damping while attached is this many times the elements' own.
	static constexpr float ATTACHED_DAMPING_SCALE = 50.0f;

	~CRagdollPropAttached() override;

	// Builds the ragdoll from the bone set and pins the element to the parent's
	// physics object at the pin point (world, and in that object's space).
	void InitRagdollAttached(IPhysicsObject *pParentObject, const Vector &forceVector, int forceBone,
							 const Matrix3x4 *pBoneToWorld, int collisionGroup, CBaseEntity *pParentEntity,
							 int parentBoneIndex, int element, const Vector &pinWorld, const Vector &pinParentSpace);
	void PhysicsObjectUpdate(IPhysicsObject *pPhysics) override;
	void OnRestore() override;
	void MarkForDetach() { m_bShouldDetach = true; }
	// Lets go: unparented, undamped, debris.
	void Detach();

	int m_boneIndexAttached = 0;
	int m_ragdollAttachedObjectIndex = 0;
	Vector m_attachmentPointBoneSpace{0.0f, 0.0f, 0.0f};
	Vector m_attachmentPointRagdollSpace{0.0f, 0.0f, 0.0f};
	bool m_bShouldDetach = false;
	IPhysicsConstraint *m_pAttachConstraint = nullptr;

private:
	// The parent's physics object and the root element do not collide.
	void DisableCollisionsWithParent(IPhysicsObject *pParentObject);
	// Multiplies every element's linear and angular damping.
	void ScaleElementDamping(float scale);
	// Gives every element back the damping it had before it was attached.
	void RestoreElementDamping();
	// Notes the solid's damping for the first element on its bone not yet given one.
	void TakeSolidDamping(const physsoliddesc_t &solid, int bone, std::vector<std::pair<float, float>> &modelDamping);
};
