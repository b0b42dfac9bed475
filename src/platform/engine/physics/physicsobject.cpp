/*
 * Keeps the state of one rigid body and moves it. Setters write position, angles and velocities
 * directly, Integrate advances them by a time step, and the transform and world box are computed
 * from the current state on request. A body starts asleep, so Integrate leaves it alone until Wake
 * or EnableMotion(true) is called. Static bodies and bodies with motion off refuse velocity
 * changes and forces, while SetPosition and SetStepState write regardless.
 */
#include "engine/physics/physicsobject.h"

#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>

namespace
{
// Water's density over cubic inches: the mass of a body made without one.
constexpr float KG_PER_CUBIC_INCH = 1000.0f * 0.0254f * 0.0254f * 0.0254f;
constexpr float MIN_MASS = 1.0f;

// The contacts of one object, copied when the snapshot is taken.
class CFrictionSnapshot : public IPhysicsFrictionSnapshot
{
public:
	// The contacts arrive by value, so those added to the object later do not show up here. The
	// object pointers inside are borrowed and must stay valid while the snapshot is read.
	CFrictionSnapshot(IPhysicsObject *pOwner, std::vector<CPhysicsObject::Contact> contacts)
		: m_pOwner(pOwner), m_Contacts(std::move(contacts))
	{
	}
	virtual ~CFrictionSnapshot() = default;
	bool IsValid() const override { return m_nIndex < m_Contacts.size(); }
	IPhysicsObject *GetObject(int index) const override
	{
		if (!IsValid())
			return nullptr;
		// Index 0 names the snapshot's owner, any other index the object it touches.
		return index == 0 ? m_pOwner : m_Contacts[m_nIndex].m_pOther;
	}
	void GetSurfaceNormal(Vector &out) const override
	{
		out = IsValid() ? m_Contacts[m_nIndex].m_vecNormal : Vector(0, 0, 0);
	}
	float GetNormalForce() const override { return IsValid() ? m_Contacts[m_nIndex].m_flNormalForce : 0.0f; }
	void NextFrictionData() override { ++m_nIndex; }

private:
	IPhysicsObject *m_pOwner;
	std::vector<CPhysicsObject::Contact> m_Contacts;
	size_t m_nIndex = 0;
};
} // namespace

CPhysicsObject::CPhysicsObject(const Vector &mins, const Vector &maxs, const Vector &origin, const QAngle &angles,
							   const physobjectdesc_t *pParams, bool isStatic)
	: m_vecMins(mins), m_vecMaxs(maxs), m_vecOrigin(origin), m_angAngles(angles), m_bStatic(isStatic)
{
	Vector size = maxs - mins;
	// Negative extents count as 0, so an inverted box cannot give a negative volume. A 10 by 10 by
	// 10 inch box comes to about 1000 * 0.0164 = 16.4 kg; a 2 inch cube comes to 0.13 kg, which
	// SetMass raises to 1.
	float volumeMass = std::max(size.x, 0.0f) * std::max(size.y, 0.0f) * std::max(size.z, 0.0f) * KG_PER_CUBIC_INCH;
	SetMass(pParams && pParams->mass > 0.0f ? pParams->mass : volumeMass);
}

bool CPhysicsObject::IsMoveable() const
{
	if (m_bStatic || !m_bMotionEnabled)
		return false;
	// A shadow counts as moveable when it may either move or turn; a body that is no shadow passes
	// at once.
	return !m_bShadow || m_bShadowAllowsMovement || m_bShadowAllowsRotation;
}

void CPhysicsObject::SetMass(float mass)
{
	m_flMass = std::max(mass, MIN_MASS);
}

void CPhysicsObject::SetPosition(const Vector &origin, const QAngle &angles, bool)
{
	m_vecOrigin = origin;
	m_angAngles = angles;
}

void CPhysicsObject::GetPosition(Vector *pOrigin, QAngle *pAngles) const
{
	if (pOrigin)
		*pOrigin = m_vecOrigin;
	if (pAngles)
		*pAngles = m_angAngles;
}

void CPhysicsObject::LocalToWorldVector(Vector *pWorld, const Vector &local) const
{
	Matrix3x4 toWorld;
	AnglesToMatrix3x4(m_angAngles, toWorld);
	RotateVector(local, toWorld, *pWorld);
}

void CPhysicsObject::LocalToWorld(Vector *pWorld, const Vector &local) const
{
	LocalToWorldVector(pWorld, local);
	*pWorld += m_vecOrigin;
}

void CPhysicsObject::SetVelocity(const Vector *pVelocity, const AngularImpulse *pAngular)
{
	if (m_bStatic || !m_bMotionEnabled)
		return;
	if (pVelocity)
		m_vecVelocity = *pVelocity;
	if (pAngular)
		m_vecAngularVelocity = *pAngular;
}

