// The client listener's collisions, collision filter, touch links and fluid
// entries.
#include "cl_dll/clientworld/collisionevent.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/gamerules/c_gamerules.h"
#include "cl_dll/clientframework/simulation/simulationservices.h"
#include "cl_dll/clientworld/fluidsplash.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/physics/scrapereports.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>

ConVar cl_ragdoll_collide("cl_ragdoll_collide", "0");

namespace
{
CCollisionEvent g_ClientCollisionEvent;

// Pairs meet loud enough to sound above this speed, and again only this long after they last met.
constexpr float CLIENT_IMPACT_MIN_SPEED = 70.0f;
constexpr float CLIENT_IMPACT_MIN_GAP = 0.1f;
// (speed / 320) squared is an impact's volume.
constexpr float CLIENT_IMPACT_FULL_VOLUME_SPEED = 320.0f;
// Scrapes with less energy than this give neither sound nor effect.
constexpr float CLIENT_SCRAPE_MIN_ENERGY = 0.05f;
constexpr float CLIENT_FLUID_SPLASH_MIN_GAP = 0.5f;
// A record answers for this long; a first entry counts as this long ago.
constexpr float CLIENT_FLUID_RECORD_LIFE = 2.0f;

// The cast is unchecked: the game data of an object in this environment must be a C_BaseEntity or
// null.
C_BaseEntity *OwnerOf(const IPhysicsObject *pObject)
{
	return pObject ? static_cast<C_BaseEntity *>(pObject->GetGameData()) : nullptr;
}

bool IsRagdollPart(const IPhysicsObject *pObject)
{
	return (pObject->GetGameFlags() & PHYSGAME_RAGDOLL_PART) != 0;
}

bool SameOwnerCollides(const IPhysicsObject *pObject0, const IPhysicsObject *pObject1, const C_BaseEntity *pOwner)
{
	// The flags are joined first, so one object asking for no self collisions is enough.
	if ((pObject0->GetGameFlags() | pObject1->GetGameFlags()) & PHYSGAME_NO_SELF_COLLISIONS)
		return false;
	IQPhysics *pPhysics = ClientPhysicsSystem().GetPhysics();
	IPhysicsSolidPairRules *pRules = pPhysics ? pPhysics->FindSolidPairRules(pOwner->GetModelIndex()) : nullptr;
	// A model without pair rules lets its parts collide; otherwise the objects' game indexes name
	// the two solids to look up.
	return !pRules || pRules->ShouldCollide(pObject0->GetGameIndex(), pObject1->GetGameIndex());
}

bool PairSwitchedOff(void *pFirst, void *pSecond)
{
	// Without a pair hash no pair counts as switched off.
	IPhysicsObjectPairHash *pHash = ClientPhysicsSystem().GetPairHash();
	return pHash && pHash->IsObjectPairInHash(pFirst, pSecond);
}

// Each test can only refuse the pair, so all must pass. Without game rules the collision group
// test is skipped.
bool OwnersCollide(IPhysicsObject *pObject0, IPhysicsObject *pObject1, C_BaseEntity *pOwner0, C_BaseEntity *pOwner1)
{
	C_GameRules *pRules = GameRules();
	if (pRules && !pRules->ShouldCollide(pOwner0->GetCollisionGroup(), pOwner1->GetCollisionGroup()))
		return false;
	if (IsRagdollPart(pObject0) && IsRagdollPart(pObject1) && cl_ragdoll_collide.GetInt() == 0)
		return false;
	// The masks must match both ways. If object 0 has contents 1 and owner 1's mask is 3, that
	// half passes; if object 1 has contents 8 and owner 0's mask is 3, 8 & 3 is 0 and the pair
	// does not collide.
	if (!(pObject0->GetContents() & pOwner1->PhysicsSolidMaskForEntity()) ||
		!(pObject1->GetContents() & pOwner0->PhysicsSolidMaskForEntity()))
		return false;
	// Both keys are looked up because a pair can be switched off by its owners or by the objects
	// themselves.
	return !PairSwitchedOff(pOwner0, pOwner1) && !PairSwitchedOff(pObject0, pObject1);
}

void QueueSideImpact(const physcontact_t &event, int side, float volume, float speedSquared)
{
	IPhysicsObject *pObject = event.pObjects[side];
	if (!pObject || pObject->IsStatic())
		return;
	C_BaseEntity *pOwner = OwnerOf(pObject);
	if (!pOwner || event.surfaceProps[side] < 0)
		return;
	// 1 - side picks the other object's surface: 1 for side 0, and 0 for side 1.
	ClientPhysicsSystem().QueueImpactSound(pOwner, pObject, event.surfaceProps[side], event.surfaceProps[1 - side],
										   volume, speedSquared);
}
} // namespace

