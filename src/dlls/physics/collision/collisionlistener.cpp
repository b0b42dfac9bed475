// What the physics library tells the collision listener from inside a step:
// collisions, friction, touches, fluid and trigger contacts, and the end of a
// simulate call.
#include "dlls/physics/collisionevent.h"
#include "dlls/physics/impact/physicssplash.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/links/touchlink.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/collision/entitycollisionhooks.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/sounds/frictionsounds.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/physics/scrapereports.h"
#include "interfaces/iqphysicscallbackflags.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Least speeds recorded for a body the player holds when it meets something other than a player.
constexpr float COLLISION_HELD_MIN_SPEED = 10.0f;
constexpr float COLLISION_HELD_MIN_ANGULAR_SPEED = 1.0f;
// While a scrape sound plays, the entity's friction handler runs at most this often.
constexpr float COLLISION_FRICTION_REPORT_GAP = 0.5f;
// Fluid contacts closer than this to the first contact of the window neither splash nor damp.
constexpr float COLLISION_FLUID_QUIET_TIME = 0.5f;
// A timer older than this is dropped. It is also the answer for an entity without a timer, and
// must stay above the quiet time so that a first contact splashes.
constexpr float COLLISION_FLUID_TIMER_LIFE = 2.0f;

// An entity with a collision handler of its own is told; any other gets the
// base handling.
void TellEntityOfCollision(CBaseEntity *pEntity, int index, const gamephyscontact_t &event)
{
	if (auto *pReceiver = dynamic_cast<IPhysicsCollisionEntity *>(pEntity))
		pReceiver->PhysicsCollision(index, &event);
	else
		PhysEntityBaseCollision(pEntity, index, &event);
}

// Keeps the direction and stretches the length: a speed of 4 with a minimum of 10 is multiplied by
// 2.5. A zero vector has no direction to stretch along and stays zero.
Vector RaisedToAtLeast(const Vector &velocity, float minimum)
{
	const float length = velocity.Length();
	if (length >= minimum || length <= 0.0f)
		return velocity;
	return velocity * (minimum / length);
}

// The contacts of the entity's bodies with bodies of the other entity.
int CountContactsWith(CBaseEntity *pEntity, CBaseEntity *pOther)
{
	IPhysicsObject *pList[MAX_PHYSICS_OBJECTS];
	const int count = pEntity->GetPhysicsObjectList(pList, MAX_PHYSICS_OBJECTS);
	int contacts = 0;
	for (int i = 0; i < count; ++i)
	{
		// Each snapshot belongs to the caller and must be given back to the body that made it,
		// even when it held no contacts.
		IPhysicsFrictionSnapshot *pSnapshot = pList[i]->CreateFrictionSnapshot();
		for (; pSnapshot && pSnapshot->IsValid(); pSnapshot->NextFrictionData())
		{
			if (EntityOfObject(pSnapshot->GetObject(1)) == pOther)
				++contacts;
		}
		if (pSnapshot)
			pList[i]->DestroyFrictionSnapshot(pSnapshot);
	}
	return contacts;
}

// The contents of the fluid's body, for the water-touch counts.
int FluidContents(IPhysicsFluidController *pFluid)
{
	IPhysicsObject *pFluidObject = pFluid ? pFluid->GetFluidObject() : nullptr;
	return pFluidObject ? static_cast<int>(pFluidObject->GetContents()) : 0;
}

