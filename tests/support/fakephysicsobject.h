// CFakePhysicsObject: a physics object for tests that need a body in a given
// state without a physics environment: a box that stands where it is put, with
// the contacts a test declares (a real body only has the contacts Bullet finds)
// and whatever position or velocity it is given, finite or not.
#pragma once

#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <vector>

// Keeps a body's state in plain fields that the setters write and the getters and space
// conversions read back. Nothing advances with time: forces change the velocity at once, but the
// velocity never moves the origin, which changes only through SetPosition or an UpdateShadow that
// calls it. Contacts do not follow from position either; they are the ones added with AddContact,
// read directly by GetContactPoint or walked through a snapshot that works on its own copy. Sleep,
// motion and collision switches are recorded without affecting the other calls, apart from
// IsMoveable.
class CFakePhysicsObject : public IPhysicsObject
{
public:
	struct Contact
	{
		// Not owned: the other body must outlive this contact and the snapshots that copied it.
		IPhysicsObject *m_pOther;
		Vector m_vecPoint;
		Vector m_vecNormal;
		float m_flNormalForce;
	};

	// A box of water's density unless the parameters give a mass.
	CFakePhysicsObject(const Vector &mins, const Vector &maxs, const Vector &origin, const QAngle &angles,
					   const physobjectdesc_t *pParams, bool isStatic)
		: m_vecMins(mins), m_vecMaxs(maxs), m_vecOrigin(origin), m_angAngles(angles), m_bStatic(isStatic)
	{
		// An inverted axis counts as zero, so the volume cannot turn negative. The factor takes
		// cubic inches to cubic metres at 1000 kg each, about 0.01639 kg per cubic unit: a box of
		// 32 units a side weighs about 537.
		const Vector size = maxs - mins;
		const float volumeMass = std::max(size.x, 0.0f) * std::max(size.y, 0.0f) * std::max(size.z, 0.0f) *
								 (1000.0f * 0.0254f * 0.0254f * 0.0254f);
		// Null parameters or a mass of zero or less fall back to the volume's mass; a flat box
		// then gives 0, which SetMass raises to 1.
		SetMass(pParams && pParams->mass > 0.0f ? pParams->mass : volumeMass);
	}
	virtual ~CFakePhysicsObject() = default;

	void AddContact(const Contact &contact) { m_Contacts.push_back(contact); }

