// IPhysicsPlayerController: drives a player's shadow body toward where the
// player's own movement put it, pushing what is in the way within its limits.
// The physics environment makes and destroys it.
#pragma once

#include "interfaces/iqphysicsobject.h"

class IPhysicsPlayerController
{
public:
	// The next target: the position and velocity to reach over the seconds,
	// whether the player stands, and the physics object it stands on (or null).
	virtual void Update(const Vector &position, const Vector &velocity, float secondsToArrival, bool onGround,
						IPhysicsObject *pGround) = 0;
	virtual void SetObject(IPhysicsObject *pObject) = 0;
	virtual IPhysicsObject *GetObject() = 0;
	// Where the shadow is; non-zero when it moved toward a new target since the last call.
	virtual int GetShadowPosition(Vector *pPosition, QAngle *pAngles) = 0;
	virtual void GetShadowVelocity(Vector *pVelocity) = 0;
	// Lifts the shadow by the height (the player climbed a step).
	virtual void StepUp(float height) = 0;
	// The player left the ground of its own accord.
	virtual void Jump() = 0;
	// Whether the shadow touches a body that moves.
	virtual bool IsInContact() = 0;
	// The heaviest body (kg) the shadow pushes, and the fastest it pushes one.
	virtual void SetPushMassLimit(float maxPushMass) = 0;
	virtual void SetPushSpeedLimit(float maxPushSpeed) = 0;
	virtual float GetPushMassLimit() = 0;
	virtual float GetPushSpeedLimit() = 0;

protected:
	~IPhysicsPlayerController() = default;
};