void CCollisionEvent::PostCollision(physcontact_t *pEvent)
{
	if (!pEvent || pEvent->deltaCollisionTime <= CLIENT_IMPACT_MIN_GAP ||
		pEvent->collisionSpeed <= CLIENT_IMPACT_MIN_SPEED)
		return;
	const float speedSquared = pEvent->collisionSpeed * pEvent->collisionSpeed;
	// At speed 160 the volume is (160 / 320) squared, or 0.25; from 320 up it stays at 1.
	const float volume =
		std::min(speedSquared / (CLIENT_IMPACT_FULL_VOLUME_SPEED * CLIENT_IMPACT_FULL_VOLUME_SPEED), 1.0f);
	// Each side is judged alone, so a prop hitting a static object still queues its own sound.
	for (int side = 0; side < 2; ++side)
		QueueSideImpact(*pEvent, side, volume, speedSquared);
}

void CCollisionEvent::Friction(IPhysicsObject *pObject, float energy, int surfaceProps, int surfacePropsHit,
							   const phystouch_t *pTouch)
{
	Scrape(pObject, energy, surfaceProps, surfacePropsHit, pTouch);
}

// An object with an owner makes a sound and an effect, unless the throttle holds back both. One
// without an owner skips the throttle and the sound and shows only the effect.
void CCollisionEvent::Scrape(IPhysicsObject *pObject, float energy, int surfaceProps, int surfacePropsHit,
							 const phystouch_t *pTouch)
{
	if (!pObject || !pTouch || energy < CLIENT_SCRAPE_MIN_ENERGY || surfaceProps < 0)
		return;
	const Vector &contactPoint = pTouch->contactPoint;
	Vector velocity;
	// The velocity is taken at the contact point, so an object's spin counts as well as its
	// movement.
	pObject->GetVelocityAtPoint(contactPoint, &velocity);
	if (C_BaseEntity *pEntity = OwnerOf(pObject))
	{
		if (FrictionThrottled(pEntity))
			return;
		PhysScrapeSound(pEntity, pObject, energy, surfaceProps, surfacePropsHit);
	}
	PhysScrapeEffect(contactPoint, velocity, energy, surfaceProps, surfacePropsHit);
}

void CCollisionEvent::StartTouch(IPhysicsObject *pObject0, IPhysicsObject *pObject1, const phystouch_t *)
{
	ContactEvent(pObject0, pObject1, true);
}

void CCollisionEvent::EndTouch(IPhysicsObject *pObject0, IPhysicsObject *pObject1, const phystouch_t *)
{
	ContactEvent(pObject0, pObject1, false);
}

// Both touch callbacks end here and differ only in bStart. Buffered events hold plain entity
// pointers, so the entities must still exist when the buffer is dispatched.
void CCollisionEvent::ContactEvent(IPhysicsObject *pObject0, IPhysicsObject *pObject1, bool bStart)
{
	const clienttouchevent_t event{OwnerOf(pObject0), OwnerOf(pObject1), bStart};
	if (!m_bBufferTouchEvents)
	{
		ApplyTouchEvent(event);
		return;
	}
	if (event.pEntity && event.pOther)
		m_TouchEvents.push_back(event);
}

