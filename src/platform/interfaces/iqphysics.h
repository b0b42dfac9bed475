// IQPhysics, "QPhysics030", with the object-pair sets and the environments it
// makes: the physics library's top-level service, from the physics factory.
#pragma once

#include "interfaces/iqphysicsobject.h"
#include "interfaces/iqphysicsplayercontroller.h"
#include "ostrum1/mathlib/matrix3x4.h"

#define QPHYSICS_INTERFACE_VERSION "QPhysics030"

// A set of unordered pairs of physics objects, such as the pairs whose
// collisions are switched off. Objects are opaque keys here.
class IPhysicsObjectPairHash
{
public:
	virtual void AddObjectPair(void *pObject0, void *pObject1) = 0;
	virtual void RemoveObjectPair(void *pObject0, void *pObject1) = 0;
	virtual bool IsObjectPairInHash(void *pObject0, void *pObject1) = 0;
	virtual void RemoveAllPairsForObject(void *pObject) = 0;
	// Whether the object is in any pair.
	virtual bool IsObjectInHash(void *pObject) = 0;

protected:
	~IPhysicsObjectPairHash() = default;
};

class CPhysCollide;

// Constraints and simulation events
// Forces are in kg x units/s^2 (a push of force x 1 s changes a body's
// velocity by force / mass), torques in kg x units^2/s^2.

// When a constraint breaks: a limit of 0 is no limit.
struct jointbreakdesc_t
{
	float strength = 1.0f;
	// The largest force and torque the constraint holds its attached body with.
	float forceLimit = 0.0f;
	float torqueLimit = 0.0f;
	float bodyMassScale[2] = {1.0f, 1.0f};
	bool isActive = true;
};

// Holds the attached body at a fixed place and orientation in the reference
// body's space.
struct weldjointdesc_t
{
	// The attached body's transform in the reference body's space.
	Matrix3x4 attachedRefXform;
	jointbreakdesc_t constraint;
};

// Holds a point of the attached body on a point of the reference body; the
// attached body may turn about it.
struct balljointdesc_t
{
	// The joint point in the reference body's space, then in the attached body's.
	Vector constraintPosition[2];
	jointbreakdesc_t constraint;
};

// A constraint between two bodies made by the environment. A broken one no
// longer holds and stays until destroyed; one whose body was destroyed holds
// nothing either.
class IPhysicsConstraint
{
public:
	virtual void SetGameData(void *pGameData) = 0;
	virtual void *GetGameData() const = 0;
	// Null once the body was destroyed.
	virtual IPhysicsObject *GetReferenceObject() const = 0;
	virtual IPhysicsObject *GetAttachedObject() const = 0;
	virtual bool IsBroken() const = 0;

protected:
	~IPhysicsConstraint() = default;
};

// Told by the environment, after the step that broke it, that a constraint broke.
class IPhysicsConstraintEvent
{
public:
	virtual void ConstraintBroken(IPhysicsConstraint *pConstraint) = 0;

protected:
	~IPhysicsConstraintEvent() = default;
};

// Two bodies that came into contact during a step.
struct physcontact_t
{
	IPhysicsObject *pObjects[2];
	// The length of the bodies' relative velocity as they met.
	float collisionSpeed;
	// The middle of the bodies' overlap, and the normal pointing out of body 1
	// towards body 0.
	Vector contactPoint;
	Vector surfaceNormal;
	// Each body's velocity before and after the contact was resolved.
	Vector preVelocity[2];
	Vector postVelocity[2];
};

// Told by the environment, after a step, of each pair of bodies that came into
// contact in it (a pair still touching from the step before is not told again).
class IPhysicsCollisionEvent
{
public:
	virtual void PostCollision(physcontact_t *pEvent) = 0;

protected:
	~IPhysicsCollisionEvent() = default;
};

// The bodies of one level.
class IPhysicsEnvironment
{
public:
	// A body of the collision model at the position; the body keeps its own copy
	// of the shape. Null for a null model.
	virtual IPhysicsObject *CreatePolyObject(const CPhysCollide *pCollide, const Vector &origin, const QAngle &angles,
											 const physobjectdesc_t *pParams, bool isStatic) = 0;
	virtual void DestroyObject(IPhysicsObject *pObject) = 0;
	virtual int GetObjectCount() const = 0;

	// Player shadows
	// A controller driving the object, or null for a null object.
	virtual IPhysicsPlayerController *CreatePlayerController(IPhysicsObject *pObject) = 0;
	virtual void DestroyPlayerController(IPhysicsPlayerController *pController) = 0;

	// Simulation, constraints and listeners
	// Units/s^2; (0, 0, 0) until set.
	virtual void SetGravity(const Vector &gravity) = 0;
	virtual void GetGravity(Vector *pGravity) const = 0;
	// Advances every awake movable body by the seconds, holds constrained bodies,
	// breaks constraints over their limits and resolves contacts, then tells the
	// listeners. Bodies may be made and destroyed from inside the listeners.
	virtual void Simulate(float deltaTime) = 0;
	// Null for no listener.
	virtual void SetCollisionEventHandler(IPhysicsCollisionEvent *pCollisionEvents) = 0;
	virtual void SetConstraintEventHandler(IPhysicsConstraintEvent *pConstraintEvents) = 0;
	// Null for a null or identical body. The constraint lives until destroyed
	// or the environment goes.
	virtual IPhysicsConstraint *CreateFixedConstraint(IPhysicsObject *pReferenceObject,
													  IPhysicsObject *pAttachedObject,
													  const weldjointdesc_t &params) = 0;
	virtual IPhysicsConstraint *CreateBallsocketConstraint(IPhysicsObject *pReferenceObject,
														   IPhysicsObject *pAttachedObject,
														   const balljointdesc_t &params) = 0;
	// Ignores a constraint this environment does not hold.
	virtual void DestroyConstraint(IPhysicsConstraint *pConstraint) = 0;
	virtual int GetConstraintCount() const = 0;

protected:
	~IPhysicsEnvironment() = default;
};

class IQPhysics
{
public:
	virtual IPhysicsEnvironment *CreateEnvironment() = 0;
	virtual void DestroyEnvironment(IPhysicsEnvironment *pEnvironment) = 0;
	virtual IPhysicsObjectPairHash *CreateObjectPairHash() = 0;
	virtual void DestroyObjectPairHash(IPhysicsObjectPairHash *pHash) = 0;

protected:
	~IQPhysics() = default;
};
