// Damage, impulses, velocity changes and entities' own work raised inside a
// physics step, applied once the step is over; a killing blow gives the body
// that struck it back part of the speed it had before the impact.
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/impact/inflictorrestore.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityflags.h"
#include "interfaces/icollideable.h"

#include <algorithm>
#include <utility>

namespace
{
// Alive, being removed, not solid: a change means the blow took the entity out.
int DeferredDamageState(const CBaseEntity *pEntity)
{
	// UpdateDamageEvents compares this value from before and after the damage, so a change in any
	// of the three bits counts. A living solid entity gives 0x1; dead and not solid it gives 0x4.
	int state = 0;
	if (pEntity->m_lifeState == 0)
		state |= 0x1;
	if (pEntity->IsEFlagSet(ENTFLAG_MARKED_FOR_DELETION))
		state |= 0x2;
	if (pEntity->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID))
		state |= 0x4;
	return state;
}
} // namespace

void CCollisionEvent::AddDamageEvent(CBaseEntity *pEntity, const CTakeDamageInfo &info, IPhysicsObject *pInflictorObject,
									 bool bRestoreVelocity, const Vector &savedVelocity,
									 const AngularImpulse &savedAngularVelocity)
{
	if (!pEntity || pEntity->IsEFlagSet(ENTFLAG_MARKED_FOR_DELETION))
		return;
	// A missing or immoveable inflictor has no speed to give back. The damage itself is still
	// queued.
	if (!pInflictorObject || !pInflictorObject->IsMoveable())
		bRestoreVelocity = false;
	// The event holds only the body. Its saved velocities go into a separate record, so several
	// events struck by one body share that record.
	m_DamageEvents.push_back({pEntity, pInflictorObject, info, bRestoreVelocity});
	if (!bRestoreVelocity)
		return;
	// An entity without a body of its own weighs nothing in the restore.
	IPhysicsObject *pDamagedObject = pEntity->GetPhysicsObject();
	const float mass = pDamagedObject ? pDamagedObject->GetMass() : 0.0f;
	const int index = FindDamageInflictor(pInflictorObject);
	// A body that already has a record keeps the velocities saved first; only the largest mass can
	// grow. Damaging a mass of 20 and then one of 50 leaves 50 for the restore fraction.
	if (index >= 0)
		m_DamageInflictors[static_cast<size_t>(index)].flLargestMass =
			std::max(m_DamageInflictors[static_cast<size_t>(index)].flLargestMass, mass);
	else
		AddDamageInflictor(pInflictorObject, savedVelocity, savedAngularVelocity, mass);
}

// Builds a chain of records, the striking body first and then the other bodies of its entity, so
// that RestoreDamageInflictor can treat a jointed entity as a whole.
void CCollisionEvent::AddDamageInflictor(IPhysicsObject *pObject, const Vector &velocity,
										 const AngularImpulse &angularVelocity, float mass)
{
	m_DamageInflictors.push_back({velocity, angularVelocity, pObject, mass, -1, 0});
	CBaseEntity *pOwner = EntityOfObject(pObject);
	if (!pOwner)
		return;
	IPhysicsObject *pList[MAX_PHYSICS_OBJECTS];
	const int count = pOwner->GetPhysicsObjectList(pList, MAX_PHYSICS_OBJECTS);
	for (int i = 0; i < count; ++i)
	{
		if (pList[i] == pObject)
			continue;
		inflictorrecord_t record{};
		// The caller has saved velocities only for the striking body, so the other bodies are
		// recorded with the velocities they have now.
		pList[i]->GetVelocity(&record.savedVelocity, &record.savedAngularVelocity);
		record.pObject = pList[i];
		record.flLargestMass = mass;
		record.nextIndex = -1;
		// The link is set before the push, when the size equals the index the new record will get:
		// with records 0 to 2 stored, record 2 is linked to 3. Indices stay valid when the vector
		// grows, which pointers would not.
		m_DamageInflictors.back().nextIndex = static_cast<short>(m_DamageInflictors.size());
		m_DamageInflictors.push_back(record);
	}
}

int CCollisionEvent::FindDamageInflictor(const IPhysicsObject *pObject) const
{
	// Searches from the newest record back. The index is unsigned, so it is tested before it is
	// lowered and the loop ends cleanly on an empty list.
	for (size_t i = m_DamageInflictors.size(); i-- > 0;)
	{
		if (m_DamageInflictors[i].pObject == pObject)
			return static_cast<int>(i);
	}
	return -1;
}

