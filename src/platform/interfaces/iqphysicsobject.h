// IPhysicsObject: one rigid body of the physics library, as a free-moving body,
// a static one or a shadow that follows a target; its contact snapshot; and the
// parameters a body is made with.
#pragma once

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

// A rotation rate about x (roll), y (pitch) and z (yaw), in degrees per second.
using AngularImpulse = Vector;

class IPhysicsObject;
class IPhysicsShadowController;
class CPhysCollide;

// Parameters of a new body; a null set takes the library's defaults.
struct physobjectdesc_t
{
	// Kilograms; 0 or less lets the library work it out from the volume.
	float mass = 0.0f;
	// Where the centre of mass is in the body's own space; null: the model's own.
	const Vector *massCenterOverride = nullptr;
	// Scales the model's moment of inertia.
	float inertia = 1.0f;
	// The share of linear and angular speed lost per second (0..1).
	float damping = 0.0f;
	float rotdamping = 0.0f;
	// The smallest moment of inertia about an axis, as a share of the largest.
	float rotInertiaLimit = 0.05f;
	const char *pName = nullptr;
	void *pGameData = nullptr;
	// Cubic inches; 0: the model's own.
	float volume = 0.0f;
	// Scales the air's drag on the body.
	float dragCoefficient = 1.0f;
	bool enableCollisions = true;
	// The surface property index ("QPhysicsSurfaceProps001").
	int materialIndex = 0;
};

// The contacts of one object at the moment the snapshot was taken; walked with
// NextFrictionData until IsValid answers false.
class IPhysicsFrictionSnapshot
{
public:
	virtual bool IsValid() const = 0;
	// 0: the snapshot's own object, 1: the object in contact.
	virtual IPhysicsObject *GetObject(int index) const = 0;
	// The contact normal, pointing out of the other object.
	virtual void GetSurfaceNormal(Vector &out) const = 0;
	// Where the two touch, in world space.
	virtual void GetContactPoint(Vector &out) const = 0;
	virtual float GetNormalForce() const = 0;
	virtual void NextFrictionData() = 0;
	// Releases the current contact: its points are forgotten, so that it
	// neither pushes nor holds the two objects until they touch again. The
	// walk goes on at the next contact.
	virtual void ReleaseContact() = 0;

protected:
	~IPhysicsFrictionSnapshot() = default;
};

class IPhysicsObject
{
public:
	virtual bool IsStatic() const = 0;
	virtual bool IsAsleep() const = 0;
	// False for static bodies and for shadows that may not move.
	virtual bool IsMoveable() const = 0;
	// Whether the body may only turn about one axis, as on a hinge.
	virtual bool IsHinged() const = 0;
	// Lets the body turn only about one of its own axes (0 x, 1 y, 2 z) from
	// its present attitude on; its place stays free (the hinge joint that goes
	// with the mode holds it). Another axis is refused with a warning.
	virtual void EnterHingedMode(int localAxis) = 0;
	// Gives the body its free turning back.
	virtual void LeaveHingedMode() = 0;
	virtual void Wake() = 0;
	virtual void Sleep() = 0;

	// The game's own data (the server keeps the entity here) and flag word.
	virtual void SetGameData(void *pGameData) = 0;
	virtual void *GetGameData() const = 0;
	virtual void SetGameFlags(unsigned short flags) = 0;
	virtual unsigned short GetGameFlags() const = 0;

	virtual float GetMass() const = 0;
	virtual void SetMass(float mass) = 0;
	// Asks the game again which objects this one may collide with.
	virtual void RecheckCollisionFilter() = 0;

	virtual void SetPosition(const Vector &origin, const QAngle &angles, bool isTeleport) = 0;
	virtual void GetPosition(Vector *pOrigin, QAngle *pAngles) const = 0;
	virtual void LocalToWorldVector(Vector *pWorld, const Vector &local) const = 0;
	// A point given in the body's own space, in world space.
	virtual void LocalToWorld(Vector *pWorld, const Vector &local) const = 0;
	// The centre of mass in the body's own space.
	virtual Vector GetMassCenterLocalSpace() const = 0;

	virtual void SetVelocity(const Vector *pVelocity, const AngularImpulse *pAngular) = 0;
	virtual void AddVelocity(const Vector *pVelocity, const AngularImpulse *pAngular) = 0;
	virtual void GetVelocity(Vector *pVelocity, AngularImpulse *pAngular) const = 0;
	// A push of force × 1 s at a world position, changing the linear velocity by force / mass.
	virtual void ApplyForceOffset(const Vector &force, const Vector &worldPosition) = 0;

