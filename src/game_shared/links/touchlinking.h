// The touch links both entity simulations keep: which entity pairs may touch,
// links made or refreshed by a move that hits something, the untouch check that
// ends those no move refreshed, and the removal of an entity's links from both
// sides. Touching is mutual: each of two touching entities lists the other.
//
// Links says how the library keeps them:
//   Entity, Link                 its entity class and touch-link record (a
//                                circular list with touchStamp and flags);
//   STARTED                      the flag of a side that has started touching;
//   EVENT_DRIVEN                 the stamp of a link physics events refresh;
//   ListOf, AddLink, FreeLink    the entity's list or null, a new link first in
//                                it (null when none can be made), a link freed;
//   FreeListWhenEmpty, FreeList  the entity's list dropped once empty, or now;
//   Touched, SetTouched          the entity a link names;
//   Stamp                        the entity's touch stamp, bumped by every
//                                untouch request;
//   TouchTrace                   the trace the touch handlers read.
#pragma once

#include "dlls/entities/base/entityflags.h"
#include "game_shared/links/circularlinklist.h"
#include "interfaces/icollideable.h"

struct traceresult_t;

template <typename Entity> bool EitherMarkedForDeletion(const Entity *pEntity, const Entity *pOther)
{
	return pEntity->IsMarkedForDeletion() || pOther->IsMarkedForDeletion();
}

template <typename Entity> bool IsTouchTrigger(const Entity *pEntity)
{
	return pEntity->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_TRIGGER);
}

// Whether pEntity may list pOther as touching: two entities, neither the
// other's move parent, neither with FL_NO_TOUCH, not two triggers that are both
// not solid, and neither marked for deletion.
template <typename Entity> bool MayLinkTouching(const Entity *pEntity, const Entity *pOther)
{
	if (!pOther || pOther == pEntity || pEntity->GetMoveParent() == pOther || pOther->GetMoveParent() == pEntity)
		return false;
	if ((pEntity->GetFlags() | pOther->GetFlags()) & FL_NO_TOUCH)
		return false;
	if (IsTouchTrigger(pEntity) && IsTouchTrigger(pOther) && !pEntity->CollisionProp()->IsSolid() &&
		!pOther->CollisionProp()->IsSolid())
		return false;
	return !EitherMarkedForDeletion(pEntity, pOther);
}

// Whether pEntity's side of a new link starts touching pOther: pEntity is a
// trigger, or solid without being a volume of contents, and pOther is no trigger.
template <typename Entity> bool StartsTouching(const Entity *pEntity, const Entity *pOther)
{
	const bool solidSide =
		pEntity->CollisionProp()->IsSolid() && !pEntity->CollisionProp()->IsSolidFlagSet(SOLIDFLAG_VOLUME_CONTENTS);
	return (IsTouchTrigger(pEntity) || solidSide) && !IsTouchTrigger(pOther);
}

// Touch, unless either entity is marked for deletion.
template <typename Entity> void DeliverTouch(Entity *pEntity, Entity *pOther)
{
	if (!EitherMarkedForDeletion(pEntity, pOther))
		pEntity->Touch(pOther);
}

// StartTouch then Touch, unless either entity is marked for deletion.
template <typename Entity> void DeliverStartTouch(Entity *pEntity, Entity *pOther)
{
	if (EitherMarkedForDeletion(pEntity, pOther))
		return;
	pEntity->StartTouch(pOther);
	pEntity->Touch(pOther);
}

// The entity's next touch stamp: it counts round at the end of the int range
// (a save may hold any stamp) and passes over the stamp of event-driven links.
template <typename Links> int NextTouchStamp(int stamp)
{
	const int next = static_cast<int>(static_cast<unsigned int>(stamp) + 1u);
	return next == Links::EVENT_DRIVEN ? next + 1 : next;
}

// While one lives, a touch list that RemoveFromTouchList empties keeps its
// head: the walks of touch lists must not see a list they walk freed under them.
template <typename Links> class CKeepEmptiedTouchLists
{
public:
	CKeepEmptiedTouchLists() : m_bWasFreeing(s_bFreeEmptied) { s_bFreeEmptied = false; }
	~CKeepEmptiedTouchLists() { s_bFreeEmptied = m_bWasFreeing; }
	CKeepEmptiedTouchLists(const CKeepEmptiedTouchLists &) = delete;
	CKeepEmptiedTouchLists &operator=(const CKeepEmptiedTouchLists &) = delete;

	static bool FreesEmptied() { return s_bFreeEmptied; }

private:
	static inline bool s_bFreeEmptied = true;
	bool m_bWasFreeing;
};

template <typename Links>
typename Links::Link *FindTouchLink(typename Links::Link *pHead, const typename Links::Entity *pOther)
{
	return FindInCircle(pHead, [pOther](const typename Links::Link &link) { return Links::Touched(link) == pOther; });
}

template <typename Links> void UnlinkAndFreeTouchLink(typename Links::Link *pLink)
{
	UnlinkFromCircle(pLink);
	Links::FreeLink(pLink);
}

