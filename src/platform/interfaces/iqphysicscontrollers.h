// The controllers an environment runs on its bodies once per substep: motion
// controllers that ask the game's handler (IMotionEvent) what to apply, shadow
// controllers that drive a free body toward a target within speed limits, and
// fluid controllers that hold bodies up in a fluid volume and slow them there.
#pragma once

#include "interfaces/iqphysicsobject.h"

class IPhysicsMotionController;
// The parameters of a fluid (iqphysicskeys.h).
struct physfluidparams_t;

// What a motion handler's vectors are: nothing, an acceleration (inches/s^2 and
// degrees/s^2) or a force (kg x inches/s^2 and kg x inches^2 x degrees/s^2
// about the body's axes), given in the body's own space or in world space.
enum MotionResult : int
{
	MOTION_RESULT_NONE = 0,
	MOTION_RESULT_LOCAL_ACCELERATION = 1,
	MOTION_RESULT_LOCAL_FORCE = 2,
	MOTION_RESULT_WORLD_ACCELERATION = 3,
	MOTION_RESULT_WORLD_FORCE = 4,
};

// The game's side of a motion controller: asked once per substep for each
// attached awake body what to apply to it over the substep's seconds.
class IMotionEvent
{
public:
	virtual MotionResult Simulate(IPhysicsMotionController *pController, IPhysicsObject *pObject, float deltaTime,
								  Vector &linear, AngularImpulse &angular) = 0;

protected:
	~IMotionEvent() = default;
};

class IPhysicsMotionController
{
public:
	// Null for no handler (nothing is applied).
	virtual void SetEventHandler(IMotionEvent *pHandler) = 0;
	// With the check on, a body already attached is not attached twice.
	virtual void AttachObject(IPhysicsObject *pObject, bool checkIfAlreadyAttached) = 0;
	virtual void DetachObject(IPhysicsObject *pObject) = 0;
	virtual int CountObjects() const = 0;
	// The attached bodies in the order they were attached.
	virtual void GetObjects(IPhysicsObject **pObjectList) const = 0;
	// Controllers of a higher priority run first in a substep (0 by default).
	virtual void SetPriority(int priority) = 0;
	virtual int GetPriority() const = 0;
	virtual void WakeObjects() = 0;

protected:
	~IPhysicsMotionController() = default;
};

// Drives a free body toward a target placement: each substep its velocity is
// set toward the target, arriving over the seconds given, never faster than the
// speed limits; damping (0..1) is the share of the body's own velocity across
// the path that it loses each substep.
class IPhysicsShadowController
{
public:
	virtual void Update(const Vector &position, const QAngle &angles, float secondsToArrival) = 0;
	// Inches/s and degrees/s; 0 or less: no limit.
	virtual void SetMaxSpeed(float maxSpeed, float maxAngularSpeed) = 0;
	virtual void SetDamping(float damping) = 0;
	virtual void GetTargetPosition(Vector *pPosition, QAngle *pAngles) const = 0;
	// The velocity the controller gave the body in the last substep.
	virtual void GetDesiredVelocity(Vector *pVelocity) const = 0;
	virtual IPhysicsObject *GetObject() const = 0;

protected:
	~IPhysicsShadowController() = default;
};

// A fluid: the volume of one body, its surface plane in world space and its
// density (kg/m^3). Every body whose callback flags carry 0x1000 and whose box
// reaches below the surface inside the volume's box is pushed up by the weight
// of the fluid its box displaces and slowed by the damping (share of speed
// lost per second, relative to the fluid's current).
class IPhysicsFluidController
{
public:
	virtual IPhysicsObject *GetFluidObject() const = 0;
	virtual void GetSurfacePlane(Vector *pNormal, float *pDistance) const = 0;
	virtual float GetDensity() const = 0;
	virtual void *GetGameData() const = 0;

protected:
	~IPhysicsFluidController() = default;
};
