// Pairs of entities whose bodies overlap: watched while they do, put to sleep
// when they stay stuck for seconds, and let go once they stop being reported.
#include "dlls/physics/collisionevent.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/physicshook.h"
#include "dlls/physics/penetration/physicssolvers.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <utility>

ConVar phys_penetration_error_time("phys_penetration_error_time", "10", 0,
								   "Controls the duration of qphysics penetration error boxes.");

namespace
{
// Seconds a pair may keep overlapping before it counts as stuck, and seconds without a report
// after which it is let go.
constexpr float PENETRATION_STUCK_TIME = 3.0f;
constexpr float PENETRATION_FORGET_TIME = 1.0f;

bool PenetrationPairHasVehicle(CBaseEntity *pEntity0, CBaseEntity *pEntity1)
{
	return (pEntity0->IsNPC() && pEntity1->GetServerVehicle()) || (pEntity1->IsNPC() && pEntity0->GetServerVehicle());
}

// Pairs with a player or a body driven by a shadow controller are never marked stuck, so they are
// not put to sleep.
bool PenetrationMayStick(CBaseEntity *pEntity0, CBaseEntity *pEntity1, IPhysicsObject *pObject0,
						 IPhysicsObject *pObject1)
{
	return !pEntity0->IsPlayer() && !pEntity1->IsPlayer() && !pObject0->GetShadowController() &&
		   !pObject1->GetShadowController();
}

void PhysMarkPenetrationError(CBaseEntity *pEntity)
{
	if (pEntity->GetMoveType() != MOVETYPE_QPHYSICS)
		return;
	// The box needs a developer level above 1, while the text appears at any level other than 0,
	// which the caller has already tested.
	if (GetDeveloperLevel() > 1)
		pEntity->m_debugOverlays |= OVERLAY_ABSBOX_BIT;
	pEntity->AddTimedOverlayText("QPhysics Penetration Error!", phys_penetration_error_time.GetInt());
}
} // namespace

// The answer is 1 on every path, so the overlap is always left to the library to solve. The real
// work is keeping the pair's event, which UpdatePenetrationEvents acts on after the step.
int CCollisionEvent::ShouldSolvePenetration(IPhysicsObject *pObject0, IPhysicsObject *pObject1, void *pGameData0,
											void *pGameData1, float)
{
	CCallbackScope scope(*this);
	if (PhysicsGameSystem().IsPaused() || !pGameData0 || !pGameData1)
		return 1;
	auto *pEntity0 = static_cast<CBaseEntity *>(pGameData0);
	auto *pEntity1 = static_cast<CBaseEntity *>(pGameData1);
	// Ordering by address lets a pair reported either way round find the same event. The bodies
	// are swapped along with the entities so that each still belongs to its own side.
	if (pEntity1 < pEntity0)
	{
		std::swap(pEntity0, pEntity1);
		std::swap(pObject0, pObject1);
	}
	const float now = CurrentTime();
	penetrationevent_t *pEvent = nullptr;
	for (penetrationevent_t &event : m_PenetrationEvents)
	{
		if (event.hEntity0.Get() == pEntity0 && event.hEntity1.Get() == pEntity1)
			pEvent = &event;
	}
	if (!pEvent)
	{
		m_PenetrationEvents.push_back({EHANDLE(pEntity0), EHANDLE(pEntity1), now, now, PENETRATION_WATCHING});
		// Taken after the push, because growing the vector may move its elements.
		pEvent = &m_PenetrationEvents.back();
		PhysSetPenetratingFlag(pEntity0, true);
		PhysSetPenetratingFlag(pEntity1, true);
	}
	if (PenetrationPairHasVehicle(pEntity0, pEntity1))
		pEvent->state = PENETRATION_NPC_IN_VEHICLE;
	// With a start at 10.0, a report at 12.9 does nothing and one at 13.1 marks the pair stuck.
	// The start is then set to 13.1, so the error marks come back at most once per period.
	if (now - pEvent->flStartTime > PENETRATION_STUCK_TIME)
	{
		if (PenetrationMayStick(pEntity0, pEntity1, pObject0, pObject1))
			pEvent->state = PENETRATION_STUCK;
		if (GetDeveloperLevel() != 0)
		{
			PhysMarkPenetrationError(pEntity0);
			PhysMarkPenetrationError(pEntity1);
		}
		pEvent->flStartTime = now;
	}
	pEvent->flTimeStamp = now;
	return 1;
}

