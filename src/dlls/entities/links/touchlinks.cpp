// Touch links: made or refreshed when the engine reports two entities touching
// or a move hits something, ended by the untouch check when a move no longer
// refreshed them.
#include "dlls/entities/links/touchlink.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/links/entitylinklist.h"
#include "dlls/entities/listservices/entitytouchmanager.h"
#include "dlls/entities/util/util.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
traceresult_t g_TouchTrace;
// While false, emptying another entity's touch list keeps its head.
bool g_bFreeingDataObjects = true;

touchlink_t *TouchListOf(const CBaseEntity *pEntity)
{
	return LinkListOf<touchlink_t>(pEntity, TOUCHLINK);
}

// While links are made or walked, touch callbacks that remove an entity at once
// only queue it, so that no entity or link still to be used is freed under it.
class CDeferDeletes
{
public:
	CDeferDeletes() { UTIL_BeginDeferDeletes(); }
	~CDeferDeletes() { UTIL_EndDeferDeletes(); }
	CDeferDeletes(const CDeferDeletes &) = delete;
	CDeferDeletes &operator=(const CDeferDeletes &) = delete;
};

touchlink_t *FindTouchLink(touchlink_t *pHead, const CBaseEntity *pOther)
{
	return FindInCircle(pHead, [pOther](const touchlink_t &link) { return link.hTouched.Get() == pOther; });
}

void UnlinkAndFree(touchlink_t *pLink)
{
	UnlinkFromCircle(pLink);
	FreeTouchLink(pLink);
}

bool IsTrigger(const CBaseEntity *pEntity)
{
	return pEntity->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER);
}

bool IsSolid(const CBaseEntity *pEntity)
{
	return pEntity->CollisionProp()->IsSolid();
}

bool EitherMarkedForDeletion(const CBaseEntity *pEntity, const CBaseEntity *pOther)
{
	return pEntity->IsMarkedForDeletion() || pOther->IsMarkedForDeletion();
}

void FreeTouchListWhenEmpty(CBaseEntity *pEntity)
{
	FreeLinkListWhenEmpty<touchlink_t>(pEntity, TOUCHLINK);
}
} // namespace

const traceresult_t &CurrentTouchTrace()
{
	return g_TouchTrace;
}

void NotifyTouchLinkRemoved(CBaseEntity *pEntity, touchlink_t *pLink)
{
	if (!pLink)
		return;
	CBaseEntity *pOther = pLink->hTouched.Get();
	if ((pLink->flags & TOUCHLINK_STARTED) && pOther && pEntity)
		pEntity->EndTouch(pOther);
	UnlinkAndFree(pLink);
}

void UnlinkToucher(CBaseEntity *pEntity, CBaseEntity *pOther)
{
	if (!pOther)
		return;
	touchlink_t *pHead = TouchListOf(pOther);
	if (!pHead)
		return;
	if (touchlink_t *pLink = FindTouchLink(pHead, pEntity))
		NotifyTouchLinkRemoved(pOther, pLink);
	if (g_bFreeingDataObjects)
		FreeTouchListWhenEmpty(pOther);
}

void CBaseEntity::PhysicsLinkTouching(CBaseEntity *pOther, const traceresult_t &trace)
{
	if (!pOther)
		return;
	CDeferDeletes deferDeletes;
	g_TouchTrace = trace;
	PhysicsAddTouchLink(pOther);
	pOther->PhysicsAddTouchLink(this);
}

void CBaseEntity::PhysicsLinkTouchingFromEvent(CBaseEntity *pOther, const traceresult_t &trace)
{
	if (!pOther)
		return;
	CDeferDeletes deferDeletes;
	g_TouchTrace = trace;
	touchlink_t *pLink = PhysicsAddTouchLink(pOther);
	touchlink_t *pOtherLink = pOther->PhysicsAddTouchLink(this);
	if (pLink)
		pLink->touchStamp = TOUCHSTAMP_EVENT_DRIVEN;
	if (pOtherLink)
		pOtherLink->touchStamp = TOUCHSTAMP_EVENT_DRIVEN;
}

void CBaseEntity::PhysicsMutualTouch(CBaseEntity *pOther, const traceresult_t &trace)
{
	if (!pOther || (GetFlags() & FL_BEING_KILLED) || (pOther->GetFlags() & FL_BEING_KILLED))
		return;
	PhysicsLinkTouching(pOther, trace);
}

