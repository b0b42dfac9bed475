// CPhysicsConstraint: a fixed or ball-and-socket constraint of the host's
// environment. Each step it holds its attached body to its reference body,
// unless the force or torque that takes is over its limits: then it breaks and
// holds nothing more.
#pragma once

#include "interfaces/iqphysics.h"

class CPhysicsObject;

class CPhysicsConstraint final : public IPhysicsConstraint
{
public:
	CPhysicsConstraint(CPhysicsObject *pReference, CPhysicsObject *pAttached, const weldjointdesc_t &params);
	CPhysicsConstraint(CPhysicsObject *pReference, CPhysicsObject *pAttached,
					   const balljointdesc_t &params);

	void SetGameData(void *pGameData) override { m_pGameData = pGameData; }
	void *GetGameData() const override { return m_pGameData; }
	IPhysicsObject *GetReferenceObject() const override;
	IPhysicsObject *GetAttachedObject() const override;
	bool IsBroken() const override { return m_bBroken; }

	// Holds the attached body after the bodies moved by the seconds; true when
	// the constraint broke doing so.
	bool Hold(float deltaTime);
	// Whether it holds the two bodies together, in either order.
	bool Joins(const CPhysicsObject *pObject0, const CPhysicsObject *pObject1) const;
	// Lets go of a body about to be destroyed.
	void Forget(const CPhysicsObject *pObject);

private:
	enum class Kind
	{
		Fixed,
		BallSocket,
	};

	bool OverLimits(float force, float torque) const;
	// Where the attached body must be for the constraint to hold.
	void HeldPlacement(Vector &origin, QAngle &angles) const;

	Kind m_eKind;
	CPhysicsObject *m_pReference;
	CPhysicsObject *m_pAttached;
	jointbreakdesc_t m_Limits;
	Matrix3x4 m_AttachedInReference;
	Vector m_vecJoint[2];
	void *m_pGameData = nullptr;
	bool m_bBroken = false;
};