// Slows a body entering a fluid by the fluid's density over one timestep and the body's drag.
// Splashes and slows the body entering the fluid by its drag.
void DampFluidEntry(IPhysicsObject *pObject, IPhysicsFluidController *pFluid, CBaseEntity *pEntity)
{
	Vector normal;
	float distance = 0.0f;
	pFluid->GetSurfacePlane(&normal, &distance);
	Vector velocity;
	AngularImpulse angularVelocity;
	pObject->GetVelocity(&velocity, &angularVelocity);
	// Without a physics environment the timestep counts as 0, so nothing is damped.
	const float scale = pFluid->GetDensity() * (physenv ? physenv->GetSimulationTimestep() : 0.0f);
	const Vector down = -normal;
	Vector unitVelocity = velocity;
	VectorNormalize(unitVelocity);
	// The dot product is 1 for a body moving straight into the fluid and negative for one moving
	// out, which the clamp turns into no damping. The upper limit of 1 takes away the whole
	// velocity at most, so the fluid cannot throw the body back.
	const float linearDamping = std::clamp(
		pObject->CalculateLinearDrag(down) * DotProduct(unitVelocity, down) * scale * 0.5f, 0.0f, 1.0f);
	const float angularDamping =
		std::clamp(pObject->CalculateAngularDrag(angularVelocity) * scale * 0.25f, 0.0f, 1.0f);
	const Vector linearChange = velocity * -linearDamping;
	const AngularImpulse angularChange = angularVelocity * -angularDamping;
	// The splash comes before the velocity change, while the body still has its entry speed.
	PhysicsSplash(pFluid, pObject, pEntity);
	pObject->AddVelocity(&linearChange, &angularChange);
}
} // namespace

// Starts a fresh m_CurrentEvent with bodies, surfaces and motion before the contact. PostCollision
// adds entities, speeds after it and the contact itself, then tells the entities.
void CCollisionEvent::PreCollision(physcontact_t *pEvent)
{
	CCallbackScope scope(*this);
	m_CurrentEvent = gamephyscontact_t();
	for (int index = 0; index < 2; ++index)
	{
		IPhysicsObject *pObject = pEvent->pObjects[index];
		m_CurrentEvent.pObjects[index] = pObject;
		m_CurrentEvent.surfaceProps[index] = pEvent->surfaceProps[index];
		if (!pObject)
			continue;
		// The library tells this after the contact was resolved: the motion
		// before it is the event's, and a held body's is raised in the record only.
		Vector velocity = pEvent->preVelocity[index];
		AngularImpulse angularVelocity = pEvent->preAngularVelocity[index];
		// The other body's entity decides here: a held body pressed against a player, or against
		// something with no entity, keeps its true speed.
		CBaseEntity *pOther = EntityOfObject(pEvent->pObjects[1 - index]);
		if ((pObject->GetGameFlags() & PHYSGAME_HELD_BY_PLAYER) && pOther && !pOther->IsPlayer())
		{
			velocity = RaisedToAtLeast(velocity, COLLISION_HELD_MIN_SPEED);
			angularVelocity = RaisedToAtLeast(angularVelocity, COLLISION_HELD_MIN_ANGULAR_SPEED);
		}
		m_CurrentEvent.preVelocity[index] = velocity;
		m_CurrentEvent.preAngularVelocity[index] = angularVelocity;
	}
	m_CurrentEvent.isCollision = true;
	m_CurrentEvent.isShadowCollision = pEvent->isShadowCollision;
	m_CurrentEvent.deltaCollisionTime = pEvent->deltaCollisionTime;
}

