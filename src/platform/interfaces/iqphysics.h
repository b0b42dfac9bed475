// IQPhysics, "QPhysics030", with the object-pair sets and the environments it
// makes: the physics library's top-level service, from the physics factory.
#pragma once

#include "interfaces/iqphysicscollisionset.h"
#include "interfaces/iqphysicsconstraints.h"
#include "interfaces/iqphysicscontrollers.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/iqphysicsspring.h"
#include "interfaces/iqphysicsplayercontroller.h"
#include "interfaces/iqphysicssave.h"
#include "interfaces/iqphysicsvehicle.h"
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
struct ragdolljointdesc_t;

// Constraints and simulation events
// Forces are in kg x units/s^2 (a push of force x 1 s changes a body's
// velocity by force / mass), torques in kg x units^2/s^2.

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
	// Each body's velocity before and after the contact was resolved, and its
	// spin before (as the object's own velocity query gives it).
	Vector preVelocity[2];
	Vector postVelocity[2];
	AngularImpulse preAngularVelocity[2];
	// The surface property index each body shows where they touch (that of
	// the touched piece of a model whose pieces name their surfaces).
	int surfaceProps[2];
	// Whether either body is driven by a shadow controller.
	bool isShadowCollision;
	// Seconds of simulation since the pair last came into contact (a large
	// value for a pair meeting for the first time or after more than five
	// seconds apart).
	float deltaCollisionTime;
};

// Where two bodies touch: the middle of their overlap and the normal pointing
// out of the second body towards the first.
struct phystouch_t
{
	Vector contactPoint;
	Vector surfaceNormal;
};

// Told by the environment, after a step, of each pair of bodies that came into
// contact in it (a pair still touching from the step before is not told again).
class IPhysicsCollisionEvent
{
public:
	virtual void PostCollision(physcontact_t *pEvent) = 0;
	// Told just before PostCollision of the same contact.
	virtual void PreCollision(physcontact_t *) {}
	// A body sliding on the body it touches, once per substep while it slides:
	// energy is the work friction did on it in the substep (kg x inches^2/s^2),
	// with the surface properties the body and the other show where they touch,
	// the body's first; the contact's other body is the second object of the
	// touch record's pair.
	virtual void Friction(IPhysicsObject *, float, int, int, const phystouch_t *) {}
	// A pair of bodies that started touching (after its PostCollision), and one
	// whose bodies no longer touch after a substep.
	virtual void StartTouch(IPhysicsObject *, IPhysicsObject *, const phystouch_t *) {}
	virtual void EndTouch(IPhysicsObject *, IPhysicsObject *, const phystouch_t *) {}
	// A body whose box started or stopped reaching into a fluid's volume.
	virtual void FluidStartTouch(IPhysicsObject *, IPhysicsFluidController *) {}
	virtual void FluidEndTouch(IPhysicsObject *, IPhysicsFluidController *) {}
	// After a Simulate call that ran substeps, once it no longer simulates.
	virtual void PostSimulationFrame() {}
	// A body that came to overlap a trigger volume (an object whose callback
	// flags carry PHYSCALLBACKFLAG_TRIGGER), after a substep; the trigger comes
	// first. Leave: the two no longer overlap. Triggers never push, and two
	// triggers do not enter each other.
	virtual void ObjectEnterTrigger(IPhysicsObject *, IPhysicsObject *) {}
	virtual void ObjectLeaveTrigger(IPhysicsObject *, IPhysicsObject *) {}

protected:
	~IPhysicsCollisionEvent() = default;
};

// The overlap, in inches, beyond which a pair is reported as penetrating.
constexpr float PENETRATION_REPORT_DEPTH = 1.0f;
// The collision checks a substep makes before it asks the solver for more.
constexpr int COLLISION_CHECKS_BEFORE_ASKING = 1000;

// Asked by the environment, once for each pair of bodies whose boxes start to
// overlap, whether the two may collide; the answer holds until either body
// re-checks its collision filter.
class IPhysicsCollisionSolver
{
public:
	virtual int ShouldCollide(IPhysicsObject *pObject0, IPhysicsObject *pObject1, void *pGameData0,
							  void *pGameData1) = 0;
	// Asked after a substep for each pair of bodies overlapping deeper than
	// PENETRATION_REPORT_DEPTH; the seconds are the substep's. The answer is
	// not used yet: the pair is pushed apart in any case.
	virtual int ShouldSolvePenetration(IPhysicsObject *, IPhysicsObject *, void *, void *, float) { return 1; }
	// Whether a body touched by a moving one may wake (not asked yet).
	virtual bool ShouldWakeObject(IPhysicsObject *) { return true; }
	// How many more collision checks (narrow tests of a pair of bodies whose
	// boxes overlap) a substep may make beyond the count so far: asked once the
	// substep has made COLLISION_CHECKS_BEFORE_ASKING, and again each time the
	// granted checks are used up; 0 or less refuses the rest of the substep's
	// checks (those pairs keep their contacts as they were).
	virtual int AdditionalCollisionChecks(int) { return 0; }

protected:
	~IPhysicsCollisionSolver() = default;
};

