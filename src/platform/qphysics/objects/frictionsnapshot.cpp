#include "qphysics/objects/frictionsnapshot.h"

IPhysicsObject *CFrictionSnapshot::GetObject(int index) const
{
	if (!IsValid())
		return nullptr;
	return index == 0 ? m_pOwner : m_Contacts[m_nIndex].m_pOther;
}

void CFrictionSnapshot::GetSurfaceNormal(Vector &out) const
{
	out = IsValid() ? m_Contacts[m_nIndex].m_vecNormal : Vector(0.0f, 0.0f, 0.0f);
}

void CFrictionSnapshot::GetContactPoint(Vector &out) const
{
	out = IsValid() ? m_Contacts[m_nIndex].m_vecPoint : Vector(0.0f, 0.0f, 0.0f);
}
