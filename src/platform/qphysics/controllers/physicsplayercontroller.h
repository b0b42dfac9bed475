// CPhysicsPlayerController: drives a player's shadow body, made a Bullet
// kinematic body, to where the player's own movement put it: the body stands
// at each new target at once and pushes what is in its way over the next
// substep with the velocity of that move. It is in contact while the body
// touches a moveable body.
#pragma once

#include "interfaces/iqphysicsplayercontroller.h"
#include "qphysics/save/savedthing.h"

struct PlayerSaveState_t;

class CPhysicsPlayerController final : public IPhysicsPlayerController, public CSavedThing
{
public:
	explicit CPhysicsPlayerController(IPhysicsObject *pObject);

	void Update(const Vector &position, const Vector &velocity, float secondsToArrival, bool onGround,
				IPhysicsObject *pGround) override;
	void SetObject(IPhysicsObject *pObject) override;
	IPhysicsObject *GetObject() override { return m_pObject; }
	int GetShadowPosition(Vector *pPosition, QAngle *pAngles) override;
	void GetShadowVelocity(Vector *pVelocity) override;
	void StepUp(float height) override;
	void Jump() override { m_bJumped = true; }
	bool IsInContact() override;
	void SetPushMassLimit(float maxPushMass) override { m_flPushMassLimit = maxPushMass; }
	void SetPushSpeedLimit(float maxPushSpeed) override { m_flPushSpeedLimit = maxPushSpeed; }
	float GetPushMassLimit() override { return m_flPushMassLimit; }
	float GetPushSpeedLimit() override { return m_flPushSpeedLimit; }

	// The last update and whether a jump was told.
	bool OnGround() const { return m_bOnGround; }
	IPhysicsObject *Ground() const { return m_pGround; }
	bool Jumped() const { return m_bJumped; }
	// The environment lets go of a body about to be destroyed.
	void Forget(const IPhysicsObject *pObject);
	// Save and restore (save/controllerrecords.cpp): the restore gives the
	// bodies and leaves the body's own shadow state as its record has it.
	void CaptureSaveState(PlayerSaveState_t &state) const;
	void ApplySaveState(const PlayerSaveState_t &state, IPhysicsObject *pObject, IPhysicsObject *pGround);

private:
	IPhysicsObject *m_pObject = nullptr;
	IPhysicsObject *m_pGround = nullptr;
	bool m_bOnGround = false;
	bool m_bUpdated = false;
	bool m_bJumped = false;
	float m_flPushMassLimit = 0.0f;
	float m_flPushSpeedLimit = 0.0f;
};
