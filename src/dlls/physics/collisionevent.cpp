#include "dlls/physics/collisionevent.h"

#include "dlls/entities/base/baseentity.h"

namespace
{
void TellEntity(CBaseEntity *pEntity, int index, const gamephyscontact_t &event)
{
	if (auto *pReceiver = dynamic_cast<IPhysicsCollisionEntity *>(pEntity))
		pReceiver->PhysicsCollision(index, &event);
}
} // namespace

void CCollisionEvent::PostCollision(physcontact_t *pEvent)
{
	gamephyscontact_t event;
	for (int index = 0; index < 2; ++index)
	{
		event.pObjects[index] = pEvent->pObjects[index];
		event.preVelocity[index] = pEvent->preVelocity[index];
		event.postVelocity[index] = pEvent->postVelocity[index];
		if (pEvent->pObjects[index])
			pEvent->pObjects[index]->GetVelocity(nullptr, &event.preAngularVelocity[index]);
	}
	event.contactPoint = pEvent->contactPoint;
	event.contactNormal = -pEvent->surfaceNormal;

	CBaseEntity *pEntities[2] = {PhysCollisionEntity(event, 0), PhysCollisionEntity(event, 1)};
	if (pEntities[0] && pEntities[0] == pEntities[1])
	{
		TellEntity(pEntities[0], 0, event);
		return;
	}
	for (int index = 0; index < 2; ++index)
	{
		if (pEntities[index])
			TellEntity(pEntities[index], index, event);
	}
}

void CCollisionEvent::RunQueuesAfterStep()
{
}

CCollisionEvent &PhysCollisionEvents()
{
	static CCollisionEvent s_CollisionEvents;
	return s_CollisionEvents;
}

CBaseEntity *PhysCollisionEntity(const gamephyscontact_t &event, int index)
{
	IPhysicsObject *pObject = event.pObjects[index];
	return pObject ? static_cast<CBaseEntity *>(pObject->GetGameData()) : nullptr;
}

float PhysCollisionSpeed(const gamephyscontact_t &event)
{
	return (event.preVelocity[0] - event.preVelocity[1]).Length();
}
