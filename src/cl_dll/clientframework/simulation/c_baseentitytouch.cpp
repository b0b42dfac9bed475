// Client touch links: made or refreshed when a move hits something, ended by the
// untouch check when a move no longer refreshed them, and dropped in both
// directions when an entity goes.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/simulation/clientlinks.h"
#include "cl_dll/clientframework/simulation/linklists.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
traceresult_t g_TouchTrace;
// While false, emptying another entity's touch list keeps its head: the untouch
// pass walks lists it must not see freed under it.
bool g_bDestroyEmptyTouchLists = true;

clienttouchlink_t *TouchListOf(const C_BaseEntity *pEntity)
{
	return LinkListOf<clienttouchlink_t>(pEntity, TOUCHLINK);
}

clienttouchlink_t *FindTouchLink(clienttouchlink_t *pHead, const C_BaseEntity *pOther)
{
	return FindInCircle(pHead, [pOther](const clienttouchlink_t &link) { return link.pTouched == pOther; });
}

void UnlinkAndFree(clienttouchlink_t *pLink)
{
	UnlinkFromCircle(pLink);
	FreeTouchLink(pLink);
}

bool IsTrigger(const C_BaseEntity *pEntity)
{
	return pEntity->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER);
}

bool IsSolid(const C_BaseEntity *pEntity)
{
	return pEntity->CollisionProp()->IsSolid();
}

bool EitherMarkedForRemoval(const C_BaseEntity *pEntity, const C_BaseEntity *pOther)
{
	return pEntity->IsMarkedForDeletion() || pOther->IsMarkedForDeletion();
}

// Ends the entity's side of a link: EndTouch when that side had started
// touching; then unlinks and frees it.
void EndTouchLink(C_BaseEntity *pEntity, clienttouchlink_t *pLink)
{
	if ((pLink->flags & CLIENT_TOUCHLINK_STARTED) && pLink->pTouched)
		pEntity->EndTouch(pLink->pTouched);
	UnlinkAndFree(pLink);
}

// Walks the entity's touch list with the switch cleared, so that lists of the
// entities it names stay while they are touched; restores the switch after.
template <typename Visit> void WalkTouchList(clienttouchlink_t *pHead, const Visit &visit)
{
	const bool wasDestroying = g_bDestroyEmptyTouchLists;
	g_bDestroyEmptyTouchLists = false;
	for (clienttouchlink_t *pLink = pHead->pNext, *pNext = pLink->pNext; pLink != pHead;
		 pLink = pNext, pNext = pLink->pNext)
		visit(pLink);
	g_bDestroyEmptyTouchLists = wasDestroying;
}
} // namespace

const traceresult_t &C_BaseEntity::GetTouchTrace()
{
	return g_TouchTrace;
}

void C_BaseEntity::Touch(C_BaseEntity *pOther)
{
	if (m_pfnTouch)
		(this->*m_pfnTouch)(pOther);
}

bool C_BaseEntity::IsTouchingSomething() const
{
	return HasDataObjectType(TOUCHLINK);
}

clienttouchlink_t *C_BaseEntity::MarkTouching(C_BaseEntity *pOther)
{
	if (!pOther || pOther == this || GetMoveParent() == pOther || pOther->GetMoveParent() == this)
		return nullptr;
	if ((GetFlags() | pOther->GetFlags()) & FL_NO_TOUCH)
		return nullptr;
	if (IsTrigger(this) && IsTrigger(pOther) && !IsSolid(this) && !IsSolid(pOther))
		return nullptr;
	if (EitherMarkedForRemoval(this, pOther))
		return nullptr;

	clienttouchlink_t *pHead = TouchListOf(this);
	if (clienttouchlink_t *pLink = pHead ? FindTouchLink(pHead, pOther) : nullptr)
	{
		pLink->touchStamp = m_nTouchStamp;
		DoTouch(pOther);
		return pLink;
	}

	clienttouchlink_t *pLink = AddToLinkList<clienttouchlink_t>(this, TOUCHLINK, AllocTouchLink);
	if (!pLink)
		return nullptr;
	pLink->pTouched = pOther;
	pLink->touchStamp = m_nTouchStamp;
	pLink->flags = 0;
	const bool solidSide = IsSolid(this) && !m_Collision.IsSolidFlagSet(SOLIDFLAG_VOLUME_CONTENTS);
	if ((IsTrigger(this) || solidSide) && !IsTrigger(pOther))
	{
		pLink->flags |= CLIENT_TOUCHLINK_STARTED;
		DoStartTouch(pOther);
	}
	return pLink;
}