bool CCollisionEvent::GetInflictorVelocity(IPhysicsObject *pObject, Vector &velocity,
										   AngularImpulse &angularVelocity) const
{
	const int index = FindDamageInflictor(pObject);
	if (index < 0)
		return false;
	// RestoreDamageInflictor writes its blended velocities back into the record, so after a
	// restore this returns the blend.
	velocity = m_DamageInflictors[static_cast<size_t>(index)].savedVelocity;
	angularVelocity = m_DamageInflictors[static_cast<size_t>(index)].savedAngularVelocity;
	return true;
}

void CCollisionEvent::RestoreDamageInflictor(IPhysicsObject *pObject)
{
	int index = FindDamageInflictor(pObject);
	if (index < 0 || m_DamageInflictors[static_cast<size_t>(index)].restored)
		return;
	// Worked out once from the mass of the striking body and the heaviest thing it damaged, then
	// used for the whole chain.
	const float fraction = PhysInflictorRestoreFraction(
		pObject->GetMass(), m_DamageInflictors[static_cast<size_t>(index)].flLargestMass, pObject->GetGameFlags());
	while (index >= 0 && static_cast<size_t>(index) < m_DamageInflictors.size())
	{
		inflictorrecord_t &record = m_DamageInflictors[static_cast<size_t>(index)];
		if (record.restored)
			break;
		// Marked even when the fraction is 0, so a second killing blow by the same body in this
		// run does not blend again.
		record.restored = 1;
		if (fraction > 0.0f)
		{
			Vector velocity;
			AngularImpulse angularVelocity;
			record.pObject->GetVelocity(&velocity, &angularVelocity);
			// A weighted mean of the current and the saved velocity: with a fraction of 0.25, a
			// current 100 and a saved 300 give 75 + 75 = 150.
			record.savedVelocity = velocity * (1.0f - fraction) + record.savedVelocity * fraction;
			record.savedAngularVelocity =
				angularVelocity * (1.0f - fraction) + record.savedAngularVelocity * fraction;
			record.pObject->SetVelocity(&record.savedVelocity, &record.savedAngularVelocity);
		}
		index = record.nextIndex;
	}
}

void CCollisionEvent::UpdateDamageEvents()
{
	std::vector<damageevent_t> events;
	// Swapping empties the member first, so damage queued from inside TakeDamage goes into a new
	// list and cannot disturb this loop. The other queues here are run the same way.
	events.swap(m_DamageEvents);
	for (damageevent_t &event : events)
	{
		const int before = DeferredDamageState(event.pEntity);
		event.pEntity->TakeDamage(event.info);
		if (event.bRestoreVelocity && DeferredDamageState(event.pEntity) != before)
			RestoreDamageInflictor(event.pInflictorObject);
	}
	// Cleared only after the loop, because later events may share a record with earlier ones.
	m_DamageInflictors.clear();
}

void CCollisionEvent::AddImpulseEvent(IPhysicsObject *pObject, const Vector &impulse,
									  const AngularImpulse &angularImpulse)
{
	m_ImpulseEvents.push_back({pObject, impulse, angularImpulse});
}

void CCollisionEvent::UpdateImpulseEvents()
{
	std::vector<impulseevent_t> events;
	events.swap(m_ImpulseEvents);
	for (const impulseevent_t &event : events)
	{
		event.pObject->ApplyForceCenter(event.impulse);
		event.pObject->ApplyTorqueCenter(event.angularImpulse);
	}
}

void CCollisionEvent::AddSetVelocityEvent(IPhysicsObject *pObject, const Vector &velocity)
{
	m_VelocityEvents.push_back({pObject, velocity});
}

void CCollisionEvent::UpdateVelocityEvents()
{
	std::vector<velocityevent_t> events;
	events.swap(m_VelocityEvents);
	// Applied in the order queued, so of several changes for one body the last one stands.
	for (const velocityevent_t &event : events)
		event.pObject->SetVelocity(&event.velocity, nullptr);
}

void CCollisionEvent::AddPostStepAction(CBaseEntity *pEntity, std::function<void(CBaseEntity *)> action)
{
	// An empty std::function throws when called, so it is refused here and not after the step.
	if (pEntity && action)
		m_PostStepActions.push_back({pEntity, std::move(action)});
}

void CCollisionEvent::UpdatePostStepActions()
{
	std::vector<poststepaction_t> actions;
	actions.swap(m_PostStepActions);
	for (poststepaction_t &entry : actions)
	{
		// The entity is held by handle because it may be removed between the request and this run;
		// its action is then dropped.
		CBaseEntity *pEntity = entry.hEntity.Get();
		if (pEntity && !pEntity->IsEFlagSet(ENTFLAG_MARKED_FOR_DELETION))
			entry.action(pEntity);
	}
}