// Ends pEntity's side of a link: EndTouch when that side had started touching
// and the other entity is still there; then unlinks and frees the link.
template <typename Links> void EndTouchLink(typename Links::Entity *pEntity, typename Links::Link *pLink)
{
	typename Links::Entity *pOther = Links::Touched(*pLink);
	if ((pLink->flags & Links::STARTED) && pOther && pEntity)
		pEntity->EndTouch(pOther);
	UnlinkAndFreeTouchLink<Links>(pLink);
}

// Takes pEntity off pOther's touch list, pOther hearing its EndTouch; pOther's
// list goes once empty unless emptied lists are kept.
template <typename Links> void RemoveFromTouchList(typename Links::Entity *pEntity, typename Links::Entity *pOther)
{
	typename Links::Link *pHead = pOther ? Links::ListOf(pOther) : nullptr;
	if (!pHead)
		return;
	if (typename Links::Link *pLink = FindTouchLink<Links>(pHead, pEntity))
		EndTouchLink<Links>(pOther, pLink);
	if (CKeepEmptiedTouchLists<Links>::FreesEmptied())
		Links::FreeListWhenEmpty(pOther);
}

// pEntity's link to pOther: refreshed to its stamp (a Touch) when listed,
// otherwise made first in its list, starting touching when StartsTouching says
// so. Null when the pair may not touch or no link can be made.
template <typename Links>
typename Links::Link *LinkTouching(typename Links::Entity *pEntity, typename Links::Entity *pOther)
{
	using Link = typename Links::Link;
	if (!MayLinkTouching(pEntity, pOther))
		return nullptr;
	Link *pHead = Links::ListOf(pEntity);
	if (Link *pLink = pHead ? FindTouchLink<Links>(pHead, pOther) : nullptr)
	{
		pLink->touchStamp = Links::Stamp(*pEntity);
		DeliverTouch(pEntity, pOther);
		return pLink;
	}
	Link *pLink = Links::AddLink(pEntity);
	if (!pLink)
		return nullptr;
	Links::SetTouched(*pLink, pOther);
	pLink->touchStamp = Links::Stamp(*pEntity);
	pLink->flags = 0;
	if (StartsTouching(pEntity, pOther))
	{
		pLink->flags |= Links::STARTED;
		DeliverStartTouch(pEntity, pOther);
	}
	return pLink;
}

// Two entities touching each other, with the trace of their contact: each
// lists the other. Nothing with no other entity.
template <typename Links>
void LinkTouchingPair(typename Links::Entity *pEntity, typename Links::Entity *pOther, const traceresult_t &trace)
{
	if (!pOther)
		return;
	Links::TouchTrace() = trace;
	LinkTouching<Links>(pEntity, pOther);
	LinkTouching<Links>(pOther, pEntity);
}

// As LinkTouchingPair for a touch a physics event reports: both links touch
// again on every untouch check until an event ends them.
template <typename Links>
void LinkTouchingPairFromEvent(typename Links::Entity *pEntity, typename Links::Entity *pOther,
							   const traceresult_t &trace)
{
	if (!pOther)
		return;
	Links::TouchTrace() = trace;
	typename Links::Link *pLink = LinkTouching<Links>(pEntity, pOther);
	typename Links::Link *pOtherLink = LinkTouching<Links>(pOther, pEntity);
	if (pLink)
		pLink->touchStamp = Links::EVENT_DRIVEN;
	if (pOtherLink)
		pOtherLink->touchStamp = Links::EVENT_DRIVEN;
}

// The untouch check of pEntity's list: a link its moves no longer refreshed to
// its stamp ends on both sides; one physics events keep touches again. The list
// goes once empty.
template <typename Links> void CheckTouchLinks(typename Links::Entity *pEntity)
{
	using Entity = typename Links::Entity;
	using Link = typename Links::Link;
	Link *pHead = Links::ListOf(pEntity);
	if (!pHead)
		return;
	{
		CKeepEmptiedTouchLists<Links> keepEmptied;
		ForEachInCircle(pHead, [pEntity](Link *pLink) {
			Entity *pOther = Links::Touched(*pLink);
			if (pLink->touchStamp == Links::EVENT_DRIVEN)
			{
				if (pOther)
					DeliverTouch(pEntity, pOther);
			}
			else if (pLink->touchStamp != Links::Stamp(*pEntity))
			{
				RemoveFromTouchList<Links>(pEntity, pOther);
				EndTouchLink<Links>(pEntity, pLink);
			}
		});
	}
	Links::FreeListWhenEmpty(pEntity);
}

// Takes pEntity off the list of every entity it touches, those hearing their
// EndTouch, and frees its own links and list without its EndTouch.
template <typename Links> void ClearTouchLinks(typename Links::Entity *pEntity)
{
	using Link = typename Links::Link;
	Link *pHead = Links::ListOf(pEntity);
	if (!pHead)
		return;
	ForEachInCircle(pHead, [pEntity](Link *pLink) {
		RemoveFromTouchList<Links>(pEntity, Links::Touched(*pLink));
		UnlinkAndFreeTouchLink<Links>(pLink);
	});
	Links::FreeList(pEntity);
}
