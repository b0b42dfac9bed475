// CPhysicsConstraint: a joint of the physics module on a Bullet constraint
// (fixed, ball-and-socket, hinge, sliding, ragdoll, or the pulley and length
// rows of our own). After each substep it compares the force and torque
// Bullet needed to hold the attached body with its limits; over them it
// breaks (once), holding nothing more until destroyed. A joint in a group
// holds only once the group is active.
#pragma once

#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicskeys.h"
#include "qphysics/save/constraintrecord.h"
#include "qphysics/save/savedthing.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <memory>
#include <optional>

class CPhysicsConstraintGroup;
class CPhysicsObject;

enum class EJointKind
{
	Fixed,
	BallSocket,
	Hinge,
	Sliding,
	Pulley,
	Length,
	Ragdoll,
};

// Where a joint pins a point of each body: the point in each body's Bullet
// (centre-of-mass) space, metres.
struct JointPin
{
	btVector3 inReference;
	btVector3 inAttached;
};

class CPhysicsConstraint final : public IPhysicsConstraint, public CSavedThing
{
public:
	// The makers of each kind (constraintkinds.cpp).
	static std::unique_ptr<CPhysicsConstraint> MakeFixed(CPhysicsObject *pReference, CPhysicsObject *pAttached,
														 const weldjointdesc_t &params);
	static std::unique_ptr<CPhysicsConstraint> MakeBallSocket(CPhysicsObject *pReference, CPhysicsObject *pAttached,
															  const balljointdesc_t &params);
	static std::unique_ptr<CPhysicsConstraint> MakeHinge(CPhysicsObject *pReference, CPhysicsObject *pAttached,
														 const hingejointdesc_t &params);
	static std::unique_ptr<CPhysicsConstraint> MakeSliding(CPhysicsObject *pReference, CPhysicsObject *pAttached,
														   const slidejointdesc_t &params);
	static std::unique_ptr<CPhysicsConstraint> MakePulley(CPhysicsObject *pReference, CPhysicsObject *pAttached,
														  const pulleyjointdesc_t &params);
	static std::unique_ptr<CPhysicsConstraint> MakeLength(CPhysicsObject *pReference, CPhysicsObject *pAttached,
														  const lengthjointdesc_t &params);
	static std::unique_ptr<CPhysicsConstraint> MakeRagdoll(CPhysicsObject *pReference, CPhysicsObject *pAttached,
														   const ragdolljointdesc_t &params);

	// A joint of the record's kind (save/constraintrecord.cpp).
	static std::unique_ptr<CPhysicsConstraint> MakeFromRecord(CPhysicsObject *pReference, CPhysicsObject *pAttached,
															  const JointRecord_t &record);

	CPhysicsConstraint(EJointKind kind, CPhysicsObject *pReference, CPhysicsObject *pAttached,
					   std::unique_ptr<btTypedConstraint> pConstraint, const jointbreakdesc_t &limits,
					   std::optional<JointPin> pin = std::nullopt);
	~CPhysicsConstraint();

	void SetGameData(void *pGameData) override { m_pGameData = pGameData; }
	void *GetGameData() const override { return m_pGameData; }
	IPhysicsObject *GetReferenceObject() const override;
	IPhysicsObject *GetAttachedObject() const override;
	bool IsBroken() const override { return m_bBroken; }
	void Activate() override;
	void Deactivate() override;
	void SetLinearMotor(float speed, float maxForce) override;
	void SetAngularMotor(float rotSpeed, float maxTorque) override;

	EJointKind Kind() const { return m_eKind; }
	btTypedConstraint *BulletConstraint() { return m_pConstraint.get(); }
	// Whether Bullet holds it (not broken, not let go, active, its group active).
	bool IsHolding() const;
	// Friction held about a hinge's axis or along a slider's (when no motor
	// drives it); the makers set it.
	void SetHeldFriction(float friction) { m_flFriction = friction; }
	// Joins a group (made inactive until the group is) or leaves it (null).
	void SetGroup(CPhysicsConstraintGroup *pGroup);
	// Tells Bullet whether it holds now, after a switch or a group change.
	void RefreshHold();
	// Sets the motors for the coming substep (Bullet takes a hinge motor's
	// limit as an impulse per substep).
	void PrepareSubstep(float timestep);
	// How far (inches) the joint lets its bodies stray from where it holds them.
	float JointError() const;
	// True when the last substep took more than its limits: it breaks now.
	bool BreaksUnderLoad();
	bool Involves(const CPhysicsObject *pObject) const;
	// Lets go of a body about to be destroyed (the environment takes the
	// Bullet constraint out of its world first).
	void Forget(const CPhysicsObject *pObject);
	// Save and restore (save/constraintrecord.cpp); the bodies and the group
	// come from the environment.
	void CaptureSaveState(ConstraintSaveState_t &state) const;
	void ApplySaveState(const ConstraintSaveState_t &state);
	CPhysicsConstraintGroup *Group() const { return m_pGroup; }

private:
	// The joint, keeping the record it was made from.
	static std::unique_ptr<CPhysicsConstraint> Keeping(std::unique_ptr<CPhysicsConstraint> pJoint,
													   const JointRecord_t &record);
	void WakeBodies();

	EJointKind m_eKind;
	CPhysicsObject *m_pReference;
	CPhysicsObject *m_pAttached;
	std::unique_ptr<btTypedConstraint> m_pConstraint;
	std::optional<JointPin> m_Pin;
	// What the joint was made from.
	JointRecord_t m_Record;
	btJointFeedback m_Feedback;
	jointbreakdesc_t m_Limits;
	CPhysicsConstraintGroup *m_pGroup = nullptr;
	void *m_pGameData = nullptr;
	// Motor: speed (units/s or degrees/s) and its largest force or torque.
	float m_flMotorSpeed = 0.0f;
	float m_flMotorMax = 0.0f;
	float m_flFriction = 0.0f;
	bool m_bActive;
	bool m_bBroken = false;
};