void CCollisionEvent::UpdatePenetrationEvents()
{
	const float now = CurrentTime();
	// Runs from the back because DropPenetrationEvent fills the gap with the last element, which
	// this order has already visited. A forward loop would skip it.
	for (size_t i = m_PenetrationEvents.size(); i-- > 0;)
	{
		penetrationevent_t &event = m_PenetrationEvents[i];
		CBaseEntity *pEntity0 = event.hEntity0.Get();
		CBaseEntity *pEntity1 = event.hEntity1.Get();
		if (event.state == PENETRATION_STUCK)
		{
			if (!pEntity0 || !pEntity1)
			{
				DropPenetrationEvent(i);
				continue;
			}
			for (CBaseEntity *pEntity : {pEntity0, pEntity1})
			{
				if (IPhysicsObject *pObject = pEntity->GetPhysicsObject())
					PhysForceEntityToSleep(pEntity, pObject);
			}
			// The event is kept, so further reports find this pair and do not open a new one.
			event.state = PENETRATION_ASLEEP;
		}
		else if (event.state == PENETRATION_NPC_IN_VEHICLE)
		{
			// The solver takes over the pair from here, so the event is dropped at once; a later
			// report would open a new one.
			if (pEntity0 && pEntity1)
			{
				CBaseEntity *pNPC = pEntity0->IsNPC() ? pEntity0 : pEntity1;
				NPCPhysics_CreateSolver(dynamic_cast<CAI_BaseNPC *>(pNPC), pNPC == pEntity0 ? pEntity1 : pEntity0, true, 1.0f);
			}
			DropPenetrationEvent(i);
		}
		else if (now - event.flTimeStamp > PENETRATION_FORGET_TIME)
		{
			const bool bBothHeld = pEntity0 && pEntity1 && pEntity0->GetPhysicsObject() && pEntity1->GetPhysicsObject();
			// The time stamp is not renewed, so the pair is dropped on the next run unless it has
			// been reported again by then.
			if (event.state == PENETRATION_ASLEEP && bBothHeld)
				event.state = PENETRATION_WATCHING;
			else
				DropPenetrationEvent(i);
		}
	}
}

void CCollisionEvent::DropPenetrationEvent(size_t index)
{
	// Copied first, since the slot is overwritten before the entities' flags are cleared.
	penetrationevent_t event = m_PenetrationEvents[index];
	m_PenetrationEvents[index] = m_PenetrationEvents.back();
	m_PenetrationEvents.pop_back();
	PhysSetPenetratingFlag(event.hEntity0.Get(), false);
	PhysSetPenetratingFlag(event.hEntity1.Get(), false);
}

void CCollisionEvent::GetPenetratingEntities(CBaseEntity *pEntity, std::vector<CBaseEntity *> &list) const
{
	for (const penetrationevent_t &event : m_PenetrationEvents)
	{
		CBaseEntity *pEntity0 = event.hEntity0.Get();
		CBaseEntity *pEntity1 = event.hEntity1.Get();
		// A pair with one side gone is left out, so the list never receives a null.
		if (!pEntity0 || !pEntity1)
			continue;
		if (pEntity0 == pEntity)
			list.push_back(pEntity1);
		else if (pEntity1 == pEntity)
			list.push_back(pEntity0);
	}
}

int CCollisionEvent::PenetrationState(CBaseEntity *pEntity0, CBaseEntity *pEntity1) const
{
	for (const penetrationevent_t &event : m_PenetrationEvents)
	{
		// Compared both ways round, so callers need not know the address order in which pairs are
		// stored. The -1 below stays distinct from PENETRATION_WATCHING, which is 0.
		if ((event.hEntity0.Get() == pEntity0 && event.hEntity1.Get() == pEntity1) ||
			(event.hEntity0.Get() == pEntity1 && event.hEntity1.Get() == pEntity0))
			return event.state;
	}
	return -1;
}