// Told by the environment when a body falls asleep or wakes up by itself.
class IPhysicsObjectEvent
{
public:
	virtual void ObjectAwake(IPhysicsObject *pObject) = 0;
	virtual void ObjectAsleep(IPhysicsObject *pObject) = 0;

protected:
	~IPhysicsObjectEvent() = default;
};

// The bodies of one level.
//
// Units: inches, kilograms, degrees and degrees per second.
// Simulate(seconds) runs whole substeps of the fixed timestep and keeps what is
// left for the next call (a call counts at most one second). Contacts are
// found at the start of a substep and resolved in it. After each substep the
// listeners are told, in this order: broken constraints, then new collisions
// (a pair still touching is not told again), then bodies that fell asleep or
// woke by themselves.
// From inside a listener a body, constraint or controller may be made,
// destroyed, moved or given a velocity: what is destroyed goes at the end of
// the substep. A step of 0 or less advances nothing; a non-finite step,
// position, velocity or force is refused with a warning.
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

	// A static or moveable ball of the radius (inches).
	virtual IPhysicsObject *CreateSphereObject(float radius, const Vector &origin, const QAngle &angles,
											   const physobjectdesc_t *pParams, bool isStatic) = 0;
	// The active bodies in the order they were made: the awake simulated ones
	// and the shadows their controllers moved in the last substep (a shadow
	// held still is not active).
	virtual int GetActiveObjectCount() const = 0;
	virtual void GetActiveObjects(IPhysicsObject **pOutputObjectList) const = 0;

	// Simulation, constraints and listeners
	// Units/s^2; (0, 0, 0) until set.
	virtual void SetGravity(const Vector &gravity) = 0;
	virtual void GetGravity(Vector *pGravity) const = 0;
	// Kg/m^3 of the air that drags moving bodies; 0 until set.
	virtual void SetAirDensity(float density) = 0;
	virtual float GetAirDensity() const = 0;
	// The fixed substep in seconds (0.015 until set).
	virtual void SetSimulationTimestep(float timestep) = 0;
	virtual float GetSimulationTimestep() const = 0;
	// Whether a Simulate call is running (the listeners are told from inside it).
	virtual bool IsInSimulation() const = 0;
	// Forgets the part of a substep kept from earlier calls.
	virtual void ResetSimulationClock() = 0;
	// Null for none. Without a solver the pairs of the object pair set (when
	// one is given) do not collide.
	virtual void SetCollisionSolver(IPhysicsCollisionSolver *pSolver) = 0;
	virtual void SetObjectPairHash(IPhysicsObjectPairHash *pHash) = 0;
	virtual void SetObjectEventHandler(IPhysicsObjectEvent *pObjectEvents) = 0;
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

	// Joints of the other kinds, joint groups and springs
	// Each joint is null, with a warning, for a missing body, a body joined to
	// itself or two static bodies; the group may be null.
	virtual IPhysicsConstraint *CreateHingeConstraint(IPhysicsObject *pReferenceObject, IPhysicsObject *pAttachedObject,
													  IPhysicsConstraintGroup *pGroup,
													  const hingejointdesc_t &params) = 0;
	virtual IPhysicsConstraint *CreateSlidingConstraint(IPhysicsObject *pReferenceObject,
														IPhysicsObject *pAttachedObject,
														IPhysicsConstraintGroup *pGroup,
														const slidejointdesc_t &params) = 0;
	virtual IPhysicsConstraint *CreatePulleyConstraint(IPhysicsObject *pReferenceObject,
													   IPhysicsObject *pAttachedObject,
													   IPhysicsConstraintGroup *pGroup,
													   const pulleyjointdesc_t &params) = 0;
	virtual IPhysicsConstraint *CreateLengthConstraint(IPhysicsObject *pReferenceObject,
													   IPhysicsObject *pAttachedObject,
													   IPhysicsConstraintGroup *pGroup,
													   const lengthjointdesc_t &params) = 0;
	virtual IPhysicsConstraint *CreateRagdollConstraint(IPhysicsObject *pReferenceObject,
														IPhysicsObject *pAttachedObject,
														IPhysicsConstraintGroup *pGroup,
														const ragdolljointdesc_t &params) = 0;
	// Its joints stay; destroying it lets them hold on their own.
	virtual IPhysicsConstraintGroup *CreateConstraintGroup(const jointgroupdesc_t &params) = 0;
	virtual void DestroyConstraintGroup(IPhysicsConstraintGroup *pGroup) = 0;
	// Null, with a warning, for a missing end, one body at both ends or two
	// static ends. Destroying null is accepted.
	virtual IPhysicsSpring *CreateSpring(IPhysicsObject *pStartObject, IPhysicsObject *pEndObject,
										 const springdesc_t &params) = 0;
	virtual void DestroySpring(IPhysicsSpring *pSpring) = 0;

	// Vehicles
	// A controller on the moveable body with the vehicle's parameters; its wheel
	// rays go through the game's traces when given, else against this
	// environment's bodies. The type is the game's (this library makes every type
	// alike). Null, with a warning, for a body it does not hold or parameters it
	// cannot use.
	virtual IPhysicsVehicleController *CreateVehicleController(IPhysicsObject *pBody,
															   const physvehicledesc_t &parameters,
															   unsigned int vehicleType,
															   IPhysicsGameTrace *pGameTrace) = 0;
	virtual void DestroyVehicleController(IPhysicsVehicleController *pController) = 0;

	// Motion, shadow and fluid controllers (run before each substep)
	// A motion controller with the handler (may be null) and no bodies.
	virtual IPhysicsMotionController *CreateMotionController(IMotionEvent *pHandler) = 0;
	virtual void DestroyMotionController(IPhysicsMotionController *pController) = 0;
	// Null for a body this environment does not hold.
	virtual IPhysicsShadowController *CreateShadowController(IPhysicsObject *pObject, bool allowTranslation,
															 bool allowRotation) = 0;
	virtual void DestroyShadowController(IPhysicsShadowController *pController) = 0;
	// The fluid filling the body's volume; the surface plane of the parameters is
	// in the body's space and the density is that of the body's surface property.
	virtual IPhysicsFluidController *CreateFluidController(IPhysicsObject *pFluidObject,
														   const physfluidparams_t &params) = 0;
	virtual void DestroyFluidController(IPhysicsFluidController *pController) = 0;

	// Save and restore of single things (record layout: iqphysicssave.h)
	// Writes the thing's record; false, with a warning, for a thing of
	// another kind or not held by this environment.
	virtual bool SaveObject(const physsaveparams_t &params) = 0;
	virtual void PreRestore(const physprerestoreparams_t &params) = 0;
	// Reads one record and makes its thing into the address (null, with a
	// warning, for a record it cannot use). True when made or waiting for
	// things restored later.
	virtual bool RestoreObject(const physrestoreparams_t &params) = 0;
	// Ends a restore: waiting things are made or refused (null, with a
	// warning), and the environment stands as the saved one did, with the
	// contact caches the bodies' records carried.
	virtual void PostRestore() = 0;
	// The id the object's record carries (PHYSSAVE_NO_ID for null or a body
	// this environment does not hold).
	virtual unsigned int GetObjectSaveId(const IPhysicsObject *pObject) const = 0;
	// Forgets the contact and solver caches and puts every thing back into the
	// simulation in the order it was made, as after a restore of records
	// without contact caches.
	virtual void ResetContactCaches() = 0;
	// True before a level's bodies are all destroyed (the level ends): the
	// environment drops every pair of bodies at once instead of body by body,
	// so that the destruction is linear in the bodies. A step taken while
	// tearing down finds the pairs again, as new contacts. False ends it.
	virtual void SetTearingDown(bool bTearingDown) = 0;

