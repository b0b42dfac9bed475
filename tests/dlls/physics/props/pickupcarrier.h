// CPickupCarrier: a stand-in for what carries objects for a player. It asks an
// object's pick-up interface for leave until the object agrees, takes it (by
// hand unless told why), and lets it go by hand, by a player's throw or by a launch, in the
// order a carrier tells the object: the body gets its speed, then the object
// hears why it was let go.
#pragma once

#include "dlls/entities/base/baseentity.h"
#include "dlls/gameinterface/grenades/playerpickupphysics.h"
#include "interfaces/iqphysicsobject.h"

class CPickupCarrier
{
public:
	explicit CPickupCarrier(CBasePlayer *pPlayer = nullptr) : m_pPlayer(pPlayer) {}

	// False when the object has no pick-up interface or refused every attempt.
	template <typename T> bool PickUp(T *pObject, int attempts = 8, int reason = PICKUP_REASON_HAND)
	{
		m_pHeld = pObject;
		m_pHeldEntity = pObject;
		for (int i = 0; i < attempts; ++i)
		{
			if (m_pHeld->OnPickupAttempt(m_pPlayer, reason))
			{
				m_pHeld->OnPickedUp(m_pPlayer, reason);
				return true;
			}
		}
		m_pHeld = nullptr;
		m_pHeldEntity = nullptr;
		return false;
	}
	void Drop() { LetGo(nullptr, PICKUP_REASON_HAND); }
	void Throw(const Vector &velocity) { LetGo(&velocity, PICKUP_REASON_PLAYER_THROW); }
	void Launch(const Vector &velocity) { LetGo(&velocity, PICKUP_REASON_LAUNCHED); }

private:
	void LetGo(const Vector *pVelocity, int reason)
	{
		if (!m_pHeld)
			return;
		IPhysicsObject *pBody = m_pHeldEntity->GetPhysicsObject();
		if (pBody && pVelocity)
			pBody->SetVelocity(pVelocity, nullptr);
		m_pHeld->OnDropped(m_pPlayer, reason);
		m_pHeld = nullptr;
		m_pHeldEntity = nullptr;
	}

	CBasePlayer *m_pPlayer = nullptr;
	IPlayerPickupQPhysics *m_pHeld = nullptr;
	CBaseEntity *m_pHeldEntity = nullptr;
};