touchlink_t *CBaseEntity::PhysicsAddTouchLink(CBaseEntity *pOther)
{
	if (!pOther || pOther == this || GetMoveParent() == pOther || pOther->GetMoveParent() == this)
		return nullptr;
	if ((GetFlags() | pOther->GetFlags()) & FL_NO_TOUCH)
		return nullptr;
	if (IsTrigger(this) && IsTrigger(pOther) && !IsSolid(this) && !IsSolid(pOther))
		return nullptr;
	if (EitherMarkedForDeletion(this, pOther))
		return nullptr;

	touchlink_t *pHead = TouchListOf(this);
	if (touchlink_t *pLink = pHead ? FindTouchLink(pHead, pOther) : nullptr)
	{
		pLink->touchStamp = touchStamp;
		PhysicsDeliverTouch(pOther);
		return pLink;
	}

	touchlink_t *pLink = AddToLinkList<touchlink_t>(this, TOUCHLINK, AllocTouchLink);
	if (!pLink)
		return nullptr;
	pLink->touchStamp = touchStamp;
	pLink->hTouched = pOther;
	pLink->flags = 0;

	const bool solidSide = IsSolid(this) && !CollisionProp()->IsSolidFlagSet(SOLIDFLAG_VOLUME_CONTENTS);
	if ((solidSide || IsTrigger(this)) && !IsTrigger(pOther))
	{
		pLink->flags |= TOUCHLINK_STARTED;
		PhysicsBeginTouch(pOther);
	}
	return pLink;
}

void CBaseEntity::PhysicsBeginTouch(CBaseEntity *pOther)
{
	if (EitherMarkedForDeletion(this, pOther))
		return;
	StartTouch(pOther);
	Touch(pOther);
}

void CBaseEntity::PhysicsDeliverTouch(CBaseEntity *pOther)
{
	if (!EitherMarkedForDeletion(this, pOther))
		Touch(pOther);
}

void CBaseEntity::QueueUntouchCheck(bool check)
{
	if (!check)
	{
		RemoveEFlags(ENTFLAG_UNTOUCH_CHECK_QUEUED);
		return;
	}
	++touchStamp;
	if (IsEFlagSet(ENTFLAG_UNTOUCH_CHECK_QUEUED))
		return;
	AddEFlags(ENTFLAG_UNTOUCH_CHECK_QUEUED);
	EntityTouch_Add(this);
}

void CBaseEntity::PhysicsRecheckUntouch()
{
	if (touchlink_t *pHead = TouchListOf(this))
	{
		CDeferDeletes deferDeletes;
		const bool wasFreeing = g_bFreeingDataObjects;
		g_bFreeingDataObjects = false;
		for (touchlink_t *pLink = pHead->pNext, *pNext = pLink->pNext; pLink != pHead;
			 pLink = pNext, pNext = pLink->pNext)
		{
			CBaseEntity *pOther = pLink->hTouched.Get();
			if (pLink->touchStamp == TOUCHSTAMP_EVENT_DRIVEN)
			{
				if (pOther && !EitherMarkedForDeletion(this, pOther))
					Touch(pOther);
			}
			else if (pLink->touchStamp != touchStamp)
			{
				UnlinkToucher(this, pOther);
				NotifyTouchLinkRemoved(this, pLink);
			}
		}
		g_bFreeingDataObjects = wasFreeing;
		FreeTouchListWhenEmpty(this);
	}
	QueueUntouchCheck(false);
}

void CBaseEntity::PhysicsClearTouchList(CBaseEntity *pEntity)
{
	if (!pEntity)
		return;
	if (touchlink_t *pHead = TouchListOf(pEntity))
	{
		CDeferDeletes deferDeletes;
		const bool wasFreeing = g_bFreeingDataObjects;
		g_bFreeingDataObjects = false;
		for (touchlink_t *pLink = pHead->pNext, *pNext = pLink->pNext; pLink != pHead;
			 pLink = pNext, pNext = pLink->pNext)
		{
			UnlinkToucher(pEntity, pLink->hTouched.Get());
			UnlinkAndFree(pLink);
		}
		g_bFreeingDataObjects = wasFreeing;
		pEntity->FreeDataObject(TOUCHLINK);
	}
	pEntity->touchStamp = 0;
}