	// Makes the object a shadow that follows a target at most at the given speeds.
	virtual void SetShadow(float maxSpeed, float maxAngularSpeed, bool allowMovement, bool allowRotation) = 0;
	virtual void UpdateShadow(const Vector &targetPosition, const QAngle &targetAngles, bool tempDisableGravity,
							  float timeOffset) = 0;
	// Where the shadow is; false for an object that is no shadow.
	virtual bool GetShadowPosition(Vector *pPosition, QAngle *pAngles) const = 0;

	// One object this one touches and the point of contact; false without contact.
	virtual bool GetContactPoint(Vector *pContactPoint, IPhysicsObject **ppContactObject) const = 0;
	virtual IPhysicsFrictionSnapshot *CreateFrictionSnapshot() = 0;
	virtual void DestroyFrictionSnapshot(IPhysicsFrictionSnapshot *pSnapshot) = 0;

	// The object's index among the objects of its owner (a ragdoll's bone).
	virtual void SetGameIndex(unsigned short index) = 0;
	virtual unsigned short GetGameIndex() const = 0;
	// The order in which the environment made the object: stable for its life.
	virtual int GetCreationIndex() const = 0;
	// The 16-bit word of library behaviour the game sets on the object (its bits are the game's).
	virtual void SetCallbackFlags(unsigned short flags) = 0;
	virtual unsigned short GetCallbackFlags() const = 0;
	// The moment of inertia about the body's own axes, kg x inches^2.
	virtual Vector GetInertia() const = 0;
	virtual void SetInertia(const Vector &inertia) = 0;
	// The share of linear and angular speed lost per second; each may be null.
	virtual void SetDamping(const float *pSpeed, const float *pRotation) = 0;
	virtual void GetDamping(float *pSpeed, float *pRotation) const = 0;
	// Gravity on or off for this body.
	virtual void EnableGravity(bool enable) = 0;
	virtual bool IsGravityEnabled() const = 0;
	// A world point or direction in the body's own space.
	virtual void WorldToLocal(Vector *pLocal, const Vector &world) const = 0;
	virtual void WorldToLocalVector(Vector *pLocal, const Vector &world) const = 0;
	// A push of force x 1 s at the centre of mass, and a turn of torque x 1 s (world space).
	virtual void ApplyForceCenter(const Vector &force) = 0;
	virtual void ApplyTorqueCenter(const AngularImpulse &torque) = 0;
	// The world velocity of a world point of the body.
	virtual void GetVelocityAtPoint(const Vector &worldPosition, Vector *pVelocity) const = 0;
	// The body's transform to world space.
	virtual void GetPositionMatrix(Matrix3x4 *pMatrix) const = 0;
	// The collision model the body was made from.
	virtual const CPhysCollide *GetCollide() const = 0;
	// The air's drag coefficient of the body, and the drag along a world direction
	// and against a rotation (the share of speed lost per second in air of density 1).
	virtual void SetDragCoefficient(const float *pDrag, const float *pAngularDrag) = 0;
	virtual float CalculateLinearDrag(const Vector &unitDirection) const = 0;
	virtual float CalculateAngularDrag(const AngularImpulse &objectSpaceRotationAxis) const = 0;
	// The contents bits the game gives the body (traces and filters).
	virtual void SetContents(unsigned int contents) = 0;
	virtual unsigned int GetContents() const = 0;
	// The name the body was made with ("" for none).
	virtual const char *GetName() const = 0;

	// Collisions on or off; a body without them passes through everything.
	virtual void EnableCollisions(bool enable) = 0;
	virtual bool IsCollisionEnabled() const = 0;

	// Motion and material
	// Motion off holds the body where it is: it neither falls nor is moved by a
	// push, a hit or a velocity, and is not movable. Switching it on wakes it.
	virtual void EnableMotion(bool enable) = 0;
	virtual bool IsMotionEnabled() const = 0;
	// The body's surface property index ("QPhysicsSurfaceProps001"); 0 by default.
	// Where two bodies touch, their surfaces' friction combine as sqrt(a x b)
	// and their elasticities as the larger of the two.
	virtual int GetMaterialIndex() const = 0;
	virtual void SetMaterialIndex(int materialIndex) = 0;

	// Shadow controller
	// The controller driving the body toward a target (null for none).
	virtual IPhysicsShadowController *GetShadowController() const = 0;

	// Hand-over
	// Lets go of everything the body's owner set up for it, for an owner that
	// hands the body on: it leaves hinged mode and shadow mode, its shadow
	// controller no longer drives it and its game data is cleared until the new
	// owner sets its own. Motion and collisions stay as they were.
	virtual void ReleaseFromOwner() = 0;

protected:
	~IPhysicsObject() = default;
};
