// CPhysicsPlayerController: the host's player controller. Nothing simulates,
// so the shadow reaches each target at once: it stands where the player's last
// update put it, moving with the given velocity, and is in contact while its
// body touches a movable body.
#pragma once

#include "interfaces/iqphysicsplayercontroller.h"

class CPhysicsPlayerController final : public IPhysicsPlayerController
{
public:
	explicit CPhysicsPlayerController(IPhysicsObject *pObject) : m_pObject(pObject) {}

	void Update(const Vector &position, const Vector &velocity, float secondsToArrival, bool onGround,
				IPhysicsObject *pGround) override;
	void SetObject(IPhysicsObject *pObject) override { m_pObject = pObject; }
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

	// What the host's tests look at: the last update and whether a jump was told.
	bool OnGround() const { return m_bOnGround; }
	IPhysicsObject *Ground() const { return m_pGround; }
	bool Jumped() const { return m_bJumped; }

private:
	IPhysicsObject *m_pObject;
	IPhysicsObject *m_pGround = nullptr;
	bool m_bOnGround = false;
	bool m_bUpdated = false;
	bool m_bJumped = false;
	float m_flPushMassLimit = 0.0f;
	float m_flPushSpeedLimit = 0.0f;
};