void C_BaseEntity::MarkTouchingPair(C_BaseEntity *pOther, const traceresult_t &trace)
{
	if (!pOther)
		return;
	g_TouchTrace = trace;
	MarkTouching(pOther);
	pOther->MarkTouching(this);
}

void C_BaseEntity::MarkTouchingPairFromEvent(C_BaseEntity *pOther, const traceresult_t &trace)
{
	if (!pOther)
		return;
	g_TouchTrace = trace;
	clienttouchlink_t *pLink = MarkTouching(pOther);
	clienttouchlink_t *pOtherLink = pOther->MarkTouching(this);
	if (pLink)
		pLink->touchStamp = CLIENT_TOUCHSTAMP_EVENT_DRIVEN;
	if (pOtherLink)
		pOtherLink->touchStamp = CLIENT_TOUCHSTAMP_EVENT_DRIVEN;
}

void C_BaseEntity::DoTouch(C_BaseEntity *pOther)
{
	if (!EitherMarkedForRemoval(this, pOther))
		Touch(pOther);
}

void C_BaseEntity::DoStartTouch(C_BaseEntity *pOther)
{
	if (EitherMarkedForRemoval(this, pOther))
		return;
	StartTouch(pOther);
	Touch(pOther);
}

void C_BaseEntity::RemoveToucher(C_BaseEntity *pOther)
{
	clienttouchlink_t *pHead = pOther ? TouchListOf(pOther) : nullptr;
	if (!pHead)
		return;
	if (clienttouchlink_t *pLink = FindTouchLink(pHead, this))
		EndTouchLink(pOther, pLink);
	if (g_bDestroyEmptyTouchLists)
		DestroyLinkListWhenEmpty<clienttouchlink_t>(pOther, TOUCHLINK);
}

void C_BaseEntity::CheckUntouch()
{
	if (clienttouchlink_t *pHead = TouchListOf(this))
	{
		WalkTouchList(pHead, [this](clienttouchlink_t *pLink) {
			C_BaseEntity *pOther = pLink->pTouched;
			if (pLink->touchStamp == CLIENT_TOUCHSTAMP_EVENT_DRIVEN)
			{
				if (pOther && !EitherMarkedForRemoval(this, pOther))
					DoTouch(pOther);
			}
			else if (pLink->touchStamp != m_nTouchStamp)
			{
				RemoveToucher(pOther);
				EndTouchLink(this, pLink);
			}
		});
		DestroyLinkListWhenEmpty<clienttouchlink_t>(this, TOUCHLINK);
	}
	RequestUntouchCheck(false);
}

void C_BaseEntity::RequestUntouchCheck(bool bCheck)
{
	if (!bCheck)
	{
		RemoveEFlags(ENTFLAG_UNTOUCH_CHECK_QUEUED);
		return;
	}
	++m_nTouchStamp;
	AddEFlags(ENTFLAG_UNTOUCH_CHECK_QUEUED);
}

void C_BaseEntity::RemoveAllTouches()
{
	clienttouchlink_t *pHead = TouchListOf(this);
	if (!pHead)
		return;
	for (clienttouchlink_t *pLink = pHead->pNext, *pNext = pLink->pNext; pLink != pHead;
		 pLink = pNext, pNext = pLink->pNext)
	{
		RemoveToucher(pLink->pTouched);
		UnlinkAndFree(pLink);
	}
	DestroyDataObject(TOUCHLINK);
}
