// What the physics step hands back to an entity after each step: a body that
// leads moves its entity; a pusher's shadow that could not follow the pusher's
// game movement moves the pusher (and what it pushed) back and names a blocker.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/dataobjects/physicspushlist.h"
#include "dlls/entities/physobject/shadowblocker.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/zerovector.h"
#include "dlls/physics/physicshook.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/physics/physicsbodies.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/frameangles.h"

#include <algorithm>
#include <cmath>

namespace
{
// A shadow this close to its entity (squared distance, and degrees) kept up.
constexpr float SHADOW_KEPT_UP_DIST_SQR = 1.0f;
constexpr float SHADOW_KEPT_UP_DEGREES = 0.5f;
// A shadow that made at most this share of the move is blocked.
constexpr float SHADOW_BLOCKED_SHARE = 0.01f;

float AngleLength(const Vector &angles)
{
	return std::sqrt(angles.x * angles.x + angles.y * angles.y + angles.z * angles.z);
}

bool IsListed(const physicspushlist_t &list, const CBaseEntity *pEntity)
{
	for (int i = 0; i < list.movedCount; ++i)
		if (list.movedEnts[i].Get() == pEntity)
			return true;
	return false;
}
} // namespace

// The first contact is taken whatever its force, so one contact is enough for a result. A moved
// entity leaves bestDot at 0: if it came first with 50, an unmoved one with 3 still replaces it.
CBaseEntity *PickShadowBlocker(IPhysicsObject *pObject, const physicspushlist_t &list, const Vector &pushDirection)
{
	CBaseEntity *pBlocker = nullptr;
	float bestDot = 0.0f;
	IPhysicsFrictionSnapshot *pSnapshot = pObject->CreateFrictionSnapshot();
	for (; pSnapshot->IsValid(); pSnapshot->NextFrictionData())
	{
		CBaseEntity *pOther = EntityOfObject(pSnapshot->GetObject(1));
		bool inList = IsListed(list, pOther);
		Vector normal;
		pSnapshot->GetSurfaceNormal(normal);
		float dot = (normal * pSnapshot->GetNormalForce()).Dot(pushDirection);
		if (!pBlocker || (!inList && dot > bestDot))
		{
			pBlocker = pOther;
			if (!inList)
				bestDot = dot;
		}
	}
	pObject->DestroyFrictionSnapshot(pSnapshot);
	return pBlocker;
}

void CBaseEntity::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	if (m_MoveType == MOVETYPE_PUSH)
	{
		ReconcilePusherShadow(pPhysics);
		return;
	}
	if (m_MoveType != MOVETYPE_QPHYSICS)
		return;

	Vector origin;
	QAngle angles;
	// Without a usable origin the entity keeps its place and takes just the angles.
	const bool bOriginUsable = PhysGetEntityPlacement(pPhysics, origin, angles);
	CalcAbsolutePosition();
	// Copied before the placement changes, since the trigger touch below needs where the entity
	// came from.
	const Vector oldOrigin = m_vecAbsOrigin;
	if (bOriginUsable)
		SetAbsPlacement(origin, angles);
	else
		SetAbsAngles(angles);

	// Debris that has come to rest stops being touchable; going through SetCollisionGroup also
	// makes the body recheck its filter.
	if (m_CollisionGroup == COLGROUP_TOUCHABLE_DEBRIS && pPhysics->IsAsleep())
		SetCollisionGroup(COLGROUP_DEBRIS);
	PhysicsTouchTriggers(&oldOrigin);
	if (FirstMoveChild())
		PhysicsRelinkDescendants();
}

