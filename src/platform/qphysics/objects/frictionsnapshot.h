// CFrictionSnapshot: the contacts of one body, copied from Bullet's contact
// manifolds when the snapshot is taken.
#pragma once

#include "interfaces/iqphysicsobject.h"

#include <vector>

// One contact of a body with another.
struct ObjectContact
{
	IPhysicsObject *m_pOther;
	// Inches, world space; the normal points out of the other body.
	Vector m_vecPoint;
	Vector m_vecNormal;
	// Kg x inches/s^2 over the last substep.
	float m_flNormalForce;
};

class CFrictionSnapshot final : public IPhysicsFrictionSnapshot
{
public:
	CFrictionSnapshot(IPhysicsObject *pOwner, std::vector<ObjectContact> contacts)
		: m_pOwner(pOwner), m_Contacts(std::move(contacts))
	{
	}

	bool IsValid() const override { return m_nIndex < m_Contacts.size(); }
	IPhysicsObject *GetObject(int index) const override;
	void GetSurfaceNormal(Vector &out) const override;
	void GetContactPoint(Vector &out) const override;
	float GetNormalForce() const override { return IsValid() ? m_Contacts[m_nIndex].m_flNormalForce : 0.0f; }
	void NextFrictionData() override { ++m_nIndex; }

private:
	IPhysicsObject *m_pOwner;
	std::vector<ObjectContact> m_Contacts;
	size_t m_nIndex = 0;
};
