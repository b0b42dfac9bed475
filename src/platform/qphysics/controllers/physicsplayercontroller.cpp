/*
 * Moves the player's body through its shadow calls and reads the place and velocity back from the
 * body itself, so neither is stored here. Update sets a flag that the next GetShadowPosition
 * reports and clears. The body may be null, after Forget or from the start, and the methods that
 * use it then do nothing to it.
 */
#include "qphysics/controllers/physicsplayercontroller.h"

CPhysicsPlayerController::CPhysicsPlayerController(IPhysicsObject *pObject)
{
	SetObject(pObject);
}

void CPhysicsPlayerController::SetObject(IPhysicsObject *pObject)
{
	m_pObject = pObject;
	if (m_pObject)
		m_pObject->SetShadow(0.0f, 0.0f, true, false);
}

void CPhysicsPlayerController::Forget(const IPhysicsObject *pObject)
{
	if (m_pObject == pObject)
		m_pObject = nullptr;
	if (m_pGround == pObject)
		m_pGround = nullptr;
}

void CPhysicsPlayerController::Update(const Vector &position, const Vector &velocity, float, bool onGround,
									  IPhysicsObject *pGround)
{
	m_bOnGround = onGround;
	m_pGround = pGround;
	if (!m_pObject)
		return;
	m_pObject->UpdateShadow(position, QAngle(0.0f, 0.0f, 0.0f), false, 0.0f);
	m_pObject->SetVelocity(&velocity, nullptr);
	m_bUpdated = true;
}

// Returns 1 for the first call after an Update and 0 until the next one; the place is written in
// both cases while there is a body.
int CPhysicsPlayerController::GetShadowPosition(Vector *pPosition, QAngle *pAngles)
{
	if (m_pObject)
		m_pObject->GetPosition(pPosition, pAngles);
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
	if (!m_pObject)
		return false;
	IPhysicsFrictionSnapshot *pSnapshot = m_pObject->CreateFrictionSnapshot();
	bool bInContact = false;
	// Stops at the first moveable body touched. The loop ends by its condition, not by a return,
	// so that the snapshot is still destroyed below.
	for (; pSnapshot->IsValid() && !bInContact; pSnapshot->NextFrictionData())
		bInContact = pSnapshot->GetObject(1) && pSnapshot->GetObject(1)->IsMoveable();
	m_pObject->DestroyFrictionSnapshot(pSnapshot);
	return bInContact;
}
