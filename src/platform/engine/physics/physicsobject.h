// CPhysicsObject: the host's rigid body. It keeps what the game sets and asks of a
// body (position, orientation, velocities, mass, game data and flags, sleep, the
// shadow's target, motion on or off). The environment's step moves an awake
// movable body by its velocities; a shadow reaches its target as soon as it is
// given one.
#pragma once

#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <vector>

class CPhysicsObject : public IPhysicsObject
{
public:
	CPhysicsObject(const Vector &mins, const Vector &maxs, const Vector &origin, const QAngle &angles,
				   const physobjectdesc_t *pParams, bool isStatic);
	virtual ~CPhysicsObject() = default;

	bool IsStatic() const override { return m_bStatic; }
	bool IsAsleep() const override { return m_bAsleep; }
	bool IsMoveable() const override;
	bool IsHinged() const override { return m_bHinged; }
	// Limits the body to turning about one axis, or frees it again.
	void SetHinged(bool bHinged) { m_bHinged = bHinged; }
	void Wake() override { m_bAsleep = false; }
	void Sleep() override { m_bAsleep = true; }
	void SetGameData(void *pGameData) override { m_pGameData = pGameData; }
	void *GetGameData() const override { return m_pGameData; }
	void SetGameFlags(unsigned short flags) override { m_nGameFlags = flags; }
	unsigned short GetGameFlags() const override { return m_nGameFlags; }
	float GetMass() const override { return m_flMass; }
	void SetMass(float mass) override;
	void RecheckCollisionFilter() override { ++m_nFilterRechecks; }
	void SetPosition(const Vector &origin, const QAngle &angles, bool isTeleport) override;
	void GetPosition(Vector *pOrigin, QAngle *pAngles) const override;
	void LocalToWorldVector(Vector *pWorld, const Vector &local) const override;
	void LocalToWorld(Vector *pWorld, const Vector &local) const override;
	// A body of even density: the middle of its box.
	Vector GetMassCenterLocalSpace() const override { return (m_vecMins + m_vecMaxs) * 0.5f; }
	void SetVelocity(const Vector *pVelocity, const AngularImpulse *pAngular) override;
	void AddVelocity(const Vector *pVelocity, const AngularImpulse *pAngular) override;
	void GetVelocity(Vector *pVelocity, AngularImpulse *pAngular) const override;
	void ApplyForceOffset(const Vector &force, const Vector &worldPosition) override;
	void SetShadow(float maxSpeed, float maxAngularSpeed, bool allowMovement, bool allowRotation) override;
	void UpdateShadow(const Vector &targetPosition, const QAngle &targetAngles, bool tempDisableGravity,
					  float timeOffset) override;
	bool GetShadowPosition(Vector *pPosition, QAngle *pAngles) const override;
	bool GetContactPoint(Vector *pContactPoint, IPhysicsObject **ppContactObject) const override;
	IPhysicsFrictionSnapshot *CreateFrictionSnapshot() override;
	void DestroyFrictionSnapshot(IPhysicsFrictionSnapshot *pSnapshot) override;
	void EnableCollisions(bool enable) override { m_bCollisionsEnabled = enable; }
	bool IsCollisionEnabled() const override { return m_bCollisionsEnabled; }
	void EnableMotion(bool enable) override;
	bool IsMotionEnabled() const override { return m_bMotionEnabled; }
	int GetMaterialIndex() const override { return m_nMaterialIndex; }
	void SetMaterialIndex(int materialIndex) override { m_nMaterialIndex = materialIndex; }

	// The environment's step: gravity and the velocities over the seconds, for an
	// awake movable body that is no shadow.
	void Integrate(float deltaTime, const Vector &gravity);
	// Whether the step moves the body on its own.
	bool IsSimulated() const { return IsMoveable() && !m_bShadow && !m_bAsleep; }
	// The world-space axis-aligned box of the body.
	void GetWorldBox(Vector &mins, Vector &maxs) const;
	// The body's transform to world space.
	void GetTransform(Matrix3x4 &toWorld) const;
	// Places the body and sets its velocities as the step resolves it, whatever
	// its motion setting.
	void SetStepState(const Vector &origin, const QAngle &angles, const Vector &velocity,
					  const AngularImpulse &angularVelocity);
	// An even-density box's moment of inertia about its centre, over all three axes.
	float GetInertia() const;

	// A contact with another object; nothing simulates, so contacts are only those declared.
	struct Contact
	{
		IPhysicsObject *m_pOther;
		Vector m_vecPoint;
		Vector m_vecNormal;
		float m_flNormalForce;
	};
	void AddContact(const Contact &contact) { m_Contacts.push_back(contact); }
	bool IsShadow() const { return m_bShadow; }
	float GetShadowMaxSpeed() const { return m_flShadowMaxSpeed; }
	float GetShadowMaxAngularSpeed() const { return m_flShadowMaxAngularSpeed; }
	bool ShadowAllowsMovement() const { return m_bShadowAllowsMovement; }
	bool ShadowAllowsRotation() const { return m_bShadowAllowsRotation; }
	int GetFilterRecheckCount() const { return m_nFilterRechecks; }
	const Vector &GetBoxMins() const { return m_vecMins; }
	const Vector &GetBoxMaxs() const { return m_vecMaxs; }

private:
	Vector m_vecMins;
	Vector m_vecMaxs;
	Vector m_vecOrigin;
	QAngle m_angAngles;
	Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
	AngularImpulse m_vecAngularVelocity{0.0f, 0.0f, 0.0f};
	float m_flMass = 1.0f;
	void *m_pGameData = nullptr;
	unsigned short m_nGameFlags = 0;
	bool m_bStatic;
	bool m_bAsleep = true;
	bool m_bShadow = false;
	bool m_bCollisionsEnabled = true;
	bool m_bMotionEnabled = true;
	int m_nMaterialIndex = 0;
	bool m_bHinged = false;
	bool m_bShadowAllowsMovement = false;
	bool m_bShadowAllowsRotation = false;
	float m_flShadowMaxSpeed = 0.0f;
	float m_flShadowMaxAngularSpeed = 0.0f;
	int m_nFilterRechecks = 0;
	std::vector<Contact> m_Contacts;
};
