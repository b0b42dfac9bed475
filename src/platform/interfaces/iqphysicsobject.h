// IPhysicsObject: one rigid body of the physics library, as a free-moving body,
// a static one or a shadow that follows a target; its contact snapshot; and the
// parameters a body is made with.
#pragma once

#include "ostrum1/mathlib/vector.h"

// A rotation rate about x (roll), y (pitch) and z (yaw), in degrees per second.
using AngularImpulse = Vector;

class IPhysicsObject;

// Parameters of a new body; a null set takes the library's defaults.
struct physobjectdesc_t
{
	// Kilograms; 0 or less lets the library work it out from the volume.
	float mass = 0.0f;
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
	virtual float GetNormalForce() const = 0;
	virtual void NextFrictionData() = 0;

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

	// Collisions on or off; a body without them passes through everything.
	virtual void EnableCollisions(bool enable) = 0;
	virtual bool IsCollisionEnabled() const = 0;

	// Motion and material
	// Motion off holds the body where it is: it neither falls nor is moved by a
	// push, a hit or a velocity, and is not movable. Switching it on wakes it.
	virtual void EnableMotion(bool enable) = 0;
	virtual bool IsMotionEnabled() const = 0;
	// The body's surface property index ("QPhysicsSurfaceProps001"); 0 by default.
	virtual int GetMaterialIndex() const = 0;
	virtual void SetMaterialIndex(int materialIndex) = 0;

protected:
	~IPhysicsObject() = default;
};
