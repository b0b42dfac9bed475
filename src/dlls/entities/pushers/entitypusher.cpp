// CBaseEntity's MOVETYPE_PUSH integrator: each tick the pusher moves and turns
// by its own velocities towards its move-done time, carrying or shoving what is
// in the way; a blocked push is undone and reported to the blocked callbacks.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/pushers/physicspushedentities.h"
#include "dlls/entities/util/engineservices.h"
#include "ostrum0/vprof.h"

#include <algorithm>

namespace
{
bool IsZero(const Vector &v)
{
	return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}
} // namespace

void CBaseEntity::PhysicsPusher()
{
	PROFILE_SCOPE("CBaseEntity::PhysicsPusher");
	if (!PhysicsRunThink(THINK_RUN_ALL))
		return;
	m_flQPhysicsUpdateLocalTime = m_flLocalTime;
	float moveTime = m_flMoveDoneTime < 0.0f ? -1.0f : m_flMoveDoneTime - m_flLocalTime;
	moveTime = std::min(moveTime, gpGlobals ? gpGlobals->m_flFrameTime : 0.0f);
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
		if (IsZero(m_vecAngVelocity))
			pBlocker = PhysicsPushMove(moveTime);
		else if (IsZero(m_vecVelocity))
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

	if (!m_pPhysicsObject)
	{
		if (m_flMoveDoneTime > 0.0f && m_flMoveDoneTime <= m_flLocalTime)
		{
			SetMoveDoneTime(-1.0f);
			MoveDone();
		}
	}
}

CBaseEntity *CBaseEntity::PhysicsPushMove(float moveTime)
{
	PROFILE_SCOPE("CBaseEntity::PhysicsPushMove");
	m_flLocalTime += moveTime;
	if (IsZero(m_vecVelocity))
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
	if (IsZero(m_vecAngVelocity))
		return nullptr;
	CBaseEntity *pBlocker = PushedEntities().PerformRotatePush(this, moveTime);
	if (pBlocker)
		m_flLocalTime -= moveTime;
	return pBlocker;
}
