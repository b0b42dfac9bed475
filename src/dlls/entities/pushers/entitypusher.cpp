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
	// all: its move-done call is its own, as for a pusher without a body.
	const bool bStill = IsZeroVector(m_vecVelocity) && IsZeroVector(m_vecAngVelocity);
	if (!m_pPhysicsObject || bStill)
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
	m_flLocalTime += moveTime;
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
	m_flLocalTime += moveTime;
	if (IsZeroVector(m_vecAngVelocity))
		return nullptr;
	CBaseEntity *pBlocker = PushedEntities().PerformRotatePush(this, moveTime);
	if (pBlocker)
		m_flLocalTime -= moveTime;
	return pBlocker;
}