// Completes the event begun by PreCollision and delivers it to the entities on both sides.
// Handlers get a copy, so a later change to m_CurrentEvent does not alter what they are reading.
void CCollisionEvent::PostCollision(physcontact_t *pEvent)
{
	// The record on hand belongs to another pair, so the first half is built now from this event.
	if (m_CurrentEvent.pObjects[0] != pEvent->pObjects[0] || m_CurrentEvent.pObjects[1] != pEvent->pObjects[1])
		PreCollision(pEvent);
	CCallbackScope scope(*this);
	bool bReportsShadows[2] = {false, false};
	for (int index = 0; index < 2; ++index)
	{
		IPhysicsObject *pObject = pEvent->pObjects[index];
		if (!pObject)
			continue;
		CBaseEntity *pEntity = EntityOfObject(pObject);
		// A body without an entity drops the event for both sides, whereas a missing body is just
		// passed over.
		if (!pEntity)
			return;
		m_CurrentEvent.pEntities[index] = pEntity;
		m_CurrentEvent.postVelocity[index] = pEvent->postVelocity[index];
		bReportsShadows[index] = (pObject->GetCallbackFlags() & PHYSCALLBACKFLAG_SHADOW_COLLISIONS) != 0;
	}
	m_CurrentEvent.collisionSpeed = pEvent->collisionSpeed;
	m_CurrentEvent.contactPoint = pEvent->contactPoint;
	// Handlers get the normal pointing opposite to the library's.
	m_CurrentEvent.contactNormal = -pEvent->surfaceNormal;

	CBaseEntity *pEntity0 = m_CurrentEvent.pEntities[0];
	CBaseEntity *pEntity1 = m_CurrentEvent.pEntities[1];
	const gamephyscontact_t event = m_CurrentEvent;
	// Two bodies of one entity met, as parts of a ragdoll can. The entity is told once, as index
	// 0, and not a second time for the other body.
	if (pEntity0 == pEntity1)
	{
		if (event.isCollision && pEntity0)
			TellEntityOfCollision(pEntity0, 0, event);
		return;
	}
	gamephyscontact_t told = event;
	// When both bodies report shadow collisions, the ordinary collision call is withheld and only
	// the shadow call below remains.
	if (bReportsShadows[0] && bReportsShadows[1])
		told.isCollision = false;
	for (int index = 0; index < 2; ++index)
	{
		CBaseEntity *pEntity = told.pEntities[index];
		if (!pEntity)
			continue;
		if (told.isCollision)
			TellEntityOfCollision(pEntity, index, told);
		if (told.isShadowCollision && bReportsShadows[index])
			pEntity->PhysicsShadowCollision(index, &told);
	}
}

// Passes friction to the entity's handler and then makes the scrape effect. A body without an
// entity goes straight to the effect. Without touch data the point is the world origin.
void CCollisionEvent::Friction(IPhysicsObject *pObject, float energy, int surfaceProps, int surfacePropsHit,
							   const phystouch_t *pTouch)
{
	CCallbackScope scope(*this);
	const Vector point = pTouch ? pTouch->contactPoint : Vector(0, 0, 0);
	Vector velocity;
	pObject->GetVelocityAtPoint(point, &velocity);
	if (CBaseEntity *pEntity = EntityOfObject(pObject))
	{
		frictionsound_t *pSlot = PhysFindFrictionSound(pEntity);
		// With a last sound at 12.0, friction at 12.3 only refreshes the slot's update time and
		// skips both handler and effect; at 12.5 both run again.
		if (pSlot && pSlot->flLastSoundTime + COLLISION_FRICTION_REPORT_GAP > CurrentTime())
		{
			pSlot->flUpdateTime = CurrentTime();
			return;
		}
		pEntity->PhysicsFriction(pObject, energy, surfaceProps, surfacePropsHit);
	}
	PhysScrapeEffect(point, velocity, energy, surfaceProps, surfacePropsHit);
}

void CCollisionEvent::StartTouch(IPhysicsObject *pObject0, IPhysicsObject *pObject1, const phystouch_t *pTouch)
{
	CCallbackScope scope(*this);
	CBaseEntity *pEntity0 = EntityOfObject(pObject0);
	CBaseEntity *pEntity1 = EntityOfObject(pObject1);
	if (!pEntity0 || !pEntity1)
		return;
	const Vector point = pTouch ? pTouch->contactPoint : Vector(0, 0, 0);
	const Vector normal = pTouch ? pTouch->surfaceNormal : Vector(0, 0, 0);
	// While buffering is on, touches wait in m_TouchEvents for UpdateTouchEvents; otherwise
	// entities are told from inside the callback.
	if (m_bBufferTouchEvents)
		AddTouchEvent(pEntity0, pEntity1, 0, point, normal);
	else
		DispatchStartTouch(pEntity0, pEntity1, point, normal);
}

