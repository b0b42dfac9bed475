// CFrictionSnapshot: the contacts of one body, copied from Bullet's contact
// manifolds when the snapshot is taken. Releasing a contact empties its
// manifold, when the environment still holds it for the same two bodies.
#pragma once

#include "interfaces/iqphysicsobject.h"

#include <vector>

class CPhysicsEnvironment;
class btPersistentManifold;

// One contact of a body with another.
struct ObjectContact
{
	IPhysicsObject *m_pOther;
	// Inches, world space; the normal points out of the other body.
	Vector m_vecPoint;
	Vector m_vecNormal;
	// Kg x inches/s^2 over the last substep.
	float m_flNormalForce;
	// The manifold the contact was read from.
	const btPersistentManifold *m_pManifold;
};

class CFrictionSnapshot final : public IPhysicsFrictionSnapshot
{
public:
	CFrictionSnapshot(CPhysicsEnvironment &environment, IPhysicsObject *pOwner, std::vector<ObjectContact> contacts)
		: m_Environment(environment), m_pOwner(pOwner), m_Contacts(std::move(contacts))
	{
	}

	bool IsValid() const override { return m_nIndex < m_Contacts.size(); }
	IPhysicsObject *GetObject(int index) const override;
	void GetSurfaceNormal(Vector &out) const override;
	void GetContactPoint(Vector &out) const override;
	float GetNormalForce() const override { return IsValid() ? m_Contacts[m_nIndex].m_flNormalForce : 0.0f; }
	void NextFrictionData() override { ++m_nIndex; }
	void ReleaseContact() override;

private:
	CPhysicsEnvironment &m_Environment;
	IPhysicsObject *m_pOwner;
	std::vector<ObjectContact> m_Contacts;
	size_t m_nIndex = 0;
};