void CPhysicsObject::AddVelocity(const Vector *pVelocity, const AngularImpulse *pAngular)
{
	if (m_bStatic || !m_bMotionEnabled)
		return;
	if (pVelocity)
		m_vecVelocity += *pVelocity;
	if (pAngular)
		m_vecAngularVelocity += *pAngular;
}

void CPhysicsObject::GetVelocity(Vector *pVelocity, AngularImpulse *pAngular) const
{
	if (pVelocity)
		*pVelocity = m_vecVelocity;
	if (pAngular)
		*pAngular = m_vecAngularVelocity;
}

void CPhysicsObject::ApplyForceOffset(const Vector &force, const Vector &)
{
	if (m_bStatic || !m_bMotionEnabled)
		return;
	// The force acts as an impulse, with no time step: 100 on a mass of 50 adds 2 to the velocity
	// at once. The point of application is not used, so no spin results. SetMass lifts a zero mass
	// to 1, which keeps this division defined.
	m_vecVelocity += force * (1.0f / m_flMass);
}

void CPhysicsObject::SetShadow(float maxSpeed, float maxAngularSpeed, bool allowMovement, bool allowRotation)
{
	m_bShadow = true;
	m_flShadowMaxSpeed = maxSpeed;
	m_flShadowMaxAngularSpeed = maxAngularSpeed;
	m_bShadowAllowsMovement = allowMovement;
	m_bShadowAllowsRotation = allowRotation;
}

void CPhysicsObject::UpdateShadow(const Vector &targetPosition, const QAngle &targetAngles, bool, float)
{
	if (!m_bShadow)
		return;
	m_vecOrigin = targetPosition;
	m_angAngles = targetAngles;
}

bool CPhysicsObject::GetShadowPosition(Vector *pPosition, QAngle *pAngles) const
{
	if (!m_bShadow)
		return false;
	GetPosition(pPosition, pAngles);
	return true;
}

bool CPhysicsObject::GetContactPoint(Vector *pContactPoint, IPhysicsObject **ppContactObject) const
{
	if (m_Contacts.empty())
		return false;
	if (pContactPoint)
		*pContactPoint = m_Contacts.front().m_vecPoint;
	if (ppContactObject)
		*ppContactObject = m_Contacts.front().m_pOther;
	return true;
}

IPhysicsFrictionSnapshot *CPhysicsObject::CreateFrictionSnapshot()
{
	return new CFrictionSnapshot(this, m_Contacts);
}

void CPhysicsObject::DestroyFrictionSnapshot(IPhysicsFrictionSnapshot *pSnapshot)
{
	delete static_cast<CFrictionSnapshot *>(pSnapshot);
}

void CPhysicsObject::EnableMotion(bool enable)
{
	m_bMotionEnabled = enable;
	if (enable)
	{
		Wake();
		return;
	}
	// Both velocities are cleared, so a body enabled again starts from rest unless SetStepState
	// gave it new ones meanwhile.
	m_vecVelocity = Vector(0.0f, 0.0f, 0.0f);
	m_vecAngularVelocity = AngularImpulse(0.0f, 0.0f, 0.0f);
}

void CPhysicsObject::Integrate(float deltaTime, const Vector &gravity)
{
	if (!IsSimulated())
		return;
	// Velocity changes first and the new value moves the body: from rest, gravity of -600 over 0.1
	// seconds gives a velocity of -60 and a drop of 6 units, where the old velocity would give
	// none.
	m_vecVelocity += gravity * deltaTime;
	m_vecOrigin += m_vecVelocity * deltaTime;
	// Roll about x, pitch about y, yaw about z.
	m_angAngles.x += m_vecAngularVelocity.y * deltaTime;
	m_angAngles.y += m_vecAngularVelocity.z * deltaTime;
	m_angAngles.z += m_vecAngularVelocity.x * deltaTime;
}

void CPhysicsObject::GetTransform(Matrix3x4 &toWorld) const
{
	AnglesOriginToMatrix3x4(m_angAngles, m_vecOrigin, toWorld);
}

void CPhysicsObject::GetWorldBox(Vector &mins, Vector &maxs) const
{
	Matrix3x4 toWorld;
	GetTransform(toWorld);
	TransformBox(toWorld, m_vecMins, m_vecMaxs, mins, maxs);
}

void CPhysicsObject::SetStepState(const Vector &origin, const QAngle &angles, const Vector &velocity,
								  const AngularImpulse &angularVelocity)
{
	m_vecOrigin = origin;
	m_angAngles = angles;
	m_vecVelocity = velocity;
	m_vecAngularVelocity = angularVelocity;
}

float CPhysicsObject::GetInertia() const
{
	const Vector size = m_vecMaxs - m_vecMins;
	// The squared diagonal serves as one number for all axes: mass 10 and a box 12 on each side
	// give 10 * 432 / 12 = 360.
	return m_flMass * size.LengthSqr() / 12.0f;
}