void CCollisionEvent::EndTouch(IPhysicsObject *pObject0, IPhysicsObject *pObject1, const phystouch_t *)
{
	CCallbackScope scope(*this);
	CBaseEntity *pEntity0 = EntityOfObject(pObject0);
	CBaseEntity *pEntity1 = EntityOfObject(pObject1);
	// A single contact left is taken to be the one now ending. Two or more mean the entities still
	// touch elsewhere, so the touch goes on.
	if (!pEntity0 || !pEntity1 || CountContactsWith(pEntity0, pEntity1) > 1)
		return;
	if (m_bBufferTouchEvents)
		AddTouchEvent(pEntity0, pEntity1, 1, Vector(0, 0, 0), Vector(0, 0, 0));
	else
		DispatchEndTouch(pEntity0, pEntity1);
}

// Queues one event for each pair, order and kind; a repeat is dropped and the first one's point
// and normal stand. The same entities in swapped order count as another event.
void CCollisionEvent::AddTouchEvent(CBaseEntity *pEntity, CBaseEntity *pOther, int kind, const Vector &point,
									const Vector &normal)
{
	const bool bQueued = std::any_of(m_TouchEvents.begin(), m_TouchEvents.end(), [&](const touchevent_t &event) {
		return event.pEntity == pEntity && event.pOther == pOther && event.kind == kind;
	});
	if (!bQueued)
		m_TouchEvents.push_back({pEntity, pOther, kind, point, normal});
}

void CCollisionEvent::DispatchStartTouch(CBaseEntity *pEntity, CBaseEntity *pOther, const Vector &point,
										 const Vector &normal)
{
	// The touch link wants a trace, so one is made up from the contact. The plane distance is the
	// point along the normal: (0,0,64) with normal (0,0,1) gives 64.
	traceresult_t trace;
	std::memset(&trace, 0, sizeof(trace));
	trace.m_vecEndPos = point;
	trace.m_Plane.m_vecNormal = normal;
	trace.m_Plane.m_flDist = DotProduct(point, normal);
	pEntity->PhysicsLinkTouchingFromEvent(pOther, trace);
}

// Touch links are held from both sides, so each entity is unlinked from the other.
void CCollisionEvent::DispatchEndTouch(CBaseEntity *pEntity, CBaseEntity *pOther)
{
	UnlinkToucher(pEntity, pOther);
	UnlinkToucher(pOther, pEntity);
}

void CCollisionEvent::UpdateTouchEvents()
{
	std::vector<touchevent_t> events;
	// The queue is emptied before anything is told, so a touch handler that queues new events does
	// not disturb this loop; those wait for the next call. Starts and ends go out in the order
	// they came.
	events.swap(m_TouchEvents);
	for (const touchevent_t &event : events)
	{
		if (event.kind == 0)
			DispatchStartTouch(event.pEntity, event.pOther, event.contactPoint, event.surfaceNormal);
		else
			DispatchEndTouch(event.pEntity, event.pOther);
	}
}

// Answers the time since the entity's first contact and starts a timer if it has none. Later
// contacts do not restart it: after a first contact at 10.0, one at 10.3 gives 0.3 and is quiet,
// and one at 10.6 gives 0.6 and splashes again.
float CCollisionEvent::FluidTimeSince(CBaseEntity *pEntity)
{
	for (const fluidtimer_t &timer : m_FluidTimers)
	{
		if (timer.pEntity == pEntity)
			return CurrentTime() - timer.flFirstContact;
	}
	m_FluidTimers.push_back({pEntity, CurrentTime()});
	return COLLISION_FLUID_TIMER_LIFE;
}

// Puts back a timer with a known start time. A null entity is ignored, and a timer already running
// is kept.
void CCollisionEvent::RestoreFluidTimer(CBaseEntity *pEntity, float flFirstContact)
{
	const bool bTimed = std::any_of(m_FluidTimers.begin(), m_FluidTimers.end(),
									[pEntity](const fluidtimer_t &timer) { return timer.pEntity == pEntity; });
	if (pEntity && !bTimed)
		m_FluidTimers.push_back({pEntity, flFirstContact});
}

// Lets expired timers go, so that an entity's next contact counts as a first one again.
void CCollisionEvent::UpdateFluidEvents()
{
	std::erase_if(m_FluidTimers, [](const fluidtimer_t &timer) {
		return CurrentTime() - timer.flFirstContact > COLLISION_FLUID_TIMER_LIFE;
	});
}