protected:
	~IPhysicsEnvironment() = default;
};

// Which solids of one model collide with each other (a ragdoll's bones): every
// pair of solid indices collides until switched off.
class IPhysicsSolidPairRules
{
public:
	virtual void EnableCollisions(int solid0, int solid1) = 0;
	virtual void DisableCollisions(int solid0, int solid1) = 0;
	// False for a pair switched off; true for indices outside the rules.
	virtual bool ShouldCollide(int solid0, int solid1) const = 0;

protected:
	~IPhysicsSolidPairRules() = default;
};

class IQPhysics
{
public:
	virtual IPhysicsEnvironment *CreateEnvironment() = 0;
	virtual void DestroyEnvironment(IPhysicsEnvironment *pEnvironment) = 0;
	virtual IPhysicsObjectPairHash *CreateObjectPairHash() = 0;
	virtual void DestroyObjectPairHash(IPhysicsObjectPairHash *pHash) = 0;
	// The solid pair rules of a model index, made for the solid count when
	// missing; Find answers null when none were made. They live until
	// DestroyAllSolidPairRules.
	virtual IPhysicsSolidPairRules *FindOrCreateSolidPairRules(int modelIndex, int solidCount) = 0;
	virtual IPhysicsSolidPairRules *FindSolidPairRules(int modelIndex) = 0;
	virtual void DestroyAllSolidPairRules() = 0;

protected:
	~IQPhysics() = default;
};
