/*
 * Walks one body's copied contacts through a current index; once it is past the end, getters give
 * null or zero vectors.
 */
#include "qphysics/objects/frictionsnapshot.h"

#include "qphysics/environment/physicsenvironment.h"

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

void CFrictionSnapshot::ReleaseContact()
{
	if (!IsValid())
		return;
	const ObjectContact &contact = m_Contacts[m_nIndex];
	m_Environment.ReleaseContact(contact.m_pManifold, m_pOwner, contact.m_pOther);
	// Erasing moves the next contact into the current index, so a caller that also advanced would
	// skip one.
	m_Contacts.erase(m_Contacts.begin() + static_cast<std::ptrdiff_t>(m_nIndex));
}
