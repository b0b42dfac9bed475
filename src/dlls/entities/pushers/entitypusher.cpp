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

namespace
{
// A pusher's clock this close to its move-done time has reached it: the move
// time is the difference of the two, and adding it back can fall short by the
// float's rounding, which would leave the move unfinished for good.
constexpr float PUSHER_MOVE_DONE_SNAP = 1e-5f;

// Advances a pusher's own clock by the move time, onto the move-done time when
// it ends within rounding of it.
void AdvancePusherClock(float &localTime, float moveDoneTime, float moveTime)
{
	localTime += moveTime;
	if (moveDoneTime > 0.0f && localTime < moveDoneTime && moveDoneTime - localTime < PUSHER_MOVE_DONE_SNAP)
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
	CBaseEntity *pPrevious = m_pBlocker.Get();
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
		if (pBlocker != pPrevious)
		{
			if (pPrevious)
				EndBlocked();
			if (pBlocker)
				StartBlocked(pBlocker);
		}
		if (CBaseEntity *pCurrent = m_pBlocker.Get())
			Blocked(pCurrent);
		if (m_pPhysicsObject)
			m_pPhysicsObject->Wake();
	}

	// A pusher standing still gives its shadow nothing to follow, so the
	// physics step has no motion of it to reconcile, and may not report it at
	// all: its move-done call is its own, as for a pusher without a body. So it
	// is for a pusher that did not move this tick (it may have reached its
	// move-done time on a tick the physics step did not report it), and for one
	// colliding as a brush, whose shadow the physics step never holds back.
	const bool bStill = IsZeroVector(m_vecVelocity) && IsZeroVector(m_vecAngVelocity);
	if (!m_pPhysicsObject || bStill || moveTime <= 0.0f || m_Collision.GetSolid() == SOLIDTYPE_BRUSH)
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
