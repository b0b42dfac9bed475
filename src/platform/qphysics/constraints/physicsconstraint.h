// CPhysicsConstraint: a fixed or ball-and-socket constraint of the physics
// module on a Bullet constraint. After each substep it compares the force and
// torque Bullet needed to hold the attached body with its limits; over them it
// breaks (once), holding nothing more until destroyed.
#pragma once

#include "interfaces/iqphysics.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <memory>

class CPhysicsObject;

class CPhysicsConstraint final : public IPhysicsConstraint
{
public:
	static std::unique_ptr<CPhysicsConstraint> MakeFixed(CPhysicsObject *pReference, CPhysicsObject *pAttached,
														 const weldjointdesc_t &params);
	static std::unique_ptr<CPhysicsConstraint> MakeBallSocket(CPhysicsObject *pReference, CPhysicsObject *pAttached,
															  const balljointdesc_t &params);
	CPhysicsConstraint(CPhysicsObject *pReference, CPhysicsObject *pAttached,
					   std::unique_ptr<btTypedConstraint> pConstraint, const jointbreakdesc_t &limits);

	void SetGameData(void *pGameData) override { m_pGameData = pGameData; }
	void *GetGameData() const override { return m_pGameData; }
	IPhysicsObject *GetReferenceObject() const override;
	IPhysicsObject *GetAttachedObject() const override;
	bool IsBroken() const override { return m_bBroken; }

	btTypedConstraint *BulletConstraint() { return m_pConstraint.get(); }
	// Whether Bullet holds it (not broken, not let go, active).
	bool IsHolding() const { return !m_bBroken && m_pReference && m_pAttached && m_bActive; }
	// True when the last substep took more than its limits: it breaks now.
	bool BreaksUnderLoad();
	bool Involves(const CPhysicsObject *pObject) const;
	// Lets go of a body about to be destroyed (the environment takes the
	// Bullet constraint out of its world first).
	void Forget(const CPhysicsObject *pObject);

private:
	CPhysicsObject *m_pReference;
	CPhysicsObject *m_pAttached;
	std::unique_ptr<btTypedConstraint> m_pConstraint;
	btJointFeedback m_Feedback;
	jointbreakdesc_t m_Limits;
	void *m_pGameData = nullptr;
	bool m_bActive;
	bool m_bBroken = false;
};
