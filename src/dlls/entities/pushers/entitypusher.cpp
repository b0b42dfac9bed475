// CBaseEntity's MOVETYPE_PUSH integrator: each tick the pusher moves and turns
// by its own velocities towards its move-done time, carrying or shoving what is
// in the way; a blocked push is undone and reported to the blocked callbacks.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/dataobjects/physicspushlist.h"
#include "dlls/entities/pushers/physicspushedentities.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/zerovector.h"
#include "ostrum0/vprof.h"

#include <algorithm>
#include <cmath>

namespace
{
// A pusher's clock within this share of a tick of its move-done time has
// reached it: the clock sums tick lengths, and a move of a whole number of
// ticks must not take one more for the sum's rounding.
constexpr float MOVE_DONE_TICK_SHARE = 0.01f;

void AdvancePusherClock(float &localTime, float moveDoneTime, float moveTime)
{
	localTime += moveTime;
	if (moveDoneTime > 0.0f && std::fabs(moveDoneTime - localTime) < MOVE_DONE_TICK_SHARE * FrameTime())
		localTime = moveDoneTime;
}
} // namespace

void CBaseEntity::PhysicsPusher()
{
	PROFILE_SCOPE("CBaseEntity::PhysicsPusher");
	if (!PhysicsRunThink(THINK_RUN_ALL))
		return;
	m_flQPhysicsUpdateLocalTime = m_flLocalTime;
	float moveTime = m_flMoveDoneTime < 0.0f ? -1.0f : m_flMoveDoneTime - m_flLocalTime;
	moveTime = std::min(moveTime, FrameTime());
	PerformPush(moveTime);
}

void CBaseEntity::PerformPush(float moveTime)
{
	PROFILE_SCOPE("CBaseEntity::PerformPush");
	CPhysicsPushedEntities &pushed = PushedEntities();
	// The handle, not the entity: a blocker removed while blocking still ends the block.
	const EHANDLE hPrevious = m_pBlocker;
	pushed.BeginPush(this);

	CBaseEntity *pBlocker = nullptr;
	if (moveTime > 0.0f)
	{
		if (IsZeroVector(m_vecAngVelocity))
			pBlocker = PhysicsPushMove(moveTime);
		else if (IsZeroVector(m_vecVelocity))
			pBlocker = PhysicsPushRotate(moveTime);
		else
		{
			float startTime = m_flLocalTime;
			pBlocker = PhysicsPushRotate(moveTime);
			if (!pBlocker)
			{
				float rotatedTime = m_flLocalTime;
				m_flLocalTime = startTime;
				pBlocker = PhysicsPushMove(moveTime);
				m_flLocalTime = std::max(m_flLocalTime, rotatedTime);
			}
		}

		m_pBlocker = pBlocker;
		if (m_pBlocker != hPrevious)
		{
			if (hPrevious.IsValid())
				EndBlocked();
			if (pBlocker)
				StartBlocked(pBlocker);
		}
		if (CBaseEntity *pCurrent = m_pBlocker.Get())
			Blocked(pCurrent);
		if (m_pPhysicsObject)
			m_pPhysicsObject->Wake();
	}

	// The physics step reports a shadow only when it moved it this step, and
	// never one the physics may not move or turn, nor one colliding as a brush,
	// whose shadow it never holds back. A pusher standing still, one that had
	// nothing left to push this tick (its last tick ended exactly at the
	// move-done time), or one whose shadow is not reported, makes its own
	// move-done call, as a pusher without a body does.
	const bool bStill = IsZeroVector(m_vecVelocity) && IsZeroVector(m_vecAngVelocity);
	const bool bReported = m_pPhysicsObject && m_pPhysicsObject->IsMoveable() && moveTime > 0.0f && !bStill &&
						   m_Collision.GetSolid() != SOLIDTYPE_BRUSH;
	if (!bReported)
	{
		if (m_pPhysicsObject)
			m_flQPhysicsUpdateLocalTime = m_flLocalTime;
		if (m_flMoveDoneTime > 0.0f && m_flMoveDoneTime <= m_flLocalTime)
		{
			SetMoveDoneTime(-1.0f);
			MoveDone();
		}
		return;
	}
	// The physics step reads the list and undoes the push when the shadow could
	// not follow; the move-done call is then its own.
	if (moveTime > 0.0f && !m_pBlocker.Get() && m_Collision.GetSolid() == SOLIDTYPE_PHYSICS && pushed.MovedCount() > 0)
	{
		if (auto *pList = static_cast<physicspushlist_t *>(MakeDataObject(PHYSICSPUSHLIST)))
			pushed.SaveMovedList(*pList);
	}
}

CBaseEntity *CBaseEntity::PhysicsPushMove(float moveTime)
{
	PROFILE_SCOPE("CBaseEntity::PhysicsPushMove");
	AdvancePusherClock(m_flLocalTime, m_flMoveDoneTime, moveTime);
	if (IsZeroVector(m_vecVelocity))
		return nullptr;
	CBaseEntity *pBlocker = PushedEntities().PerformLinearPush(this, moveTime);
	if (pBlocker)
		m_flLocalTime -= moveTime;
	return pBlocker;
}

CBaseEntity *CBaseEntity::PhysicsPushRotate(float moveTime)
{
	PROFILE_SCOPE("CBaseEntity::PhysicsPushRotate");
	AdvancePusherClock(m_flLocalTime, m_flMoveDoneTime, moveTime);
	if (IsZeroVector(m_vecAngVelocity))
		return nullptr;
	CBaseEntity *pBlocker = PushedEntities().PerformRotatePush(this, moveTime);
	if (pBlocker)
		m_flLocalTime -= moveTime;
	return pBlocker;
}