void CBaseEntity::ReconcilePusherShadow(IPhysicsObject *pPhysics)
{
	// The span the pusher's clock advanced since the last reconcile; a zero span would leave
	// nothing to divide by below. Nothing is judged before the frame's last step, when the shadow
	// has had all its steps to catch up.
	const float moveTime = m_flLocalTime - m_flQPhysicsUpdateLocalTime;
	if (moveTime <= 0.0f || !PhysicsGameSystem().IsLastStepOfFrame())
		return;

	auto *pList = static_cast<physicspushlist_t *>(GetDataObject(PHYSICSPUSHLIST));
	Vector shadowOrigin;
	QAngle shadowAngles;
	if (m_Collision.GetSolid() != SOLIDTYPE_BRUSH && pPhysics->GetShadowPosition(&shadowOrigin, &shadowAngles))
	{
		float newTime = m_flLocalTime;
		const bool moving = !IsZeroVector(m_vecVelocity);
		const bool rotating = !IsZeroVector(m_vecAngVelocity);
		if (moving)
		{
			float distSqr = (shadowOrigin - GetAbsOrigin()).LengthSqr();
			if (distSqr > SHADOW_KEPT_UP_DIST_SQR)
			{
				// A push of 10 units over 0.1 s with the shadow 4 behind gives a fraction of 0.4,
				// so newTime is 0.06 s after the start: the time up to which the shadow kept pace.
				float expected = pList ? (m_vecOrigin - pList->pusherLocalOrigin).Length()
									   : GetAbsVelocity().Length() * moveTime;
				float fraction = std::clamp(std::sqrt(distSqr) / expected, 0.0f, 1.0f);
				newTime = m_flQPhysicsUpdateLocalTime + (1.0f - fraction) * moveTime;
			}
		}
		if (rotating)
		{
			Vector axis;
			float degrees = 0.0f;
			RotationDeltaAxisAngle(shadowAngles, GetAbsAngles(), axis, degrees);
			if (std::fabs(degrees) > SHADOW_KEPT_UP_DEGREES)
			{
				float fraction =
					std::clamp(std::fabs(degrees) / (AngleLength(m_vecAngVelocity) * moveTime), 0.0f, 1.0f);
				newTime = m_flQPhysicsUpdateLocalTime + (1.0f - fraction) * moveTime;
			}
		}

		const float undone = m_flLocalTime - newTime;
		// A shadow that merely lags is left to catch up. For a 0.1 s move newTime must lie within
		// 0.001 s of the start: 9.95 units behind in a 10-unit push counts as blocked, 4 behind
		// does not.
		if (undone > 0.0f && newTime <= m_flQPhysicsUpdateLocalTime + SHADOW_BLOCKED_SHARE * moveTime)
		{
			IPhysicsObject *pContact = nullptr;
			CBaseEntity *pBlocker = pPhysics->GetContactPoint(nullptr, &pContact) ? EntityOfObject(pContact) : nullptr;
			if (pList)
			{
				SetLocalOrigin(pList->pusherLocalOrigin);
				SetLocalAngles(pList->pusherLocalAngles);
				newTime = pList->moveLocalTime;
				for (int i = 0; i < pList->movedCount; ++i)
				{
					// Subtracting the push's own share, instead of restoring a saved origin, keeps
					// any movement the entity made since by other means.
					if (CBaseEntity *pPushed = pList->movedEnts[i].Get())
						pPushed->SetAbsOrigin(pPushed->GetAbsOrigin() - pList->pushDelta[i]);
				}
				// PerformPush saves a list only when something was moved, so entry 0 exists; its
				// delta stands for the direction of the whole push.
				pBlocker = PickShadowBlocker(pPhysics, *pList, pList->pushDelta[0]);
			}
			else
			{
				if (moving)
					SetLocalOrigin(m_vecOrigin - m_vecVelocity * undone);
				if (rotating)
					SetLocalAngles(m_angRotation - GetLocalAngularVelocity() * undone);
			}
			if (pBlocker)
				Blocked(pBlocker);
			m_flLocalTime = newTime;
		}
	}

	// The list describes one push; left in place it would be taken for the next one's.
	if (pList)
		FreeDataObject(PHYSICSPUSHLIST);
	m_flQPhysicsUpdateLocalTime = m_flLocalTime;
	if (m_flMoveDoneTime > 0.0f && m_flMoveDoneTime <= m_flLocalTime)
	{
		// Cleared before the call, so a new time set inside MoveDone survives.
		SetMoveDoneTime(-1.0f);
		MoveDone();
	}
}

void CBaseEntity::PhysicsRelinkDescendants()
{
	const float frameTime = FrameTime();
	// Depth first: a child's triggers and shadow are handled before its own children.
	for (CBaseEntity *pChild = FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
	{
		if (pChild->CollisionProp()->IsSolid() || pChild->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER))
			pChild->PhysicsTouchTriggers();
		pChild->SyncPhysicsObjectPosition(frameTime);
		pChild->PhysicsRelinkDescendants();
	}
}
