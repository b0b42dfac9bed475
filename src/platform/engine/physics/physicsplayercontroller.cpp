/*
 * Passes the player's position and velocity on to the controlled object and reads them back from
 * it, keeping no copy. Without an object, Update still records the ground, but nothing moves and
 * no update is flagged.
 */
#include "engine/physics/physicsplayercontroller.h"

void CPhysicsPlayerController::Update(const Vector &position, const Vector &velocity, float, bool onGround,
									  IPhysicsObject *pGround)
{
	m_bOnGround = onGround;
	m_pGround = pGround;
	if (!m_pObject)
		return;
	m_pObject->SetPosition(position, QAngle(0.0f, 0.0f, 0.0f), false);
	m_pObject->SetVelocity(&velocity, nullptr);
	m_bUpdated = true;
}

int CPhysicsPlayerController::GetShadowPosition(Vector *pPosition, QAngle *pAngles)
{
	if (m_pObject)
		m_pObject->GetPosition(pPosition, pAngles);
	// Reading clears the flag: the first call after an Update that reached an object returns 1,
	// and further calls return 0 until the next one.
	const bool bUpdated = m_bUpdated;
	m_bUpdated = false;
	return bUpdated ? 1 : 0;
}

void CPhysicsPlayerController::GetShadowVelocity(Vector *pVelocity)
{
	if (!pVelocity)
		return;
	*pVelocity = Vector(0.0f, 0.0f, 0.0f);
	if (m_pObject)
		m_pObject->GetVelocity(pVelocity, nullptr);
}

void CPhysicsPlayerController::StepUp(float height)
{
	if (!m_pObject)
		return;
	Vector position;
	QAngle angles;
	m_pObject->GetPosition(&position, &angles);
	position.z += height;
	m_pObject->SetPosition(position, angles, false);
}

bool CPhysicsPlayerController::IsInContact()
{
	IPhysicsObject *pOther = nullptr;
	Vector point;
	return m_pObject && m_pObject->GetContactPoint(&point, &pOther) && pOther && pOther->IsMoveable();
}