	bool IsStatic() const override { return m_bStatic; }
	bool IsAsleep() const override { return m_bAsleep; }
	// Sleep plays no part here: a sleeping body still counts as moveable.
	bool IsMoveable() const override { return !m_bStatic && m_bMotionEnabled; }
	bool IsHinged() const override { return m_bHinged; }
	void SetHinged(bool bHinged) { m_bHinged = bHinged; }
	void EnterHingedMode(int) override { m_bHinged = true; }
	void LeaveHingedMode() override { m_bHinged = false; }
	void Wake() override { m_bAsleep = false; }
	void Sleep() override { m_bAsleep = true; }
	void SetGameData(void *pGameData) override { m_pGameData = pGameData; }
	void *GetGameData() const override { return m_pGameData; }
	void SetGameFlags(unsigned short flags) override { m_nGameFlags = flags; }
	unsigned short GetGameFlags() const override { return m_nGameFlags; }
	float GetMass() const override { return m_flMass; }
	// The floor of 1 keeps the division by mass in the two force calls away from zero; a mass of
	// 0.2 is stored as 1.
	void SetMass(float mass) override { m_flMass = std::max(mass, 1.0f); }
	void RecheckCollisionFilter() override { ++m_nFilterRechecks; }
	// How often the owner asked for its collision rules again.
	int FilterRechecks() const { return m_nFilterRechecks; }
	void SetPosition(const Vector &origin, const QAngle &angles, bool) override
	{
		m_vecOrigin = origin;
		m_angAngles = angles;
	}
	void GetPosition(Vector *pOrigin, QAngle *pAngles) const override
	{
		if (pOrigin)
			*pOrigin = m_vecOrigin;
		if (pAngles)
			*pAngles = m_angAngles;
	}
	// Rotates only and leaves the origin out, as suits directions; LocalToWorld adds the origin
	// for points.
	void LocalToWorldVector(Vector *pWorld, const Vector &local) const override
	{
		Matrix3x4 toWorld;
		AnglesToMatrix3x4(m_angAngles, toWorld);
		RotateVector(local, toWorld, *pWorld);
	}
	void LocalToWorld(Vector *pWorld, const Vector &local) const override
	{
		LocalToWorldVector(pWorld, local);
		*pWorld += m_vecOrigin;
	}
	// The middle of the box, which need not be the body's origin: mins (0, 0, 0) and maxs (10, 20,
	// 30) give (5, 10, 15).
	Vector GetMassCenterLocalSpace() const override { return (m_vecMins + m_vecMaxs) * 0.5f; }
	// A null argument leaves that half of the motion as it was, so either can be set alone. The
	// body is not woken.
	void SetVelocity(const Vector *pVelocity, const AngularImpulse *pAngular) override
	{
		if (pVelocity)
			m_vecVelocity = *pVelocity;
		if (pAngular)
			m_vecAngularVelocity = *pAngular;
	}
	void AddVelocity(const Vector *pVelocity, const AngularImpulse *pAngular) override
	{
		if (pVelocity)
			m_vecVelocity += *pVelocity;
		if (pAngular)
			m_vecAngularVelocity += *pAngular;
	}
	void GetVelocity(Vector *pVelocity, AngularImpulse *pAngular) const override
	{
		if (pVelocity)
			*pVelocity = m_vecVelocity;
		if (pAngular)
			*pAngular = m_vecAngularVelocity;
	}
	// The force acts as an impulse, with no time step: 100 on a mass of 50 adds 2 to the velocity.
	// The point of application is ignored, so no spin results.
	void ApplyForceOffset(const Vector &force, const Vector &) override { m_vecVelocity += force * (1.0f / m_flMass); }
	void SetShadow(float, float, bool, bool) override { m_bShadow = true; }
	// Jumps to the target in one call, whatever the time given; before SetShadow has been called
	// it does nothing.
	void UpdateShadow(const Vector &targetPosition, const QAngle &targetAngles, bool, float) override
	{
		if (m_bShadow)
			SetPosition(targetPosition, targetAngles, false);
	}
	bool GetShadowPosition(Vector *pPosition, QAngle *pAngles) const override
	{
		// Without a shadow the outputs stay untouched. With one, the body's own position is the
		// answer, since no separate shadow position is kept.
		if (!m_bShadow)
			return false;
		GetPosition(pPosition, pAngles);
		return true;
	}
	bool GetContactPoint(Vector *pContactPoint, IPhysicsObject **ppContactObject) const override
	{
		// Reports just the contact added first; the others are reached through a friction
		// snapshot. On false the outputs are not written.
		if (m_Contacts.empty())
			return false;
		if (pContactPoint)
			*pContactPoint = m_Contacts.front().m_vecPoint;
		if (ppContactObject)
			*ppContactObject = m_Contacts.front().m_pOther;
		return true;
	}
	// The caller holds the snapshot until it passes it to DestroyFrictionSnapshot. Contacts added
	// to the body afterwards do not appear in it.
	IPhysicsFrictionSnapshot *CreateFrictionSnapshot() override { return new CSnapshot(this, m_Contacts); }
	void DestroyFrictionSnapshot(IPhysicsFrictionSnapshot *pSnapshot) override
	{
		// The cast holds only for snapshots that CreateFrictionSnapshot made.
		delete static_cast<CSnapshot *>(pSnapshot);
	}
	void EnableCollisions(bool enable) override { m_bCollisionsEnabled = enable; }
	bool IsCollisionEnabled() const override { return m_bCollisionsEnabled; }
	void EnableMotion(bool enable) override { m_bMotionEnabled = enable; }
	bool IsMotionEnabled() const override { return m_bMotionEnabled; }
	int GetMaterialIndex() const override { return m_nMaterialIndex; }
	void SetMaterialIndex(int materialIndex) override { m_nMaterialIndex = materialIndex; }
	IPhysicsShadowController *GetShadowController() const override { return nullptr; }
	// Drops the owner's pointer only; the game flags and index keep their values and the body
	// lives on.
	void ReleaseFromOwner() override { m_pGameData = nullptr; }
	void SetGameIndex(unsigned short index) override { m_nGameIndex = index; }
	unsigned short GetGameIndex() const override { return m_nGameIndex; }
	int GetCreationIndex() const override { return m_nCreationIndex; }
	void SetCallbackFlags(unsigned short flags) override { m_nCallbackFlags = flags; }
	unsigned short GetCallbackFlags() const override { return m_nCallbackFlags; }
	// Depends on mass alone, not on the box's shape: a mass of 20 gives (20, 20, 20).
	Vector GetInertia() const override { return Vector(1.0f, 1.0f, 1.0f) * m_flMass; }
	void SetInertia(const Vector &) override {}
	void SetDamping(const float *, const float *) override {}
	void GetDamping(float *pSpeed, float *pRotation) const override
	{
		if (pSpeed)
			*pSpeed = 0.0f;
		if (pRotation)
			*pRotation = 0.0f;
	}
	void EnableGravity(bool enable) override { m_bGravityEnabled = enable; }
	bool IsGravityEnabled() const override { return m_bGravityEnabled; }
	void WorldToLocal(Vector *pLocal, const Vector &world) const override
	{
		Matrix3x4 toWorld;
		AnglesOriginToMatrix3x4(m_angAngles, m_vecOrigin, toWorld);
		// Undoes LocalToWorld: the origin is taken off before the rotation is reversed, whereas
		// WorldToLocalVector reverses the rotation alone.
		InverseTransformPoint(world, toWorld, *pLocal);
	}
	void WorldToLocalVector(Vector *pLocal, const Vector &world) const override
	{
		Matrix3x4 toWorld;
		AnglesToMatrix3x4(m_angAngles, toWorld);
		InverseRotateVector(world, toWorld, *pLocal);
	}
	void ApplyForceCenter(const Vector &force) override { m_vecVelocity += force * (1.0f / m_flMass); }
	void ApplyTorqueCenter(const AngularImpulse &) override {}
	// The spin is left out, so every point moves at the body's linear velocity.
	void GetVelocityAtPoint(const Vector &, Vector *pVelocity) const override { *pVelocity = m_vecVelocity; }
	void GetPositionMatrix(Matrix3x4 *pMatrix) const override
	{
		AnglesOriginToMatrix3x4(m_angAngles, m_vecOrigin, *pMatrix);
	}
	const CPhysCollide *GetCollide() const override { return nullptr; }
	void SetDragCoefficient(const float *, const float *) override {}
	float CalculateLinearDrag(const Vector &) const override { return 0.0f; }
	float CalculateAngularDrag(const AngularImpulse &) const override { return 0.0f; }
	void SetContents(unsigned int contents) override { m_nContents = contents; }
	unsigned int GetContents() const override { return m_nContents; }
	const char *GetName() const override { return ""; }

private:
	// A cursor over copied contacts: the readers describe the one at m_nIndex, and past the last
	// they give null, zero vectors or zero force.
	class CSnapshot final : public IPhysicsFrictionSnapshot
	{
	public:
		CSnapshot(IPhysicsObject *pOwner, std::vector<Contact> contacts) : m_pOwner(pOwner), m_Contacts(std::move(contacts))
		{
		}
		bool IsValid() const override { return m_nIndex < m_Contacts.size(); }
		IPhysicsObject *GetObject(int index) const override
		{
			if (!IsValid())
				return nullptr;
			// Index 0 is the body that made the snapshot; any other index gives the body it
			// touches.
			return index == 0 ? m_pOwner : m_Contacts[m_nIndex].m_pOther;
		}
		void GetSurfaceNormal(Vector &out) const override
		{
			out = IsValid() ? m_Contacts[m_nIndex].m_vecNormal : Vector(0, 0, 0);
		}
		void GetContactPoint(Vector &out) const override
		{
			out = IsValid() ? m_Contacts[m_nIndex].m_vecPoint : Vector(0, 0, 0);
		}
		float GetNormalForce() const override { return IsValid() ? m_Contacts[m_nIndex].m_flNormalForce : 0.0f; }
		void NextFrictionData() override { ++m_nIndex; }
		void ReleaseContact() override
		{
			// Erasing moves the next contact into the current place, so the cursor already stands
			// on it. With A, B and C at index 0, releasing A leaves B current, and a
			// NextFrictionData after that goes to C. The body's own list is unchanged.
			if (IsValid())
				m_Contacts.erase(m_Contacts.begin() + static_cast<std::ptrdiff_t>(m_nIndex));
		}

	private:
		IPhysicsObject *m_pOwner;
		std::vector<Contact> m_Contacts;
		size_t m_nIndex = 0;
	};

	Vector m_vecMins;
	Vector m_vecMaxs;
	Vector m_vecOrigin;
	QAngle m_angAngles;
	Vector m_vecVelocity{0.0f, 0.0f, 0.0f};
	AngularImpulse m_vecAngularVelocity{0.0f, 0.0f, 0.0f};
	float m_flMass = 1.0f;
	void *m_pGameData = nullptr;
	unsigned short m_nGameFlags = 0;
	unsigned short m_nGameIndex = 0;
	int m_nCreationIndex = 0;
	unsigned short m_nCallbackFlags = 0;
	unsigned int m_nContents = 1;
	int m_nMaterialIndex = 0;
	bool m_bStatic;
	// A new body sleeps until Wake is called; setting a velocity or applying a force does not
	// change this.
	bool m_bAsleep = true;
	bool m_bShadow = false;
	bool m_bHinged = false;
	bool m_bCollisionsEnabled = true;
	int m_nFilterRechecks = 0;
	bool m_bMotionEnabled = true;
	bool m_bGravityEnabled = true;
	std::vector<Contact> m_Contacts;
};