void CCollisionEvent::ApplyTouchEvent(const clienttouchevent_t &event)
{
	if (!event.pEntity || !event.pOther)
		return;
	if (event.bStart)
	{
		// Touches of physics events keep until an end event, not until the next untouch check.
		traceresult_t trace{};
		// No trace was made for a contact reported by physics, so a zeroed one is passed.
		event.pEntity->MarkTouchingPairFromEvent(event.pOther, trace);
		return;
	}
	// An end is applied from both sides, so neither entity keeps the other as a toucher.
	event.pEntity->RemoveToucher(event.pOther);
	event.pOther->RemoveToucher(event.pEntity);
}

void CCollisionEvent::DispatchBufferedTouchEvents()
{
	std::vector<clienttouchevent_t> events;
	// The swap empties the member before any event is applied. A touch handler that causes a new
	// buffered event then adds to the fresh list, not to the one being walked, and that event
	// waits for the next dispatch.
	events.swap(m_TouchEvents);
	for (const clienttouchevent_t &event : events)
		ApplyTouchEvent(event);
}

void CCollisionEvent::FluidStartTouch(IPhysicsObject *pObject, IPhysicsFluidController *pFluid)
{
	C_BaseEntity *pEntity = OwnerOf(pObject);
	if (!pFluid || !pEntity)
		return;
	// A first entry is answered with 2 s, which passes the 0.5 s gap, so it splashes. An entry 0.3
	// s after the record was made does not.
	if (TimeSinceFluidSplash(pEntity) >= CLIENT_FLUID_SPLASH_MIN_GAP)
		FluidSplashEffects(*pFluid, *pObject, *pEntity);
}

float CCollisionEvent::TimeSinceFluidSplash(C_BaseEntity *pEntity)
{
	const float now = SimulationCurrentTime();
	for (size_t i = m_FluidSplashRecords.size(); i-- > 0;)
	{
		if (m_FluidSplashRecords[i].pEntity == pEntity)
			return now - m_FluidSplashRecords[i].flTime;
	}
	// Asking also records: the first question about an entity stores the present time, so the next
	// one measures from here. Since a record is added only when none is found, an entity has at
	// most one.
	m_FluidSplashRecords.push_back({pEntity, now});
	return CLIENT_FLUID_RECORD_LIFE;
}

void CCollisionEvent::ExpireFluidSplashRecords()
{
	const float now = SimulationCurrentTime();
	for (size_t i = m_FluidSplashRecords.size(); i-- > 0;)
	{
		if (now - m_FluidSplashRecords[i].flTime <= CLIENT_FLUID_RECORD_LIFE)
			continue;
		// The last record fills the gap, which avoids shifting the rest. Walking from the back
		// makes this work: the record moved in has already been checked, so none is skipped.
		m_FluidSplashRecords[i] = m_FluidSplashRecords.back();
		m_FluidSplashRecords.pop_back();
	}
}

int CCollisionEvent::ShouldCollide(IPhysicsObject *pObject0, IPhysicsObject *pObject1, void *pGameData0,
								   void *pGameData1)
{
	auto *pOwner0 = static_cast<C_BaseEntity *>(pGameData0);
	auto *pOwner1 = static_cast<C_BaseEntity *>(pGameData1);
	// An object without an owner collides with everything, because the rules below need both
	// entities.
	if (!pOwner0 || !pOwner1)
		return 1;
	// Parts of one entity follow its model's own rules and skip the group, contents and pair hash
	// tests made between different owners.
	if (pOwner0 == pOwner1)
		return SameOwnerCollides(pObject0, pObject1, pOwner0) ? 1 : 0;
	return OwnersCollide(pObject0, pObject1, pOwner0, pOwner1) ? 1 : 0;
}

// Hands out the one shared listener, so its touch buffer, friction slots and splash records are
// common to all callers.
CCollisionEvent &ClientCollisionEvents()
{
	return g_ClientCollisionEvent;
}