void CCollisionEvent::FluidStartTouch(IPhysicsObject *pObject, IPhysicsFluidController *pFluid)
{
	CCallbackScope scope(*this);
	CBaseEntity *pEntity = EntityOfObject(pObject);
	if (!pEntity)
		return;
	// The flag and the water count are set even when the quiet time suppresses the splash, since
	// they must match the end of the touch.
	pEntity->AddEFlags(ENTFLAG_TOUCHING_FLUID);
	const int contents = FluidContents(pFluid);
	pEntity->UpdateWaterTouchCount(0, &contents);
	// The timer is asked first, so it starts even when there is no fluid controller.
	if (FluidTimeSince(pEntity) >= COLLISION_FLUID_QUIET_TIME && pFluid)
		DampFluidEntry(pObject, pFluid, pEntity);
}

void CCollisionEvent::FluidEndTouch(IPhysicsObject *pObject, IPhysicsFluidController *pFluid)
{
	CCallbackScope scope(*this);
	CBaseEntity *pEntity = EntityOfObject(pObject);
	if (!pEntity)
		return;
	// Leaving shares the timer with entering: a body that bobs out within half a second of its
	// first contact makes no second splash. Unlike entering, leaving does not slow the body.
	if (FluidTimeSince(pEntity) >= COLLISION_FLUID_QUIET_TIME && pFluid)
		PhysicsSplash(pFluid, pObject, pEntity);
	pEntity->RemoveEFlags(ENTFLAG_TOUCHING_FLUID);
	const int contents = FluidContents(pFluid);
	pEntity->UpdateWaterTouchCount(1, &contents);
}

// Works off what was queued during the step, in a fixed order: impulses, then velocities, then
// damage.
void CCollisionEvent::PostSimulationFrame()
{
	UpdateImpulseEvents();
	UpdateVelocityEvents();
	UpdateDamageEvents();
}

void CCollisionEvent::SetTriggerContext(CBaseEntity *pTriggerEntity, IPhysicsObject *pTrigger, IPhysicsObject *pObject)
{
	m_CurrentTrigger = {pTriggerEntity, pTrigger, pObject};
}

// The trigger context is set only around the entity call, so GetTriggerEvent can tell a touch
// handler which bodies caused it. Contacts where either body has no entity are dropped.
void CCollisionEvent::RunTriggerCallback(IPhysicsObject *pTrigger, IPhysicsObject *pObject, bool bEnter)
{
	CCallbackScope scope(*this);
	CBaseEntity *pTriggerEntity = EntityOfObject(pTrigger);
	CBaseEntity *pEntity = EntityOfObject(pObject);
	if (!pTriggerEntity || !pEntity)
		return;
	SetTriggerContext(pTriggerEntity, pTrigger, pObject);
	if (bEnter)
		pTriggerEntity->StartTouch(pEntity);
	else
		pTriggerEntity->EndTouch(pEntity);
	// Cleared at once, so that later questions about this trigger are not answered with these
	// bodies.
	SetTriggerContext(nullptr, nullptr, nullptr);
}

void CCollisionEvent::ObjectEnterTrigger(IPhysicsObject *pTrigger, IPhysicsObject *pObject)
{
	RunTriggerCallback(pTrigger, pObject, true);
}

void CCollisionEvent::ObjectLeaveTrigger(IPhysicsObject *pTrigger, IPhysicsObject *pObject)
{
	RunTriggerCallback(pTrigger, pObject, false);
}

// Answers only for the trigger whose callback is now running; for any other, or outside a
// callback, it is false and the caller's record is left as it was.
bool CCollisionEvent::GetTriggerEvent(triggerevent_t *pEvent, CBaseEntity *pTriggerEntity) const
{
	if (!pEvent || !pTriggerEntity || m_CurrentTrigger.pTriggerEntity != pTriggerEntity)
		return false;
	*pEvent = m_CurrentTrigger;
	return true;
}
